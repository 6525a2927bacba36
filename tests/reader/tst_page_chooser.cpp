// The reader's page choosers on the paging record of the sample forum's twelve-page thread: the
// bubble panel's rows, its number field and its outside press, the bubble's outline by day and
// night; the popover chooser's rows (numbers or the record's own labels) and its typed pages; the
// menu row cell from its interface file.
#include "MolanTest.h"
#include "PendingSteps.h"

#include "forum/Model/BBSLink.h"
#include "screens/reader/ChoosePageViewController.h"
#include "platform/HttpRequest.h"
#include "screens/reader/MenuCell.h"
#include "screens/reader/MenuView.h"
#include "screens/reader/SelectLinkDelegate.h"
#include "services/Settings.h"
#include "platform/TableView.h"
#include "forum/parsers/morlanContentParser.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The %1 takes the page number. Filled with 1, the same pattern gives both the address to fetch
// and the address the parser is told the page came from.
const QString kLongThread = QStringLiteral("http://bbs.molan.test/post-free-4508816-%1.shtml");

// The paging record of the long thread's first page, read as the reader reads it.
std::shared_ptr<BBSLink> twelvePageRecord()
{
    HttpRequest request{QUrl(kLongThread.arg(1))};
    request.setTimeoutSeconds(20);
    // This blocks until the answer is in. A failed fetch gives a null record, which initTestCase()
    // turns into a failed check.
    if (!request.startSynchronous())
        return nullptr;
    const auto parser = morlanContentParser::initWithGBKData(request.responseData());
    if (!parser)
        return nullptr;
    // The response bytes are handed over without their address, so it is set here before the
    // paging links are asked for.
    parser->setMHtmlUrl(kLongThread.arg(1));
    return parser->getLinkInfo();
}

// A record that cannot make page URLs itself: its pages are listed with their labels.
std::shared_ptr<BBSLink> labelledRecord(const QStringList &labels)
{
    auto link = std::make_shared<BBSLink>();
    QList<std::shared_ptr<BBSBase>> pages;
    for (const QString &label : labels) {
        auto page = std::make_shared<BBSBase>();
        page->setOtherDes(label);
        pages << page;
    }
    link->setAllPageLinks(pages);
    // The total is taken from the labels, so the count and the list of pages agree: three labels
    // make a three-page record.
    link->setTotalPage(labels.size());
    return link;
}

// A reader-sized window in the reading background, holding the panel near its bottom as the
// reader puts it above its toolbar.
struct ReaderWindow {
    QWidget window;
    // Null when the interface file did not load. Otherwise the window owns the panel through
    // setParent() and deletes it with itself.
    MenuView *menu = nullptr;
    // What the panel's block was given, in order: page numbers, or -1 for a press outside the
    // panel.
    QList<int> sent;

    ReaderWindow(int pages)
    {
        window.resize(768, 1004);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Settings::defaultSetting()->backgroundColor());
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        menu = MenuView::loadFromNib();
        // A constructor cannot end the test case itself, so it leaves menu null and the window
        // unshown. The cases check menu before they use it.
        if (!menu)
            return;
        // setParent() hides a widget, so it comes before window.show(), which then brings the
        // panel up together with the window.
        menu->setParent(&window);
        // The panel's lower edge lands at y 960, whatever its height: 1004 for the window less 44
        // for the toolbar.
        menu->move(20, 1004 - 44 - menu->height());
        menu->setTotalRow(pages);
        // The block holds a pointer to this struct, so the struct has to stay in place for as long
        // as the panel can call it.
        menu->setMenuBlock([this](int page) { sent << page; });
        window.show();
    }
};

// Keeps each reported index in order, so a case can check how often the chooser answered as well
// as what it said.
struct LinkReceiver : SelectLinkDelegate {
    QList<int> indexes;
    void didLinkSelected(int index) override { indexes << index; }
};

// Allows each channel to be off by 2, so for a red of 200 the values 198 to 202 match and 203 does
// not. The pixel must also be fully opaque, which keeps a see-through corner from passing as the
// fill.
bool isColour(const QImage &image, QPoint at, const QColor &colour)
{
    const QColor pixel = image.pixelColor(at);
    return qAbs(pixel.red() - colour.red()) <= 2 && qAbs(pixel.green() - colour.green()) <= 2
        && qAbs(pixel.blue() - colour.blue()) <= 2 && pixel.alpha() == 255;
}

} // namespace

