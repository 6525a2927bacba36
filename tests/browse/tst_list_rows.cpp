// The rows of the lists: a thread row's labels and marks (read, current, reused) and how its
// bottom line shares the width, the two-thread row's halves, the more row, the board row's star,
// and the section headers.
#include "MolanTest.h"

#include "BrowseTesting.h"

#include "platform/ActivityIndicatorView.h"
#include "app/BBSDelegate.h"
#include "forum/Model/BBSTopic.h"
#include "screens/browse/BankCell.h"
#include "screens/browse/BigItemCell.h"
#include "screens/browse/CustomHeader.h"
#include "screens/browse/DoubleItemCell.h"
#include "forum/Model/History.h"
#include "screens/browse/ItemCell.h"
#include "screens/browse/MoreCell.h"
#include "services/Settings.h"
#include "screens/browse/StandartHeader.h"

#include <QFontMetrics>
#include <QLabel>

using namespace BrowseTesting;

namespace {
// Builds single rows and headers outside any table, hands them threads or boards made in memory,
// and reads back label texts, palette colours, fonts, geometry and grabbed pixels. Tests with a
// matching _data function run once per table row, with the expected values fetched next to the
// inputs. The rows take the theme and the read marks from the process-wide Settings and History,
// so a test can change them behind a shown row and then ask it to refresh. init() puts both back
// before the next run, which lets tests leave night mode or a history entry behind. Two small
// delegates record the clicks and taps that reach them.
class HalfClicks : public DoubleItemCellDelegate {
public:
    // Titles in the order the clicks arrived, so a test can check both which half answered and in
    // what sequence.
    QStringList clicked;
    void onDoubleItemClick(const std::shared_ptr<BBSItem> &item, DoubleItemCell *) override { clicked << item->title(); }
};

// The header takes a plain QObject as its delegate, so headerTap has to be reachable by name
// through the meta-object. That is why this class needs Q_OBJECT and Q_INVOKABLE; without them its
// taps would not be counted.
class TapTarget : public QObject {
    Q_OBJECT
public:
    int taps = 0;
    Q_INVOKABLE void headerTap(CustomHeader *) { ++taps; }
};

// Sets only the address and the title. Author, dates, description and reply count stay as
// BBSItem's constructor leaves them, and the reuse test depends on those defaults showing as empty
// labels.
std::shared_ptr<BBSItem> bare(const QString &url)
{
    auto item = std::make_shared<BBSItem>();
    item->setUrlString(url);
    item->setTitle(QStringLiteral("标题"));
    return item;
}
} // namespace

class TestListRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row. Several tests
    // switch night on and never switch it back, and others add to the history; without this reset
    // their colours and read marks would leak into the next run.
    void init()
    {
        Settings::defaultSetting()->setNight(false);
        History::defaultHistory()->clear();
    }
    void itemLabels_data();
    void itemLabels();
    void reusedRowShowsNothingOfTheLastThread();
    void readAndCurrentMarks();
    void bigRowLoadsItsOwnLayout();
    void twoLineTitleFitsAboveTheBottomLine_data();
    void twoLineTitleFitsAboveTheBottomLine();
    void bottomLineKeepsTheAuthorWhole_data();
    void bottomLineKeepsTheAuthorWhole();
    void pairedRowTexts_data();
    void pairedRowTexts();
    void pairedRowHalvesClick();
    void moreRowSpins();
    void boardStar_data();
    void boardStar();
    void areaHeaderArrowAndTaps();
    void standardHeaderColours();
};

