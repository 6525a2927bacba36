// The table view and its scroll view: cells only for the rows in view and reused without a trace
// of their last row, sections with headers, row lookup, updates, choosing rows, and pulling the
// list past its top with the mouse or the wheel.
#include "MolanTest.h"

#include "platform/TableView.h"
#include "platform/TableViewCell.h"

#include <QLabel>
#include <QWheelEvent>

namespace {
// Data source and delegate in one. Tests set the public fields to shape the table, then read back
// the counters and logs the callbacks filled. The table learns of a changed field only when it is
// told to reload or to update its rows.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    // One entry for each section, so the length of the list is the number of sections.
    QList<int> counts{100};
    QList<int> headerHeights;      // -1: from the title
    QStringList titles;
    int rowHeight = 44;
    int cellsMade = 0;
    // Goes up for reused cells too, unlike cellsMade; the difference between two readings tells
    // how many rows an update asked for.
    int cellsAsked = 0;
    QList<IndexPath> chosen;
    // A pull leaves "begin", "pulled" and "end:" with the offset at release, in that order.
    QStringList scrollLog;
    // How far the list must be pulled for release to keep it open, and the top inset it then gets;
    // 0 lets it spring back.
    int insetOnRelease = 0;

    int numberOfSectionsInTableView(TableView *) override { return static_cast<int>(counts.size()); }
    int tableViewNumberOfRowsInSection(TableView *, int section) override { return counts.value(section); }
    QString tableViewTitleForHeaderInSection(TableView *, int section) override { return titles.value(section); }
    // Sections beyond the list get -1 as well, so tests that set no heights have them taken from
    // the titles.
    int tableViewHeightForHeaderInSection(TableView *, int section) override { return headerHeights.value(section, -1); }
    int tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &) override { return rowHeight; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        ++cellsAsked;
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("Row"));
        if (!cell) {
            ++cellsMade;
            cell = new TableViewCell(TableViewCell::CellStyle::Subtitle, QStringLiteral("Row"));
        }
        cell->textLabel()->setText(QStringLiteral("%1-%2").arg(path.section).arg(path.row));
        // Only the first row fills everything a cell can show.
        if (path == IndexPath(0, 0)) {
            // Other rows do not clear these parts. If the table handed out a used cell without
            // resetting it, row 0's detail, picture and checkmark would turn up further down.
            cell->detailTextLabel()->setText(QStringLiteral("detail"));
            QPixmap picture(20, 20);
            picture.fill(Qt::red);
            cell->imageView()->setPixmap(picture);
            cell->setAccessoryType(TableViewCell::AccessoryType::Checkmark);
        }
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &path) override { chosen << path; }
    void scrollViewWillBeginDragging(ScrollView *) override { scrollLog << QStringLiteral("begin"); }
    void scrollViewDidScroll(ScrollView *scroll) override
    {
        // Logged once however many scroll steps the pull takes, which keeps the places of the
        // log's entries fixed.
        if (scroll->contentOffset().y() < 0 && !scrollLog.contains(QStringLiteral("pulled")))
            scrollLog << QStringLiteral("pulled");
    }
    void scrollViewDidEndDraggingWillDecelerate(ScrollView *scroll, bool) override
    {
        // The offset is logged before the inset can move the list. A release at -70 with an inset
        // of 60 logs "end:-70" and then holds the list open.
        scrollLog << QStringLiteral("end:%1").arg(scroll->contentOffset().y());
        if (insetOnRelease && scroll->contentOffset().y() <= -insetOnRelease)
            scroll->setContentInset(QMargins(0, insetOnRelease, 0, 0), true);
    }
};

// The table is given pointers to rows. Members go in reverse order, so rows must stay declared
// first to outlive the table. At 44 pixels a row, the 440 pixels of height show ten whole rows.
struct Fixture {
    Rows rows;
    TableView table;
    explicit Fixture(QList<int> counts = {100})
    {
        // Set before the table gets its data source, so that its first look at the rows already
        // finds these counts.
        rows.counts = counts;
        table.resize(320, 440);
        table.setDataSource(&rows);
        table.setDelegate(&rows);
        table.show();
    }
};

