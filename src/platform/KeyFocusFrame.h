#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// Shows which control has the keys while the person works from the keyboard: a frame in the ink
// of the theme, drawn over the button, switch or slider that has them. Bar buttons, flat buttons
// and sliders draw no focus of their own. The frame is always with the keys, whatever moved them
// (Tab, a key that opened a box, the code handing them on), as long as a key was the person's last
// input, or nothing yet was; after a click no control is framed until a key is pressed again, and
// a frame never stays behind on a control the keys have left. Lists mark their row the same way
// (see TableView).
class KeyFocusFrame : public QObject {
    Q_OBJECT
public:
    // Watches the application's controls from now on; `ink` gives the frame's colour when it is
    // drawn, so a change of theme shows at once. A second call only changes the ink.
    static void install(std::function<QColor()> ink);
    // Whether the keys are in use: a key was the person's last input, or nothing was yet. False
    // while not installed, or after a click.
    static bool keysInUse();
    // Shows (or hides) the frame over `widget` whatever has the keys: a list shows so which of its
    // rows the arrows marked.
    static void setShownOver(QWidget *widget, bool shown);
    // The frame shown on `button`, or nullptr when none shows.
    static QWidget *frameOn(const QWidget *button);
    // Whether a control of this kind shows the frame when it has the keys.
    static bool framed(const QWidget *widget);
    // `widget`, of another kind, shows the frame too when it has the keys (a box of text that
    // scrolls by the keys, say).
    static void frameWhenFocused(QWidget *widget);
    // The frame's line width, in pixels.
    static constexpr int kWidth = 2;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KeyFocusFrame(QObject *parent);
    void showOn(QWidget *button);
    void hideFrame();
    void keysMovedTo(QWidget *focus, Qt::FocusReason reason);

    std::function<QColor()> m_ink;
    // The control the frame shows on, if any.
    QPointer<QWidget> m_framed;
    // Whether the person's last press was a key (rather than the pointer's); nothing pressed yet
    // counts as keys: the app starts with the keys in its lists.
    bool m_lastInputByKeys = true;
};
