// The interface-file ad cells of both ad networks: the star rating, where the network-A cell puts
// its picture and texts, that each cell listens only to its own loader, and the network-B cell's
// rotation through batches with its impressions and its one click, all against the sample
// forum's ad feed.
#include "MolanTest.h"
#include "AppNetwork.h"

#include "DesktopFakes.h"

#include "screens/Ad/AdCenter.h"
#include "screens/Ad/AdContentView.h"
#include "screens/Ad/GDTNativeAdExtended.h"
#include "screens/Ad/IMNativeExtended.h"
#include "platform/NotificationCenter.h"
#include "SampleForum.h"
#include "services/Settings.h"
#include "screens/Ad/VLAdsBaseCell.h"
#include "screens/Ad/VLAdsCell.h"
#include "screens/Ad/VLGdtAdsCell.h"
#include "platform/UiLoader.h"

#include <QDesktopServices>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString kFeedHost = QStringLiteral("ads.velmora.test");
const QString kLoaderNotice = QStringLiteral("__AD_GET_NATIVE_ADS_LOADFINISHED__");

int trackHits(const QString &kind, const QString &name)
{
    int count = 0;
    for (const SampleRequest &request : TestEnvironment::forum().requestsTo(kFeedHost, QStringLiteral("/track/") + kind))
        count += request.queryValue(QStringLiteral("ad")) == name;
    return count;
}

bool samePicture(const QPixmap &a, const QPixmap &b)
{
    return !a.isNull() && !b.isNull()
           && a.toImage().convertToFormat(QImage::Format_ARGB32) == b.toImage().convertToFormat(QImage::Format_ARGB32);
}

// The desktop's browser: what the app opens for these schemes is caught, not opened.
struct BrowserStandIn : UrlOpenCatcher {
    BrowserStandIn() : UrlOpenCatcher({QStringLiteral("http"), QStringLiteral("https")}) {}
};

void fireTimer(QTimer *timer)
{
    QVERIFY(timer);
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
}

} // namespace

