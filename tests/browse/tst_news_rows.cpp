// News rows: the card layout with a fixed text measure (thumbnails, photos, summaries, long
// titles, a thumbnail without a width), the layout kept on the item, pictures asked from the
// photo service with the item's page as Referer and fetched once, and a news list day and night.
#include "MolanTest.h"
#include "PendingSteps.h"
#include "AppNetwork.h"

#include "BrowseTesting.h"

#include "forum/Model/BBSNews.h"
#include "screens/browse/NewsCell.h"
#include "screens/browse/NewsHeader.h"
#include "screens/browse/NewsItemLayout.h"
#include "SampleForum.h"
#include "services/Settings.h"
#include "platform/TableView.h"
#include "platform/WebImageLoader.h"

#include <QLabel>

using namespace BrowseTesting;

namespace {
// Texts say how high they measure ("…|h30"); the width is the constraint's, less 10.
QList<QSizeF> constraints;
// Stands in for font metrics so that expected sizes don't depend on the machine's fonts. "标题|h18"
// measures 18 high, and a text without the mark also gets 18. The constraint's height is ignored,
// so a title marked 80 comes back as 80 and the cut to 50 has to come from the layout itself.
QSizeF fixedMeasure(const QString &text, const QFont &, const QSizeF &constraint)
{
    // Every constraint is logged, so a test can check which limits the layout asked for, or that
    // it measured nothing at all.
    constraints << constraint;
    const int at = text.lastIndexOf(QStringLiteral("|h"));
    const double height = at >= 0 ? text.mid(at + 2).toDouble() : 18;
    return QSizeF(constraint.width() - 10, height);
}

// A thumbWidth of -1 leaves the item without a thumbnail, while 0 gives it one whose size is
// unknown. A photo needs a width above 0.
std::shared_ptr<BBSNews> news(const QString &title, int thumbWidth = -1, int thumbHeight = -1, int photoWidth = 0,
                              int photoHeight = 0, const QString &detail = QString())
{
    auto item = std::make_shared<BBSNews>();
    item->setTitle(title);
    item->setUrlString(QStringLiteral("http://bbs.molan.test/post-news-%1-1.shtml").arg(qHash(title) % 1000));
    item->setPostDateString(QStringLiteral("2026-12-12 08:00"));
    if (thumbWidth >= 0) {
        // The address never names a picture smaller than 120x90, even when the item states 40x30
        // or 0x0. The stated size can therefore differ from the one in the address.
        item->setThumbnail(QStringLiteral("http://photo.molan.test/news/%1x%2.png").arg(qMax(thumbWidth, 120)).arg(qMax(thumbHeight, 90)));
        item->setThumbWidth(thumbWidth);
        item->setThumbHeight(thumbHeight);
    }
    if (photoWidth > 0) {
        item->setPhoto(QStringLiteral("http://photo.molan.test/news/%1x%2.png").arg(photoWidth).arg(photoHeight));
        item->setPhotoWidth(photoWidth);
        item->setPhotoHeight(photoHeight);
    }
    item->setDetail(detail);
    return item;
}

// Feeds the table from items. Row heights and cells both go through NewsCell::heightOfCell(), so a
// cell is given the same height that the table was told.
class NewsList : public TableViewDataSource, public TableViewDelegate {
public:
    QList<std::shared_ptr<BBSNews>> items;
    int tableViewNumberOfRowsInSection(TableView *, int) override { return static_cast<int>(items.size()); }
    int tableViewHeightForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        // The table takes whole pixels, so the layout's fractional height is rounded here. A row
        // past the end gives a null item, because value() doesn't assert.
        return qRound(NewsCell::heightOfCell(items.value(path.row), table->width()));
    }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        // The maker has to be registered before the dequeue below asks for a cell under this
        // identifier.
        table->registerCellMaker(QStringLiteral("NewsCell"), [] { return new NewsCell; });
        auto *cell = qobject_cast<NewsCell *>(table->dequeueReusableCellWithIdentifier(QStringLiteral("NewsCell")));
        cell->resize(table->width(), tableViewHeightForRowAtIndexPath(table, path));
        cell->setItem(items.value(path.row));
        cell->updateBackground();
        return cell;
    }
};
} // namespace