// One notch of an ordinary wheel is an angle of 120, and a positive one scrolls towards the top.
// Without a scroll phase nothing in the event says when the turning ends, so the table has to find
// that out itself.
void wheel(QWidget *target, int angle)
{
    QWheelEvent event(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}
} // namespace

class TestUiTableView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reusedCellShowsNothingOfItsLastRow()
    {
        Fixture f;
        // The pointer is kept to follow this one widget from row to row.
        TableViewCell *first = f.table.cellForRowAtIndexPath(IndexPath(0, 0));
        QVERIFY(first);
        f.table.selectRowAtIndexPath(IndexPath(0, 0), false, TableView::ScrollPosition::None);
        QVERIFY(first->isSelected());
        QCOMPARE(first->detailTextLabel()->text(), QStringLiteral("detail"));

        // Row 40 is now at the top (offset 1760), so row 0 is out of view and has no cell.
        f.table.setContentOffset(QPoint(0, 44 * 40));
        QVERIFY(!f.table.cellForRowAtIndexPath(IndexPath(0, 0)));
        const IndexPath nowShowing = f.table.indexPathForCell(first);
        QVERIFY2(nowShowing.isValid(), "the first row's cell was handed out again");
        QCOMPARE(first->textLabel()->text(), QStringLiteral("0-%1").arg(nowShowing.row));
        QVERIFY(first->detailTextLabel()->text().isEmpty());
        QVERIFY(first->imageView()->pixmap().isNull());
        QCOMPARE(first->accessoryType(), TableViewCell::AccessoryType::None);
        // Being chosen belongs to the row, not to the widget that happened to show it.
        QVERIFY(!first->isSelected());
        // Back at the top the chosen row is shown chosen again.
        f.table.setContentOffset(QPoint(0, 0));
        QVERIFY(f.table.cellForRowAtIndexPath(IndexPath(0, 0))->isSelected());
    }

    void onlyRowsInViewHaveWidgets_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::newRow("10 rows") << 10;
        QTest::newRow("10 000 rows") << 10000;
    }

    void onlyRowsInViewHaveWidgets()
    {
        QFETCH(int, rowCount);
        Fixture f({rowCount});
        // A view that starts inside a row shows parts of eleven: at offset 37 it covers 37 to 477,
        // from the end of row 0 to the start of row 10.
        const int inView = 440 / 44 + 1;
        QVERIFY(f.table.visibleCells().size() <= inView);
        QCOMPARE(f.table.contentSize().height(), rowCount * 44);
        // Steps of 37 against rows of 44 cut the rows at changing places, so cells leave and enter
        // at different steps.
        for (int step = 0; step < 50; ++step)
            f.table.setContentOffset(QPoint(0, f.table.contentOffset().y() + 37));
        f.table.setContentOffset(f.table.maximumOffset());
        QVERIFY(f.table.visibleCells().size() <= inView);
        // Cells are made for the rows in view only, then handed round.
        QVERIFY2(f.rows.cellsMade <= inView + 1, qPrintable(QString::number(f.rows.cellsMade)));
        // Counts hidden children too, so cells put aside for reuse cannot pile up unseen.
        QVERIFY(f.table.findChildren<TableViewCell *>().size() <= inView + 1);
        const IndexPath last(0, rowCount - 1);
        QVERIFY(f.table.cellForRowAtIndexPath(last));
        // QRect::bottom() is the last pixel inside, hence the 1: the last of 10 rows covers 396 to
        // 439, and the content is 440 high.
        QCOMPARE(f.table.rectForRowAtIndexPath(last).bottom() + 1, rowCount * 44);
    }

    void rowAtPoint_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("row");
        // Section 0: title header 22, rows 22..154; section 1: header 30 (154..184), rows from 184.
        QTest::newRow("in the first header") << QPoint(10, 5) << -1 << -1;
        QTest::newRow("first row") << QPoint(10, 22) << 0 << 0;
        // Row 0 covers 22 to 65, as 22 + 44 = 66 already belongs to row 1.
        QTest::newRow("last pixel of row 0") << QPoint(10, 65) << 0 << 0;
        QTest::newRow("row 2") << QPoint(10, 153) << 0 << 2;
        QTest::newRow("second header") << QPoint(10, 170) << -1 << -1;
        QTest::newRow("section 1 row 1") << QPoint(300, 184 + 44) << 1 << 1;
        // Section 1 ends at 184 + 176 = 360. Section 2 has no rows and section 3 no title, so
        // neither adds height and 361 falls in section 3's first row.
        QTest::newRow("empty section skipped") << QPoint(10, 184 + 44 * 4 + 1) << 3 << 0;
        QTest::newRow("past the end") << QPoint(10, 5000) << -1 << -1;
        QTest::newRow("above the top") << QPoint(10, -10) << -1 << -1;
    }

    void rowAtPoint()
    {
        QFETCH(QPoint, point);
        QFETCH(int, section);
        QFETCH(int, row);
        Fixture f({3, 4, 0, 2});
        f.rows.titles = QStringList{QStringLiteral("A"), QStringLiteral("B"), QString(), QString()};
        f.rows.headerHeights = {-1, 30, -1, -1};
        // The fixture showed the table before titles and heights were set; only a reload brings
        // the headers in.
        f.table.reloadData();
        QCOMPARE(f.table.indexPathForRowAtPoint(point), IndexPath(section, row));
        QCOMPARE(f.table.rectForHeaderInSection(1), QRect(0, 154, 320, 30));
    }

    void headersPinAndFollowTheirSection()
    {
        Fixture f({20, 20});
        f.rows.titles = QStringList{QStringLiteral("置顶主题"), QStringLiteral("普通主题")};
        f.table.reloadData();
        auto *header = qobject_cast<QLabel *>(f.table.headerViewForSection(0));
        QVERIFY(header);
        QVERIFY(header->text().contains(QStringLiteral("置顶主题")));
        f.table.setContentOffset(QPoint(0, 200));
        QCOMPARE(f.table.headerViewForSection(0)->y(), 0);  // pinned to the top of the view
        // The next section's header pushes it up.
        const int sectionEnd = f.table.rectForSection(0).bottom() + 1;
        f.table.setContentOffset(QPoint(0, sectionEnd - 10));
        // Section 0 ends at 22 + 20 * 44 = 902. At offset 892 only 10 pixels of it are left, so
        // its header of 22 sits at -12 and the next one at 10.
        QCOMPARE(f.table.headerViewForSection(0)->y(), 10 - 22);
        QCOMPARE(f.table.headerViewForSection(1)->y(), 10);
    }

    void updatesKeepRowsAndSelection()
    {
        Fixture f({5});
        f.table.selectRowAtIndexPath(IndexPath(0, 3), false, TableView::ScrollPosition::None);
        TableViewCell *row4 = f.table.cellForRowAtIndexPath(IndexPath(0, 4));
        const int asked = f.rows.cellsAsked;
        // The data changes before the table is told, and the sums must agree: 5 - 1 + 2 = 6.
        f.rows.counts = {6};
        f.table.beginUpdates();
        f.table.deleteRowsAtIndexPaths({IndexPath(0, 1)});
        f.table.insertRowsAtIndexPaths({IndexPath(0, 0), IndexPath(0, 1)});
        f.table.endUpdates();
        // Old row 3 drops to 2 with the deletion above it, then rises to 4 with the two
        // insertions. Row 4 ends at 5 in the same way and keeps its widget.
        QCOMPARE(f.table.indexPathForSelectedRow(), IndexPath(0, 4));
        QCOMPARE(f.table.cellForRowAtIndexPath(IndexPath(0, 5)), row4);
        QCOMPARE(f.rows.cellsAsked - asked, 2);  // only the inserted rows were asked for
        QCOMPARE(f.table.contentSize().height(), 6 * 44);
        // Changes the data source does not agree with end in a plain reload.
        f.rows.counts = {2};
        // One deletion from 6 rows would leave 5, but the data source says 2. The reload that
        // follows also drops the selection.
        f.table.deleteRowsAtIndexPaths({IndexPath(0, 0)});
        QCOMPARE(f.table.numberOfRowsInSection(0), 2);
        QVERIFY(!f.table.indexPathForSelectedRow().isValid());
    }

    void clickChoosesDragScrolls()
    {
        Fixture f;
        TableViewCell *cell = f.table.cellForRowAtIndexPath(IndexPath(0, 2));
        // The click lands on a label inside the cell, so the table has to find the row from a
        // child widget.
        QTest::mouseClick(cell->textLabel(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(f.rows.chosen, QList<IndexPath>{IndexPath(0, 2)});
        QVERIFY(cell->isSelected());
        QCOMPARE(f.table.indexPathForWidget(cell->textLabel()), IndexPath(0, 2));

        // A drag that starts on a row moves the list and chooses nothing.
        TableViewCell *other = f.table.cellForRowAtIndexPath(IndexPath(0, 5));
        QTest::mousePress(other, Qt::LeftButton, {}, QPoint(50, 20));
        QTest::mouseMove(other, QPoint(50, 0));
        // The points are in the cell's coordinates and the cell moves with the list, so the check
        // below asks for a least distance, not an exact one.
        QTest::mouseMove(other, QPoint(50, -80));
        QTest::mouseRelease(other, Qt::LeftButton, {}, QPoint(50, -80));
        // Still only the choice made by the click above.
        QCOMPARE(f.rows.chosen.size(), 1);
        QVERIFY(f.table.contentOffset().y() > 40);
        QVERIFY(!other->isHighlighted());
    }

    void pullPastTheTop_data()
    {
        QTest::addColumn<bool>("useWheel");
        QTest::addColumn<int>("insetOnRelease");
        QTest::addColumn<int>("restsAt");
        QTest::newRow("drag springs back") << false << 0 << 0;
        QTest::newRow("drag kept open by the header") << false << 60 << -60;
        QTest::newRow("wheel springs back") << true << 0 << 0;
        QTest::newRow("wheel kept open by the header") << true << 60 << -60;
    }

    void pullPastTheTop()
    {
        QFETCH(bool, useWheel);
        QFETCH(int, insetOnRelease);
        QFETCH(int, restsAt);
        Fixture f;
        f.rows.insetOnRelease = insetOnRelease;
        if (useWheel) {
            for (int i = 0; i < 5; ++i)
                wheel(&f.table, 120);
            QVERIFY(f.table.isDragging());
            // Far enough to reach the 60 at which the delegate keeps the header open.
            QVERIFY(f.table.contentOffset().y() <= -60);
            // No release is sent for a wheel: the drag must end by itself once the turning stops.
            QTRY_VERIFY(!f.table.isDragging());
        } else {
            f.table.beginDrag(QPoint(100, 100));
            f.table.dragTo(QPoint(100, 150));
            f.table.dragTo(QPoint(100, 240));
            // From 100 to 240 is 140, and half of that is 70.
            QCOMPARE(f.table.contentOffset().y(), -70);  // the pull gives half the distance
            f.table.endDrag(QPoint(100, 240));
        }
        QCOMPARE(f.rows.scrollLog.value(0), QStringLiteral("begin"));
        QCOMPARE(f.rows.scrollLog.value(1), QStringLiteral("pulled"));
        // The minus sign shows that the list was still past its top at release. A missing entry
        // reads as an empty string and fails here.
        QVERIFY(f.rows.scrollLog.value(2).startsWith(QStringLiteral("end:-")));
        QTRY_COMPARE(f.table.contentOffset().y(), restsAt);
        QTRY_VERIFY(!f.table.isDecelerating());
        // Closing the header brings the list back to its top.
        f.table.setContentInset(QMargins(), true);
        QTRY_COMPARE(f.table.contentOffset().y(), 0);
    }

    // Content subviews still in place when their scroll view goes: they go with it, and their
    // going does not touch the scroll view's own state (found by the sanitizer).
    void contentSubviewsGoWithTheirScrollView()
    {
        auto *scroll = new ScrollView;
        // QPointer turns null when its object is destroyed. The test never deletes this label, so
        // a null at the end means the scroll view took it along.
        QPointer<QLabel> label = new QLabel(QStringLiteral("内容"));
        scroll->addContentSubview(label, QRect(10, 10, 80, 20));
        auto *removed = new QLabel;
        scroll->addContentSubview(removed, QRect(0, 40, 80, 20));
        // Once removed, the label is the caller's to delete, and it goes while the scroll view is
        // still alive.
        scroll->removeContentSubview(removed);
        delete removed;
        delete scroll;
        QVERIFY(!label);
    }
};

MOLAN_TEST_MAIN(TestUiTableView)
#include "tst_ui_tableview.moc"
