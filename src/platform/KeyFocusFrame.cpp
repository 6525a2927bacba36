#include "platform/KeyFocusFrame.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QPointer>
#include <QAbstractButton>
#include <QAbstractSlider>

namespace {

const char *const kFrameName = "keyFocusFrame";
const char *const kFramedProperty = "molan.keyFocusFramed";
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

bool KeyFocusFrame::keysInUse()
{
    return g_installed && g_installed->m_lastInputByKeys;
}

bool KeyFocusFrame::framed(const QWidget *widget)
{
    // Buttons of every kind (a flat or restyled push button, a tool button raised on hover only,
    // a switch) and sliders draw no focus of their own that shows on the app's bars and rows.
    // Fields show their caret, lists mark a row, a page marks its element.
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QAbstractSlider *>(widget)
        || widget->property(kFramedProperty).toBool();
}

void KeyFocusFrame::frameWhenFocused(QWidget *widget)
{
    if (widget)
        widget->setProperty(kFramedProperty, true);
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

void KeyFocusFrame::keysMovedTo(QWidget *focus, Qt::FocusReason reason)
{
    // A menu's own window takes the keys for a moment: the frame stays with the control it came
    // from.
    if (focus->window()->windowType() == Qt::Popup)
        return;
    // A click gives the keys before the press itself is seen here.
    if (reason == Qt::MouseFocusReason)
        m_lastInputByKeys = false;
    // Whatever moved the keys (Tab, a box handing them on, a screen giving them back, the window
    // coming to the front), they show while the person works from the keyboard. Qt gives the keys
    // of a control that hides to the next one with the reason of a Tab: only the person's last
    // input tells the two apart.
    if (framed(focus) && m_lastInputByKeys)
        showOn(focus);
    else
        hideFrame();
}

bool KeyFocusFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Only pointers are compared until the object is known to be a widget: the application's
    // filter also sees the web engine's own items, which are no widgets.
    switch (event->type()) {
    case QEvent::KeyPress: {
        m_lastInputByKeys = true;
        // A key pressed on a control a click gave the keys to: from now on it shows them.
        QWidget *focus = QApplication::focusWidget();
        if (focus && watched == static_cast<QObject *>(focus) && m_framed != focus && framed(focus))
            showOn(focus);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        m_lastInputByKeys = false;
        // The pointer takes over the control that has the keys: its frame gives way.
        if (m_framed && (watched == m_framed.data() || m_framed->findChildren<QObject *>().contains(watched)))
            hideFrame();
        break;
    case QEvent::FocusIn: {
        QWidget *focus = QApplication::focusWidget();
        if (focus && watched == static_cast<QObject *>(focus))
            keysMovedTo(focus, static_cast<QFocusEvent *>(event)->reason());
        break;
    }
    case QEvent::FocusOut: {
        if (watched != m_framed.data())
            break;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // The frame waits while another window has the keys, or a menu opened from the control
        // (a real popup) takes them for a moment; any other move of the keys takes it away.
        const bool kept = reason == Qt::ActiveWindowFocusReason || (reason == Qt::PopupFocusReason && QApplication::activePopupWidget());
        if (!kept)
            hideFrame();
        break;
    }
    case QEvent::Hide:
        if (watched == m_framed.data())
            hideFrame();
        break;
    default:
        break;
    }
    return false;
}
