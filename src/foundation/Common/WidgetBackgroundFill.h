#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// Paints a widget's own background in one colour; a clear colour turns the filling off so what lies
// beneath shows through.
inline void setFilledBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(color.alpha() > 0);
}
