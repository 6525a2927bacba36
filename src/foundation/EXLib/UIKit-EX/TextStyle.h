#pragma once

#include <QColor>
#include <QString>

// What styled text drawing reads of a style: a font by name and size (points) and a colour; an
// invalid colour means the text is not drawn.
struct TextStyle {
    QString fontName;
    double fontSize = 12.0;
    QColor color;
};
