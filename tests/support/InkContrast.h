#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

// How well the text (or icon) drawn in an area of a picture reads, measured from the pixels
// alone: the background is the area's commonest colour, the ink the colour that stands out
// from it most among those that cover a few pixels (so that a lone stray pixel does not count).
struct InkContrast {
    QColor ink;
    QColor background;
    double ratio = 1.0;

    static InkContrast measure(const QImage &picture, const QRect &area, int minPixels = 3);
};
