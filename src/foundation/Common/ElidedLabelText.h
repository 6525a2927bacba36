#pragma once

#include <QFont>
#include <QString>

class QLabel;

// Label texts that either fit their label or end in "…": a label does not elide by itself, it
// cuts. The full text is kept with the label, so a resized row can fit it again.
namespace ElidedLabelText {

// The text as it fits `width` in at most `lines` lines of `font`: whole when it fits, else cut
// in its last line and ended with "…".
QString elide(const QString &text, const QFont &font, int width, int lines = 1);
// Shows `text` in the label, elided to the label's width (and, for a wrapping label, to the lines
// its height holds); the whole text becomes the tool tip when it is cut.
void setText(QLabel *label, const QString &text);
// Fits the label's kept text again (after its size or font changed).
void refit(QLabel *label);
// The text last given to setText (the label's own text when none was).
QString fullText(const QLabel *label);
// The height of a line of `font` as a label sets it: a Chinese text takes a fallback font whose
// lines may be taller than the font's own.
int lineHeight(const QFont &font);

} // namespace ElidedLabelText
