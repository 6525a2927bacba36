#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// Shows which button has the keys when they came from the keyboard (Tab, Shift+Tab, a shortcut, or
// handed on by a box that a key opened):
// a frame in the ink of the theme, drawn over the button while it has the keys. Bar buttons and
// other flat buttons draw no focus of their own; a click gives no frame, and the button looks as
// before once the keys leave it.
class KeyFocusFrame : public QObject {
    Q_OBJECT
public:
    // Watches the application's buttons from now on; `ink` gives the frame's colour when it is
    // drawn, so a change of theme shows at once. A second call only changes the ink.
    static void install(std::function<QColor()> ink);
    // Shows (or hides) the frame over `widget` whatever has the keys: a list shows so which of its
    // rows the arrows marked.
    static void setShownOver(QWidget *widget, bool shown);
    // The frame shown on `button`, or nullptr when none shows.
    static QWidget *frameOn(const QWidget *button);
    // The frame's line width, in pixels.
    static constexpr int kWidth = 2;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KeyFocusFrame(QObject *parent);
    static bool framed(const QWidget *widget);
    void showOn(QWidget *button);
    void hideFrame();

    std::function<QColor()> m_ink;
    // The button the frame shows on, if any.
    QPointer<QWidget> m_framed;
    // Whether the person's last press was a key (rather than the pointer's).
    bool m_lastInputByKeys = false;
};
