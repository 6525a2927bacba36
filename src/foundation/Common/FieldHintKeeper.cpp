/*
 * Reapplies a chosen placeholder colour to a line edit through an event filter. keep() finds or
 * creates the field's one keeper, stores the colour and calls restore(), which the filter calls
 * again after palette and style changes.
 */
#include "foundation/Common/FieldHintKeeper.h"

#include <QEvent>
#include <QLineEdit>
#include <QPalette>

namespace {

const QString kKeeperName = QStringLiteral("fieldHintKeeper");

} // namespace

FieldHintKeeper::FieldHintKeeper(QLineEdit *field) : QObject(field), m_field(field)
{
    setObjectName(kKeeperName);
    field->installEventFilter(this);
}

void FieldHintKeeper::keep(QLineEdit *field, const QColor &colour)
{
    if (!field)
        return;
    auto *keeper = field->findChild<FieldHintKeeper *>(kKeeperName, Qt::FindDirectChildrenOnly);
    if (!keeper)
        keeper = new FieldHintKeeper(field);
    keeper->m_colour = colour;
    keeper->restore();
}

bool FieldHintKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange))
        restore();
    return false;
}

void FieldHintKeeper::restore()
{
    // setPalette() raises a PaletteChange that comes back through the filter; this comparison ends
    // the loop.
    if (m_field->palette().color(QPalette::PlaceholderText) == m_colour)
        return;
    QPalette palette = m_field->palette();
    palette.setColor(QPalette::PlaceholderText, m_colour);
    m_field->setPalette(palette);
}
