// Deleting a table's rows by the user: the Delete key on the row last clicked, or "删除" in a row's
// context menu; the data source says which rows may go and removes them itself. And the rows
// worked from the keyboard: ↓ and ↑ move the keys' place, shown while the table has the keys,
// and Return chooses that row as a click does.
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
    QList<IndexPath> chosen;

    int tableViewNumberOfRowsInSection(TableView *, int) override { return static_cast<int>(rows.size()); }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("Row"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::CellStyle::Default, QStringLiteral("Row"));
        cell->textLabel()->setText(rows.value(path.row));
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &path) override { chosen << path; }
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
    void arrowsMoveAndReturnChooses_data();
    void arrowsMoveAndReturnChooses();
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

void TestTableViewEditing::arrowsMoveAndReturnChooses_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("current");   // -1: none
    QTest::addColumn<QList<int>>("chosen");
    const int down = Qt::Key_Down, up = Qt::Key_Up, enter = Qt::Key_Return;
    QTest::newRow("the first ↓ marks the first row") << QList<int>{down} << 0 << QList<int>{};
    QTest::newRow("↓ ↓ Return chooses the second") << QList<int>{down, down, enter} << 1 << QList<int>{1};
    QTest::newRow("Enter chooses as Return does") << QList<int>{down, int(Qt::Key_Enter)} << 0 << QList<int>{0};
    QTest::newRow("↑ at the first row stays there") << QList<int>{down, up, up} << 0 << QList<int>{};
    QTest::newRow("↓ past the last row stays on it") << QList<int>{down, down, down, down, down, down, enter} << 3 << QList<int>{3};
    QTest::newRow("Return with no row chooses nothing") << QList<int>{enter} << -1 << QList<int>{};
}

void TestTableViewEditing::arrowsMoveAndReturnChooses()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, current);
    QFETCH(QList<int>, chosen);
    EditableRows rows;
    TableView table;
    table.resize(320, 400);
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    table.activateWindow();
    table.setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(table.hasFocus());
    for (const int key : keys)
        QTest::keyClick(&table, Qt::Key(key));
    QCOMPARE(table.currentIndexPath(), current < 0 ? IndexPath() : IndexPath(0, current));
    QList<int> chosenRows;
    for (const IndexPath &path : rows.chosen)
        chosenRows << path.row;
    QCOMPARE(chosenRows, chosen);
    // The keys' place is shown (the row marked) while moved to and the table has the keys; a
    // row chosen is marked as chosen rows are, not as the keys' place.
    for (int row = 0; row < rows.rows.size(); ++row) {
        TableViewCell *cell = table.cellForRowAtIndexPath(IndexPath(0, row));
        QVERIFY(cell);
        QCOMPARE(cell->isHighlighted(), row == current && chosen.isEmpty());
    }
    if (current >= 0 && chosen.isEmpty()) {
        table.clearFocus();
        QVERIFY(!table.cellForRowAtIndexPath(IndexPath(0, current))->isHighlighted());
    }
}

MOLAN_TEST_MAIN(TestTableViewEditing)
#include "tst_ui_tableview_editing.moc"
