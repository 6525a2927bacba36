#pragma once

#include <QColor>

class QLineEdit;

// The look of a search field: a rounded box of its own colour, the text in the theme's colour and
// the hint (placeholder) in a grey that reads at 4.5:1 or more on any field box of the theme
// (by day down to the bars' border grey, at night up to the selected row's grey). A style sheet
// would draw the hint in the text colour at half strength, which a dark box leaves unreadable.
namespace SearchFieldLook {

// The hint's grey by day or at night.
QColor hintColour(bool night);
// Styles `field` (nothing for null) and keeps its hint colour through later restyling; call
// again whenever the theme changes.
void apply(QLineEdit *field, const QColor &background, const QColor &text, bool night);

} // namespace SearchFieldLook
