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
// A double click there, as one gesture of the mouse; answers as click() does.
[[nodiscard]] QString doubleClick(QWidget *target, QPoint at = QPoint());
// The widget a press at `at` in `target` would land on (nullptr outside every window).
QWidget *widgetUnder(QWidget *target, QPoint at);
// One key (with its modifiers) pressed and released in the active window of the app.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Text typed key by key into whatever holds the focus.
void type(const QString &text);
// Describes `widget` for a message: its class and object name, and its text when it has one.
QString describe(const QWidget *widget);

} // namespace UserInput
