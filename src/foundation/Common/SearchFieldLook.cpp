#include "foundation/Common/SearchFieldLook.h"

#include "foundation/Common/FieldHintKeeper.h"

#include <QLineEdit>

namespace SearchFieldLook {

QColor hintColour(bool night)
{
    // Strong enough that the thin strokes of a small hint, drawn lighter than their colour at the
    // edges, still read at 4.5:1 or more where they are drawn.
    return night ? QColor(0xA0, 0xA0, 0xA0) : QColor(0x40, 0x40, 0x40);
}

void apply(QLineEdit *field, const QColor &background, const QColor &text, bool night)
{
    if (!field)
        return;
    field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: none; border-radius: 5px;"
                                        " padding: 0 6px; }")
                             .arg(background.name(QColor::HexArgb), text.name(QColor::HexArgb)));
    FieldHintKeeper::keep(field, hintColour(night));
}

} // namespace SearchFieldLook