// Qt Test runs the private slots in the order declared here. The two layout tests install
// fixedMeasure themselves; the picture and list tests run without it.
class TestNewsRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    // Runs after each test function and each data row, so fixedMeasure can't leak into a test that
    // doesn't install it.
    void cleanup() { NewsCell::setMeasurer(nullptr); }
    void layout_data();
    void layout();
    void layoutIsKeptOnTheItem();
    void picturesGoWithTheItemAsReferer();
    void newsList();
};

void TestNewsRows::layout_data()
{
    QTest::addColumn<std::shared_ptr<BBSNews>>("item");
    QTest::addColumn<double>("height");
    QTest::addColumn<QRectF>("title");
    QTest::addColumn<QRectF>("thumbnail");
    QTest::addColumn<QRectF>("photo");
    QTest::addColumn<QRectF>("detail");
    QTest::addColumn<double>("titleLimit");
    // With no pictures the height adds up as 16 above the title, 18 of title, a gap of 3, 13 for
    // the date line and 16 below: 66. The title is 278 wide because the measure returns its limit
    // of 288 less 10.
    QTest::newRow("title only") << news(QStringLiteral("标题|h18")) << 66.0 << QRectF(14, 16, 278, 18) << QRectF()
                                << QRectF() << QRectF() << 288.0;
    // The thumbnail is halved to 60x45 and ends at x 304. It takes its width and a gap of 10 from
    // the title's limit: 288 - 60 - 10 = 218. Being taller than the title, it sets the height: 16
    // + 45 + 3 + 13 + 16 = 93.
    QTest::newRow("thumbnail 120x90") << news(QStringLiteral("标题|h18"), 120, 90) << 93.0 << QRectF(14, 16, 208, 18)
                                      << QRectF(244, 16, 60, 45) << QRectF() << QRectF() << 218.0;
    // Without a usable size the thumbnail falls back to a 60x60 square, which gives 16 + 60 + 3 +
    // 13 + 16 = 108.
    QTest::newRow("thumbnail without sizes") << news(QStringLiteral("标题|h18"), 0, 0) << 108.0
                                             << QRectF(14, 16, 208, 18) << QRectF(244, 16, 60, 60) << QRectF()
                                             << QRectF() << 218.0;
    // A height alone isn't enough to scale by, so the 90 is ignored and the same square is
    // expected.
    QTest::newRow("thumbnail with a height, no width") << news(QStringLiteral("标题|h18"), 0, 90) << 108.0
                                                       << QRectF(14, 16, 208, 18) << QRectF(244, 16, 60, 60)
                                                       << QRectF() << QRectF() << 218.0;
    // A thumbnail narrower than 60 keeps its own size and leaves the title more room: 288 - 40 -
    // 10 = 238.
    QTest::newRow("small thumbnail") << news(QStringLiteral("标题|h18"), 40, 30) << 78.0 << QRectF(14, 16, 228, 18)
                                     << QRectF(264, 16, 40, 30) << QRectF() << QRectF() << 238.0;
    // A wide photo shrinks to 250 across with its proportions kept, so 1000x500 becomes 250x125.
    // It is centred in the row: (320 - 250) / 2 = 35. The height is 56 + 125 + 22 = 203.
    QTest::newRow("photo 1000x500") << news(QStringLiteral("标题|h18"), -1, -1, 1000, 500) << 203.0
                                    << QRectF(14, 16, 278, 18) << QRectF() << QRectF(35, 56, 250, 125) << QRectF()
                                    << 288.0;
    // A photo narrower than 250 isn't enlarged, only centred: (320 - 200) / 2 = 60.
    QTest::newRow("photo 200x100") << news(QStringLiteral("标题|h18"), -1, -1, 200, 100) << 178.0
                                   << QRectF(14, 16, 278, 18) << QRectF() << QRectF(60, 56, 200, 100) << QRectF()
                                   << 288.0;
    QTest::newRow("long title cut to 50") << news(QStringLiteral("长标题|h80")) << 98.0 << QRectF(14, 16, 278, 50)
                                          << QRectF() << QRectF() << QRectF() << 288.0;
    QTest::newRow("summary") << news(QStringLiteral("标题|h18"), -1, -1, 0, 0, QStringLiteral("摘要|h30")) << 102.0
                             << QRectF(14, 16, 278, 18) << QRectF() << QRectF() << QRectF(14, 56, 278, 30) << 288.0;
}

