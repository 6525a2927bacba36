#pragma once

#include <QColor>
#include <QIcon>

// The in-app browser's tool-bar pictures, drawn in the theme's text colour, faded when disabled.
namespace BrowserBarIcons {

QIcon back(const QColor &colour);
QIcon forward(const QColor &colour);
QIcon reload(const QColor &colour);
// A box with an arrow leaving it upwards: the page's actions.
QIcon action(const QColor &colour);

} // namespace BrowserBarIcons
