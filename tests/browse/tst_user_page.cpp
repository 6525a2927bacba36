// The user page against the sample forum: somebody else's page (thread pane only, from y 120),
// the own page (collection first, reply channels, messages with their alert, tools), the avatar,
// the blacklist button, logging out and removing the account, pages opened without a usable
// author, the line of an empty pane, and the own page right after a login.
#include "MolanTest.h"
#include "AppNetwork.h"
#include "PendingSteps.h"

#include "BrowseTesting.h"

#include "platform/AppPaths.h"
#include "services/BBSLoginCenter.h"
#include "forum/Model/BBSMsgItem.h"
#include "services/BBSUser.h"
#include "screens/browse/ChannelView.h"
#include "platform/DialogTestHook.h"
#include "screens/browse/ItemCell.h"
#include "platform/KeyedUnarchiver.h"
#include "screens/reader/MWPhoto.h"
#include "screens/browse/MsgItemCell.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "PrivateSecretService.h"
#include "SampleForum.h"
#include "SamplePosts.h"
#include "screens/shell/EmptyListNote.h"
#include "services/Settings.h"
#include "platform/TableView.h"
#include "platform/UiClassRegistry.h"
#include "screens/contracts/UserAccountScreen.h"
#include "screens/browse/UserAccountViewController.h"
#include "screens/browse/UserMsgViewController.h"
#include "screens/browse/UserThreadTopicViewController.h"
#include "platform/UserDefaults.h"
#include "screens/browse/UserToolViewController.h"
#include "screens/shell/VLNavigationController.h"
#include "platform/WebImageLoader.h"
#include "platform/Window.h"
#include "forum/Model/morlanBBSAuthor.h"
#include "screens/browse/SettingViewController_iPad.h"
#include "platform/Error.h"
#include "platform/StoredFileWriter.h"

#include <QFile>
#include <QUrlQuery>

using namespace BrowseTesting;

// QTest stores the cells of a data table as QVariant, so this pointer type needs a metatype before
// pageWithoutAKnownAuthor can use it as a column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::shared_ptr<BBSAuthor>)

namespace {

// The own flag ends up in author_login and is what makes the page show its segment bar; no login
// has to have taken place. Id and name may be empty, which pageWithoutAKnownAuthor makes use of.
std::shared_ptr<BBSAuthor> author(const QString &id, const QString &name, bool own)
{
    auto record = std::make_shared<morlanBBSAuthor>();
    record->setAuthor_id(id);
    record->setAuthor_name(name);
    record->setAuthor_login(own);
    return record;
}

// The page pushed over a root screen of the master pane's size, as the settings and the reader
// open it.
struct PageFixture {
    // The window is a plain member and goes with the fixture. The QPointers below own nothing:
    // they turn null when their controller is destroyed, so the waits on them can tell a vanished
    // page from a hidden one.
    Window window;
    QPointer<VLNavigationController> nav;
    QPointer<ViewController> root;
    QPointer<UserAccountViewController> page;