// The rows pin down an order of choice. The date label takes the description, else the post date,
// else the update date. The reply label takes a known count; without one it takes a date the first
// label did not use, else stays empty. For example, with no description, 12-01, 12-03 and an
// unknown count, the labels read "12-01" and "12-03".
void TestListRows::itemLabels_data()
{
    QTest::addColumn<QString>("otherDes");
    QTest::addColumn<QString>("post");
    QTest::addColumn<QString>("update");
    QTest::addColumn<quint64>("replies");
    QTest::addColumn<QString>("dateText");
    QTest::addColumn<QString>("replyText");
    const quint64 unknown = BBSItem::ReplyNumberUnknown;
    QTest::newRow("description and count") << "精华" << "12-01" << "12-03" << quint64(17) << "精华" << "17回复";
    QTest::newRow("two dates") << QString() << "12-01" << "12-03" << unknown << "12-01" << "12-03";
    QTest::newRow("post date only, no count") << QString() << "12-01" << QString() << unknown << "12-01" << "";
    QTest::newRow("update date only") << QString() << QString() << "12-03" << unknown << "12-03" << "";
    QTest::newRow("description, date, no count") << "置顶" << "12-01" << QString() << unknown << "置顶" << "12-01";
    // Zero is a known count and is written out, unlike the unknown marker, which leaves the label
    // empty or gives it to a date.
    QTest::newRow("zero replies") << QString() << "12-01" << QString() << quint64(0) << "12-01" << "0回复";
    // The cast wraps to 18446744073709551611, which is -5 when read as signed. The label must stay
    // empty rather than show either number.
    QTest::newRow("a count that reads negative") << QString() << "12-01" << QString() << quint64(-5) << "12-01" << "";
    QTest::newRow("nothing") << QString() << QString() << QString() << unknown << "" << "";
}

void TestListRows::itemLabels()
{
    QFETCH(QString, otherDes);
    QFETCH(QString, post);
    QFETCH(QString, update);
    QFETCH(quint64, replies);
    QFETCH(QString, dateText);
    QFETCH(QString, replyText);
    // The loader returns a bare pointer and the row has no parent here, so the unique_ptr owns it.
    std::unique_ptr<ItemCell> cell(ItemCell::loadFromNib());
    QVERIFY(cell);
    auto item = bare(QStringLiteral("http://bbs.molan.test/post-1-1-1.shtml"));
    item->setAuthor(QStringLiteral("楼主"));
    item->setOtherDes(otherDes);
    item->setPostDateString(post);
    item->setUpdateDateString(update);
    item->setMReplyNumber(replies);
    // The item is complete before it is handed over, so this one call has to fill all four labels.
    cell->setItem(item);
    QCOMPARE(cell->titleLabel()->text(), QStringLiteral("标题"));
    QCOMPARE(cell->writterLabel()->text(), QStringLiteral("楼主"));
    QCOMPARE(cell->dateLabel()->text(), dateText);
    QCOMPARE(cell->replyLabel()->text(), replyText);
}

// Setting an item must write all the labels, also those the new thread has no value for. A setter
// that skips empty values would leave the previous thread's author or date on a recycled row.
void TestListRows::reusedRowShowsNothingOfTheLastThread()
{
    std::unique_ptr<ItemCell> cell(ItemCell::loadFromNib());
    auto full = makeThread(QStringLiteral("201"));
    full->setOtherDes(QStringLiteral("精华"));
    cell->setItem(full);
    // Proves that the first thread filled the label; otherwise the empty checks below would pass
    // without showing anything.
    QVERIFY(!cell->replyLabel()->text().isEmpty());
    auto sparse = bare(QStringLiteral("http://bbs.molan.test/post-1-2-1.shtml"));
    cell->setItem(sparse);
    QCOMPARE(cell->writterLabel()->text(), QString());
    QCOMPARE(cell->dateLabel()->text(), QString());
    QCOMPARE(cell->replyLabel()->text(), QString());
    cell->setItem(nullptr);
    QCOMPARE(cell->titleLabel()->text(), QString());

    // The paired row likewise, both halves.
    std::unique_ptr<DoubleItemCell> pair(qobject_cast<DoubleItemCell *>(ItemCell::loadFromNib(QStringLiteral("DoubleItemCell"))));
    // The loader returns the base type, so the cast gives null when the named layout yields
    // another class.
    QVERIFY(pair);
    pair->setLeftItem(full);
    pair->setRightItem(full);
    // The left half gets a thread with a title but nothing for its info line, the right half gets
    // no thread at all, so both ways of emptying a half are covered.
    pair->setLeftItem(bare(QStringLiteral("http://bbs.molan.test/post-1-3-1.shtml")));
    pair->setRightItem(nullptr);
    QCOMPARE(pair->leftInfo()->text(), QString());
    QCOMPARE(pair->rightTitle()->text(), QString());
    QCOMPARE(pair->rightInfo()->text(), QString());
}

