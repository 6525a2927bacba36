#pragma once

#include <QColor>
#include <QString>

// The WCAG contrast ratio of two opaque colours (1 to 21); 4.5 is the floor for body text.
namespace ContrastRatio {

double relativeLuminance(const QColor &color);
double between(const QColor &a, const QColor &b);
// A colour as a CSS engine reports it ("rgb(r, g, b)" or "rgba(r, g, b, a)"); invalid otherwise.
QColor fromCss(const QString &text);
// The colour seen where `top` (possibly translucent) lies on the opaque `below`.
QColor composite(const QColor &top, const QColor &below);

} // namespace ContrastRatio