class TestPageChooser : public QObject {
    Q_OBJECT
private:
    // Fetched once in initTestCase() and then shared by the cases, which read its page count or
    // hand it to a chooser.
    std::shared_ptr<BBSLink> m_record;

private Q_SLOTS:
    // Qt Test runs none of the cases when a check fails here, so they can rely on a record of
    // exactly 12 pages.
    void initTestCase()
    {
        TestEnvironment::forum();
        m_record = twelvePageRecord();
        QVERIFY(m_record);
        QCOMPARE(m_record->totalPage(), 12);
        QVERIFY(m_record->canGetAnyPage());
    }
    // The settings object is shared by the whole run. Without this reset, a night row would leave
    // its theme to the cases after it. Qt Test calls it before each data row too.
    void init() { Settings::defaultSetting()->setNight(false); }

    void menuCellFromItsInterfaceFile_data()
    {
        QTest::addColumn<bool>("night");
        QTest::newRow("day") << false;
        QTest::newRow("night") << true;
    }
    void menuCellFromItsInterfaceFile()
    {
        QFETCH(bool, night);
        // The theme is set before the cell is loaded, as the label's colour is compared with the
        // theme's text colour straight after loading.
        Settings::defaultSetting()->setNight(night);
        // The cell is loaded without a table to own it, so the test holds it and deletes it.
        std::unique_ptr<MenuCell> cell(MenuCell::loadFromNib());
        QVERIFY(cell);
        QCOMPARE(cell->reuseIdentifier(), QStringLiteral("MenuCell"));
        QVERIFY(cell->menu());
        QCOMPARE(cell->menu()->parentWidget(), cell->contentView());
        QCOMPARE(cell->menu()->palette().color(QPalette::WindowText), Settings::defaultSetting()->frontColor());
    }

    void menuListsEveryPage()
    {
        ReaderWindow reader(int(m_record->totalPage()));
        QVERIFY(reader.menu);
        QCOMPARE(reader.menu->rowFormat(), QStringLiteral("直接阅读第%d页"));
        // The pointer's place before anyone sets it; bubble() uses 60 as its ordinary position and
        // 4 as the one close to the edge.
        QCOMPARE(reader.menu->touchX(), 60);
        TableView *table = reader.menu->tableView();
        QVERIFY(table);
        QCOMPARE(table->numberOfRowsInSection(0), 12);
        for (int row = 0; row < 12; ++row) {
            // Each row is brought to the top before its cell is asked for, so the check does not
            // depend on how many rows fit into the panel.
            table->scrollToRowAtIndexPath(IndexPath(0, row), TableView::ScrollPosition::Top, false);
            auto *cell = qobject_cast<MenuCell *>(table->cellForRowAtIndexPath(IndexPath(0, row)));
            QVERIFY(cell);
            QCOMPARE(cell->menu()->text(), QStringLiteral("直接阅读第%1页").arg(row + 1));
        }
        // A smaller thread after a larger one: the list follows the count.
        reader.menu->setTotalRow(2);
        QCOMPARE(table->numberOfRowsInSection(0), 2);
    }

    void menuRowClicksAreSentEveryTime()
    {
        ReaderWindow reader(12);
        QVERIFY(reader.menu);
        TableView *table = reader.menu->tableView();
        QVERIFY(QTest::qWaitForWindowExposed(&reader.window));
        // Rows count from 0 and pages from 1, so row 2 stands for page 3, the number expected
        // below.
        auto *third = table->cellForRowAtIndexPath(IndexPath(0, 2));
        QVERIFY(third);
        QTest::mouseClick(third, Qt::LeftButton, Qt::NoModifier, QPoint(40, 10));
        // The cell is asked for again instead of reusing the pointer from before the first click,
        // since the table may have replaced it by then.
        QTest::mouseClick(table->cellForRowAtIndexPath(IndexPath(0, 2)), Qt::LeftButton, Qt::NoModifier, QPoint(40, 10));
        // Both clicks on the row arrive. A typed page differs: it sets fireBlock() and is sent
        // once.
        QCOMPARE(reader.sent, QList<int>({3, 3}));
        // Row choices leave the typed page free.
        QVERIFY(!reader.menu->fireBlock());
    }

