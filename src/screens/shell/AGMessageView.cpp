/*
 * Puts a one-line message on a click-through layer over the key window and later fades both away.
 * showMessage builds the layer when there is none and reuses it otherwise; hideUI, called directly
 * or by the single-shot timer, fades it out, then detaches the message and deletes the layer. The
 * layer pointer doubles as the state "a message is shown", and the running fade is kept so that a
 * newer message can stop it.
 */
#include "screens/shell/AGMessageView.h"

#include "platform/OverlayStack.h"
#include "platform/UiClassRegistry.h"
#include "platform/UiLoader.h"
#include "platform/Window.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>

namespace {
const bool registered = [] {
    // Runs during static initialisation, so the interface loader knows the class by name before
    // loadFromNib() asks for it.
    UiClassRegistry::registerWidget<AGMessageView>(QStringLiteral("AGMessageView"));
    return true;
}();
} // namespace

AGMessageView::AGMessageView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hideTimer = new QTimer(this);
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setTimerType(Qt::PreciseTimer);
    connect(m_hideTimer, &QTimer::timeout, this, &AGMessageView::hideUI);
}

AGMessageView::~AGMessageView()
{
    // The on-top view is the message's only while it is shown.
    if (m_windowView && m_windowView != parentWidget())
        delete m_windowView.data();
}

AGMessageView *AGMessageView::loadFromNib()
{
    Q_UNUSED(registered)
    return qobject_cast<AGMessageView *>(UiLoader::loadNib(QStringLiteral("AGMessageView"), QStringLiteral("AGMessageView")));
}

void AGMessageView::awakeFromNib()
{
    if (!m_messageLabel)
        m_messageLabel = findChild<QLabel *>(QStringLiteral("messageLabel"));
    if (m_messageLabel)
        m_messageLabel->setStyleSheet(m_messageLabel->styleSheet() + QStringLiteral(" border-radius: 5px;"));
}

void AGMessageView::showMessage(const QString &text, bool delayHide, double delay)
{
    // An animation stopped midway does not emit finished, so the fade's cleanup is skipped and the
    // half-faded layer can be reused.
    if (m_fade) {
        m_fade->stop();
        m_fade = nullptr;
    }
    if (!m_windowView) {
        auto *windowView = new QWidget;
        windowView->setObjectName(QStringLiteral("onTopWindowView"));
        windowView->setAttribute(Qt::WA_TransparentForMouseEvents);
        Window *key = Window::keyWindow();
        OverlayStack::add(key ? key : OverlayStack::hostFor(nullptr), windowView, OverlayStack::Level::Top, true);
        m_windowView = windowView;
    }
    // Removes the opacity effect of an interrupted fade; the new text would otherwise show half
    // transparent.
    m_windowView->setGraphicsEffect(nullptr);
    if (m_messageLabel)
        m_messageLabel->setText(text);
    if (m_windowView->parentWidget())
        OverlayStack::restack(m_windowView->parentWidget());
    // setParent() hides a widget, so show() has to follow it.
    setParent(m_windowView);
    setGeometry(m_windowView->rect());
    show();
    m_windowView->show();
    // Seconds become milliseconds: 1.5 gives 1500, a negative delay gives 0.
    if (delayHide)
        m_hideTimer->start(qMax(0, qRound(delay * 1000)));
    else
        m_hideTimer->stop();
}

void AGMessageView::hideUI()
{
    if (!m_windowView)
        return;
    m_hideTimer->stop();
    auto *effect = new QGraphicsOpacityEffect(m_windowView);
    m_windowView->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(250);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, this, [this] {
        m_fade = nullptr;
        QWidget *windowView = m_windowView;
        m_windowView = nullptr;
        hide();
        // The message leaves the layer first, because a deleted parent takes its children along.
        setParent(nullptr);
        if (windowView)
            windowView->deleteLater();
    });
    m_fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
