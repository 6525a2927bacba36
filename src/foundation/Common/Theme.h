#pragma once

#include <QColor>

// The colours and the night flag the shared painters and cells draw with. The app's settings own
// the theme and fill this value; the members are named after the settings' own answers.
//
// A value made here holds the day look of a fresh install (first reading background): what is
// painted before the settings have been read.
struct Theme {
    bool night = false;
    // Bars' background and their hairline.
    QColor backgroundColor = QColor(0xF7, 0xF7, 0xF7);
    QColor navLine = QColor(0xB2, 0xB2, 0xB2);
    // Rows' and panes' background, and the dashed row separator.
    QColor backgroundColor2 = QColor(0xFF, 0xFF, 0xFF);
    QColor seperateColor = QColor(0xC8, 0xC8, 0xC8);
    // A selected row or block.
    QColor hightLightColor = QColor(220, 220, 220);
    // Inset blocks and thin borders.
    QColor blockColor = QColor(0xFF, 0xFF, 0xFF);
    QColor borderColor = QColor(202, 202, 202);

    bool operator==(const Theme &other) const = default;
};
