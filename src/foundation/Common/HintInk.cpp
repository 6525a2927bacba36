#include "foundation/Common/HintInk.h"

#include <QtMath>

#include <algorithm>

namespace {

constexpr double kFloor = 4.8;

double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : qPow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

QColor mix(const QColor &from, const QColor &to, double share)
{
    const auto part = [share](int a, int b) { return qRound(a + (b - a) * share); };
    return QColor(part(from.red(), to.red()), part(from.green(), to.green()), part(from.blue(), to.blue()));
}

} // namespace

namespace HintInk {

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor between(const QColor &text, const QColor &ground)
{
    const double full = contrast(text, ground);
    const double wanted = std::max(kFloor, full / 2);
    if (full <= wanted)
        return text;
    // The share of the way from the ground to the text where the contrast reaches `wanted`:
    // the contrast grows with the share, so halving the interval finds it.
    double low = 0, high = 1;
    for (int step = 0; step < 24; ++step) {
        const double middle = (low + high) / 2;
        if (contrast(mix(ground, text, middle), ground) >= wanted)
            high = middle;
        else
            low = middle;
    }
    return mix(ground, text, high);
}

} // namespace HintInk
