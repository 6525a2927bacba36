// How a thread list takes the forum's answers: answers that fail or say nothing keep the rows, a
// pull while page 2 is on its way, a board whose first page holds sticky threads only, the sticky
// toggle, and the board tabs over later answers, all against the sample forum's generated boards.
#include "MolanTest.h"
#include "AppNetwork.h"
#include "ScreenFixture.h"

#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSTopic.h"
#include "screens/browse/CategoryController_iPad.h"
#include "screens/browse/ChannelScrollView.h"
#include "screens/browse/ChannelView.h"
#include "screens/browse/HotViewController.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "screens/shell/NLBaseAlert.h"
#include "platform/NavigationItem.h"
#include "foundation/Common/NavigtionTitleButton.h"
#include "platform/NotificationCenter.h"
#include "SampleForum.h"
#include "screens/browse/StandartHeader.h"
#include "platform/TableView.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"
#include "forum/parsers/morlanTopicParser.h"

#include <QLabel>
#include <QSet>

namespace {

const QString kHotCache = QStringLiteral("_topic_cache_key_hotArticle.jsp_");
const QString kForum = QStringLiteral("bbs.molan.test");
const QString kHotPath = QStringLiteral("/hotArticle.jsp");

// The forum's board parser, reading also what the page marks as sticky threads (the rows of the
// table's "top" part) and the thread-type list: the parts the lists act on that the forum's own
// parser leaves to the rules.
class StickyBoardParser : public morlanTopicParser {
    MOLAN_PARSER_CLASS(StickyBoardParser)
public:
    std::optional<QList<std::shared_ptr<BBSItem>>> getAllItems() override
    {
        auto rows = morlanTopicParser::getAllItems();
        QSet<QString> sticky;
        for (const HTMLNode &link : body().nodesForXPath(QStringLiteral("//tbody[@class='top']//td[1]//a")).value_or(QList<HTMLNode>()))
            sticky.insert(addURLPath(link.getAttributeNamed(QStringLiteral("href"))));
        for (const auto &item : rows.value_or(QList<std::shared_ptr<BBSItem>>()))
            item->setTopItem(sticky.contains(item->urlString()));
        return rows;
    }
    std::optional<QVariantList> getThreadTypes() override
    {
        QVariantList types;
        for (const HTMLNode &link : body().nodesForXPath(QStringLiteral("//div[@class='type-list']//a")).value_or(QList<HTMLNode>()))
            types << QVariantMap{{QStringLiteral("name"), link.allContents().trimmed()},
                                 {QStringLiteral("link"), addURLPath(link.getAttributeNamed(QStringLiteral("href")))}};
        if (types.isEmpty())
            return std::nullopt;
        return types;
    }
};

// A board list with the sticky toggle as its title, reading sticky threads and thread types.
class StickyBoardList : public CategoryController_iPad {
public:
    QString parserClass() override { return QStringLiteral("StickyBoardParser"); }
    bool hasTitleSwitchView() override { return true; }
    void open(const QString &name, const QString &id)
    {
        setTopic(BBSTopic::initWithValueLink(name, QStringLiteral("http://bbs.molan.test/list-%1-1.shtml").arg(id)));
        // The fixture loaded the view before the board was set: start again as the opener would.
        setTopicURL(topic()->link());
        setTitle(name);
        startLoading();
    }
};

// The hot list with a short time-out, so a stalled answer ends within the test.
class ImpatientHotList : public HotViewController {
public:
    double requestTimeout() override { return 2.0; }
};

// The hot list on a busy main thread: a pull shows its loading state at once, but its request
// goes out only when the test lets it.
class SlowPullHotList : public HotViewController {
public:
    bool holdPull = false;
    void refresh() override
    {
        if (!holdPull)
            HotViewController::refresh();
    }
    void letThePullGo()
    {
        holdPull = false;
        HotViewController::refresh();
    }
};

QStringList statusMessages;

QStringList urls(const QList<std::shared_ptr<BBSItem>> &list)
{
    QStringList found;
    for (const auto &item : list)
        found << item->urlString();
    return found;
}

QStringList cachedHotUrls()
{
    QString error;
    return urls(KeyedUnarchiver::unarchiveObjects<BBSItem>(UserDefaults::standard().dataForKey(kHotCache), &error));
}

bool tipSays(const QString &text)
{
    if (!NLBaseAlert::currentTipView())
        return false;
    for (QLabel *label : NLBaseAlert::currentTipView()->findChildren<QLabel *>()) {
        if (label->text() == text)
            return true;
    }
    return false;
}

template<class Screen>
bool waitForRows(Screen &screen)
{
    return QTest::qWaitFor([&] { return screen.items() && !screen.items()->isEmpty() && !screen.isLoading(); }, 10000);
}

} // namespace

