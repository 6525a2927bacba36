#pragma once

#include <QList>
#include <QString>

class QPushButton;

// The reader's four day backgrounds as buttons in its option sheet. The colours are near-white
// and alike, so each swatch carries the name of its theme (the names the settings' 界面风格 sheet
// uses); the one in use is checked: ticked, and ringed in a colour that stands out on the sheet's
// ground and on every swatch by day and at night, and told as checked to whatever reads the
// buttons (so it reads apart from the frame of the button that has the keys).
namespace BackgroundSwatches {

// The background option (Settings::threadBKOption) a swatch's tag chooses: 10 to 12 choose 1 to
// 3, 13 chooses 0; -1 for any other tag.
int optionOfTag(int tag);
// The theme name of a background option, or a null text for none.
QString nameOfOption(int option);
// Fills, names and marks the swatches (tagged as above) for the option in use now, in the
// theme in force.
void update(const QList<QPushButton *> &swatches);

} // namespace BackgroundSwatches
