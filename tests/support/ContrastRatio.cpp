/*
 * Measures how well one colour stands out on another. Colours come from a CSS string or from the
 * commonest pixel of a picture, a translucent one is first laid over its ground with composite,
 * and between turns two opaque colours into a ratio.
 */
#include "ContrastRatio.h"

#include <QHash>

#include <QRegularExpression>

#include <cmath>

namespace ContrastRatio {

namespace {
double linear(double channel)
{
    // Undoes the sRGB curve, as luminance is a weighted sum of linear light.
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}
} // namespace

double relativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double between(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter; white on
    // black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor fromCss(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^rgba?\(\s*(\d+),\s*(\d+),\s*(\d+)(?:,\s*([\d.]+))?\s*\)$)"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return QColor();
    QColor color(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // Without a fourth number the colour stays opaque.
    if (match.hasCaptured(4))
        color.setAlphaF(float(match.captured(4).toDouble()));
    return color;
}

QColor composite(const QColor &top, const QColor &below)
{
    const double alpha = top.alphaF();
    auto mix = [alpha](double t, double b) { return t * alpha + b * (1.0 - alpha); };
    return QColor::fromRgbF(float(mix(top.redF(), below.redF())), float(mix(top.greenF(), below.greenF())),
                            float(mix(top.blueF(), below.blueF())));
}

QColor commonestColour(const QImage &picture, const QRect &area, int step)
{
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(picture.rect());
    // The step must be at least 1; a step of 0 would never leave these loops.
    for (int y = inside.top(); y <= inside.bottom(); y += step)
        for (int x = inside.left(); x <= inside.right(); x += step)
            ++counts[picture.pixel(x, y)];
    QRgb most = 0;
    int best = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > best) {
            best = it.value();
            most = it.key();
        }
    }
    // With no pixel counted this is black, as most is still 0.
    return QColor::fromRgb(most);
}

} // namespace ContrastRatio
