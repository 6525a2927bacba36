// The picture row: pages tiled and reused as the strip moves, the pictures of the current page and
// its neighbours loaded from the photo service (each with itself as Referer) and the others
// dropped, the caption, the page dots, the pop-up, and item lists that change under the row.
#include "MolanTest.h"
#include "AppNetwork.h"

#include "BrowseTesting.h"

#include "forum/Model/BBSPicItem.h"
#include "foundation/Common/NLPageControl.h"
#include "screens/browse/PicItemCell.h"
#include "screens/browse/PicPanel.h"
#include "SampleForum.h"
#include "services/Settings.h"

#include <QLabel>

using namespace BrowseTesting;

namespace {
QString pictureUrl(int number)
{
    return QStringLiteral("http://photo.molan.test/carousel/%1.png").arg(number);
}

QList<std::shared_ptr<BBSPicItem>> pictureItems(int count, int firstNumber = 1)
{
    QList<std::shared_ptr<BBSPicItem>> items;
    for (int i = 0; i < count; ++i) {
        auto item = std::make_shared<BBSPicItem>();
        item->setTitle(QStringLiteral("图片 %1").arg(firstNumber + i));
        item->setUrlString(QStringLiteral("http://bbs.molan.test/post-9-%1-1.shtml").arg(firstNumber + i));
        item->setPhotoURL(pictureUrl(firstNumber + i));
        items << item;
    }
    return items;
}

struct RowFixture {
    QWidget window;
    PicItemCell *cell = nullptr;
    RowFixture()
    {
        window.resize(320, PicItemCell::RowHeight);
        cell = PicItemCell::loadFromNib();
        cell->setParent(&window);
        cell->setGeometry(0, 0, 320, PicItemCell::RowHeight);
        cell->initCell();
        window.show();
        QTest::qWaitForWindowExposed(&window);
    }
    void fill(const QList<std::shared_ptr<BBSPicItem>> &items)
    {
        cell->setBbsItemArray(items);
        cell->updateCell();
    }
    void scrollToPage(int page) { cell->scrollView()->setContentOffset(QPoint(page * 320, 0)); }
};
} // namespace

class TestPictureRow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestEnvironment::forum();
        Settings::defaultSetting()->setNight(false);
    }
    void windowOfLoadedPictures();
    void pagesAreTiledAndReused();
    void popUpRunsOncePerPage();
    void failedPictureKeepsTheSpinner();
    void shorterListAfterALongerOne();
};

void TestPictureRow::windowOfLoadedPictures()
{
    SampleForum &forum = TestEnvironment::forum();
    forum.clearLog();
    RowFixture f;
    const auto items = pictureItems(5);
    QVERIFY(f.cell->pageControl()->isHidden());
    f.fill(items);
    QCOMPARE(f.cell->pageControl()->numberOfPages(), 5);
    QCOMPARE(f.cell->titleLable()->text(), QStringLiteral("［1/5］图片 1"));
    // The dots show once the first picture is here.
    QTRY_VERIFY(items[0]->isImageAvailable());
    QTRY_VERIFY(f.cell->pageControl()->isVisible());
    QVERIFY(f.cell->loadReady());

    f.scrollToPage(2);
    QCOMPARE(f.cell->currentPageIndex(), 2);
    QCOMPARE(f.cell->pageControl()->currentPage(), 2);
    QCOMPARE(f.cell->titleLable()->text(), QStringLiteral("［3/5］图片 3"));
    // Neighbours 1 and 3 load (3 is the slow one); 0 and 4 hold nothing.
    QTRY_VERIFY_WITH_TIMEOUT(items[1]->isImageAvailable() && items[3]->isImageAvailable(), 8000);
    QTRY_VERIFY(items[2]->isImageAvailable());
    QVERIFY(!items[0]->isImageAvailable());
    QVERIFY(!items[4]->isImageAvailable());
    PicPanel *page = f.cell->pageDisplayedAtIndex(2);
    QVERIFY(page);
    QTRY_VERIFY(!page->image().isNull());
    QCOMPARE(page->image().size(), QSize(512, 512));
    keep(f.window.grab().toImage(), QStringLiteral("picture-row"));

    // Each picture was asked for with itself as the Referer.
    const auto requests = forum.requestsTo(QStringLiteral("photo.molan.test"));
    QVERIFY(requests.size() >= 4);
    for (const SampleRequest &request : requests) {
        const QString url = QStringLiteral("http://photo.molan.test") + request.path;
        QCOMPARE(QString::fromUtf8(request.header("Referer")), url);
    }
    QVERIFY(forum.requestsTo(QStringLiteral("photo.molan.test"), QStringLiteral("/carousel/5.png")).isEmpty());
}