class TestNetworkAdCells : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void cleanup() { AdCenter::releaseCenter(); }

    // Every cell comes from its interface file with the outlets on an AdContentView background.
    void cellsLoadFromTheirInterfaceFiles()
    {
        std::unique_ptr<VLAdsCell> a(VLAdsCell::loadFromNib());
        std::unique_ptr<VLGdtAdsCell> b(VLGdtAdsCell::loadFromNib());
        std::unique_ptr<VLAdsBaseCell> base(qobject_cast<VLAdsBaseCell *>(UiLoader::loadNib(QStringLiteral("VLAdsBaseCell"), QStringLiteral("VLAdsBaseCell"))));
        QVERIFY(a && b && base);
        for (VLAdsBaseCell *cell : {static_cast<VLAdsBaseCell *>(a.get()), static_cast<VLAdsBaseCell *>(b.get()), base.get()}) {
            QVERIFY(cell->containView());
            QVERIFY(qobject_cast<AdContentView *>(cell->containView()));
            QVERIFY(cell->title() && cell->desc() && cell->imgView() && cell->download());
            for (int i = 0; i < 5; ++i)
                QVERIFY(cell->star(i));
            QVERIFY(cell->addNotifcation());
            // Without ids the centre hands out no loaders: nothing to show, no picture wanted.
            QVERIFY(!cell->isReady());
            QVERIFY(!cell->enableImage());
        }
        // The base shows a picture only when pictures are on and there is one.
        base->resize(320, 70);
        base->setImgUrlStr(QStringLiteral("http://ads.velmora.test/img/mg-icon.png"));
        base->willShow();
        QVERIFY(base->imgView()->isHidden());
        QCOMPARE(base->title()->geometry(), QRect(8, 4, 292, 24));
        base->setEnableImage(true);
        base->willShow();
        QVERIFY(!base->imgView()->isHidden());
        QCOMPARE(base->desc()->geometry(), QRect(56, 20, 244, 48));
        QCOMPARE(VLAdsBaseCell::CellHeight(), 70);
        QCOMPARE(VLGdtAdsCell::CellHeight(), 70);
        QVERIFY(!VLAdsBaseCell::fullStarPicture().isNull());
        QVERIFY(!VLAdsBaseCell::halfStarPicture().isNull());
    }

    void starRating_data()
    {
        QTest::addColumn<float>("rating");
        QTest::addColumn<QString>("stars");  // F full, H half, - as it was
        QTest::newRow("3.7") << 3.7f << "FFFF-";
        QTest::newRow("3.5") << 3.5f << "FFFH-";
        QTest::newRow("1.2") << 1.2f << "FH---";
        QTest::newRow("1.0") << 1.0f << "H----";
        QTest::newRow("0") << 0.0f << "H----";
        QTest::newRow("5") << 5.0f << "FFFFF";
        QTest::newRow("4.5") << 4.5f << "FFFFH";
        QTest::newRow("beyond five") << 7.0f << "FFFFF";
    }
    void starRating()
    {
        QFETCH(float, rating);
        QFETCH(QString, stars);
        std::unique_ptr<VLAdsCell> cell(VLAdsCell::loadFromNib());
        QPixmap before(4, 4);
        before.fill(Qt::red);
        for (int i = 0; i < 5; ++i)
            cell->star(i)->setPixmap(before);
        cell->prepareStarRating(rating);
        for (int i = 0; i < 5; ++i) {
            const QPixmap shown = cell->star(i)->pixmap();
            const QChar kind = stars.at(i);
            const QPixmap expected = kind == QLatin1Char('F') ? VLAdsBaseCell::fullStarPicture()
                                     : kind == QLatin1Char('H') ? VLAdsBaseCell::halfStarPicture()
                                                                : before;
            QVERIFY2(samePicture(shown, expected), qPrintable(QStringLiteral("star%1").arg(i + 1)));
        }
    }

    // The network-A cell: the picture goes with an ad without description (x 56), not with a
    // description while pictures are off (x 8); a notice of another loader changes nothing.
    void networkACellLayoutAndOwnLoader()
    {
        AdCenter::defaultCenter()->setCellAdsID(QStringLiteral("same-cell-a"));
        std::unique_ptr<VLAdsCell> cell(VLAdsCell::loadFromNib());
        std::unique_ptr<VLAdsCell> other(VLAdsCell::loadFromNib());
        QVERIFY(cell->nativeAd() && other->nativeAd() && cell->nativeAd() != other->nativeAd());
        cell->resize(400, 70);
        cell->startAd(nullptr);
        // The feed's ad for "same…" ids: a title, a description and an icon.
        QTRY_COMPARE_WITH_TIMEOUT(cell->title()->text(), QStringLiteral("冬季书展"), 5000);
        QVERIFY(cell->isReady());
        QCOMPARE(cell->desc()->text(), QStringLiteral("满百减二十"));
        QVERIFY(cell->imgView()->isHidden());
        QCOMPARE(cell->title()->geometry(), QRect(8, 4, 400 - 8 - 20, 24));
        QCOMPARE(cell->desc()->geometry(), QRect(8, 20, 400 - 8 - 20, 70 - 22));
        QVERIFY(!cell->download()->isHidden());
        QVERIFY(other->title()->text().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(trackHits(QStringLiteral("impression"), QStringLiteral("A-same-cell-a-0")), 1, 5000);

        // The same ad without its description shows its picture.
        cell->nativeAd()->metadata()->desc.clear();
        cell->willShow();
        QVERIFY(!cell->imgView()->isHidden());
        QCOMPARE(cell->title()->geometry(), QRect(56, 4, 400 - 56 - 20, 24));
        QCOMPARE(cell->desc()->geometry(), QRect(56, 20, 400 - 56 - 20, 70 - 22));
        QCOMPARE(cell->imgUrlStr(), QStringLiteral("http://ads.velmora.test/img/icon-a.png"));
        const QImage icon(QDir(SampleForum::siteDir()).filePath(QStringLiteral("ads.velmora.test/img/mg-icon.png")));
        QVERIFY(!icon.isNull());
        QTRY_COMPARE_WITH_TIMEOUT(cell->imgView()->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
                                  icon.convertToFormat(QImage::Format_RGB32), 5000);
        // With the description back and pictures off, the picture goes again.
        cell->nativeAd()->metadata()->desc = QStringLiteral("满百减二十");
        cell->willShow();
        QVERIFY(cell->imgView()->isHidden());
        QCOMPARE(cell->title()->x(), 8);

        // A notice from the other cell's loader leaves this one as it is.
        cell->nativeAd()->metadata()->title = QStringLiteral("换了标题");
        NotificationCenter::defaultCenter().postNotification(kLoaderNotice, QVariant::fromValue<QObject *>(other->nativeAd()));
        QCOMPARE(cell->title()->text(), QStringLiteral("冬季书展"));
        NotificationCenter::defaultCenter().postNotification(kLoaderNotice, QVariant::fromValue<QObject *>(cell->nativeAd()));
        QCOMPARE(cell->title()->text(), QStringLiteral("换了标题"));
        cell->stop();
        QVERIFY(!cell->nativeAd()->loadTimer());
    }

    void networkACellClick()
    {
        BrowserStandIn browser;
        AdCenter::defaultCenter()->setCellAdsID(QStringLiteral("same-cell-click"));
        std::unique_ptr<VLAdsCell> cell(VLAdsCell::loadFromNib());
        cell->show();
        cell->startAd(nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(cell->isReady(), 5000);
        QTest::mouseClick(cell->download(), Qt::LeftButton, {}, QPoint(100, 30));
        QCOMPARE(browser.opened, QList<QUrl>{QUrl(QStringLiteral("http://www.molan.test/promo/books"))});
        QTRY_COMPARE_WITH_TIMEOUT(trackHits(QStringLiteral("click"), QStringLiteral("A-same-cell-click-0")), 1, 5000);
        cell->stop();
    }

    // The network-B cell rotates: the first batch starts the rotation at once; a batch while it
    // runs shows the held ad and attaches the first new one; each tick shows the next.
    void networkBCellRotation()
    {
        BrowserStandIn browser;
        AdCenter *center = AdCenter::defaultCenter();
        center->setGdtAppId(QStringLiteral("app"));
        center->setGdtCellAdsId(QStringLiteral("cell-rotation"));
        std::unique_ptr<VLGdtAdsCell> cell(VLGdtAdsCell::loadFromNib());
        QVERIFY(cell->nativeAd());
        QObject controller;
        cell->startAd(&controller);
        QCOMPARE(cell->nativeAd()->controller(), &controller);
        QTRY_VERIFY_WITH_TIMEOUT(cell->isReady(), 5000);
        QVERIFY(cell->isLoopTimer());
        QCOMPARE(cell->loopTimer()->interval(), 45 * 1000);
        QCOMPARE(cell->title()->text(), QStringLiteral("推广 1"));
        QCOMPARE(cell->desc()->text(), QStringLiteral("第1批的第1条"));
        QCOMPARE(cell->imgUrlStr(), QStringLiteral("http://ads.velmora.test/img/B-cell-rotation-0-0.png"));
        // Pictures are off: the texts start at 8.
        QVERIFY(cell->imgView()->isHidden());
        QCOMPARE(cell->title()->x(), 8);
        QTRY_COMPARE_WITH_TIMEOUT(trackHits(QStringLiteral("impression"), QStringLiteral("B-cell-rotation-0-0")), 1, 5000);

        // The feed's second batch has three ads.
        const AdNetworkBDataPtr held = cell->nativeData();
        cell->nativeAd()->loadAdTimeHandle();
        QTRY_COMPARE_WITH_TIMEOUT(cell->nativeAd()->nativeAdDataArray().size(), 3, 5000);
        QCOMPARE(cell->desc()->text(), QStringLiteral("第1批的第1条"));
        QVERIFY(cell->nativeData() != held);
        QCOMPARE(cell->nativeData(), cell->nativeAd()->nativeAdDataArray().first());
        QTRY_COMPARE_WITH_TIMEOUT(trackHits(QStringLiteral("impression"), QStringLiteral("B-cell-rotation-1-0")), 1, 5000);

        fireTimer(cell->loopTimer());
        QCOMPARE(cell->desc()->text(), QStringLiteral("第2批的第2条"));
        QCOMPARE(cell->title()->text(), QStringLiteral("推广 2"));
        QTRY_COMPARE_WITH_TIMEOUT(trackHits(QStringLiteral("impression"), QStringLiteral("B-cell-rotation-1-1")), 1, 5000);

        // A click is reported once and opens the ad's landing page.
        cell->downloadAction();
        QCOMPARE(browser.opened, QList<QUrl>{QUrl(QStringLiteral("http://www.molan.test/promo/B-cell-rotation-1-1"))});
        QTRY_COMPARE_WITH_TIMEOUT(trackHits(QStringLiteral("click"), QStringLiteral("B-cell-rotation-1-1")), 1, 5000);
        QVERIFY(AppNetwork::settle(cell.get()));
        QCOMPARE(trackHits(QStringLiteral("click"), QStringLiteral("B-cell-rotation-1-1")), 1);

        cell->stop();
        QVERIFY(!cell->nativeAd());
        // With no loader left, a tick and a click reach nothing.
        fireTimer(cell->loopTimer());
        cell->downloadAction();
        cell->endLoop();
        QVERIFY(!cell->isLoopTimer());
    }

    // Both cells with their ads, by day and at night, written out to be looked at.
    void screenshot()
    {
        AdCenter *center = AdCenter::defaultCenter();
        center->setCellAdsID(QStringLiteral("same-shot"));
        center->setGdtAppId(QStringLiteral("app"));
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
            VLAdsCell *a = VLAdsCell::loadFromNib();
            VLAdsCell *aPicture = VLAdsCell::loadFromNib();
            // Each placement's first batch has one ad.
            center->setGdtCellAdsId(QStringLiteral("shot-%1-text").arg(night));
            VLGdtAdsCell *b = VLGdtAdsCell::loadFromNib();
            center->setGdtCellAdsId(QStringLiteral("shot-%1-picture").arg(night));
            VLGdtAdsCell *bPicture = VLGdtAdsCell::loadFromNib();
            bPicture->setEnableImage(true);
            for (VLAdsBaseCell *cell : {static_cast<VLAdsBaseCell *>(a), static_cast<VLAdsBaseCell *>(aPicture),
                                        static_cast<VLAdsBaseCell *>(b), static_cast<VLAdsBaseCell *>(bPicture)}) {
                cell->setParent(&page);
                cell->setFixedHeight(VLAdsBaseCell::CellHeight());
                column->addWidget(cell);
            }
            page.resize(400, 280);
            page.show();
            a->startAd(nullptr);
            aPicture->startAd(nullptr);
            b->startAd(&page);
            bPicture->startAd(&page);
            QTRY_VERIFY_WITH_TIMEOUT(a->isReady() && aPicture->isReady() && b->isReady() && bPicture->isReady(), 5000);
            aPicture->nativeAd()->metadata()->desc.clear();
            aPicture->willShow();
            a->prepareStarRating(3.5f);
            b->prepareStarRating(4.7f);
            QTest::qWait(600);
            const QString path = night ? QStringLiteral("/tmp/molan-network-ad-cells-night.png") : QStringLiteral("/tmp/molan-network-ad-cells-day.png");
            QVERIFY(page.grab().save(path));
            qInfo().noquote() << "screenshot:" << path;
            for (VLAdsBaseCell *cell : {static_cast<VLAdsBaseCell *>(a), static_cast<VLAdsBaseCell *>(aPicture),
                                        static_cast<VLAdsBaseCell *>(b), static_cast<VLAdsBaseCell *>(bPicture)})
                cell->stop();
        }
        Settings::defaultSetting()->setNight(false);
    }
};

MOLAN_TEST_MAIN(TestNetworkAdCells)
#include "tst_network_ad_cells.moc"