void TestNewsRows::layout()
{
    QFETCH(std::shared_ptr<BBSNews>, item);
    QFETCH(double, height);
    QFETCH(QRectF, title);
    QFETCH(QRectF, thumbnail);
    QFETCH(QRectF, photo);
    QFETCH(QRectF, detail);
    QFETCH(double, titleLimit);
    NewsCell::setMeasurer(fixedMeasure);
    constraints.clear();
    // Asking for the height is what builds the layout and stores it on the item, so this call must
    // come before item->layout() is read.
    QCOMPARE(NewsCell::heightOfCell(item, 320), height);
    const auto layout = item->layout();
    QVERIFY(layout);
    QCOMPARE(layout->titleRect, title);
    QCOMPARE(layout->thumbnialRect, thumbnail);
    QCOMPARE(layout->imageRect, photo);
    QCOMPARE(layout->detailRect, detail);
    // The first constraint logged belongs to the title, which makes the order of measuring part of
    // what is checked.
    QCOMPARE(constraints.constFirst(), QSizeF(titleLimit, 50));
    // The date line sits below the taller of title and thumbnail. For the 120x90 thumbnail that is
    // 16 + 45 + 3 = 64; an absent one has height 0, so the title decides: 16 + 18 + 3 = 37.
    const double dateY = 16 + qMax(title.height(), thumbnail.height()) + 3;
    QCOMPARE(layout->sourceRect, QRectF(14, dateY, 120, 13));
    QCOMPARE(layout->pubRect, QRectF(184, dateY, 120, 13));
    QCOMPARE(layout->containerRect, QRectF(8, 10, 304, height - 10));
    // The dividing line exists only with a summary, 3 above it: at y 53 for a summary at 56.
    if (!detail.isEmpty())
        QCOMPARE(layout->lineRect, QRectF(14, detail.y() - 3, 292, 1));
    else
        QVERIFY(layout->lineRect.isEmpty());
}

void TestNewsRows::layoutIsKeptOnTheItem()
{
    NewsCell::setMeasurer(fixedMeasure);
    auto item = news(QStringLiteral("标题|h18"), 120, 90);
    QCOMPARE(NewsCell::heightOfCell(item, 320), 93.0);
    // Emptied after the first layout, so anything logged from here on would mean that the second
    // call measured again.
    constraints.clear();
    // The new width has no effect once a layout is kept: both the height and the thumbnail's x of
    // 244 stay those of the 320 wide row.
    QCOMPARE(NewsCell::heightOfCell(item, 600), 93.0);
    QVERIFY(constraints.isEmpty());
    QCOMPARE(item->layout()->thumbnialRect, QRectF(244, 16, 60, 45));
}