void TestListRows::readAndCurrentMarks()
{
    // Never handed to the row, yet changing its thread below changes the row's colour: the row
    // looks up the open thread through shared access when it refreshes.
    BBSDelegate delegate;
    std::unique_ptr<ItemCell> cell(ItemCell::loadFromNib());
    auto item = makeThread(QStringLiteral("301"));
    cell->setItem(item);
    QVERIFY(cell->titleLabel()->font().bold());
    QCOMPARE(cell->titleLabel()->palette().color(QPalette::WindowText), Settings::defaultSetting()->frontColor());
    QCOMPARE(cell->dateLabel()->palette().color(QPalette::WindowText), Settings::defaultSetting()->frontGrayColor());

    // A tap gives the read look at once; the history then keeps it.
    cell->setReaded();
    // Only the row has been told so far; the history is still empty, so this look comes from
    // setReaded alone.
    QVERIFY(!cell->titleLabel()->font().bold());
    History::defaultHistory()->addHistory(makeThread(QStringLiteral("301")));   // another copy, same URL
    // The refresh decides again from the history. The entry came from a different object, so the
    // match must rest on the address and not on the pointer.
    cell->updateBackground();
    QVERIFY(cell->isVisited());
    QCOMPARE(cell->titleLabel()->font(), ItemCell::titleFont(true));

    // Read and open in the reader (a fresh copy of it): a regular title in blue.
    delegate.setBbsObject(makeThread(QStringLiteral("301")));
    cell->updateBackground();
    QVERIFY(!cell->titleLabel()->font().bold());
    // The blue takes the place of the normal title colour while the weight stays that of a read
    // thread, so the two marks combine.
    QCOMPARE(cell->titleLabel()->palette().color(QPalette::WindowText), ItemCell::currentThreadColor());
    delegate.setBbsObject(makeThread(QStringLiteral("302")));
    cell->updateBackground();
    // With another thread open the blue goes. A read title in this row keeps the normal front
    // colour and is told apart by its weight alone.
    QCOMPARE(cell->titleLabel()->palette().color(QPalette::WindowText), Settings::defaultSetting()->frontColor());
}

void TestListRows::bigRowLoadsItsOwnLayout()
{
    std::unique_ptr<ItemCell> cell(BigItemCell::loadFromNib());
    // The static loader returns the base class, so the cast is what shows that the big layout was
    // built and not the ordinary one.
    QVERIFY(qobject_cast<BigItemCell *>(cell.get()));
    cell->setItem(makeThread(QStringLiteral("401")));
    // The 3 comes from makeThread's default reply count; changing that helper changes this text.
    QCOMPARE(cell->replyLabel()->text(), QStringLiteral("3回复"));
}

void TestListRows::twoLineTitleFitsAboveTheBottomLine_data()
{
    QTest::addColumn<bool>("read");
    // Both weights are tried because bold glyphs can be wider and wrap at another place.
    QTest::newRow("unread, bold") << false;
    QTest::newRow("read") << true;
}

