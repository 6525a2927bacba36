// Native-ad rows among a thread list's rows: where the placeholders go for a list length and a
// distance, the distance from the pane's height, no ad rows with an empty pool, the ad cells the
// table shows for them, which notices reload the list, and the hot list with its ads day and night.
#include "MolanTest.h"
#include "PendingSteps.h"

#include "BrowseTesting.h"

#include "screens/Ad/AdCenter.h"
#include "screens/Ad/AdNull.h"
#include "screens/browse/HotViewController.h"
#include "screens/browse/ItemCell.h"
#include "platform/NotificationCenter.h"
#include "SampleForum.h"
#include "services/Settings.h"
#include "platform/TableView.h"
#include "platform/UserDefaults.h"
#include "screens/Ad/VLAdNCBaseCell.h"

#include <QLabel>

using namespace BrowseTesting;

namespace {

const QString kPoolNotice = QStringLiteral("__AD_GET_NATIVE_ADS_LOADFINISHED_NOTIFICATION__");

// A list given its threads by the test, counting how often its row data is rebuilt.
class AdList : public TopicViewController {
public:
    int rebuilds = 0;
    void give(int threads)
    {
        QList<std::shared_ptr<BBSItem>> list;
        for (int i = 1; i <= threads; ++i)
            list << makeThread(QString::number(i));
        mutableItems() = list;
    }
    void resetItemsAdDataSource() override
    {
        ++rebuilds;
        TopicViewController::resetItemsAdDataSource();
    }
};

// What the row data holds: "ad<n>" for a placeholder, the thread's number otherwise.
QStringList rowNames(const TopicViewController &list)
{
    QStringList names;
    for (const auto &row : list.itemsNativeDataSource())
        names << (row.ad ? QStringLiteral("ad%1").arg(row.ad->index()) : row.item->title().mid(3));
    return names;
}

QStringList threads(int from, int to)
{
    QStringList names;
    for (int i = from; i <= to; ++i)
        names << QString::number(i);
    return names;
}

void fillPool(int ads)
{
    QList<AdMediationNativeInfoPtr> pool;
    for (int i = 0; i < ads; ++i) {
        auto info = std::make_shared<AdMediationNativeInfo>();
        info->contextDic = {{QStringLiteral("title"), QStringLiteral("推广 %1").arg(i)}, {QStringLiteral("desc"), QStringLiteral("说明")}};
        pool << info;
    }
    AdCenter::defaultCenter()->requestNativeAdSuccess(pool);
}

// The list's view in a window of the given height.
struct Pane {
    QWidget window;
    explicit Pane(TopicViewController &list, int height = 400)
    {
        window.resize(320, height);
        list.view()->setParent(&window);
        list.view()->setGeometry(window.rect());
        window.show();
        QTest::qWaitForWindowExposed(&window);
    }
};

} // namespace

