/*
 * Keeps a one-line label in a table's footer while the table has no rows. The label is found again
 * by its object name, so no state is held here and a footer of the screen's own is left alone.
 * Nothing watches the table: update() has to be called again after its rows change.
 */
#include "screens/shell/EmptyListNote.h"

#include "platform/TableView.h"
#include "services/Settings.h"

#include <QLabel>

namespace {
const char *const NoteName = "emptyListNote";
constexpr int NoteHeight = 44;

QLabel *noteOf(const TableView *table)
{
    QWidget *footer = table ? table->tableFooterView() : nullptr;
    return footer && footer->objectName() == QLatin1String(NoteName) ? qobject_cast<QLabel *>(footer) : nullptr;
}

bool hasRows(const TableView *table)
{
    // Sections without rows count as empty, so a table of three bare sections still gets the note.
    for (int section = 0; section < table->numberOfSections(); ++section) {
        if (table->numberOfRowsInSection(section) > 0)
            return true;
    }
    return false;
}
} // namespace

namespace EmptyListNote {

void update(TableView *table, const QString &text)
{
    if (!table)
        return;
    QLabel *note = noteOf(table);
    if (text.isEmpty() || hasRows(table)) {
        if (note)
            table->setTableFooterView(nullptr);
        return;
    }
    if (!note) {
        // Another footer is the screen's own and stays.
        if (table->tableFooterView())
            return;
        note = new QLabel;
        note->setObjectName(QLatin1String(NoteName));
        note->setAlignment(Qt::AlignCenter);
        note->setAttribute(Qt::WA_TransparentForMouseEvents);
        note->resize(table->width(), NoteHeight);
    }
    // A note already in place is reused, with its text and colour refreshed on each call.
    note->setText(text);
    // The theme's text colour on the list's own background reads by day and at night.
    note->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; font-size: 15px; }")
                            .arg(Settings::defaultSetting()->frontColor().name()));
    if (table->tableFooterView() != note)
        table->setTableFooterView(note);
}

QString shown(const TableView *table)
{
    const QLabel *note = noteOf(table);
    // isVisibleTo() leaves the table's own visibility out, so the text is reported even while the
    // table is hidden.
    return note && note->isVisibleTo(const_cast<TableView *>(table)) ? note->text() : QString();
}

} // namespace EmptyListNote
