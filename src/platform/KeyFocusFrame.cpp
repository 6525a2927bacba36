#include "platform/KeyFocusFrame.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

const char *const kFrameName = "keyFocusFrame";
QPointer<KeyFocusFrame> g_installed;

// Lies over the button it frames: paints the frame only, takes no click and no keys.
class FrameView : public QWidget {
public:
    FrameView(QWidget *button, std::function<QColor()> ink) : QWidget(button), m_ink(std::move(ink))
    {
        setObjectName(QLatin1String(kFrameName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(button->rect());
        button->installEventFilter(this);
    }

protected:
    // Covers its button whatever size the button takes.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = m_ink ? m_ink() : QColor();
        QPen pen(ink.isValid() ? ink : palette().color(QPalette::WindowText), KeyFocusFrame::kWidth);
        painter.setPen(pen);
        const qreal half = KeyFocusFrame::kWidth / 2.0;
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), 3, 3);
    }

private:
    std::function<QColor()> m_ink;
};

} // namespace

KeyFocusFrame::KeyFocusFrame(QObject *parent) : QObject(parent) {}

void KeyFocusFrame::install(std::function<QColor()> ink)
{
    if (!qApp)
        return;
    if (!g_installed) {
        g_installed = new KeyFocusFrame(qApp);
        qApp->installEventFilter(g_installed);
    }
    g_installed->m_ink = std::move(ink);
}

QWidget *KeyFocusFrame::frameOn(const QWidget *button)
{
    if (!button)
        return nullptr;
    auto *frame = button->findChild<QWidget *>(QLatin1String(kFrameName), Qt::FindDirectChildrenOnly);
    return frame && frame->isVisible() ? frame : nullptr;
}

bool KeyFocusFrame::framed(const QWidget *widget)
{
    // Check boxes and the like draw their own focus; a push button or tool button draws none
    // when flat, raised on hover only, or restyled.
    return qobject_cast<const QToolButton *>(widget) || qobject_cast<const QPushButton *>(widget);
}

void KeyFocusFrame::setShownOver(QWidget *widget, bool shown)
{
    if (!widget)
        return;
    auto *frame = widget->findChild<FrameView *>(QLatin1String(kFrameName), Qt::FindDirectChildrenOnly);
    if (!shown) {
        if (frame)
            frame->hide();
        return;
    }
    if (!frame)
        frame = new FrameView(widget, [] { return g_installed && g_installed->m_ink ? g_installed->m_ink() : QColor(); });
    frame->setGeometry(widget->rect());
    frame->raise();
    frame->show();
}

void KeyFocusFrame::showOn(QWidget *button)
{
    if (m_framed != button)
        hideFrame();
    setShownOver(button, true);
    m_framed = button;
}

void KeyFocusFrame::hideFrame()
{
    setShownOver(m_framed, false);
    m_framed = nullptr;
}

bool KeyFocusFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Only pointers are compared until the object is known to be a widget: the application's
    // filter also sees the web engine's own items, which are no widgets.
    switch (event->type()) {
    case QEvent::KeyPress:
        m_lastInputByKeys = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        m_lastInputByKeys = false;
        break;
    case QEvent::FocusIn: {
        QWidget *focus = QApplication::focusWidget();
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Keys handed on by the app (a popover or menu opening, a box coming back) count as the
        // keyboard's when a key, not the pointer, was the last thing the person used.
        const bool handedOn = reason == Qt::PopupFocusReason || reason == Qt::OtherFocusReason;
        const bool byKeys = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason
            || (handedOn && m_lastInputByKeys);
        if (watched == focus && byKeys && framed(focus))
            showOn(focus);
        break;
    }
    case QEvent::FocusOut:
        // A popup (the button's menu) takes the keys for a moment: the frame stays with them.
        if (watched == m_framed.data() && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            hideFrame();
        break;
    case QEvent::Hide:
        if (watched == m_framed.data())
            hideFrame();
        break;
    default:
        break;
    }
    return false;
}