void TestPictureRow::pagesAreTiledAndReused()
{
    RowFixture f;
    f.fill(pictureItems(5));
    QSet<PicPanel *> seen;
    for (int x = 0; x <= 4 * 320; x += 80) {
        f.cell->scrollView()->setContentOffset(QPoint(x, 0));
        const auto visible = f.cell->visiblePages();
        QVERIFY2(visible.size() <= 2, qPrintable(QString::number(x)));
        for (PicPanel *page : visible) {
            seen.insert(page);
            QCOMPARE(f.cell->scrollView()->contentSubviewFrame(page), f.cell->frameForPageAtIndex(page->index()));
        }
        // Half-way between two pages both are in the strip; the current one lies under the middle.
        if (x % 320 == 160) {
            QCOMPARE(visible.size(), 2);
            QCOMPARE(f.cell->currentPageIndex(), (x + 160) / 320);
        }
    }
    QVERIFY2(seen.size() <= 3, "pages are reused, not made anew");
    for (PicPanel *page : f.cell->recycledPages())
        QCOMPARE(page->index(), PicPanel::RecycledIndex);
}

void TestPictureRow::popUpRunsOncePerPage()
{
    PicPanel page;
    page.resize(320, 180);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    page.displayImage(QImage());
    QVERIFY(page.active() && page.active()->isAnimating());
    page.displayImage(picture);
    QVERIFY(page.animted());
    QVERIFY(page.isPoppingUp());
    QVERIFY(!page.active());
    QTRY_VERIFY(!page.isPoppingUp());
    QCOMPARE(page.popUpScale(), 1.0);
    page.displayImage(picture);
    QVERIFY(!page.isPoppingUp());
    QCOMPARE(page.imageView()->geometry().adjusted(3, 1, -3, -5), PicPanel::pictureFrame());
}

void TestPictureRow::failedPictureKeepsTheSpinner()
{
    RowFixture f;
    auto items = pictureItems(2, 6);   // 6 and 7: not on the photo service
    f.fill(items);
    PicPanel *page = f.cell->pageDisplayedAtIndex(0);
    QVERIFY(page);
    // The picture's request has failed, and all its failure set off has run.
    QVERIFY(AppNetwork::settle(f.cell));
    QVERIFY(!items[0]->isImageAvailable());
    QVERIFY(page->active() && page->active()->isAnimating());
    QVERIFY(f.cell->pageControl()->isHidden());
}

void TestPictureRow::shorterListAfterALongerOne()
{
    auto longer = pictureItems(5);
    auto shorter = pictureItems(2, 1);
    {
        RowFixture f;
        f.fill(longer);
        f.scrollToPage(4);
        QCOMPARE(f.cell->currentPageIndex(), 4);
        f.fill(shorter);
        QCOMPARE(f.cell->currentPageIndex(), 0);
        QCOMPARE(f.cell->pageControl()->numberOfPages(), 2);
        QCOMPARE(f.cell->scrollView()->contentSize().width(), 640);
        for (PicPanel *page : f.cell->visiblePages())
            QVERIFY(page->index() < 2);
        QCOMPARE(f.cell->titleLable()->text(), QStringLiteral("［1/2］图片 1"));
        // The items that left the row no longer report to it.
        for (const auto &item : longer)
            QVERIFY(item->delegate() != f.cell);
        f.cell->scrollView()->setContentOffset(QPoint(320, 0));
        QCOMPARE(f.cell->currentPageIndex(), 1);
        QVERIFY(shorter[1]->delegate() == f.cell);
    }
    // The row went away: nothing it showed still names it.
    for (const auto &item : shorter)
        QVERIFY(item->delegate() == nullptr);
    // A late answer for an item of the gone row reaches no one: every answer has come.
    QVERIFY(AppNetwork::settle());
}

MOLAN_TEST_MAIN(TestPictureRow)
#include "tst_picture_row.moc"
