#pragma once

#include <QPoint>
#include <QString>

class QWidget;

// Input as a person gives it: a mouse press goes to the window at a point of the screen and lands
// on whatever is shown there (an overlay, a popover's layer, a sheet), keys go to the window and
// from there to whatever holds the focus.
namespace UserInput {

// Moves the mouse to `at` in `target` (its centre when null) and clicks there once, through the
// window. Answers an empty string when the press landed on `target` or a widget inside it, else
// what it landed on, for the failure message.
[[nodiscard]] QString click(QWidget *target, QPoint at = QPoint());
// Moves the mouse to `at` in `target` (its centre when null) through the window, pressing
// nothing; answers as click() does for where the pointer came to rest.
[[nodiscard]] QString moveTo(QWidget *target, QPoint at = QPoint());
// A double click there, as one gesture of the mouse; answers as click() does.
[[nodiscard]] QString doubleClick(QWidget *target, QPoint at = QPoint());

// How long a click waits for its target to come to rest under the pointer. Slides last a fraction
// of a second; the time is for a machine so busy that the app turns its loop rarely.
constexpr int SettleMs = 20000;
// Whether an animation moves or resizes `widget` or a widget holding it (a panel sliding up, a
// sheet sliding in) now.
bool moving(const QWidget *widget);
// Waits until a press at `at` in `target` (its centre when null) would land on it (nothing lying
// or sliding over it) and nothing moves it any more; false when that does not come in time.
bool waitSettled(QWidget *target, QPoint at = QPoint(), int timeoutMs = SettleMs);
// A click as a person makes it: once the target has come to rest under the pointer, never
// before. Answers an empty string when the press landed on `target`, else what went wrong.
[[nodiscard]] QString clickOnceSettled(QWidget *target, QPoint at = QPoint());
// The widget a press at `at` in `target` would land on (nullptr outside every window).
QWidget *widgetUnder(QWidget *target, QPoint at);
// One key (with its modifiers) pressed and released in the active window of the app.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Text typed key by key into whatever holds the focus.
void type(const QString &text);
// Describes `widget` for a message: its class and object name, and its text when it has one.
QString describe(const QWidget *widget);

} // namespace UserInput
