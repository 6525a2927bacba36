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

    // The titles of the tab-like controls (strips of tabs, search scopes, a page's panes): the
    // others' title, and the selected one's title and underline. By day the house colours; at
    // night lighter ones, which read at 4.5:1 or more on every night ground (#0A0A0A to #282828).
    QColor segmentTitleColor() const { return segmentTitleColorFor(night); }
    QColor segmentSelectedColor() const { return segmentSelectedColorFor(night); }
    // The same on a dark (`dark`) or a light ground, whatever the theme: a control that stays
    // light at night keeps the day colours.
    static QColor segmentTitleColorFor(bool dark) { return dark ? QColor(0x9A, 0x9A, 0x9A) : QColor(0x58, 0x58, 0x58); }
    static QColor segmentSelectedColorFor(bool dark) { return dark ? QColor(0xE0, 0x80, 0x30) : QColor(0xA5, 0x4A, 0x00); }

    // The yellow action buttons (登录, 退出登录, 删除帐号): their fill and title. At night a dark
    // bronze fill under a light tan title that reads at 4.5:1 or more.
    QColor actionButtonColor() const { return night ? QColor(0x25, 0x1D, 0x16) : QColor(0xFF, 0xE2, 0x5A); }
    QColor actionButtonTitleColor() const { return night ? QColor(0xC0, 0x9A, 0x5C) : QColor(0x78, 0x4E, 0x2C); }

    bool operator==(const Theme &other) const = default;
};
