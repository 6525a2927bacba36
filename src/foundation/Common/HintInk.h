#pragma once

#include <QColor>

// The ink of a field's hint: between the typed text's ink and the field's ground, so that the
// hint reads fainter than anything typed (about half the text's contrast), yet at 4.8:1 or more
// on the ground, the floor for body text with a margin for the soft edges of small strokes.
// A text ink that reads no better than that floor is the hint's ink too.
namespace HintInk {

QColor between(const QColor &text, const QColor &ground);
// The WCAG contrast ratio of two opaque colours (1 to 21).
double contrast(const QColor &a, const QColor &b);

} // namespace HintInk