    void menuTypedPage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("byReturn");
        QTest::addColumn<QList<int>>("sent");
        QTest::newRow("zero") << "0" << false << QList<int>();
        QTest::newRow("past the last page") << "13" << false << QList<int>();
        QTest::newRow("no number") << "abc" << false << QList<int>();
        QTest::newRow("negative") << "-3" << false << QList<int>();
        QTest::newRow("empty") << "" << true << QList<int>();
        // The number does not fit an int. It has to be refused like any other bad input, not cut
        // down to some page that exists.
        QTest::newRow("beyond any integer") << "99999999999999999999999" << false << QList<int>();
        QTest::newRow("last page") << "12" << false << QList<int>({12});
        QTest::newRow("first page by Return") << "1" << true << QList<int>({1});
    }
    void menuTypedPage()
    {
        QFETCH(QString, text);
        QFETCH(bool, byReturn);
        QFETCH(QList<int>, sent);
        ReaderWindow reader(12);
        QVERIFY(reader.menu && reader.menu->pageField() && reader.menu->btnOk());
        // setText() is not held back by a field's validator, so "abc" and "-3" get as far as the
        // panel's own check. menuFieldTakesDigitsOnly() covers what the keys let in.
        reader.menu->pageField()->setText(text);
        // The second press shows the once-only rule. With "12" the first press sends 12 and the
        // second adds nothing; with "13" neither sends.
        for (int press = 0; press < 2; ++press) {
            if (byReturn)
                QTest::keyClick(reader.menu->pageField(), Qt::Key_Return);
            else
                QTest::mouseClick(reader.menu->btnOk(), Qt::LeftButton);
        }
        // A page is sent once; anything else leaves the panel open and waiting.
        QCOMPARE(reader.sent, sent);
        // The flag is raised only when a page was really sent, so after a refused entry the user
        // can still type a good one.
        QCOMPARE(reader.menu->fireBlock(), !sent.isEmpty());
        // The panel stays on screen even after sending a page: it does not hide itself.
        QVERIFY(reader.menu->isVisible());
    }

    void menuFieldTakesDigitsOnly()
    {
        ReaderWindow reader(12);
        QVERIFY(reader.menu);
        QLineEdit *field = reader.menu->pageField();
        // Keys go through the field's input check one by one: "a", "-" and "b" are dropped, and
        // "1" and "2" join up as 12.
        QTest::keyClicks(field, QStringLiteral("1a-b2"));
        QCOMPARE(field->text(), QStringLiteral("12"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(reader.sent, QList<int>({12}));
    }

    void menuPressOutsideSendsOnce()
    {
        ReaderWindow reader(12);
        QVERIFY(reader.menu);
        QVERIFY(QTest::qWaitForWindowExposed(&reader.window));
        // Presses on the panel itself are no outside press.
        QTest::mouseClick(reader.menu, Qt::LeftButton, Qt::NoModifier, QPoint(100, 175));
        QTest::mouseClick(reader.menu->pageField(), Qt::LeftButton);
        QVERIFY(reader.sent.isEmpty());
        // The first outside press sends -1 and uses up the panel's one answer, so the press after
        // it adds nothing to the list.
        QTest::mouseClick(&reader.window, Qt::LeftButton, Qt::NoModifier, QPoint(500, 200));
        QTest::mouseClick(&reader.window, Qt::LeftButton, Qt::NoModifier, QPoint(600, 900));
        QCOMPARE(reader.sent, QList<int>({-1}));
        // After the outside press, a typed page is not sent either.
        reader.menu->pageField()->setText(QStringLiteral("3"));
        // Called directly, so the result rests on the panel's own state and not on whether a click
        // reached the button.
        reader.menu->goToPage();
        QCOMPARE(reader.sent, QList<int>({-1}));
    }

    void menuWithoutBlockSendsNothing()
    {
        ReaderWindow reader(12);
        QVERIFY(reader.menu);
        // With no block, neither a valid typed page nor an outside press may raise fireBlock():
        // the flag stands for an answer delivered, not one attempted.
        reader.menu->setMenuBlock(nullptr);
        reader.menu->pageField()->setText(QStringLiteral("4"));
        reader.menu->goToPage();
        QTest::mouseClick(&reader.window, Qt::LeftButton, Qt::NoModifier, QPoint(500, 200));
        QVERIFY(!reader.menu->fireBlock());
    }

    void bubble_data()
    {
        QTest::addColumn<bool>("night");
        QTest::addColumn<int>("touchX");
        QTest::newRow("day, pointer at 60") << false << 60;
        // The pointer reaches 8 to each side of its tip, so at 4 its base would begin at -4. This
        // row checks that it is held at the panel's left edge.
        QTest::newRow("day, pointer at 4") << false << 4;
        QTest::newRow("night, pointer at 60") << true << 60;
        QTest::newRow("night, pointer at 4") << true << 4;
    }
    void bubble()
    {
        QFETCH(bool, night);
        QFETCH(int, touchX);
        Settings::defaultSetting()->setNight(night);
        ReaderWindow reader(12);
        QVERIFY(reader.menu);
        reader.menu->setTouchX(touchX);
        reader.menu->setGraphicsEffect(nullptr);  // the outline alone, without its shadow
        const QImage panel = reader.menu->grab().toImage();
        const QColor fill = Settings::defaultSetting()->backgroundColor2();
        // The lowest 10 rows of the panel belong to the pointer. The body ends above them, with
        // bodyBottom - 1 as its last row.
        const int bodyBottom = reader.menu->height() - 10;

        QVERIFY(isColour(panel, QPoint(120, 3), fill));  // the body, between the rows
        // Rounded upper corners.
        QVERIFY(!isColour(panel, QPoint(0, 0), fill));
        QVERIFY(!isColour(panel, QPoint(panel.width() - 1, 0), fill));
        // The pointer: 16 points wide at its base, its tip at the bottom under touchX.
        QVERIFY(isColour(panel, QPoint(touchX, reader.menu->height() - 3), fill));
        QVERIFY(isColour(panel, QPoint(touchX + 1, bodyBottom + 1), fill));
        // With touchX at 60 the base runs from 52 to 68, so x 72 is clear just below the body, and
        // so is x 48 on the other side. At touchX 4 the left point would fall outside the image,
        // so it is checked only in the other branch.
        QVERIFY(!isColour(panel, QPoint(touchX + 12, bodyBottom + 2), fill));
        if (touchX == 4) {
            // The base starts at x 0, and the lower left corner stays square.
            QVERIFY(isColour(panel, QPoint(1, bodyBottom + 1), fill));
            QVERIFY(isColour(panel, QPoint(0, bodyBottom - 1), fill));
        } else {
            QVERIFY(!isColour(panel, QPoint(0, bodyBottom - 1), fill));
            QVERIFY(!isColour(panel, QPoint(touchX - 12, bodyBottom + 2), fill));
        }
        QVERIFY(!isColour(panel, QPoint(panel.width() - 1, bodyBottom - 1), fill));
    }

    void menuScreenshot_data()
    {
        QTest::addColumn<bool>("night");
        QTest::newRow("day") << false;
        QTest::newRow("night") << true;
    }
    void menuScreenshot()
    {
        QFETCH(bool, night);
        Settings::defaultSetting()->setNight(night);
        ReaderWindow reader(12);
        QVERIFY(reader.menu);
        QVERIFY(QTest::qWaitForWindowExposed(&reader.window));
        // The rows are laid out and painted in the theme once the steps put off have run.
        QVERIFY(PendingSteps::settle(&reader.window));
        const QImage shot = reader.window.grab().toImage();
        // One picture per theme is kept on disk for looking at. A failed save fails the case.
        QVERIFY(shot.save(QStringLiteral("/tmp/molan-page-menu-%1.png").arg(night ? QStringLiteral("night") : QStringLiteral("day"))));
        // The rows' text in the theme's text colour shows on the bubble.
        const QRect firstRow = reader.menu->geometry().adjusted(10, 6, -10, 0);
        // Counts pixels in a strip 36 high at the top of the list whose lightness is less than 40
        // from the text colour's. With a text lightness of 30, anything below 70 counts. Comparing
        // loosely lets in the softened edges of the letters, and more than 30 hits are needed.
        int text = 0;
        const QColor front = Settings::defaultSetting()->frontColor();
        for (int y = firstRow.top(); y < firstRow.top() + 36; ++y)
            for (int x = firstRow.left(); x < firstRow.right(); ++x)
                text += qAbs(shot.pixelColor(x, y).lightness() - front.lightness()) < 40;
        QVERIFY2(text > 30, qPrintable(QString::number(text)));
    }

    void popoverRows_data()
    {
        QTest::addColumn<bool>("numbered");
        QTest::addColumn<QStringList>("rows");
        QStringList numbered;
        for (int page = 1; page <= 12; ++page)
            numbered << QStringLiteral("直接阅读%1页").arg(page);
        // Here the page numbers make the rows. In the other record the labels do, so "首" becomes
        // "直接阅读首页".
        QTest::newRow("record that makes any page") << true << numbered;
        QTest::newRow("record of labelled pages") << false
                                                  << QStringList{QStringLiteral("直接阅读首页"), QStringLiteral("直接阅读第二页"),
                                                                 QStringLiteral("直接阅读末页")};
    }
    void popoverRows()
    {
        QFETCH(bool, numbered);
        QFETCH(QStringList, rows);
        ChoosePageViewController chooser;
        // The record is set before the view is asked for, and the table must then list it without
        // a further call.
        chooser.setLinks(numbered ? m_record
                                  : labelledRecord({QStringLiteral("首"), QStringLiteral("第二"), QStringLiteral("末")}));
        QCOMPARE(chooser.preferredContentSize(), QSize(200, 300));
        QWidget *view = chooser.view();
        QVERIFY(chooser.pageTable() && chooser.pageField() && chooser.btnPage() && chooser.pageLabel());
        view->resize(chooser.preferredContentSize());
        view->show();
        TableView *table = chooser.pageTable();
        QCOMPARE(table->numberOfRowsInSection(0), rows.size());
        for (int row = 0; row < rows.size(); ++row) {
            table->scrollToRowAtIndexPath(IndexPath(0, row), TableView::ScrollPosition::Top, false);
            TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath(0, row));
            QVERIFY(cell);
            QCOMPARE(cell->textLabel()->text(), rows.at(row));
        }
        LinkReceiver receiver;
        chooser.setLinkDelegate(&receiver);
        table->scrollToRowAtIndexPath(IndexPath(0, 1), TableView::ScrollPosition::Top, false);
        QTest::mouseClick(table->cellForRowAtIndexPath(IndexPath(0, 1)), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
        // The delegate gets the row's index, counted from 0: the second row reports 1, where the
        // bubble panel would send page 2.
        QCOMPARE(receiver.indexes, QList<int>({1}));
        // The click leaves no row selected.
        QVERIFY(!table->indexPathForSelectedRow().isValid());
    }

    void popoverTypedPage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        // The reported index is the typed page less one, so "12" gives 11. Input that names no
        // page of the record gives -1.
        QTest::newRow("first page") << "1" << 0;
        QTest::newRow("last page") << "12" << 11;
        QTest::newRow("past the last page") << "13" << -1;
        QTest::newRow("zero") << "0" << -1;
        QTest::newRow("no number") << "abc" << -1;
        QTest::newRow("beyond any integer") << "99999999999999999999999" << -1;
    }
    void popoverTypedPage()
    {
        QFETCH(QString, text);
        QFETCH(int, index);
        ChoosePageViewController chooser;
        chooser.setLinks(m_record);
        chooser.view()->show();
        LinkReceiver receiver;
        chooser.setLinkDelegate(&receiver);
        chooser.pageField()->setText(text);
        QTest::mouseClick(chooser.btnPage(), Qt::LeftButton);
        // Unlike the bubble panel, which stays silent, the popover reports a refused entry too, as
        // -1.
        QCOMPARE(receiver.indexes, QList<int>({index}));
        // Return does the same, for whatever the number pad can type; every press answers.
        if (chooser.pageField()->hasAcceptableInput()) {
            // A QLineEdit does not signal Return while its validator refuses the text, so the key
            // is tried only with acceptable input.
            QTest::keyClick(chooser.pageField(), Qt::Key_Return);
            // The same index arrives a second time: this chooser has no once-only flag.
            QCOMPARE(receiver.indexes, QList<int>({index, index}));
        }
    }

    void popoverWithoutDelegateOrRecord()
    {
        ChoosePageViewController chooser;
        chooser.view()->show();
        // Without a record the table is empty; it must not fail for want of one.
        QCOMPARE(chooser.pageTable()->numberOfRowsInSection(0), 0);
        chooser.pageField()->setText(QStringLiteral("1"));
        chooser.goToPage();  // nobody to tell: nothing happens
        LinkReceiver receiver;
        chooser.setLinkDelegate(&receiver);
        chooser.goToPage();
        // The "1" typed above is a good page in the long thread, but with no record there are no
        // pages, so the answer is -1.
        QCOMPARE(receiver.indexes, QList<int>({-1}));
    }
};

// The test class with Q_OBJECT is defined in this .cpp, so the moc output has to be included below
// it; otherwise the class's meta-object code would be missing when linking.
MOLAN_TEST_MAIN(TestPageChooser)
#include "tst_page_chooser.moc"
