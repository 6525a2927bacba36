#pragma once

#include <QColor>
#include <QLabel>
#include <QPalette>

// Recolours a label's text through its palette, so style changes (day/night) reach labels that
// keep their own palette. A null label (an outlet the layout did not fill) is left alone.
inline void setLabelTextColor(QLabel *label, const QColor &color)
{
    if (!label)
        return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}