    // Returns once the page is visible, but its lists may still be loading, so a test has to wait
    // for the rows itself.
    explicit PageFixture(const std::shared_ptr<BBSAuthor> &shown)
    {
        root = new ViewController;
        root->setTitle(QStringLiteral("设置"));
        nav = new VLNavigationController(root);
        window.resize(320, 660);
        window.setRootViewController(nav);
        window.show();
        QTRY_VERIFY(root->isVisible());
        // Made by name, as the openers make it.
        ViewController *made = UiClassRegistry::createViewController(QStringLiteral("UserAccountViewController"));
        // The author is handed over through the screen's contract, before the push, so the page
        // already has it when it is first shown.
        auto *screen = dynamic_cast<UserAccountScreen *>(made);
        Q_ASSERT(screen);
        screen->setAuthor(shown);
        page = qobject_cast<UserAccountViewController *>(made);
        nav->pushViewController(made, false);
        QTRY_VERIFY(page && page->isVisible());
    }
    // The three getters ask the page afresh at each call, so a pane made later is still found.
    // They give null for a pane that is absent or of another class, but the page itself must still
    // exist.
    UserThreadTopicViewController *threads() const
    {
        return qobject_cast<UserThreadTopicViewController *>(page->threadViewController());
    }
    UserMsgViewController *messages() const { return qobject_cast<UserMsgViewController *>(page->msgViewController()); }
    UserToolViewController *tools() const { return qobject_cast<UserToolViewController *>(page->toolViewController()); }
};

// Gives -1 for a missing pane or table, so that it can't pass for an empty list: "rows > 0" is
// false in both cases, while "rows == 0" also demands a table.
int rows(TopicViewController *pane)
{
    return pane && pane->tableView() ? pane->tableView()->numberOfRowsInSection(0) : -1;
}

// Looks at the items, not at the table, which may reload later; tests that need cells wait for
// rows() as well. An empty answer never counts as loaded, so tests that expect no rows wait on
// isLoading() instead.
bool loaded(TopicViewController *pane)
{
    return pane && pane->items() && !pane->items()->isEmpty() && !pane->isLoading();
}

// The requests to a host (and path), with their decoded queries.
QList<QUrlQuery> queriesTo(const QString &host, const QString &path)
{
    QList<QUrlQuery> found;
    // Decoding comes before parsing so that keys such as params[itemType] are found however the
    // brackets were sent. An encoded "&" inside a value would split it, so this suits ids and
    // method names, not free text.
    for (const SampleRequest &request : TestEnvironment::forum().requestsTo(host, path))
        found << QUrlQuery(QUrl::fromPercentEncoding(request.rawQuery.toUtf8()));
    return found;
}

// Reads the stored file instead of asking Settings, so a change made only in memory shows up as a
// difference. The marker returned on a timeout matches no expected list and makes the comparison
// fail with a readable reason.
QStringList blacklistFileNames()
{
    // Written off the window's thread: read once the writer is done.
    if (!StoredFileWriter::shared().waitForWrites(60000))
        return {QStringLiteral("<still writing>")};
    // A file that is missing or can't be opened reads as an empty blacklist.
    QFile file(AppPaths::documentsFile(QStringLiteral("filterposters")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return KeyedUnarchiver::unarchiveValue(file.readAll()).toStringList();
}

// The texts posted for the status line, in order.
class TipSpy {
public:
    // Collects from construction on, so where a test creates the spy decides whether tips posted
    // while the page opens are counted.
    QStringList tips;
    TipSpy()
    {
        // The callback holds this object's address, so a spy must stay where it was made; the
        // QObject member already rules out copying it.
        NotificationCenter::defaultCenter().addObserver(&m_owner, QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION"),
                                                        [this](const Notification &n) { tips << n.object.toString(); });
    }

private:
    QObject m_owner;
};

// Sets the state of a logged-in user directly, without asking the forum. The name goes into both
// the current user and the settings, because the page's tools are checked against both. Nothing is
// saved here; a test that needs the stored copies saves them itself.
void logInAs2048()
{
    std::shared_ptr<BBSUser> user = BBSLoginCenter::loginCenter()->currentUser();
    user->updateUser(QStringLiteral("北窗听雪"), QStringLiteral("pass1234"));
    user->setUserid(QStringLiteral("2048"));
    user->setLogined(true);
    Settings::defaultSetting()->setUsername(QStringLiteral("北窗听雪"));
    Settings::defaultSetting()->setPassword(QStringLiteral("pass1234"));
}

} // namespace

// Qt Test runs the slots in the order they are declared, and they share one forum, one settings
// object and one current user. init() resets the log, night mode and the blacklist, but neither
// the login nor the forum's faults, so a test that depends on those has to set them itself.
class TestUserPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void init()
    {
        // Runs before each test and each data row. The exact request counts below hold only
        // because the log starts empty, and the blacklist is emptied in the file too because a row
        // of pageWithoutAKnownAuthor leaves a name in it.
        TestEnvironment::forum().clearLog();
        Settings::defaultSetting()->setNight(false);
        Settings::defaultSetting()->setFilterPosters({});
        Settings::defaultSetting()->saveFilterPosters();
    }
    // Runs after a failed test as well. The answerer set in systemMessagesShowTheirTextInAnAlert
    // refers to a local list, so it must not outlive that test.
    void cleanup() { DialogTestHook::setAnswerer({}); }

    void anotherUsersPage();
    void ownPageOpensOnTheCollection();
    void channelsSwitchTheRequest();
    void systemMessagesShowTheirTextInAnAlert();
    void avatarShows();
    void blacklistButtonTogglesTheName();
    void toolsLeaveThePage_data();
    void toolsLeaveThePage();
    void pageWithoutAKnownAuthor_data();
    void pageWithoutAKnownAuthor();
    void userWithoutThreads();
    void emptyPaneSaysWhy_data();
    void emptyPaneSaysWhy();
    void loginShowsTheOwnRows();
};

void TestUserPage::anotherUsersPage()
{
    PageFixture f(author(QStringLiteral("3090"), QStringLiteral("小满"), false));
    UserAccountViewController *page = f.page;
    QVERIFY(f.nav->isNavigationBarHidden());
    // No segment bar: the thread pane fills the area from y 120 down.
    QVERIFY(!page->segView());
    // The area is worked out from the page's own size: a view of 320 by 660 gives a container 540
    // high.
    QCOMPARE(page->container()->geometry(), QRect(0, 120, page->view()->width(), page->view()->height() - 120));
    QCOMPARE(page->taLabel()->text(), QStringLiteral("  TA的帖子"));
    QCOMPARE(page->titleLable()->text(), QStringLiteral("小满"));
    QCOMPARE(page->filterLabel()->text(), QStringLiteral("加入黑名单"));
    QVERIFY(!page->filterLabel()->isHidden());
    QVERIFY(f.threads());
    QCOMPARE(page->currentViewController(), f.threads());
    QCOMPARE(f.threads()->view()->parentWidget(), page->container());
    QCOMPARE(f.threads()->getSectionArray().first(), QStringLiteral("主版发帖"));
    // One channel fewer than on the own page, which puts the collection in front. The same channel
    // therefore has an index one lower here: the main-board threads are 0 here and 1 there.
    QCOMPARE(f.threads()->getSectionArray().size(), 6);
    QTRY_VERIFY_WITH_TIMEOUT(loaded(f.threads()), 10000);
    QCOMPARE(f.threads()->items()->size(), 2);
    QCOMPARE(f.threads()->items()->first()->title(), QStringLiteral("周末去城郊看雪，有一起的吗"));
    const QList<QUrlQuery> asked = queriesTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/api"));
    // Exactly one request: opening the page must not load its first channel twice.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().queryItemValue(QStringLiteral("method")), QStringLiteral("bbs.ice.getUserArticleList"));
    QCOMPARE(asked.first().queryItemValue(QStringLiteral("params[itemType]")), QStringLiteral("1"));
    QCOMPARE(asked.first().queryItemValue(QStringLiteral("params[userId]")), QStringLiteral("3090"));
    QVERIFY(TestEnvironment::forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/my_collect.jsp")).isEmpty());
    // Somebody else has no messages nor tools.
    QVERIFY(!f.messages() && !f.tools());
    QTRY_VERIFY_WITH_TIMEOUT(page->imageView()->pixmap().width() > 0, 10000);
    // Lets the event loop run a little longer, so that repaints still waiting are done before the
    // picture is taken.
    QTest::qWait(200);
    keep(f.window.grab().toImage(), QStringLiteral("user-page-other"));
    // Leaving brings the bar back.
    page->close();
    QTRY_VERIFY(f.root->isVisible());
    QVERIFY(!f.nav->isNavigationBarHidden());
}

void TestUserPage::ownPageOpensOnTheCollection()
{
    PageFixture f(author(QStringLiteral("2048"), QStringLiteral("北窗听雪"), true));
    UserAccountViewController *page = f.page;
    QVERIFY(page->segView());
    QCOMPARE(page->taLabel()->text(), QStringLiteral("  我的信息"));
    // Nobody blacklists themselves.
    QVERIFY(page->filterLabel()->isHidden());
    QCOMPARE(page->selectIndex(), 0);
    QCOMPARE(f.threads()->getSectionArray().first(), QStringLiteral("我的收藏"));
    QCOMPARE(f.threads()->getSectionArray().size(), 7);
    // The collection has a parser and a forum page of its own; the other channels tested here go
    // through /api with morlanUserCenterTopicParser.
    QCOMPARE(f.threads()->parserClass(), QStringLiteral("morlanUserCollectTopicParser"));
    QTRY_VERIFY_WITH_TIMEOUT(loaded(f.threads()), 10000);
    QCOMPARE(TestEnvironment::forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/my_collect.jsp")).size(), 1);
    // The table shows the rows once it has reloaded, which may come after the items.
    QTRY_VERIFY_WITH_TIMEOUT(rows(f.threads()) > 0, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(page->imageView()->pixmap().width() > 0, 10000);
    QTest::qWait(200);
    keep(f.window.grab().toImage(), QStringLiteral("user-page-own"));
    // The chip's text starts clear of its rounded left corner (radius 8), on the page's edge.
    const QImage chip = page->taLabel()->grab().toImage();
    // The chip's background colour, taken near the top edge in the middle, outside the rows that
    // are searched for text.
    const QRgb fill = chip.pixel(chip.width() / 2, 1);
    // The image's width stands for "nothing found". It keeps the outer loop going, and the upper
    // bound in the final check turns a chip without text into a failure.
    int firstInk = chip.width();
    // Goes column by column from the left and stops at the first pixel whose grey value is more
    // than 60 away from the background. The inner break leaves only the row loop; the outer one
    // ends through its own condition. Four rows at the top and bottom are skipped.
    for (int x = 0; x < chip.width() && firstInk == chip.width(); ++x)
        for (int y = 4; y < chip.height() - 4; ++y)
            if (qAbs(qGray(chip.pixel(x, y)) - qGray(fill)) > 60) {
                firstInk = x;
                break;
            }
    // Text that starts at column 14 passes, at column 9 it fails. The number found is printed on
    // failure.
    QVERIFY2(firstInk >= 12 && firstInk < chip.width(), qPrintable(QString::number(firstInk)));
}

void TestUserPage::channelsSwitchTheRequest()
{
    PageFixture f(author(QStringLiteral("2048"), QStringLiteral("北窗听雪"), true));
    // The first load has to be over before the log is cleared, or its request could land among
    // those counted for the new channel.
    QTRY_VERIFY_WITH_TIMEOUT(loaded(f.threads()), 10000);
    TestEnvironment::forum().clearLog();
    // Channel 4 is the main-board replies.
    QCOMPARE(f.threads()->getSectionArray().at(4), QStringLiteral("主版回帖"));
    f.threads()->didSelecteChannel(nullptr, 4);
    QCOMPARE(f.threads()->selectIndex(), 4);
    QCOMPARE(f.threads()->parserClass(), QStringLiteral("morlanUserCenterTopicParser"));
    // This wait is only meaningful if the switch drops the old rows or marks the pane as loading
    // at once; otherwise the collection's rows would satisfy it. The request count and the first
    // title below would show that.
    QTRY_VERIFY_WITH_TIMEOUT(loaded(f.threads()), 10000);
    const QList<QUrlQuery> asked = queriesTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/api"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().queryItemValue(QStringLiteral("method")), QStringLiteral("bbs.ice.getUserReplyList"));
    // The same itemType as for the main-board threads on the other user's page; the method is what
    // tells replies from threads.
    QCOMPARE(asked.first().queryItemValue(QStringLiteral("params[itemType]")), QStringLiteral("1"));
    QCOMPARE(asked.first().queryItemValue(QStringLiteral("params[userId]")), QStringLiteral("2048"));
    QCOMPARE(f.threads()->items()->first()->title(), QStringLiteral("冬至那天，楼下的饺子馆排起了长队"));
    const qsizetype replies = f.threads()->items()->size();
    // Switching panes keeps each pane's channel and rows.
    f.page->b3()->click();
    // The page's selectIndex counts panes: 0 threads, 1 messages, 2 tools. The thread pane's own
    // selectIndex, checked further down, counts channels.
    QCOMPARE(f.page->selectIndex(), 2);
    QVERIFY(f.tools() && f.page->currentViewController() == f.tools());
    // isVisibleTo asks only about the widgets up to the page, so the result doesn't depend on
    // whether the window itself is showing.
    QVERIFY(!f.threads()->view()->isVisibleTo(f.page->view()));
    f.page->b1()->click();
    QCOMPARE(f.page->currentViewController(), f.threads());
    QCOMPARE(f.threads()->selectIndex(), 4);
    QCOMPARE(f.threads()->items()->size(), replies);
}

void TestUserPage::systemMessagesShowTheirTextInAnAlert()
{
    PageFixture f(author(QStringLiteral("2048"), QStringLiteral("北窗听雪"), true));
    QList<DialogRecord> shown;
    // Every dialog gets the answer 0 and its record is kept, so the alert can be checked without
    // anyone pressing a button. This has to be in place before the row is clicked.
    DialogTestHook::setAnswerer([&](const DialogRecord &record) -> std::optional<int> {
        shown << record;
        return 0;
    });
    f.page->b2()->click();
    QCOMPARE(f.page->selectIndex(), 1);
    UserMsgViewController *messages = f.messages();
    QVERIFY(messages);
    QCOMPARE(messages->getSectionArray(), (QStringList{"系统消息", "用户消息"}));
    QCOMPARE(messages->itemCellClass(), QStringLiteral("MsgItemCell"));
    QTRY_VERIFY_WITH_TIMEOUT(loaded(messages), 10000);
    const QList<QUrlQuery> asked = queriesTo(QStringLiteral("www.molan.test"), QStringLiteral("/api/msg"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().queryItemValue(QStringLiteral("method")), QStringLiteral("messagesys.selectmessage"));
    // The table reloads on the next turn after the answer.
    QTRY_VERIFY(qobject_cast<MsgItemCell *>(messages->tableView()->cellForRowAtIndexPath(IndexPath(0, 0))));
    // Fetched again because the wait above only tests the cell and doesn't keep it.
    auto *row = qobject_cast<MsgItemCell *>(messages->tableView()->cellForRowAtIndexPath(IndexPath(0, 0)));
    const auto message = std::dynamic_pointer_cast<BBSMsgItem>(row->item());
    QVERIFY(message);
    QCOMPARE(row->titleLabel()->text(), message->content());
    QCOMPARE(row->writterLabel()->text(), message->otherAuthor());
    QCOMPARE(row->dateLabel()->text(), message->postDateString());
    // Checks the sample text itself: the comparisons above would also pass if label and message
    // were both empty.
    QVERIFY(message->content().startsWith(QStringLiteral("系统通知第")));
    QTest::qWait(200);
    keep(f.window.grab().toImage(), QStringLiteral("user-page-messages"));
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(100, 30));
    QTRY_COMPARE(shown.size(), 1);
    QCOMPARE(shown.first().message, message->content());
    // The message opens no thread: the page stays on top.
    QCOMPARE(f.nav->topViewController(), f.page.data());
    // The user messages channel asks the other method.
    TestEnvironment::forum().clearLog();
    messages->didSelecteChannel(nullptr, 1);
    QTRY_VERIFY_WITH_TIMEOUT(loaded(messages), 10000);
    // Both message channels use the same host and path and differ in the method, so the log had to
    // be cleared for the count of one to hold.
    const QList<QUrlQuery> users = queriesTo(QStringLiteral("www.molan.test"), QStringLiteral("/api/msg"));
    QCOMPARE(users.size(), 1);
    QCOMPARE(users.first().queryItemValue(QStringLiteral("method")), QStringLiteral("messagenew.selectunreadmessage"));
}

void TestUserPage::avatarShows()
{
    // Fetched afresh, not from the pictures of the tests before.
    WebImageLoader::sharedLoader()->clearMemory();
    WebImageLoader::sharedLoader()->clearDiskCache();
    // The page has to be opened after both caches are emptied. A picture left in either could be
    // shown without a request, and the count of one below would fail.
    PageFixture f(author(QStringLiteral("2048"), QStringLiteral("北窗听雪"), true));
    QVERIFY(f.page->facePhoto());
    QCOMPARE(f.page->facePhoto()->getPhotoURL(), QStringLiteral("http://avatar.molan.test/logo/2048"));
    QTRY_VERIFY_WITH_TIMEOUT(f.page->imageView()->pixmap().width() > 0, 10000);
    QCOMPARE(TestEnvironment::forum().requestsTo(QStringLiteral("avatar.molan.test"), QStringLiteral("/logo/2048")).size(), 1);
    // The served face: blue square, light face in the middle.
    const QImage face = f.page->imageView()->pixmap().toImage();
    // A pixel near the corner, away from the light face, proves that the served picture is shown
    // and not merely some pixmap.
    QCOMPARE(face.pixelColor(2, 2), QColor(0x2b, 0x7a, 0xc4));
}

void TestUserPage::blacklistButtonTogglesTheName()
{
    PageFixture f(author(QStringLiteral("3090"), QStringLiteral("小满"), false));
    // Created after the page, so only the tips of the two clicks are counted.
    TipSpy spy;
    QCOMPARE(f.page->filterLabel()->text(), QStringLiteral("加入黑名单"));
    f.page->filterLabel()->click();
    // Each click has to show in three places: the list in memory, the stored file and the button's
    // text. The entry is the name, not the id.
    QVERIFY(Settings::defaultSetting()->isFilterPoster(QStringLiteral("小满")));
    QCOMPARE(blacklistFileNames(), QStringList{"小满"});
    QCOMPARE(f.page->filterLabel()->text(), QStringLiteral("取消黑名单"));
    f.page->filterLabel()->click();
    QVERIFY(!Settings::defaultSetting()->isFilterPoster(QStringLiteral("小满")));
    QCOMPARE(blacklistFileNames(), QStringList{});
    QCOMPARE(f.page->filterLabel()->text(), QStringLiteral("加入黑名单"));
    QCOMPARE(spy.tips, (QStringList{"成功加入黑名单,将过滤此人相关言论！", "已经从黑名单中删除！"}));
}

void TestUserPage::toolsLeaveThePage_data()
{
    QTest::addColumn<bool>("remove");
    QTest::newRow("logout") << false;
    QTest::newRow("remove") << true;
}

void TestUserPage::toolsLeaveThePage()
{
    QFETCH(bool, remove);
    logInAs2048();
    PageFixture f(author(QStringLiteral("2048"), QStringLiteral("北窗听雪"), true));
    QTRY_VERIFY_WITH_TIMEOUT(loaded(f.threads()), 10000);
    f.page->b3()->click();
    UserToolViewController *tools = f.tools();
    QVERIFY(tools && tools->isVisible());
    QVERIFY(tools->btnLogin()->isVisible() && tools->btnDel()->isVisible());
    QTest::qWait(100);
    keep(f.window.grab().toImage(), QStringLiteral("user-page-tools"));
    // Saved as after a login: the password is in the desktop's secret store.
    Settings::defaultSetting()->saveSetting();
    BBSLoginCenter::loginCenter()->saveCurrentUser();
    QString kept;
    bool found = false;
    // Asked once, so that the checks before and after the click are either both made or both
    // skipped when no secret service is active.
    const bool service = PrivateSecretService::active();
    if (service) {
        // The return value tells whether the lookup worked, and found whether there was an entry.
        // Seeing the password here first gives meaning to its absence after a removal.
        QVERIFY(PrivateSecretService::storedPassword(QStringLiteral("北窗听雪"), &kept, &found));
        QVERIFY(found);
    }
    (remove ? tools->btnDel() : tools->btnLogin())->click();
    // The page leaves by itself after either button; the test doesn't close it.
    QTRY_COMPARE(f.nav->topViewController(), f.root.data());
    QTRY_VERIFY(f.root->isVisible());
    QVERIFY(!f.nav->isNavigationBarHidden());
    std::shared_ptr<BBSUser> user = BBSLoginCenter::loginCenter()->currentUser();
    QVERIFY(!user->logined());
    QVERIFY(!Settings::defaultSetting()->isLogined());
    // Both ways end the login. Removing also has to clear the name and password, while logging out
    // keeps the name in the settings.
    if (remove) {
        QVERIFY(user->name().isEmpty());
        QVERIFY(Settings::defaultSetting()->username().isEmpty());
        QVERIFY(Settings::defaultSetting()->password().isEmpty());
        // Builds a second settings object from what is stored, so that a removal made only in
        // memory would be noticed.
        const std::shared_ptr<Settings> saved = Settings::fromDefaults(UserDefaults::standard());
        QVERIFY(saved && saved->username().isEmpty());
        // The removed account leaves nothing behind: no password in the secret store, no name
        // in the saved user.
        if (service) {
            QVERIFY(PrivateSecretService::storedPassword(QStringLiteral("北窗听雪"), &kept, &found));
            QVERIFY(!found);
        }
        // Three outcomes are accepted: nothing stored, data that gives no user, or a stored user
        // without a name.
        const QByteArray savedUser = UserDefaults::standard().dataForKey(BBSUserLogin::archiveKey());
        const auto back = savedUser.isEmpty() ? nullptr : KeyedUnarchiver::unarchiveObject<BBSUser>(savedUser);
        QVERIFY(!back || back->name().isEmpty());
    } else {
        QCOMPARE(Settings::defaultSetting()->username(), QStringLiteral("北窗听雪"));
        if (service) {
            QVERIFY(PrivateSecretService::storedPassword(QStringLiteral("北窗听雪"), &kept, &found));
            QVERIFY(found);  // logging out keeps the account
        }
    }
}

void TestUserPage::pageWithoutAKnownAuthor_data()
{
    QTest::addColumn<std::shared_ptr<BBSAuthor>>("shown");
    // A null pointer, as opposed to the next rows, where a record exists but its fields are empty.
    QTest::newRow("no author") << std::shared_ptr<BBSAuthor>();
    QTest::newRow("nothing known") << author(QString(), QString(), false);
    QTest::newRow("own, nothing known") << author(QString(), QString(), true);
    QTest::newRow("a name without id") << author(QString(), QStringLiteral("小满"), false);
    // An object of the base class, for which a cast to morlanBBSAuthor gives null.
    QTest::newRow("plain author record") << std::make_shared<BBSAuthor>();
}

// Without an id there is nothing to ask the forum for, so the panes have no channels and the page
// has no picture. The name is independent of that: it is enough for the blacklist.
void TestUserPage::pageWithoutAKnownAuthor()
{
    QFETCH(std::shared_ptr<BBSAuthor>, shown);
    // Created before the page, so a tip posted while it opens would count as well.
    TipSpy spy;
    PageFixture f(shown);
    QVERIFY(f.threads());
    QVERIFY(f.threads()->getSectionArray().isEmpty());
    QVERIFY(!f.page->facePhoto());
    // Only an own page has the other panes, so this part is skipped for rows without the bar.
    if (f.page->segView()) {
        f.page->b2()->click();
        QVERIFY(f.messages() && f.messages()->getSectionArray().isEmpty());
        f.page->b3()->click();
        f.page->b1()->click();
    }
    // True only for the row "a name without id"; there the click has to blacklist the name, while
    // in the others it must change nothing and post no tip.
    const bool named = shown && !shown->author_name().isEmpty();
    f.page->filterLabel()->click();
    QCOMPARE(Settings::defaultSetting()->isFilterPoster(QStringLiteral("小满")), named);
    if (!named)
        QVERIFY(spy.tips.isEmpty());
    // Every step the clicks put off has run and no request is out: whatever was asked for is in
    // the forum's log.
    QVERIFY(AppNetwork::settle(f.nav));
    QVERIFY(!f.threads()->isLoading());
    QCOMPARE(rows(f.threads()), 0);
    // The whole log is counted, whatever the host, so a request for a picture would fail this too.
    QCOMPARE(TestEnvironment::forum().requestLog().size(), 0);
    f.page->close();
    QTRY_VERIFY(f.root->isVisible());
}

void TestUserPage::userWithoutThreads()
{
    PageFixture f(author(QStringLiteral("7777"), QStringLiteral("路人甲"), false));
    // Waits for the request first: before it is sent, a pane that isn't loading looks the same as
    // one that has finished.
    QTRY_VERIFY_WITH_TIMEOUT(!TestEnvironment::forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/api")).isEmpty(), 10000);
    // Here the items must exist and may be empty, which loaded() would not accept.
    QTRY_VERIFY_WITH_TIMEOUT(f.threads()->items() && !f.threads()->isLoading(), 10000);
    QVERIFY(PendingSteps::settle(f.nav));
    QVERIFY(f.threads()->items()->isEmpty());
    // Its avatar is missing: the picture frame stays empty.
    QTRY_VERIFY_WITH_TIMEOUT(!TestEnvironment::forum().requestsTo(QStringLiteral("avatar.molan.test"), QStringLiteral("/logo/7777")).isEmpty(), 10000);
    // Its answer has come and all it set off has run.
    QVERIFY(AppNetwork::settle(f.nav));
    QVERIFY(f.page->imageView()->pixmap().isNull());
}

void TestUserPage::emptyPaneSaysWhy_data()
{
    // An empty note means that rows are expected; otherwise it is the exact line the pane has to
    // show.
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("note");
    QTest::newRow("no threads") << QStringLiteral("7777") << false << QStringLiteral("还没有帖子");
    QTest::newRow("failed load") << QStringLiteral("3090") << true << QStringLiteral("没有载入，请下拉再试");
    QTest::newRow("threads") << QStringLiteral("3090") << false << QString();
}

void TestUserPage::emptyPaneSaysWhy()
{
    QFETCH(QString, id);
    QFETCH(bool, fails);
    QFETCH(QString, note);
    // Clears faults left by an earlier row or test, since init() doesn't.
    TestEnvironment::forum().clearFaults();
    if (fails)
        TestEnvironment::forum().setFault(QStringLiteral("bbs.molan.test"), QStringLiteral("/api"),
                                          SampleForum::Fault::ServerError, 1);
    PageFixture f(author(id, QStringLiteral("路人甲"), false));
    QTRY_VERIFY_WITH_TIMEOUT(!TestEnvironment::forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/api")).isEmpty(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!f.threads()->isLoading() && !f.threads()->isDownloading(), 10000);
    // Both sides are conditions: for "no threads" 0 rows give false and the note's text gives
    // false, for "threads" both are true. So either rows or a note are expected, not both.
    QTRY_COMPARE_WITH_TIMEOUT(rows(f.threads()) > 0, note.isEmpty(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(EmptyListNote::shown(f.threads()->tableView()), note, 5000);
    // The row's name becomes part of the picture's name, for instance
    // "user-page-empty-failed-load".
    keep(f.window.grab().toImage(), QStringLiteral("user-page-empty-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
}

// The own page as the settings open it right after a login in this run (no relaunch between):
// the author record carries the id the login got, so both lists ask for and show their rows; the
// same after logging out with the page's "退出登录" and logging in again.
void TestUserPage::loginShowsTheOwnRows()
{
    std::shared_ptr<BBSUser> user = BBSLoginCenter::loginCenter()->currentUser();
    // Earlier tests may have left the shared user logged in with an id set by hand. Starting
    // without one proves that the id seen later came from the login.
    user->logout();
    QTRY_VERIFY(!user->logined());
    QVERIFY(user->userid().isEmpty());
    // A thread the account started earlier in this run, under its own id (nobody else's).
    SamplePosts::shared().addThread(QStringLiteral("free"), QStringLiteral("我的第一帖"),
                                    {QStringLiteral("plain"), QStringLiteral("9527"), QStringLiteral("2026-12-14 09:00:00"),
                                     QStringLiteral("大家好")});
    // The same settings screen serves both rounds, so its current author has to follow each login
    // and logout and can't be one remembered from the first round.
    SettingViewController_iPad settings;
    for (const QString round : {QStringLiteral("first login"), QStringLiteral("logged out and in again")}) {
        TestEnvironment::forum().clearLog();
        Error error;
        // This only starts the login: the id and the logged-in state arrive later, hence the wait
        // on the next line.
        QVERIFY2(user->startLoginUser(QStringLiteral("plain"), QStringLiteral("pass1234"), &error, nullptr), qPrintable(round));
        QTRY_VERIFY_WITH_TIMEOUT(user->logined() && !user->isLogining(), 30000);
        const std::shared_ptr<BBSAuthor> own = settings.getCurrentAuthor();
        QVERIFY(own && own->author_login());
        QCOMPARE(own->author_id(), QStringLiteral("9527"));

        // Made anew in each round, so the second page can't profit from rows loaded in the first.
        PageFixture f(own);
        QCOMPARE(f.threads()->getSectionArray().first(), QStringLiteral("我的收藏"));
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f.threads()), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(rows(f.threads()) > 0, 5000);
        QCOMPARE(f.page->facePhoto()->getPhotoURL(), QStringLiteral("http://avatar.molan.test/logo/9527"));
        if (round == QLatin1String("first login")) {
            QTRY_VERIFY_WITH_TIMEOUT(f.page->imageView()->pixmap().width() > 0, 10000);
            keep(f.window.grab().toImage(), QStringLiteral("user-page-after-first-login"));
        }
        // The main-board threads of the account: the id is in the request.
        f.threads()->didSelecteChannel(nullptr, 1);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f.threads()) && rows(f.threads()) > 0, 10000);
        const QList<QUrlQuery> asked = queriesTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/api"));
        QVERIFY(!asked.isEmpty());
        // The last entry is used because this page may already have sent other requests to the
        // same path.
        QCOMPARE(asked.last().queryItemValue(QStringLiteral("params[userId]")), QStringLiteral("9527"));
        ItemCell *firstRow = nullptr;
        // The cell is assigned inside the wait, so the one that ends it is the one checked. The
        // extra parentheses mark the assignment as intended.
        QTRY_VERIFY((firstRow = qobject_cast<ItemCell *>(f.threads()->tableView()->cellForRowAtIndexPath(IndexPath(0, 0)))));
        QCOMPARE(firstRow->titleLabel()->text(), QStringLiteral("我的第一帖"));
        f.page->b2()->click();
        QVERIFY(f.messages());
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f.messages()), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(rows(f.messages()) > 0, 5000);

        // "退出登录" on the tools pane.
        f.page->b3()->click();
        QVERIFY(f.tools());
        f.tools()->btnLogin()->click();
        QTRY_COMPARE(f.nav->topViewController(), f.root.data());
        QVERIFY(!user->logined());
        // With nobody logged in the settings screen offers no author. The next round starts from
        // this state.
        QVERIFY(!settings.getCurrentAuthor());
    }
}

// This variant of the main macro goes with the secret store that toolsLeaveThePage looks into. The
// moc file has to be included below because the Q_OBJECT class is defined in a source file.
MOLAN_TEST_MAIN_WITH_SECRET_SERVICE(TestUserPage)
#include "tst_user_page.moc"