void TestListRows::twoLineTitleFitsAboveTheBottomLine()
{
    QFETCH(bool, read);
    std::unique_ptr<ItemCell> cell(ItemCell::loadFromNib());
    QVERIFY(cell);
    cell->resize(320, ItemCell::RowHeight);
    auto item = makeThread(QStringLiteral("501"));
    item->setTitle(QStringLiteral("旧相机（长文慎入，写了整整一个晚上，大家耐心看完）"));
    item->setAuthor(QStringLiteral("老街修车铺"));
    cell->setItem(item);
    if (read)
        cell->setReaded();
    cell->show();
    // Geometry is read only once the window is exposed, when the layout has run at the real size.
    QVERIFY(QTest::qWaitForWindowExposed(cell.get()));
    // The row keeps its height; the title wraps to two whole lines that stay clear of the author
    // line, and that line stays inside the row.
    QCOMPARE(cell->height(), ItemCell::RowHeight);
    const QLabel *title = cell->titleLabel();
    // Makes sure the sample title really wraps at this width. If it fitted on one line, the checks
    // that follow would prove little.
    QVERIFY(title->heightForWidth(title->width()) >= 2 * QFontMetrics(title->font()).lineSpacing());
    QVERIFY(title->height() >= title->heightForWidth(title->width()));
    for (const QLabel *line : {cell->writterLabel(), cell->dateLabel(), cell->replyLabel()}) {
        // QRect::bottom() is the last pixel row inside the box (top + height - 1), so the strict
        // comparison means that the title and the bottom line share no pixel row.
        QVERIFY(title->geometry().bottom() < line->geometry().top());
        QVERIFY(line->geometry().bottom() < cell->contentView()->height());
    }
    // A title too tall for its room could also escape upwards, which the checks against the bottom
    // line would miss.
    QVERIFY(title->y() >= 0);
    // Laid out again (a reused row, a new width), the labels stay where they are.
    const QRect before = title->geometry();
    const QRect author = cell->writterLabel()->geometry();
    // Resizing to the present size would send no event, so the height goes up by one and back,
    // which gives two real layout passes. Positions worked out from the previous geometry would
    // drift here.
    cell->resize(320, ItemCell::RowHeight + 1);
    cell->resize(320, ItemCell::RowHeight);
    cell->updateBackground();
    QCOMPARE(title->geometry(), before);
    QCOMPARE(cell->writterLabel()->geometry(), author);
}

// The line under the title shares its width: the reply count whole, the author (a short name)
// whole, and a long description (a search hit's snippet, a date with seconds) ends in "…"
// rather than the author. Only an author longer than half the line is cut.
void TestListRows::bottomLineKeepsTheAuthorWhole_data()
{
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("authorWhole");
    // Far wider than the line can hold, so something has to be shortened in the rows that use it.
    const QString snippet = QStringLiteral("……冬天的第一场雪落在老城的屋顶上，我们沿着河岸一直走到天黑……");
    QTest::newRow("search hit") << QStringLiteral("北京的老张") << snippet << true;
    QTest::newRow("short author, search hit") << QStringLiteral("北京") << snippet << true;
    QTest::newRow("date with seconds") << QStringLiteral("北京的老张") << QStringLiteral("2026-12-13 09:07:33") << true;
    QTest::newRow("author longer than half the line") << QStringLiteral("一个名字长得出奇的作者来自很远很远的北方小城") << snippet << false;
}