class TestThreadListAnswers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestEnvironment::forum();
        NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION"),
                                                        [](const Notification &n) { statusMessages << n.object.toString(); });
    }
    void init()
    {
        statusMessages.clear();
        TestEnvironment::forum().clearFaults();
        TestEnvironment::forum().releaseHeld();
        TestEnvironment::forum().clearLog();
        UserDefaults::standard().removeObjectForKey(kHotCache);
    }
    void badAnswersKeepTheRows_data();
    void badAnswersKeepTheRows();
    void pullWhilePageTwoLoads();
    void pageTwoLandingDuringAPullIsNoRefresh();
    void stickyOnlyFirstPageAndTheToggle();
    void boardTabs_data();
    void boardTabs();
    void longBoardPagesOn();
    void damagedStoreGivesAnEmptyList_data();
    void damagedStoreGivesAnEmptyList();
};

void TestThreadListAnswers::badAnswersKeepTheRows_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("tip");
    QTest::addColumn<bool>("noData");
    QTest::newRow("server error") << int(SampleForum::Fault::ServerError) << true << false;
    QTest::newRow("stalled answer") << int(SampleForum::Fault::Stall) << true << false;
    // An empty page brings no threads: "无更新数据", and the stored first page fills the list again.
    QTest::newRow("empty body") << int(SampleForum::Fault::EmptyBody) << false << true;
}

void TestThreadListAnswers::badAnswersKeepTheRows()
{
    QFETCH(int, fault);
    QFETCH(bool, tip);
    QFETCH(bool, noData);
    SampleForum &forum = TestEnvironment::forum();
    Window tipWindow;   // the tip slides in over the app's window
    tipWindow.resize(400, 300);
    tipWindow.show();
    ScreenFixture<ImpatientHotList> f;
    QVERIFY(waitForRows(f.screen));
    const QStringList rows = urls(*f.screen.items());
    QVERIFY2(rows.size() >= 30 && rows.size() <= 50, qPrintable(QString::number(rows.size())));
    const QStringList cached = cachedHotUrls();
    QCOMPARE(cached, rows);
    statusMessages.clear();
    forum.setFault(kForum, kHotPath, SampleForum::Fault(fault));
    QTest::keyClick(f.table(), Qt::Key_F5);
    QVERIFY(f.screen.isLoading());
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen.isLoading(), 10000);
    QCOMPARE(urls(*f.screen.items()), rows);
    // The pull forgot the paging record, so no more row until a pull succeeds.
    QTRY_COMPARE(f.rowCount(), static_cast<int>(rows.size()));
    QCOMPARE(cachedHotUrls(), cached);
    if (tip)
        QTRY_VERIFY(tipSays(QStringLiteral("刷新失败，请检查网络或下拉再次刷新。")));
    else
        QVERIFY(!tipSays(QStringLiteral("刷新失败，请检查网络或下拉再次刷新。")));
    QCOMPARE(statusMessages.contains(QStringLiteral("无更新数据")), noData);
}