void TestNewsRows::picturesGoWithTheItemAsReferer()
{
    SampleForum &forum = TestEnvironment::forum();
    forum.clearLog();
    auto item = news(QStringLiteral("有图的新闻"), 120, 90, 1000, 500, QStringLiteral("摘要"));
    // The query makes these addresses differ from the ones news() builds, so a picture cached
    // under a plain address can't stand in for a request. The paths compared at the end carry no
    // query.
    item->setThumbnail(QStringLiteral("http://photo.molan.test/news/120x90.png?referer-test"));
    item->setPhoto(QStringLiteral("http://photo.molan.test/news/1000x500.png?referer-test"));
    qsizetype afterFirstRow = 0;
    // Each pass builds a new cell and destroys it, while the item and the shared loader live on.
    // The second cell can therefore show its pictures only through what they kept.
    for (int pass = 0; pass < 2; ++pass) {
        NewsCell cell;
        cell.resize(320, 200);
        cell.setItem(item);
        cell.show();
        // The placeholder shows first; the pictures are in once the loader holds them.
        QTRY_VERIFY_WITH_TIMEOUT(!WebImageLoader::sharedLoader()->imageFromCache(QUrl(item->thumbnail())).isNull()
                                     && !WebImageLoader::sharedLoader()->imageFromCache(QUrl(item->photo())).isNull(),
                                 5000);
        QTRY_VERIFY(!cell.thumbnailView()->pixmap().isNull() && !cell.imageView()->pixmap().isNull());
        // The y comes from the item's layout because the title is measured with real fonts here,
        // so its height isn't fixed.
        QCOMPARE(cell.imageView()->geometry(), QRect(35, item->layout()->imageRect.toRect().y(), 250, 125));
        // Whatever the row asked for has come: each request is in the forum's log.
        QVERIFY(AppNetwork::settle(&cell));
        if (pass == 0)
            afterFirstRow = forum.requestsTo(QStringLiteral("photo.molan.test")).size();
    }
    // Each picture is asked for by the first row only; the second row takes them from the cache.
    const auto requests = forum.requestsTo(QStringLiteral("photo.molan.test"));
    // Compares totals rather than expecting exactly two requests; what matters is that the second
    // pass added none.
    QCOMPARE(requests.size(), afterFirstRow);
    QSet<QString> paths;
    for (const SampleRequest &request : requests) {
        paths << request.path;
        QCOMPARE(request.header("Referer"), item->urlString().toUtf8());
    }
    QCOMPARE(paths, QSet<QString>({QStringLiteral("/news/120x90.png"), QStringLiteral("/news/1000x500.png")}));
}

void TestNewsRows::newsList()
{
    // Declared before the window, so it outlives the table that points to it.
    NewsList list;
    list.items << news(QStringLiteral("冬至的饺子馆排起长队"), 120, 90, 0, 0, QStringLiteral("从街角一直排到公交站。"))
               << news(QStringLiteral("雪后的古城墙"), -1, -1, 1000, 500, QStringLiteral("城墙上的雪还没化。"))
               << news(QStringLiteral("没有图片的一条新闻，标题比较长，需要折成两行来显示"))
               << news(QStringLiteral("小图"), 0, 0, 200, 100);
    QWidget window;
    window.resize(320, 660);
    auto *header = new NewsHeader(&window);
    header->setGeometry(0, 0, 320, 30);
    auto *table = new TableView(&window);
    table->setGeometry(0, 30, 320, 630);
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    table->setDataSource(&list);
    table->setDelegate(&list);
    window.show();
    QTest::qWaitForWindowExposed(&window);
    table->reloadData();
    QTRY_VERIFY(table->cellForRowAtIndexPath(IndexPath(0, 1)));
    auto *cell = qobject_cast<NewsCell *>(table->cellForRowAtIndexPath(IndexPath(0, 1)));
    // Only this row's photo is waited for; the pause that follows gives the other rows' pictures
    // time to arrive before the window is grabbed.
    QTRY_VERIFY_WITH_TIMEOUT(!cell->imageView()->pixmap().isNull(), 5000);
    QTest::qWait(300);
    keep(window.grab().toImage(), QStringLiteral("news_list_day"));
    Settings::defaultSetting()->setNight(true);
    table->reloadData();
    QVERIFY(PendingSteps::settle(&window));
    // Looked up again because a reload may put a different cell in this row.
    cell = qobject_cast<NewsCell *>(table->cellForRowAtIndexPath(IndexPath(0, 1)));
    QVERIFY(cell);
    QCOMPARE(cell->containerColor(), Settings::defaultSetting()->blockColor());
    keep(window.grab().toImage(), QStringLiteral("news_list_night"));
    Settings::defaultSetting()->setNight(false);
    // Detaches the table from the list before either is destroyed.
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
}

MOLAN_TEST_MAIN(TestNewsRows)
#include "tst_news_rows.moc"
