// Deleting a table's rows by the user: the Delete key on the row last clicked, or "删除" in a row's
// context menu; the data source says which rows may go and removes them itself.
#include "MolanTest.h"

#include "platform/TableView.h"
#include "platform/TableViewCell.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>

namespace {
class EditableRows : public TableViewDataSource, public TableViewDelegate {
public:
    QStringList rows{"a", "b", "c", "d"};
    QList<int> lockedRows;   // rows that may not be deleted
    QList<IndexPath> asked;

    int tableViewNumberOfRowsInSection(TableView *, int) override { return static_cast<int>(rows.size()); }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("Row"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::CellStyle::Default, QStringLiteral("Row"));
        cell->textLabel()->setText(rows.value(path.row));
        return cell;
    }
    bool tableViewCanEditRowAtIndexPath(TableView *, const IndexPath &path) override
    {
        return !lockedRows.contains(path.row);
    }
    void tableViewCommitEditingStyleForRowAtIndexPath(TableView *table, int style, const IndexPath &path) override
    {
        asked << path;
        QCOMPARE(style, int(TableView::EditingStyleDelete));
        rows.removeAt(path.row);
        table->deleteRowsAtIndexPaths({path}, TableView::RowAnimation::Fade);
    }
};

QStringList shownTexts(TableView &table)
{
    QStringList texts;
    for (int row = 0; row < table.numberOfRowsInSection(0); ++row) {
        if (TableViewCell *cell = table.cellForRowAtIndexPath(IndexPath(0, row)))
            texts << cell->textLabel()->text();
    }
    return texts;
}
} // namespace

class TestTableViewEditing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deleteKeyActsOnTheClickedRow_data();
    void deleteKeyActsOnTheClickedRow();
    void contextMenuOffersDeleteOnlyWhereAllowed();
};

void TestTableViewEditing::deleteKeyActsOnTheClickedRow_data()
{
    QTest::addColumn<int>("clickedRow");   // -1: none clicked
    QTest::addColumn<QList<int>>("locked");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("delete the clicked row") << 1 << QList<int>{} << int(Qt::Key_Delete) << QStringList{"a", "c", "d"};
    // Backspace goes back one level (the window's business), it removes nothing.
    QTest::newRow("backspace removes nothing") << 3 << QList<int>{} << int(Qt::Key_Backspace)
                                               << QStringList{"a", "b", "c", "d"};
    QTest::newRow("a row that may not go stays") << 2 << QList<int>{2} << int(Qt::Key_Delete)
                                                  << QStringList{"a", "b", "c", "d"};
    QTest::newRow("no row clicked") << -1 << QList<int>{} << int(Qt::Key_Delete) << QStringList{"a", "b", "c", "d"};
}

void TestTableViewEditing::deleteKeyActsOnTheClickedRow()
{
    QFETCH(int, clickedRow);
    QFETCH(QList<int>, locked);
    QFETCH(int, key);
    QFETCH(QStringList, after);
    EditableRows rows;
    rows.lockedRows = locked;
    TableView table;
    table.resize(320, 400);
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    if (clickedRow >= 0) {
        TableViewCell *cell = table.cellForRowAtIndexPath(IndexPath(0, clickedRow));
        QVERIFY(cell);
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(20, 10));
        // The choice may be cleared again (lists that open the row do): the row stays current.
        table.deselectRowAtIndexPath(IndexPath(0, clickedRow), false);
        QCOMPARE(table.currentIndexPath(), IndexPath(0, clickedRow));
    }
    QTest::keyClick(&table, Qt::Key(key));
    QCOMPARE(shownTexts(table), after);
    QCOMPARE(rows.asked.size(), after.size() == 4 ? 0 : 1);
}

void TestTableViewEditing::contextMenuOffersDeleteOnlyWhereAllowed()
{
    EditableRows rows;
    rows.lockedRows = {0};
    TableView table;
    table.resize(320, 400);
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));

    QStringList offered;
    auto chooseDelete = [&] {
        QTimer::singleShot(50, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *action : menu->actions())
                offered << action->text();
            menu->actions().first()->trigger();
            menu->close();
        });
    };
    // Row 1 may go: its menu says "删除" and choosing it deletes the row.
    chooseDelete();
    const QPoint onRow1 = table.rectForRowAtIndexPath(IndexPath(0, 1)).center();
    QContextMenuEvent onDeletable(QContextMenuEvent::Mouse, onRow1, table.mapToGlobal(onRow1));
    QApplication::sendEvent(&table, &onDeletable);
    QCOMPARE(offered, QStringList{"删除"});
    QCOMPARE(rows.asked, QList<IndexPath>{IndexPath(0, 1)});
    QCOMPARE(shownTexts(table), (QStringList{"a", "c", "d"}));

    // Row 0 may not: no menu at all.
    offered.clear();
    const QPoint onRow0 = table.rectForRowAtIndexPath(IndexPath(0, 0)).center();
    QContextMenuEvent onLocked(QContextMenuEvent::Mouse, onRow0, table.mapToGlobal(onRow0));
    QApplication::sendEvent(&table, &onLocked);
    QVERIFY(offered.isEmpty());
    QCOMPARE(rows.asked.size(), 1);
}

MOLAN_TEST_MAIN(TestTableViewEditing)
#include "tst_ui_tableview_editing.moc"