void TestThreadListAnswers::pullWhilePageTwoLoads()
{
    SampleForum &forum = TestEnvironment::forum();
    ScreenFixture<HotViewController> f;
    QVERIFY(waitForRows(f.screen));
    const QStringList firstPage = urls(*f.screen.items());
    forum.setFault(kForum, kHotPath, SampleForum::Fault::Hold, 1);
    f.screen.loadMoreMessage(nullptr);
    QTRY_COMPARE(forum.heldCount(), 1);
    QCOMPARE(forum.requestsTo(kForum, kHotPath).last().rawQuery, QStringLiteral("pn=2"));

    // The pull replaces the page-2 request; its late answer changes nothing.
    QTest::keyClick(f.table(), Qt::Key_F5);
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen.isLoading(), 10000);
    QCOMPARE(forum.requestsTo(kForum, kHotPath).last().rawQuery, QString());
    forum.releaseHeld();
    // The late answer has come and been read.
    QVERIFY(AppNetwork::settle(&f.screen));
    QCOMPARE(urls(*f.screen.items()), firstPage);
    QCOMPARE(cachedHotUrls(), firstPage);
    QCOMPARE(f.screen.loadingPage(), 2);

    // The more row asks for page 2 again and appends it.
    f.screen.loadMoreMessage(nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(f.screen.items()->size() > firstPage.size(), 10000);
    QCOMPARE(forum.requestsTo(kForum, kHotPath).last().rawQuery, QStringLiteral("pn=2"));
    QCOMPARE(urls(f.screen.items()->mid(0, firstPage.size())), firstPage);
}