class TestThreadListAds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void cleanup()
    {
        AdCenter::releaseCenter();
        Settings::defaultSetting()->setNight(false);
    }

    void adRowPositions_data()
    {
        QTest::addColumn<int>("threadCount");
        QTest::addColumn<int>("poolSize");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("10 threads") << 10 << 4 << (QStringList{"ad0"} + threads(1, 10));
        QTest::newRow("30 threads") << 30 << 4
                                    << (QStringList{"ad0"} + threads(1, 14) + QStringList{"ad1"} + threads(15, 28) + QStringList{"ad2"} + threads(29, 30));
        QTest::newRow("40 threads") << 40 << 4
                                    << (QStringList{"ad0"} + threads(1, 14) + QStringList{"ad1"} + threads(15, 28) + QStringList{"ad2"} + threads(29, 40));
        QTest::newRow("empty pool") << 30 << 0 << threads(1, 30);
    }
    void adRowPositions()
    {
        QFETCH(int, threadCount);
        QFETCH(int, poolSize);
        QFETCH(QStringList, rows);
        fillPool(poolSize);
        AdList list;
        list.give(threadCount);
        Pane pane(list);
        QCOMPARE(list.adCellSetoff(), 15);
        QTRY_COMPARE(rowNames(list), rows);
        QCOMPARE(list.tableView()->numberOfRowsInSection(0), rows.size());

        // The table shows an ad cell at the top (filled from the pool when it has ads) and
        // thread rows below it.
        TableViewCell *top = list.tableView()->cellForRowAtIndexPath(IndexPath(0, 0));
        auto *ad = qobject_cast<VLAdNCBaseCell *>(top);
        QCOMPARE(ad != nullptr, poolSize > 0);
        if (ad) {
            QCOMPARE(ad->height(), VLAdNCBaseCell::CellHeight());
            QCOMPARE(ad->title()->text(), QStringLiteral("推广 0"));
            QVERIFY(qobject_cast<ItemCell *>(list.tableView()->cellForRowAtIndexPath(IndexPath(0, 1))));
        }
    }

    void distanceFromThePane_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("distance");
        QTest::newRow("short pane") << 400 << 15;
        QTest::newRow("just over") << 560 << 16;
        QTest::newRow("tall pane") << 960 << 27;
    }
    void distanceFromThePane()
    {
        QFETCH(int, height);
        QFETCH(int, distance);
        AdList list;
        list.give(3);
        Pane pane(list, height);
        QCOMPARE(list.adCellSetoff(), distance);
    }

    // A loader's notice reloads only a list that could show ads or whose pool runs; the pool's
    // own notice always reloads.
    void noticesThatReload()
    {
        AdList list;
        Pane pane(list);
        QVERIFY(PendingSteps::settle(&list));
        const int before = list.rebuilds;
        QObject loader;
        NotificationCenter::defaultCenter().postNotification(kPoolNotice, QVariant::fromValue(&loader), {{QStringLiteral("type"), 0}});
        QVERIFY(PendingSteps::settle(&list));
        QCOMPARE(list.rebuilds, before);

        NotificationCenter::defaultCenter().postNotification(kPoolNotice);
        QTRY_VERIFY(list.rebuilds > before);

        // With the pool started a loader's notice reloads too.
        QObject controller;
        AdCenter::defaultCenter()->setRootViewController(&controller);
        AdCenter::defaultCenter()->initMoGoNativeAds();
        const int started = list.rebuilds;
        NotificationCenter::defaultCenter().postNotification(kPoolNotice, QVariant::fromValue(&loader), {{QStringLiteral("type"), 0}});
        QTRY_VERIFY(list.rebuilds > started);
        AdCenter::defaultCenter()->clearMogoNativeAds();
    }

    // The hot list from the sample forum with the mediation's ads, day and night.
    void hotListWithAds()
    {
        UserDefaults::standard().removeObjectForKey(QStringLiteral("_topic_cache_key_hotArticle.jsp_"));
        QObject controller;
        AdCenter *center = AdCenter::defaultCenter();
        center->setMGLicense(QStringLiteral("hotlistkey"));
        center->setRootViewController(&controller);
        center->initMoGoNativeAds();
        center->load();
        HotViewController hot;
        Pane pane(hot, 660);
        QTRY_VERIFY_WITH_TIMEOUT(center->nativeAdReady(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(hot.items() && !hot.items()->isEmpty(), 10000);
        QTRY_VERIFY(qobject_cast<VLAdNCBaseCell *>(hot.tableView()->cellForRowAtIndexPath(IndexPath(0, 0))));
        QTest::qWait(500);
        for (bool night : {false, true}) {
            Settings::defaultSetting()->setNight(night);
            hot.updateBackground();
            hot.reloadData();
            QTest::qWait(300);
            const QImage shot = pane.window.grab().toImage();
            const QString name = night ? QStringLiteral("molan-hot-ads-night") : QStringLiteral("molan-hot-ads-day");
            shot.save(QStringLiteral("/tmp/") + name + QStringLiteral(".png"));
            keep(shot, name);
        }
    }
};

MOLAN_TEST_MAIN(TestThreadListAds)
#include "tst_thread_list_ads.moc"