void TestListRows::bottomLineKeepsTheAuthorWhole()
{
    QFETCH(QString, author);
    QFETCH(QString, description);
    QFETCH(bool, authorWhole);
    std::unique_ptr<ItemCell> cell(ItemCell::loadFromNib());
    QVERIFY(cell);
    cell->resize(320, ItemCell::RowHeight);
    auto item = makeThread(QStringLiteral("502"), QStringLiteral("雪"));
    item->setAuthor(author);
    item->setOtherDes(description);
    item->setMReplyNumber(128);
    cell->setItem(item);
    cell->show();
    QVERIFY(QTest::qWaitForWindowExposed(cell.get()));
    // The data tag becomes part of the picture's name: "short author, search hit" turns into
    // "short-author-search-hit", with spaces made hyphens and the comma dropped.
    keep(cell->grab().toImage(), QStringLiteral("row-bottom-line-%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char(','))));
    const QLabel *writer = cell->writterLabel(), *date = cell->dateLabel(), *reply = cell->replyLabel();
    QCOMPARE(reply->text(), QStringLiteral("128回复"));
    // The shortening is done in the label's text itself, so text() reveals it. Comparing against
    // the flag checks both directions: a short name must not be cut, and an overlong one must be.
    QCOMPARE(writer->text() == author, authorWhole);
    // Six characters with the ellipsis means that at least five of the name remain.
    if (!authorWhole)
        QVERIFY(writer->text().endsWith(QStringLiteral("…")) && writer->text().size() >= 6);
    // The three keep apart, inside the row, and the description keeps a readable start.
    QVERIFY(writer->geometry().right() < date->geometry().left());
    QVERIFY(date->geometry().right() < reply->geometry().left());
    QVERIFY(reply->geometry().right() < cell->contentView()->width());
    // The description is either untouched or keeps at least three characters before the ellipsis.
    QVERIFY2(date->text() == description || (date->text().endsWith(QStringLiteral("…")) && date->text().size() >= 4),
             qPrintable(date->text()));
}

// A half has a single info label, so only one value wins: description, then post date, then count.
// The count is written with a space here ("4 回复"), unlike in the single row ("17回复").
void TestListRows::pairedRowTexts_data()
{
    QTest::addColumn<QString>("otherDes");
    QTest::addColumn<QString>("post");
    QTest::addColumn<quint64>("replies");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::newRow("description first") << "头条" << "12-01" << quint64(4) << "头条" << "头条";
    QTest::newRow("date next") << QString() << "12-01" << quint64(4) << "12-01" << "12-01";
    QTest::newRow("count last") << QString() << QString() << quint64(4) << "4 回复" << "4 回复";
    // The halves differ on zero: the left writes it and the right stays empty. This is why the
    // expected texts have a column per half.
    QTest::newRow("zero count") << QString() << QString() << quint64(0) << "0 回复" << "";
    QTest::newRow("unknown count") << QString() << QString() << BBSItem::ReplyNumberUnknown << "" << "";
}

void TestListRows::pairedRowTexts()
{
    QFETCH(QString, otherDes);
    QFETCH(QString, post);
    QFETCH(quint64, replies);
    QFETCH(QString, left);
    QFETCH(QString, right);
    std::unique_ptr<DoubleItemCell> pair(qobject_cast<DoubleItemCell *>(ItemCell::loadFromNib(QStringLiteral("DoubleItemCell"))));
    auto item = bare(QStringLiteral("http://bbs.molan.test/post-1-5-1.shtml"));
    item->setOtherDes(otherDes);
    item->setPostDateString(post);
    item->setMReplyNumber(replies);
    pair->setLeftItem(item);
    pair->setRightItem(item);
    QCOMPARE(pair->leftInfo()->text(), left);
    QCOMPARE(pair->rightInfo()->text(), right);
}

void TestListRows::pairedRowHalvesClick()
{
    QWidget window;
    window.resize(320, 70);
    auto *pair = qobject_cast<DoubleItemCell *>(ItemCell::loadFromNib(QStringLiteral("DoubleItemCell")));
    // The window owns the row from here on and deletes it, so no unique_ptr holds it.
    pair->setParent(&window);
    // At 320 wide the halves meet around 160, so the clicks at x 250 fall on the right thread and
    // those at x 40 on the left.
    pair->setGeometry(0, 0, 320, 70);
    HalfClicks clicks;
    pair->setDoubleItemDelegate(&clicks);
    pair->setLeftItem(makeThread(QStringLiteral("501"), QStringLiteral("左")));
    pair->setRightItem(makeThread(QStringLiteral("502"), QStringLiteral("右")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int chosen = 0;
    connect(pair, &TableViewCell::clicked, this, [&chosen] { ++chosen; });

    // Press and release are sent apart so the highlight can be checked while the button is held:
    // b2 belongs to the right half, b1 to the left.
    QTest::mousePress(pair, Qt::LeftButton, {}, QPoint(250, 30));
    QVERIFY(pair->b2()->isVisible());
    QVERIFY(!pair->b1()->isVisible());
    QTest::mouseRelease(pair, Qt::LeftButton, {}, QPoint(250, 30));
    QTest::mouseClick(pair, Qt::LeftButton, {}, QPoint(40, 30));
    QCOMPARE(clicks.clicked, (QStringList{"右", "左"}));
    QTRY_VERIFY(!pair->b1()->isVisible());   // the highlight goes 0.2 s later
    QCOMPARE(chosen, 0);                      // the table never chooses the row

    // Without a right thread only the left half answers.
    pair->setRightItem(nullptr);
    QTest::mousePress(pair, Qt::LeftButton, {}, QPoint(250, 30));
    QVERIFY(!pair->b2()->isVisible());
    QTest::mouseRelease(pair, Qt::LeftButton, {}, QPoint(250, 30));
    // Still the two clicks from before: the press and release on the empty half added nothing.
    QCOMPARE(clicks.clicked.size(), 2);

    // The halves' read marks.
    History::defaultHistory()->addHistory(pair->leftItem());
    pair->updateBackground();
    // A read half goes gray as well as losing its bold, whereas a read title in the single row
    // keeps the front colour.
    QCOMPARE(pair->leftTitle()->palette().color(QPalette::WindowText), Settings::defaultSetting()->frontGrayColor());
    QVERIFY(!pair->leftTitle()->font().bold());
    keep(window.grab().toImage(), QStringLiteral("paired-row"));
}

void TestListRows::moreRowSpins()
{
    std::unique_ptr<MoreCell> more(MoreCell::loadFromNib());
    QVERIFY(more && more->textLabel() && more->activeView());
    QVERIFY(!more->textLabel()->text().isEmpty());
    more->startLoad();
    QVERIFY(more->activeView()->isAnimating());
    more->stopLoad();
    QVERIFY(!more->activeView()->isAnimating());
    QCOMPARE(more->textLabel()->palette().color(QPalette::WindowText), Settings::defaultSetting()->frontColor());
    Settings::defaultSetting()->setNight(true);
    // The switch to night comes between the two loads, and this second start is expected to bring
    // both the gray text and the white spinner.
    more->startLoad();
    QCOMPARE(more->textLabel()->palette().color(QPalette::WindowText), Settings::defaultSetting()->frontGrayColor());
    QCOMPARE(more->activeView()->style(), ActivityIndicatorView::Style::White);
}

void TestListRows::boardStar_data()
{
    QTest::addColumn<bool>("favor");
    QTest::addColumn<bool>("night");
    QTest::addColumn<QString>("picture");
    QTest::newRow("favourite by day") << true << false << "topic_btn_favor.png";
    QTest::newRow("favourite at night") << true << true << "topic_btn_favor_nt.png";
    QTest::newRow("plain by day") << false << false << "topic_btn_unfavor.png";
    QTest::newRow("plain at night") << false << true << "topic_btn_unfavor_nt.png";
}

void TestListRows::boardStar()
{
    QFETCH(bool, favor);
    QFETCH(bool, night);
    QFETCH(QString, picture);
    std::unique_ptr<BankCell> cell(BankCell::loadFromNib());
    QVERIFY(cell && cell->button() && cell->indicatorView());
    auto board = BBSTopic::initWithValueLink(QStringLiteral("数码广场"), QStringLiteral("http://bbs.molan.test/list-12-1.shtml"));
    board->setFavor(favor);
    cell->setItem(board);
    QCOMPARE(cell->titleLabel()->text(), QStringLiteral("数码广场"));
    // The theme changes under a shown row: the star follows without a flip.
    Settings::defaultSetting()->setNight(night);
    cell->updateBackground();
    QCOMPARE(cell->indicatorImage(), picture);
    QVERIFY(!cell->isFlipping());
    // The name alone could be right while the picture failed to load.
    QVERIFY(!cell->indicatorView()->pixmap().isNull());
    // The user's toggle flips it.
    board->setFavor(!favor);
    cell->updatIndicator(true);
    QVERIFY(cell->isFlipping());
    // The flip is animated, so the picture's name is compared only after it has ended.
    QTRY_VERIFY(!cell->isFlipping());
    QCOMPARE(cell->indicatorImage(), TopicCell::indicatorImageName(!favor, night));
    // The separator runs from 42 in to 20 before the right edge.
    cell->resize(320, 52);
    // With the row 320 wide and 52 high, the line lies at y 52 and ends at 320 - 20 = 300.
    QCOMPARE(cell->startPoint(), QPointF(42, 52));
    QCOMPARE(cell->endPoint(), QPointF(300, 52));
    // Without a board: empty labels and the plain star.
    cell->setItem(nullptr);
    QCOMPARE(cell->titleLabel()->text(), QString());
    // In the rows that began as plain, the toggle left a favourite star showing, so this also
    // proves that removing the board resets it.
    QCOMPARE(cell->indicatorImage(), TopicCell::indicatorImageName(false, night));
}

void TestListRows::areaHeaderArrowAndTaps()
{
    CustomHeader header(QRect(0, 0, 320, 40));
    header.setTitle(QStringLiteral("电脑数码"));
    QCOMPARE(header.label()->text(), QStringLiteral("电脑数码"));
    header.setCollapse(true);
    // The angle is in degrees: 0 for a closed section, 90 for an open one.
    QCOMPARE(header.arrowRotation(), 0);
    header.setCollapse(false);
    QCOMPARE(header.arrowRotation(), 90);

    TapTarget target;
    header.setDelegate(&target);
    header.show();
    QVERIFY(QTest::qWaitForWindowExposed(&header));
    QTest::mouseClick(&header, Qt::LeftButton, {}, QPoint(100, 20));
    QCOMPARE(target.taps, 1);
    // A delegate without the call: taps are ignored.
    QObject plain;
    header.setDelegate(&plain);
    QTest::mouseClick(&header, Qt::LeftButton, {}, QPoint(100, 20));
    // The count also shows that the earlier target no longer hears taps once the delegate has been
    // replaced.
    QCOMPARE(target.taps, 1);
}

void TestListRows::standardHeaderColours()
{
    Settings::defaultSetting()->setNight(true);
    StandartHeader header(QRect(0, 0, 320, 22));
    header.setTitle(QStringLiteral("置顶"));
    QImage image = header.grab().toImage();
    // Sampled near the right edge at mid-height, clear of the short title on the left, so only the
    // background is measured.
    QCOMPARE(image.pixelColor(300, 11).rgb(), Settings::defaultSetting()->blockColor().rgb());
    bool text = false;
    // Looks for one pixel in the title's area that differs from the background and stops both
    // loops at the first. This proves that text was painted without depending on the font's exact
    // shapes.
    for (int x = 10; x < 75 && !text; ++x) {
        for (int y = 4; y < 20 && !text; ++y)
            text = image.pixelColor(x, y).rgb() != Settings::defaultSetting()->blockColor().rgb();
    }
    QVERIFY(text);
    header.setColor(Qt::red);
    // The first image is a snapshot, so the new colour shows only in a fresh grab.
    image = header.grab().toImage();
    QCOMPARE(image.pixelColor(300, 11).rgb(), QColor(Qt::red).rgb());
}

// The .moc file is included after this because the classes with Q_OBJECT are defined in this
// source file and not in a header.
MOLAN_TEST_MAIN(TestListRows)
#include "tst_list_rows.moc"