void TestThreadListAnswers::pageTwoLandingDuringAPullIsNoRefresh()
{
    SampleForum &forum = TestEnvironment::forum();
    ScreenFixture<SlowPullHotList> f;
    QVERIFY(waitForRows(f.screen));
    const QStringList firstPage = urls(*f.screen.items());
    forum.setFault(kForum, kHotPath, SampleForum::Fault::Hold, 1);
    f.screen.loadMoreMessage(nullptr);
    QTRY_COMPARE(forum.heldCount(), 1);

    // The pull is showing, its request not sent yet, when page 2 arrives.
    f.screen.holdPull = true;
    f.screen.startLoading();
    QVERIFY(f.screen.isLoading());
    QCOMPARE(forum.releaseHeld(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(f.screen.items()->size() > firstPage.size(), 10000);
    // Appended as a next page: the list and the stored first page are not page 2.
    QCOMPARE(urls(f.screen.items()->mid(0, firstPage.size())), firstPage);
    QCOMPARE(cachedHotUrls(), firstPage);

    // Then the pull's own answer replaces the list with page 1.
    f.screen.letThePullGo();
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen.isLoading() && urls(*f.screen.items()) == firstPage, 10000);
    QCOMPARE(cachedHotUrls(), firstPage);
}

void TestThreadListAnswers::stickyOnlyFirstPageAndTheToggle()
{
    // The board's last visit left its first page in the store.
    QList<std::shared_ptr<BBSItem>> stored;
    for (int i = 1; i <= 4; ++i) {
        auto item = std::make_shared<BBSItem>();
        item->setTitle(QStringLiteral("上次看到的第%1帖").arg(i));
        item->setAuthor(QStringLiteral("南山"));
        item->setUrlString(QStringLiteral("http://bbs.molan.test/post-city-39000%1-1.shtml").arg(i));
        stored << item;
    }
    const QString cacheKey = QStringLiteral("_topic_cache_key_城市生活_");
    UserDefaults::standard().setObject(KeyedArchiver::archivedData(stored), cacheKey);

    ScreenFixture<StickyBoardList> f;
    f.screen.open(QStringLiteral("城市生活"), QStringLiteral("city"));
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen.isLoading() && f.screen.items() && !f.screen.items()->isEmpty(), 10000);
    QCOMPARE(f.screen.topItems().size(), 3);
    QCOMPARE(urls(*f.screen.items()), urls(stored));
    QVERIFY(statusMessages.contains(QStringLiteral("无更新数据")));
    QVERIFY(f.screen.moreMessage());
    // Sticky threads are hidden until the title says otherwise.
    QCOMPARE(f.table()->numberOfSections(), 1);
    QTRY_COMPARE(f.rowCount(), 5);

    // The sticky toggle: the title button of the bar.
    f.screen.beginAppearanceTransition(true, false);
    auto *title = qobject_cast<NavigtionTitleButton *>(f.screen.navigationItem()->titleView());
    QVERIFY(title);
    QCOMPARE(f.screen.navigationItem()->title(), QStringLiteral("城市生活"));
    QTest::mouseClick(title, Qt::LeftButton);
    QVERIFY(f.screen.showTopItem());
    QTRY_COMPARE(f.table()->numberOfSections(), 2);
    QCOMPARE(f.table()->numberOfRowsInSection(0), 3);
    QCOMPARE(f.table()->numberOfRowsInSection(1), 5);
    auto *sticky = qobject_cast<StandartHeader *>(f.screen.tableViewViewForHeaderInSection(f.table(), 0));
    auto *normal = qobject_cast<StandartHeader *>(f.screen.tableViewViewForHeaderInSection(f.table(), 1));
    QVERIFY(sticky && normal);
    QCOMPARE(sticky->title(), QStringLiteral("置顶主题"));
    QCOMPARE(normal->title(), QStringLiteral("普通主题"));
    delete sticky;
    delete normal;
    QTest::qWait(200);
    QImage shot = f.window.grab().toImage();
    if (const QString dir = qEnvironmentVariable("MOLAN_SHOTS_DIR"); !dir.isEmpty())
        shot.save(dir + QStringLiteral("/board-sticky.png"));

    // The more row appends page 2 below the stored rows; the toggle hides the sticky part again.
    f.screen.loadMoreMessage(nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(f.screen.items()->size() == 4 + 40, 10000);
    QTest::mouseClick(title, Qt::LeftButton);
    QVERIFY(!f.screen.showTopItem());
    QTRY_COMPARE(f.table()->numberOfSections(), 1);

    // While a pull is loading the toggle does nothing.
    f.screen.startLoading();
    f.screen.switchTopTile();
    QVERIFY(!f.screen.showTopItem());
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen.isLoading(), 10000);
    UserDefaults::standard().removeObjectForKey(cacheKey);
}

void TestThreadListAnswers::boardTabs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<bool>("strip");
    QTest::newRow("sub-boards then thread types")
        << "旅游" << "travel" << QStringList{"全部", "国内", "出境", "游记", "攻略", "问答"} << true;
    QTest::newRow("thread types only") << "美食" << "food" << QStringList{"家常菜", "烘焙", "探店"} << true;
    QTest::newRow("one sub-board: no strip") << "数码" << "digital" << QStringList{"全部"} << false;
    QTest::newRow("no tabs") << "跑步俱乐部" << "1001" << QStringList{} << false;
}

