/*
 * Counts the area's pixels by colour and keeps the colour with the highest contrast to the
 * background among those frequent enough. If none stands out, ink equals background and the ratio
 * stays 1.0.
 */
#include "InkContrast.h"

#include "ContrastRatio.h"

#include <QHash>

InkContrast InkContrast::measure(const QImage &picture, const QRect &area, int minPixels)
{
    InkContrast result;
    result.background = ContrastRatio::commonestColour(picture, area);
    result.ink = result.background;
    // Alpha is forced to opaque when counting, so pixels differing only in alpha share one count.
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() < minPixels)
            continue;
        const double ratio = ContrastRatio::between(QColor::fromRgb(it.key()), result.background);
        if (ratio > result.ratio) {
            result.ratio = ratio;
            result.ink = QColor::fromRgb(it.key());
        }
    }
    return result;
}
