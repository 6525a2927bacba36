#pragma once

#include <QColor>
#include <QString>

class QMenu;
class QPalette;

// The colours of the dialogs the platform draws itself (alerts, action sheets, context menus):
// light by default, dark while the app shows its night look. The app tells which; a dialog takes
// the colours as it is built. Every text reads at 4.5:1 or more on its ground in both.
namespace DialogLook {

struct Colours {
    QColor box;          // the dialog's ground
    QColor title;        // a sheet's title, an alert's title and message
    QColor button;       // a choice
    QColor destructive;  // the choice that deletes
    QColor separator;    // the hairlines between choices
    QColor pressed;      // a choice under the pressed pointer
    QColor dim;          // the veil an alert lays over the window
};

void setDark(bool dark);
bool dark();
Colours colours();
// A sheet's title, quieter than its choices but as legible.
QColor secondaryTitle();
// A context menu in the dialogs' colours.
void dress(QMenu *menu);
// A whole palette for a dialog made of Qt's own widgets (the file picker): the style's own by
// day, a dark one at night whose every text reads on its ground.
QPalette palette();

} // namespace DialogLook
