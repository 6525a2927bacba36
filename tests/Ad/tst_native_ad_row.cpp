// The native-ad row of the thread lists: where title, description and picture go for each kind of
// ad, which pooled ad a new row takes, the source mark's colours by theme (and on a marked row's
// highlight), the background's
// separator and marker on pixels, one impression per ad and row however often it is laid out,
// and taps that open only web addresses while always reporting the click.
#include "MolanTest.h"
#include "AppNetwork.h"
#include "ContrastRatio.h"

#include "DesktopFakes.h"

#include "screens/Ad/AdCenter.h"
#include "screens/Ad/AdNCView.h"
#include "screens/Ad/AdNull.h"
#include "platform/AppPaths.h"
#include "foundation/Common/Line.h"
#include "SampleForum.h"
#include "services/Settings.h"
#include "foundation/EXLib/UIKit-EX/UIColor+ex.h"
#include "screens/Ad/VLAdNCBaseCell.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace {

// Used by trackHits to pick the requests to look at; makeInfo writes the same host out in its
// tracking addresses, so the two must change together.
const QString kFeedHost = QStringLiteral("ads.velmora.test");

// The tracking addresses are set only when a name is given, so tests that don't count requests add
// none under a name. The name is joined into the query unescaped, so it should hold only
// characters that need no escaping; otherwise trackHits may not match it.
AdMediationNativeInfoPtr makeInfo(const QVariantMap &context, const QString &name = QString())
{
    auto info = std::make_shared<AdMediationNativeInfo>();
    info->contextDic = context;
    if (!name.isEmpty()) {
        info->impression = QUrl(QStringLiteral("http://ads.velmora.test/track/impression?ad=") + name);
        info->click = QUrl(QStringLiteral("http://ads.velmora.test/track/click?ad=") + name);
    }
    return info;
}

// Asks the sample forum which requests it received under /track/ for this kind, and counts those
// whose ad parameter equals the name. Each counting test or data row uses a name of its own, so
// hits from one don't reach another's count.
int trackHits(const QString &kind, const QString &name)
{
    int count = 0;
    for (const SampleRequest &request : TestEnvironment::forum().requestsTo(kFeedHost, QStringLiteral("/track/") + kind))
        count += request.queryValue(QStringLiteral("ad")) == name;
    return count;
}

// The desktop's browser: what the app opens for these schemes is caught, not opened.
struct BrowserStandIn : UrlOpenCatcher {
    // The script and file schemes are listed too, so a link that should stay closed but is opened
    // ends up in the opened list, where the tap test's comparison fails on it.
    BrowserStandIn() : UrlOpenCatcher({QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("javascript"), QStringLiteral("file")}) {}
};

// Both bounds are inclusive because QRect's bottom() and right() name the last row and column
// inside it: a rectangle of 3 by 30 visits exactly 90 pixels. The area must lie within the image,
// and the image needs an alpha channel cleared to transparent beforehand, or every pixel counts as
// painted.
int paintedPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

} // namespace