void TestThreadListAnswers::boardTabs()
{
    QFETCH(QString, name);
    QFETCH(QString, id);
    QFETCH(QStringList, tabs);
    QFETCH(bool, strip);
    SampleForum &forum = TestEnvironment::forum();
    ScreenFixture<StickyBoardList> f;
    f.screen.open(name, id);
    QVERIFY(waitForRows(f.screen));
    QCOMPARE(f.screen.getSectionArray(), tabs);
    QTRY_COMPARE(f.screen.sectionShow(), strip);
    // A pull and the next page keep the tabs, thread types included.
    QTest::keyClick(f.table(), Qt::Key_F5);
    QVERIFY(f.screen.isLoading());
    QVERIFY(waitForRows(f.screen));
    f.screen.loadMoreMessage(nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(f.screen.items()->size() > 40, 10000);
    QCOMPARE(f.screen.getSectionArray(), tabs);
    if (!strip)
        return;
    QCOMPARE(f.screen.sectionScrollView()->channelView()->items().size(), tabs.size());
    // The last tab asks its own link and keeps the strip.
    forum.clearLog();
    f.screen.didSelecteChannel(f.screen.sectionScrollView()->channelView(), static_cast<int>(tabs.size()) - 1);
    QTRY_VERIFY_WITH_TIMEOUT(!forum.requestsTo(kForum, QStringLiteral("/list-%1-1.shtml").arg(id)).isEmpty(), 10000);
    const auto asked = forum.requestsTo(kForum, QStringLiteral("/list-%1-1.shtml").arg(id)).first();
    QCOMPARE(QStringLiteral("http://bbs.molan.test%1?%2").arg(asked.path, asked.rawQuery),
             f.screen.sectionArray().last().toMap().value(QStringLiteral("link")).toString());
    QVERIFY(waitForRows(f.screen));
    QCOMPARE(f.screen.getSectionArray(), tabs);
    QVERIFY(f.screen.sectionShow());
}

void TestThreadListAnswers::longBoardPagesOn()
{
    // The 300-page board: every page has its 40 rows and a next page, up to the last.
    SampleForum &forum = TestEnvironment::forum();
    ScreenFixture<StickyBoardList> f;
    f.screen.open(QStringLiteral("地铁"), QStringLiteral("metro"));
    QVERIFY(waitForRows(f.screen));
    QCOMPARE(f.screen.items()->size(), 40);
    for (int page = 2; page <= 5; ++page) {
        f.screen.loadMoreMessage(nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(f.screen.items()->size(), 40 * page, 10000);
    }
    QCOMPARE(forum.requestsTo(kForum, QStringLiteral("/list-metro-5.shtml")).size(), 1);
    QVERIFY(f.screen.moreMessage());
    const QStringList all = urls(*f.screen.items());
    QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 200);
}

void TestThreadListAnswers::damagedStoreGivesAnEmptyList_data()
{
    QTest::addColumn<QVariant>("stored");
    QList<std::shared_ptr<BBSItem>> threads;
    for (int i = 0; i < 3; ++i) {
        auto item = std::make_shared<BBSItem>();
        item->setTitle(QStringLiteral("存下的帖子"));
        item->setUrlString(QStringLiteral("http://bbs.molan.test/post-free-40000%1-1.shtml").arg(i));
        threads << item;
    }
    const QByteArray archive = KeyedArchiver::archivedData(threads);
    QTest::newRow("cut in the middle") << QVariant(archive.left(archive.size() / 2));
    QTest::newRow("a text, not an archive") << QVariant(QStringLiteral("hotArticle"));
    QTest::newRow("an archive of boards") << QVariant(KeyedArchiver::archivedData(
        QList<std::shared_ptr<BBSTopic>>{BBSTopic::initWithValueLink(QStringLiteral("杂谈"), QStringLiteral("http://bbs.molan.test/list-free-1.shtml"))}));
}

void TestThreadListAnswers::damagedStoreGivesAnEmptyList()
{
    QFETCH(QVariant, stored);
    UserDefaults::standard().setObject(stored, kHotCache);
    TestEnvironment::forum().setFault(kForum, kHotPath, SampleForum::Fault::Drop);
    ScreenFixture<HotViewController> f;
    QTRY_VERIFY_WITH_TIMEOUT(f.screen.items() && !f.screen.isLoading(), 10000);
    QVERIFY(AppNetwork::settle(&f.screen));
    QVERIFY(f.screen.items()->isEmpty());
    QCOMPARE(f.rowCount(), 0);
}

MOLAN_TEST_MAIN(TestThreadListAnswers)
#include "tst_thread_list_answers.moc"
