// The single-choice list of boards, areas and one-key dictionaries: the texts of each kind of row,
// the checkmark that moves with a tap, the delegate told once per tap, and a list without delegate
// that ignores taps.
#include "MolanTest.h"

#include "forum/Model/BBSArea.h"
#include "screens/browse/BBSBaseSelectController.h"
#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSTopic.h"
#include "platform/Coding.h"
#include "platform/NavigationItem.h"
#include "services/Settings.h"
#include "platform/TableView.h"

#include <QLabel>

namespace {
// Drives a selection list with real mouse clicks and checks what its rows show and what its
// delegate receives. One shared set of five rows feeds every test, and row numbers in the tests
// refer to positions in that set. Most tests go through a fixture that puts the list in a shown
// window, taps a cell and then reads the checkmarks back from the cells. A recorder stands in as
// delegate where a tap should have an effect; one test leaves it out on purpose.
struct Choice {
    BBSBaseSelectController *list = nullptr;
    int index = -1;
    QVariant object;
};

class ChoiceRecorder : public BBSBaseTypeSelectDelegate {
public:
    QList<Choice> choices;
    void BBSBaseSelectControllerDidSelectedTypeAndIndex(BBSBaseSelectController *list, const QVariant &type,
                                                        int index) override
    {
        // Appends instead of overwriting, so a second call for the same tap would show up as an
        // extra entry in the size checks.
        choices << Choice{list, index, type};
    }
};

QVariantList rows()
{
    auto topic = std::make_shared<BBSTopic>();
    topic->setName(QStringLiteral("杂谈"));
    auto area = std::make_shared<BBSArea>();
    area->setName(QStringLiteral("社会广场"));
    // The order is fixed by the tests: 0 board, 1 area, 2 dictionary, 3 a record of another kind,
    // 4 an empty dictionary.
    return {Coding::toVariant(topic), Coding::toVariant(area),
            QVariantMap{{QStringLiteral("旅游"), QStringLiteral("travel")}},
            Coding::toVariant(std::make_shared<BBSItem>()), QVariantMap()};
}

// Members are destroyed in reverse order, so the window goes first and takes the reparented list
// view with it while the controller still exists.
struct ListFixture {
    BBSBaseSelectController list;
    QWidget window;
    explicit ListFixture(bool styled) : list(TableView::Style::Plain)
    {
        if (!styled)
            list.setNSelectedIndex(-1);
        list.setMDataSource(rows());
        list.setMNavTitle(QStringLiteral("选择版块"));
        window.resize(320, 480);
        list.view()->setParent(&window);
        list.view()->setGeometry(window.rect());
        list.tableView()->setGeometry(window.rect());
        window.show();
        // Tests look up and click cells right after construction, so the window has to be on
        // screen by then.
        QTest::qWaitForWindowExposed(&window);
    }
    TableViewCell *cell(int row) { return list.tableView()->cellForRowAtIndexPath(IndexPath(0, row)); }
    // Reads the marks from the cells, not from the stored index, so a stale mark on a second row
    // would make the result two entries long. Rows without a cell are skipped.
    QList<int> checked()
    {
        QList<int> found;
        for (int row = 0; row < list.tableView()->numberOfRowsInSection(0); ++row) {
            if (cell(row) && cell(row)->accessoryType() == TableViewCell::AccessoryType::Checkmark)
                found << row;
        }
        return found;
    }
    // The point is in the cell's own coordinates. The row must have a cell, since the result of
    // the lookup is not checked here.
    void tap(int row) { QTest::mouseClick(cell(row), Qt::LeftButton, {}, QPoint(40, 20)); }
};
} // namespace

class TestChoiceList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowTexts_data();
    void rowTexts();
    void checkmarkMovesAndDelegateHearsOnce();
    void noDelegateMeansNoChange();
    void defaultListStartsAtTheFirstRow();
    void markedRowTakesTheThemeUnderItsCheckmark_data();
    void markedRowTakesTheThemeUnderItsCheckmark();
};

void TestChoiceList::rowTexts_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::newRow("board") << 0 << QStringLiteral("杂谈");
    QTest::newRow("area") << 1 << QStringLiteral("社会广场");
    QTest::newRow("dictionary's first key") << 2 << QStringLiteral("旅游");
    // Rows 3 and 4 must still produce a cell, only with empty text.
    QTest::newRow("record of another kind") << 3 << QString();
    QTest::newRow("empty dictionary") << 4 << QString();
}