class TestNativeAdRow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    // Runs after every test function and every data row, even when a comparison fails and returns
    // early. The theme and the ad pool are shared by the whole process, so a night row or a filled
    // pool would otherwise leak into the next test.
    void cleanup()
    {
        Settings::defaultSetting()->setNight(false);
        AdCenter::releaseCenter();
    }

    void layout_data()
    {
        QTest::addColumn<QVariantMap>("context");
        QTest::addColumn<bool>("enableImage");
        QTest::addColumn<QString>("pictureUrl");
        QTest::addColumn<QRect>("titleFrame");
        QTest::addColumn<QRect>("descFrame");
        const QString icon = QStringLiteral("http://ads.velmora.test/img/mg-icon.png");
        const QString image = QStringLiteral("http://ads.velmora.test/img/mg-image.png");
        const QString desc = QStringLiteral("说明");
        // The description ends 4 points before the source tag, which keeps 12 points from the
        // right edge (the list's scroll bar lies over the last 8).
        const QRect textTitle(8, 2, 400 - 28, 24), textDesc(8, 20, 400 - 56, 70 - 22);
        // A picture moves the left edge from 8 to 56 and leaves the right edges alone: the title
        // ends at 56 + 324 = 380, as it does at 8 + 372, and the description at 56 + 296 = 352, as
        // at 8 + 344.
        const QRect pictureTitle(56, 4, 400 - 76, 24), pictureDesc(56, 20, 400 - 104, 70 - 22);
        // Together the rows fix the choice of picture. Without a description the image is taken,
        // else the icon, whatever the picture switch says. With a description only an image
        // counts, and only when pictures are on; an icon is then never shown.
        QTest::newRow("description and icon: text only")
            << QVariantMap{{"desc", desc}, {"iconUrl", icon}} << false << QString() << textTitle << textDesc;
        QTest::newRow("icon without description")
            << QVariantMap{{"iconUrl", icon}} << false << icon << pictureTitle << pictureDesc;
        QTest::newRow("image wins over icon without description")
            << QVariantMap{{"iconUrl", icon}, {"imageUrl", image}} << false << image << pictureTitle << pictureDesc;
        QTest::newRow("description and image, pictures off")
            << QVariantMap{{"desc", desc}, {"imageUrl", image}} << false << QString() << textTitle << textDesc;
        QTest::newRow("description and image, pictures on")
            << QVariantMap{{"desc", desc}, {"imageUrl", image}} << true << image << pictureTitle << pictureDesc;
        QTest::newRow("description and icon, pictures on")
            << QVariantMap{{"desc", desc}, {"iconUrl", icon}} << true << QString() << textTitle << textDesc;
        QTest::newRow("nothing at all") << QVariantMap() << true << QString() << textTitle << textDesc;
    }
    void layout()
    {
        QFETCH(QVariantMap, context);
        QFETCH(bool, enableImage);
        QFETCH(QString, pictureUrl);
        QFETCH(QRect, titleFrame);
        QFETCH(QRect, descFrame);
        // Added here so that every data row has a title; even "nothing at all" means nothing
        // besides the title.
        context.insert(QStringLiteral("title"), QStringLiteral("标题"));
        // No parent is passed, so the test owns the returned row and the unique_ptr deletes it.
        std::unique_ptr<VLAdNCBaseCell> cell(VLAdNCBaseCell::initLoadNativeView(QRect(0, 0, 400, 70), makeInfo(context), 0));
        cell->setEnableImage(enableImage);
        // Called directly, so frames and texts can be checked without putting the row in a window.
        cell->willShow();
        QCOMPARE(cell->title()->geometry(), titleFrame);
        QCOMPARE(cell->desc()->geometry(), descFrame);
        // For the 400 by 70 row this is x 356, y 52: the tag ends 12 points from the right edge
        // and 2 above the bottom, with or without a picture.
        QCOMPARE(cell->adsource()->geometry(), QRect(400 - 12 - 32, 70 - 18, 32, 16));
        QCOMPARE(cell->title()->text(), QStringLiteral("标题"));
        QCOMPARE(cell->desc()->text(), context.value(QStringLiteral("desc")).toString());
        // isHidden() is asked rather than isVisible(), because the row itself is never shown here
        // and isVisible() would be false for every child.
        QCOMPARE(!cell->iconImageView()->isHidden(), !pictureUrl.isEmpty());
        if (pictureUrl.isEmpty()) {
            QVERIFY(cell->iconImageView()->pixmap().isNull());
            return;
        }
        // 45 by 45, centred in the 70-point row (the half point rounds down).
        QCOMPARE(cell->iconImageView()->geometry(), QRect(8, 12, 45, 45));
        const QImage placeholder(AppPaths::resourceFile(QStringLiteral("thumbnail_loading.png")));
        QVERIFY(!placeholder.isNull());
        // The expected picture is read from the sample site's folder by the file name in the
        // address, so the test compares against the file on disk rather than a second download.
        const QImage expected(QDir(SampleForum::siteDir()).filePath(QStringLiteral("ads.velmora.test/img/") + QUrl(pictureUrl).fileName()));
        // The picture arrives over the network after willShow, hence the polling. Both sides are
        // converted to one format because QImage's comparison also fails on differing formats.
        QTRY_COMPARE_WITH_TIMEOUT(cell->iconImageView()->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
                                  expected.convertToFormat(QImage::Format_RGB32), 5000);
    }

    // Without an ad of its own a row takes the pool's: the next in rotation for a negative
    // index, else the ad of its index modulo the pool's size.
    void rowTakesThePoolsAd()
    {
        AdCenter *center = AdCenter::defaultCenter();
        QList<AdMediationNativeInfoPtr> pool;
        for (const char *title : {"一", "二", "三"})
            pool << makeInfo({{QStringLiteral("title"), QString::fromUtf8(title)}});
        // Hands the ads to the centre as a finished request would, so the pool's order is known
        // and no network is involved.
        center->requestNativeAdSuccess(pool);

        std::unique_ptr<VLAdNCBaseCell> rotated(VLAdNCBaseCell::initLoadNativeView(QRect(0, 0, 320, 70), nullptr, -1));
        QCOMPARE(rotated->dataInfo(), pool.at(0));
        // The negative index takes the head of the pool and moves it to the tail, turning 0, 1, 2
        // into 1, 2, 0. As the next check shows, this way of taking an ad doesn't record it as
        // shown.
        QCOMPARE(center->nativeInfoAds(), (QList<AdMediationNativeInfoPtr>{pool.at(1), pool.at(2), pool.at(0)}));
        QVERIFY(center->didShowNativeInfoAds().isEmpty());

        std::unique_ptr<VLAdNCBaseCell> indexed(VLAdNCBaseCell::initLoadNativeView(QRect(0, 0, 320, 70), nullptr, 5));
        // 5 modulo 3 is 2, and after the rotation above position 2 holds the first ad, so both
        // rows carry the same one. Taking by index leaves the order alone but records the ad as
        // shown.
        QCOMPARE(indexed->dataInfo(), center->nativeInfoAds().at(2));
        QCOMPARE(indexed->dataInfo(), pool.at(0));
        QCOMPARE(center->didShowNativeInfoAds(), QList<AdMediationNativeInfoPtr>{pool.at(0)});

        // An empty pool gives an empty row that shows nothing and takes no taps anywhere.
        AdCenter::releaseCenter();
        // With no ads there is no size to take the index modulo, yet a usable row still comes back
        // rather than null; callers tell the difference with isReady().
        std::unique_ptr<VLAdNCBaseCell> empty(VLAdNCBaseCell::initLoadNativeView(QRect(0, 0, 320, 70), nullptr, 0));
        QVERIFY(!empty->isReady());
        empty->willShow();
        QVERIFY(empty->title()->text().isEmpty());
        QVERIFY(empty->iconImageView()->isHidden());
        // Nothing is compared afterwards: the check is that the call returns without crashing when
        // the row has no ad.
        empty->clickAction();
    }

    void sourceColours_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("night");
        QTest::addColumn<QString>("colour");
        const QString networkB = AdMediationNativeLoader::networkBSourceName();
        // Readable greys (tst_row_contrast measures them); network B's the fainter by day, the
        // dimmer at night.
        QTest::newRow("network B at night") << networkB << true << "8C8C8CFF";
        QTest::newRow("network B by day") << networkB << false << "6B6B6BFF";
        QTest::newRow("another network at night") << "other" << true << "9A9A9AFF";
        QTest::newRow("no source by day") << QString() << false << "5E5E5EFF";
    }
    void sourceColours()
    {
        QFETCH(QString, source);
        QFETCH(bool, night);
        QFETCH(QString, colour);
        // Must come before the colours are read: adSourceTextColorFor receives only the source and
        // takes day or night from the settings.
        Settings::defaultSetting()->setNight(night);
        const QColor expected = UIColor_ex::vl_colorWithString(colour);
        QCOMPARE(VLAdNCBaseCell::adSourceTextColorFor(source), expected);
        QVariantMap context{{QStringLiteral("title"), QStringLiteral("t")}};
        // A null source leaves the key out altogether, which covers an ad that names no source.
        if (!source.isNull())
            context.insert(QStringLiteral("pname"), source);
        std::unique_ptr<VLAdNCBaseCell> cell(VLAdNCBaseCell::initLoadNativeView(QRect(0, 0, 320, 70), makeInfo(context), 0));
        QCOMPARE(cell->adsource()->text(), QStringLiteral("推广"));
        // A new row starts with this fixed tag colour; only willShow, below, puts the theme's
        // colour in its place.
        QCOMPARE(cell->adsource()->palette().color(QPalette::WindowText), UIColor_ex::vl_colorWithString(QStringLiteral("F7F7F7FF")));
        cell->willShow();
        QCOMPARE(cell->adsource()->palette().color(QPalette::WindowText), expected);
        QCOMPARE(cell->title()->palette().color(QPalette::WindowText), Settings::defaultSetting()->frontColor());
        QCOMPARE(cell->desc()->palette().color(QPalette::WindowText), Settings::defaultSetting()->frontGrayColor());

        // Marked by the keys (or pressed): the theme's highlight behind the row, and the tag in the
        // row's second text colour, which reads on it; unmarked, the tag's own grey again.
        const Settings *settings = Settings::defaultSetting();
        cell->resize(320, 70);
        cell->show();
        QVERIFY(QTest::qWaitForWindowExposed(cell.get()));
        cell->setHighlighted(true);
        // The colour changes within setHighlighted itself, with no further willShow.
        QCOMPARE(cell->adsource()->palette().color(QPalette::WindowText), settings->frontGrayColor());
        QVERIFY2(ContrastRatio::between(settings->frontGrayColor(), settings->hightLightColor()) >= 4.5,
                 qPrintable(QString::number(ContrastRatio::between(settings->frontGrayColor(), settings->hightLightColor()))));
        const QImage marked = cell->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Halfway across and 4 pixels down lies inside the title's frame, but the title is a
        // single "t" at the left, so this pixel shows the background and not text.
        const QColor behind = marked.pixelColor(marked.width() / 2, 4);
        const QColor highlight = settings->hightLightColor();
        QVERIFY2(qAbs(behind.red() - highlight.red()) <= 2 && qAbs(behind.green() - highlight.green()) <= 2
                     && qAbs(behind.blue() - highlight.blue()) <= 2,
                 qPrintable(behind.name() + QLatin1Char(' ') + highlight.name()));
        cell->setHighlighted(false);
        QCOMPARE(cell->adsource()->palette().color(QPalette::WindowText), expected);
    }

    // The separator and the marker are independent: line is the opposite of hideLine, and marker
    // equals showWorking. The four rows cover every combination.
    void backgroundDrawing_data()
    {
        QTest::addColumn<bool>("hideLine");
        QTest::addColumn<bool>("showWorking");
        QTest::addColumn<bool>("line");
        QTest::addColumn<bool>("marker");
        QTest::newRow("plain") << false << false << true << false;
        QTest::newRow("line hidden, no marker") << true << false << false << false;
        QTest::newRow("line hidden, marker") << true << true << false << true;
        QTest::newRow("both") << false << true << true << true;
    }
    void backgroundDrawing()
    {
        QFETCH(bool, hideLine);
        QFETCH(bool, showWorking);
        QFETCH(bool, line);
        QFETCH(bool, marker);
        AdNCView view;
        view.resize(100, 40);
        view.setHideLine(hideLine);
        view.setShowWorking(showWorking);
        view.setSelectColor(Qt::red);
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // DrawChildren without DrawWindowBackground keeps Qt from filling the view with its
        // palette colour first. With that fill every pixel would be opaque and the counts below
        // would mean nothing.
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QImage bottom = image.copy(0, 39, 100, 1);
        // Everything right of the first 6 columns and above the last row must stay untouched,
        // whatever the two switches say.
        QCOMPARE(paintedPixels(image, QRect(6, 0, 94, 39)), 0);
        if (line) {
            // Dashes of two on, two off from x = 10, in the separator colour.
            const QColor separator = Settings::defaultSetting()->seperateColor();
            // Columns 10 and 11 are painted, 12 and 13 empty, 14 and 15 painted again, and so on
            // up to 29.
            for (int x = 10; x < 30; ++x)
                QCOMPARE(qAlpha(bottom.pixel(x, 0)) > 0, (x - 10) % 4 < 2);
            QCOMPARE(QColor(bottom.pixel(10, 0)).rgb() & 0xffffff, separator.rgb() & 0xffffff);
        } else {
            QCOMPARE(paintedPixels(image, QRect(6, 39, 94, 1)), 0);
        }
        // The 6-point bar centred on the left edge shows its inner half.
        QCOMPARE(paintedPixels(image, QRect(0, 0, 3, 30)), marker ? 90 : 0);
        if (marker)
            QCOMPARE(QColor(image.pixel(1, 10)), QColor(Qt::red));
        // Columns 3 to 5 stay empty even with the marker on; a bar drawn wholly inside the view,
        // from 0 to 6, would pass the count above and fail here.
        QCOMPARE(paintedPixels(image, QRect(3, 0, 3, 39)), 0);
    }

    // Each layout shows the ad again, and the feed hears of one impression for the ad and row.
    void resizingShowsAgainWithOneImpression()
    {
        const AdMediationNativeInfoPtr info = makeInfo({{QStringLiteral("title"), QStringLiteral("转动")}}, QStringLiteral("row-resize"));
        std::unique_ptr<VLAdNCBaseCell> cell(VLAdNCBaseCell::initLoadNativeView(QRect(0, 0, 320, 70), info, 0));
        cell->show();
        // Showing the row is enough to send the impression; the test hasn't called willShow itself
        // yet.
        QTRY_COMPARE_WITH_TIMEOUT(trackHits(QStringLiteral("impression"), QStringLiteral("row-resize")), 1, 5000);
        QCOMPARE(cell->title()->width(), 320 - 28);
        cell->resize(500, 70);
        QCOMPARE(cell->title()->width(), 500 - 28);
        // The button covers the row's full width and has to follow a resize, since it is what the
        // tap test clicks.
        QCOMPARE(cell->downloadBtn()->width(), 500);
        cell->willShow();
        // A second row with the very same ad object reports again, so what has been reported can't
        // be remembered on the ad alone.
        std::unique_ptr<VLAdNCBaseCell> other(VLAdNCBaseCell::initLoadNativeView(QRect(0, 0, 320, 70), info, 0));
        other->willShow();
        QTRY_COMPARE_WITH_TIMEOUT(trackHits(QStringLiteral("impression"), QStringLiteral("row-resize")), 2, 5000);
        QVERIFY(AppNetwork::settle(cell.get()));
        // The polling above stops as soon as the count reaches 2 and would miss a late third
        // report, so the count is read once more after settling.
        QCOMPARE(trackHits(QStringLiteral("impression"), QStringLiteral("row-resize")), 2);
    }

    void tapOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opened");
        QTest::newRow("web address") << "http://www.molan.test/promo/tap" << true;
        QTest::newRow("secure web address") << "https://www.molan.test/promo/tap" << true;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("none") << QString() << false;
    }
    void tapOpensOnlyWebAddresses()
    {
        QFETCH(QString, link);
        QFETCH(bool, opened);
        BrowserStandIn browser;
        // Gives each data row its own ad name, for example "tap-secure-web-address"; the hyphens
        // keep spaces out of the tracking address.
        const QString name = QStringLiteral("tap-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        QVariantMap context{{QStringLiteral("title"), QStringLiteral("点我")}};
        if (!link.isNull())
            context.insert(QStringLiteral("linkUrl"), link);
        std::unique_ptr<VLAdNCBaseCell> cell(VLAdNCBaseCell::initLoadNativeView(QRect(0, 0, 320, 70), makeInfo(context, name), 0));
        cell->show();
        // The click goes to the button lying over the row, as a user's would, rather than to
        // clickAction directly.
        QTest::mouseClick(cell->downloadBtn(), Qt::LeftButton, {}, QPoint(100, 20));
        // The click is handled before mouseClick returns, so the opened list can be compared at
        // once. The report travels over the network and has to be polled for, and it is expected
        // even where nothing was opened.
        QCOMPARE(browser.opened, opened ? QList<QUrl>{QUrl(link)} : QList<QUrl>());
        QTRY_COMPARE_WITH_TIMEOUT(trackHits(QStringLiteral("click"), name), 1, 5000);
    }

    void placeholderCarriesItsIndex()
    {
        // The caller owns the placeholder; one built without an index reports 0.
        std::unique_ptr<AdNull> placeholder(AdNull::AdNULL(3));
        QCOMPARE(placeholder->index(), 3);
        QCOMPARE(AdNull().index(), 0);
    }

    // Rows of every kind, day and night, written out to be looked at.
    void screenshot()
    {
        QObject controller;
        AdCenter *center = AdCenter::defaultCenter();
        center->setMGLicense(QStringLiteral("shotkey"));
        center->setRootViewController(&controller);
        // Unlike the tests above, this one fills the pool by loading from the feed, so the licence
        // and controller are set first and the rows are built only once nativeAdReady() holds.
        center->initMoGoNativeAds();
        center->loadNativeAds();
        QTRY_VERIFY_WITH_TIMEOUT(center->nativeAdReady(), 5000);
        for (bool night : {false, true}) {
            Settings::defaultSetting()->setNight(night);
            QWidget page;
            page.setAutoFillBackground(true);
            QPalette palette = page.palette();
            palette.setColor(QPalette::Window, Settings::defaultSetting()->backgroundColor2());
            page.setPalette(palette);
            auto *column = new QVBoxLayout(&page);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            for (int i = 0; i < 4; ++i) {
                // The page is the parent here and deletes its rows at the end of each pass, so
                // they aren't held in a unique_ptr. Only the third row has pictures switched on.
                VLAdNCBaseCell *cell = VLAdNCBaseCell::initLoadNativeView(QRect(0, 0, 400, 70), nullptr, i, &page);
                cell->setEnableImage(i == 2);
                cell->setFixedHeight(VLAdNCBaseCell::CellHeight());
                column->addWidget(cell);
            }
            page.resize(400, 280);
            page.show();
            // A fixed wait gives the pictures time to arrive; there is no single condition to poll
            // for. The only check that follows is that the image could be saved, and each run
            // overwrites the last one's files.
            QTest::qWait(600);
            const QString path = night ? QStringLiteral("/tmp/molan-ad-rows-night.png") : QStringLiteral("/tmp/molan-ad-rows-day.png");
            QVERIFY(page.grab().save(path));
            qInfo().noquote() << "screenshot:" << path;
        }
    }
};

// The moc include after this is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would be missing at link time.
MOLAN_TEST_MAIN(TestNativeAdRow)
#include "tst_native_ad_row.moc"
