#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

// The WCAG contrast ratio of two opaque colours (1 to 21); 4.5 is the floor for body text.
namespace ContrastRatio {

double relativeLuminance(const QColor &color);
double between(const QColor &a, const QColor &b);
// A colour as a CSS engine reports it ("rgb(r, g, b)" or "rgba(r, g, b, a)"); invalid otherwise.
QColor fromCss(const QString &text);
// The colour seen where `top` (possibly translucent) lies on the opaque `below`.
QColor composite(const QColor &top, const QColor &below);
// The colour the most pixels of `area` in the picture have (every `step`-th pixel counted): what
// lies under a text, or a page's own background.
QColor commonestColour(const QImage &picture, const QRect &area, int step = 1);

} // namespace ContrastRatio