void TestChoiceList::rowTexts()
{
    QFETCH(int, row);
    QFETCH(QString, text);
    ListFixture fx(true);
    QVERIFY(fx.cell(row));
    QCOMPARE(fx.cell(row)->textLabel()->text(), text);
    QCOMPARE(fx.list.navigationItem()->title(), QStringLiteral("选择版块"));
}

void TestChoiceList::checkmarkMovesAndDelegateHearsOnce()
{
    ListFixture fx(true);
    ChoiceRecorder recorder;
    fx.list.setMSelectDelegate(&recorder);
    QCOMPARE(fx.list.nSelectedIndex(), -1);
    QVERIFY(fx.checked().isEmpty());
    fx.tap(2);
    QCOMPARE(fx.checked(), QList<int>{2});
    QCOMPARE(recorder.choices.size(), 1);
    QCOMPARE(recorder.choices[0].list, &fx.list);
    QCOMPARE(recorder.choices[0].index, 2);
    QCOMPARE(recorder.choices[0].object.toMap().firstKey(), QStringLiteral("旅游"));
    // A row of another kind is still handed over.
    fx.tap(3);
    // Comparing the whole list proves both halves of the move: row 3 gained the mark and row 2
    // lost it.
    QCOMPARE(fx.checked(), QList<int>{3});
    QCOMPARE(recorder.choices.size(), 2);
    QVERIFY(Coding::fromVariant<BBSItem>(recorder.choices[1].object));
    QCOMPARE(fx.list.nSelectedIndex(), 3);
}

void TestChoiceList::noDelegateMeansNoChange()
{
    ListFixture fx(true);
    fx.tap(1);
    QCOMPARE(fx.list.nSelectedIndex(), -1);
    QVERIFY(fx.checked().isEmpty());
}

void TestChoiceList::defaultListStartsAtTheFirstRow()
{
    BBSBaseSelectController list;
    QCOMPARE(list.nSelectedIndex(), 0);
    list.setMDataSource(rows());
    list.view()->resize(320, 480);
    list.tableView()->setGeometry(0, 0, 320, 480);
    list.view()->show();
    // This test shows the view without the fixture and its wait, so it polls until the first cell
    // exists.
    QTRY_VERIFY(list.tableView()->cellForRowAtIndexPath(IndexPath(0, 0)));
    QCOMPARE(list.tableView()->cellForRowAtIndexPath(IndexPath(0, 0))->accessoryType(),
             TableViewCell::AccessoryType::Checkmark);
}

void TestChoiceList::markedRowTakesTheThemeUnderItsCheckmark_data()
{
    QTest::addColumn<bool>("night");
    QTest::newRow("day") << false;
    QTest::newRow("night") << true;
}

void TestChoiceList::markedRowTakesTheThemeUnderItsCheckmark()
{
    QFETCH(bool, night);
    Settings *settings = Settings::defaultSetting();
    settings->setNight(night);
    // Read after the switch, so the expected colour belongs to the theme under test.
    const QColor background = settings->backgroundColor();
    {
        ListFixture fx(false);
        fx.list.setNSelectedIndex(1);
        // The fixture has already shown the rows with nothing selected, so they are reloaded after
        // the index changes.
        fx.list.tableView()->reloadData();
        QCOMPARE(fx.checked(), QList<int>{1});
        TableViewCell *marked = fx.cell(1);
        // Sample points are measured from the image's edges: at 320 pixels wide, x is 317, 290 and
        // 4.
        const QImage row = marked->grab().toImage();
        // Beside the mark, in the strip the checkmark sits in, and under the text.
        for (const QPoint &at : {QPoint(row.width() - 3, 3), QPoint(row.width() - 30, row.height() - 6), QPoint(4, 3)})
            QCOMPARE(row.pixelColor(at).name(), background.name());
        // The separator runs under the text as well as under the mark.
        const QColor line = row.pixelColor(row.width() - 20, row.height() - 1);
        // Without this check, a row with no separator would pass the next comparison, as both
        // samples would be plain background.
        QVERIFY(line.name() != background.name());
        QCOMPARE(row.pixelColor(row.width() / 2, row.height() - 1).name(), line.name());
    }
    // The settings object is shared, so day mode is put back once the block has destroyed the
    // fixture.
    settings->setNight(false);
}

MOLAN_TEST_MAIN(TestChoiceList)
#include "tst_choice_list.moc"
