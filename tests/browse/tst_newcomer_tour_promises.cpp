// A newcomer takes the app at its word, one click or key per step, at 1440x900 and 820x560, by day
// and at night: a reply sent through the forum's web form (回复成功！) is seen at once on the
// thread's last page, where it went; a click on one's own name in the thread opens one's own page
// ("我的信息", no blacklist button for oneself, the back arrow readable on the header). A reply
// sent through the app's own composer in 摄影 (发帖成功！！) is seen there as well; and a thread
// opened while the last page after a reply still loads opens at its own first page, not its last.
// A picture of each step goes to MOLAN_SHOTS_DIR when set.
#include "MolanTest.h"

#include "NewcomerTour.h"
#include "TourReading.h"

#include "InkContrast.h"
#include "platform/DialogTestHook.h"
#include "platform/NavigationController.h"
#include "platform/UserDefaults.h"
#include "screens/account/ReplyTextCell.h"
#include "screens/account/mlReplyTextViewController_ipad.h"
#include "screens/browse/CategoryController_iPad.h"
#include "screens/browse/UserAccountViewController.h"
#include "screens/reader/VLWebScrollView.h"
#include "StatusMessages.h"

#include <QPlainTextEdit>

using namespace NewcomerTour;
using namespace TourReading;
using namespace TourTesting;

namespace {

const QString ReplyDraftKey = QStringLiteral("_global_ReplyWebViewController_initContent_post_cache_");

// The user page the reader opened (pushed beside it, or presented over it), once it has settled.
UserAccountViewController *shownUserPage(DetailViewController *reader)
{
    UserAccountViewController *page = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        NavigationController *navigation = reader->navigationController();
        page = navigation ? qobject_cast<UserAccountViewController *>(navigation->topViewController()) : nullptr;
        if (!page)
            page = qobject_cast<UserAccountViewController *>(reader->presentedViewController());
        if (auto *sheet = qobject_cast<NavigationController *>(reader->presentedViewController()); !page && sheet)
            page = qobject_cast<UserAccountViewController *>(sheet->topViewController());
        return page && page->isVisible() && page->closeButton() && settledUnderMouse(page->closeButton());
    }, 20000);
    return shown ? page : nullptr;
}

// The native reply composer the reader presents, once its text row has the keys.
mlReplyTextViewController_ipad *shownReplyComposer(App &app)
{
    DetailViewController *reader = app.reader();
    mlReplyTextViewController_ipad *composer = nullptr;
    const bool ready = QTest::qWaitFor([&] {
        composer = qobject_cast<mlReplyTextViewController_ipad *>(reader->presentedViewController());
        auto *text = composer ? qobject_cast<ReplyTextCell *>(composer->replayTextCellFromTableView()) : nullptr;
        return composer && composer->isVisible() && !composer->isBeingPresented() && text && text->mTextView()->hasFocus();
    }, 20000);
    if (!ready)
        app.shot(QStringLiteral("no-reply-composer"));
    return ready ? composer : nullptr;
}

// A reply typed into the composer opened from the bar's menu (••• then 回复) and sent with its
// send button; answers once the composer has gone.
bool nativeReplySent(App &app, const QString &typed)
{
    if (!clickedReplyInMenu(app.reader()))
        return false;
    mlReplyTextViewController_ipad *composer = shownReplyComposer(app);
    if (!composer)
        return false;
    UserInput::type(typed);
    if (!QTest::qWaitFor([&] { return composer->postMessage().contains(typed); }))
        return false;
    app.shot(QStringLiteral("native-reply-typed"));
    if (!clickedOnceSettled(composer->btnSend()))
        return false;
    return QTest::qWaitFor([&] { return !app.reader()->presentedViewController(); }, 30000);
}

// The rows of one window size, by day and at night; MOLAN_TOUR_THEME ("day" or "night") keeps
// one theme and MOLAN_TOUR_PROMISE ("web" or "native") one of the reply paths: CTest runs this
// tour once a size, theme and path, so that each run stays far inside the runner's limit on a busy
// machine.
void addRowsAt(QSize size, const char *path)
{
    if (!tourRunsAt(size))
        QSKIP("the paths at another window size run apart");
    const QByteArray onlyPath = qgetenv("MOLAN_TOUR_PROMISE");
    if (!onlyPath.isEmpty() && onlyPath != path)
        QSKIP("the other reply path runs apart");
    const QByteArray onlyTheme = qgetenv("MOLAN_TOUR_THEME");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("night");
    for (const bool night : {false, true}) {
        if (onlyTheme.isEmpty() || onlyTheme == (night ? "night" : "day"))
            QTest::addRow("%dx%d %s", size.width(), size.height(), night ? "night" : "day") << size << night;
    }
}

} // namespace

class TestNewcomerTourPromises : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void init()
    {
        startAsNewcomer();
        UserDefaults::standard().removeObjectForKey(ReplyDraftKey);
    }
    void cleanup()
    {
        DialogTestHook::setAnswerer({});
        TestEnvironment::forum().clearFaults();
        TestEnvironment::forum().releaseHeld();
    }
    // Each path runs as one function a window size, day and night, to stay short on a busy
    // machine.
    void sentReplyShowsOnTheLastPage_data() { addRowsAt(QSize(1440, 900), "web"); }
    void sentReplyShowsOnTheLastPage() { replySentThenOwnName(); }
    void sentReplyShowsOnTheLastPageInASmallWindow_data() { addRowsAt(QSize(820, 560), "web"); }
    void sentReplyShowsOnTheLastPageInASmallWindow() { replySentThenOwnName(); }
    void nativeReplyShowsOnTheLastPage_data() { addRowsAt(QSize(1440, 900), "native"); }
    void nativeReplyShowsOnTheLastPage() { nativeReplyThenAnotherThread(); }
    void nativeReplyShowsOnTheLastPageInASmallWindow_data() { addRowsAt(QSize(820, 560), "native"); }
    void nativeReplyShowsOnTheLastPageInASmallWindow() { nativeReplyThenAnotherThread(); }

private:
    void replySentThenOwnName();
    void nativeReplyThenAnotherThread();
};

// A thread of several pages read from its first page; a reply typed and sent through the web form:
// the form goes, 回复成功！ shows, and the reader is on the thread's last page with the reply at its
// end, also when the reply opened a page of its own. The own name on it opens the own page.
void TestNewcomerTourPromises::replySentThenOwnName()
{
    if (!BBSLoginCenter::loginCenter()->currentUser()->logined())
        QVERIFY(logIn());
    App app(QStringLiteral("reply-sent"));
    DetailViewController *reader = app.reader();
    QVERIFY(listsAtRowSize(app));
    CategoryController_iPad *board = openTravelBoard(app);
    QVERIFY(board);
    const SampleListedThread thread = openListedThread(app, board, [](const SampleListedThread &listed) { return listed.pages() >= 2; });
    QVERIFY(thread.id != 0);
    QVERIFY(settledOnPage(reader, 1));
    app.shot(QStringLiteral("first-page"));

    ReplyWebViewController *form = openReplyFromMenu(app);
    QVERIFY(form);
    TOUR_CLICK(form->webView(), inView(form->webView(), elementBox(form->webView(), QStringLiteral("textarea")).center()));
    const QString typed = QStringLiteral("看完了，写得真好 %1").arg(QString::fromUtf8(QTest::currentDataTag()));
    UserInput::type(typed);
    QTRY_VERIFY_WITH_TIMEOUT(form->webView()->stringByEvaluatingJavaScript(QStringLiteral("document.querySelector('textarea').value")).contains(typed), 30000);
    app.shot(QStringLiteral("reply-typed"));

    // 发表: the form goes, the reply is told sent, and its page shows: the thread's last page.
    TOUR_CLICK(form->webView(), inView(form->webView(), elementBox(form->webView(), QStringLiteral("#submitButton")).center()));
    QTRY_VERIFY_WITH_TIMEOUT(!reader->presentedViewController(), 20000);
    const SampleListedThread answered = SampleListedThread::find(thread.board, thread.id);
    QVERIFY(settledOnPage(reader, answered.pages()));
    QCOMPARE(reader->nextLinks()->totalPage(), qint64(answered.pages()));
    QTRY_VERIFY_WITH_TIMEOUT(pageText(reader->webView()).contains(typed), 10000);
    // The page shows its end, where the reply is, not its top.
    QTRY_VERIFY_WITH_TIMEOUT(textInSight(reader->webView(), typed), 10000);
    app.shot(QStringLiteral("last-page-with-the-reply"));

    // One's own name on it: one's own page, no blacklist button for oneself. A person clicks it
    // once the page stands still: while the page scrolls, its fast-scroll strip lies over the
    // names' side of the page.
    const QString ownLink = QStringLiteral("a.author[href^=\"http://author:%1\"]").arg(BBSLoginCenter::loginCenter()->currentUser()->knownUserid());
    QVERIFY2(!elementBox(reader->webView(), ownLink).isEmpty(), qPrintable(ownLink));
    QTRY_VERIFY_WITH_TIMEOUT(!reader->webView()->webscrollView() || !reader->webView()->webscrollView()->isVisible(), 10000);
    const QRect name = elementBox(reader->webView(), ownLink);
    TOUR_CLICK(reader->webView(), inView(reader->webView(), name.center()));
    UserAccountViewController *page = shownUserPage(reader);
    QVERIFY(page);
    QCOMPARE(page->titleLable()->text(), QStringLiteral("plain"));
    QCOMPARE(page->taLabel()->text().trimmed(), QStringLiteral("我的信息"));
    QVERIFY(!shownText(page->view(), QStringLiteral("加入黑名单")));
    QVERIFY(page->b1() && page->b1()->isVisible());
    // Its back arrow reads on the header, by day and at night.
    const QImage window = app.window()->grab().toImage();
    const QRect arrow(page->closeButton()->mapTo(app.window(), QPoint(0, 0)), page->closeButton()->size());
    const InkContrast measured = InkContrast::measure(window, arrow);
    QVERIFY2(measured.ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2, %3:1").arg(measured.ink.name(), measured.background.name()).arg(measured.ratio)));
    app.shot(QStringLiteral("own-page"));

    // Back: the thread's last page again.
    TOUR_CLICK(page->closeButton());
    QTRY_VERIFY_WITH_TIMEOUT(readerShowsPage(reader) && reader->webView()->isVisible() && !shownUserPage(reader), 20000);
    app.shot(QStringLiteral("back-on-the-last-page"));
}

// A thread of 摄影, whose posting goes through the app's own composers, read from its first page; a
// reply typed in the composer (••• then 回复) and sent: the composer goes, 发帖成功！！ shows, and
// the reader is on the thread's last page with the reply at its end, as after a web reply. Then a
// second reply, whose last page the forum keeps back, and another thread of the board opened from
// the lists while that page loads: it opens at its own first page, and its last is never asked for.
void TestNewcomerTourPromises::nativeReplyThenAnotherThread()
{
    if (!BBSLoginCenter::loginCenter()->currentUser()->logined())
        QVERIFY(logIn());
    App app(QStringLiteral("native-reply"));
    DetailViewController *reader = app.reader();
    QVERIFY(listsAtRowSize(app));
    CategoryController_iPad *board = openBoard(app, QStringLiteral("摄影"));
    QVERIFY(board);
    const SampleListedThread thread = openListedThread(app, board, [](const SampleListedThread &listed) { return listed.pages() >= 2; });
    QVERIFY(thread.id != 0);
    QVERIFY(settledOnPage(reader, 1));
    app.shot(QStringLiteral("first-page"));

    StatusMessages told;
    const QString typed = QStringLiteral("拍得真好 %1").arg(QString::fromUtf8(QTest::currentDataTag()));
    QVERIFY(nativeReplySent(app, typed));
    QTRY_VERIFY2(told.messages.contains(QStringLiteral("发帖成功！！")), qPrintable(told.messages.join(QLatin1Char('|'))));
    const SampleListedThread answered = SampleListedThread::find(thread.board, thread.id);
    QVERIFY(settledOnPage(reader, answered.pages()));
    QCOMPARE(reader->nextLinks()->totalPage(), qint64(answered.pages()));
    QTRY_VERIFY_WITH_TIMEOUT(pageText(reader->webView()).contains(typed), 10000);
    // The page shows its end, where the reply is, not its top.
    QTRY_VERIFY_WITH_TIMEOUT(textInSight(reader->webView(), typed), 10000);
    app.shot(QStringLiteral("last-page-with-the-native-reply"));

    // Another reply; the forum keeps the last page back while the lists open another thread.
    SampleForum &forum = TestEnvironment::forum();
    const QString lastPage = QStringLiteral("/post-%1-%2-%3.shtml").arg(thread.board).arg(thread.id).arg(answered.pages());
    forum.clearLog();
    forum.setFault(QStringLiteral("bbs.molan.test"), lastPage, SampleForum::Fault::Hold, 1);
    QVERIFY(nativeReplySent(app, QStringLiteral("再补一张 %1").arg(QString::fromUtf8(QTest::currentDataTag()))));
    QTRY_VERIFY_WITH_TIMEOUT(forum.heldCount() == 1 && reader->isDownloading(), 20000);
    app.shot(QStringLiteral("last-page-loading"));
    if (!app.listsShown())
        TOUR_CLICK(app.listButton());
    QTRY_VERIFY_WITH_TIMEOUT(app.listsShown() && navigationSettled(app.lists()) && app.lists()->topViewController() == board, 20000);
    const SampleListedThread other = openListedThread(
        app, board, [&thread](const SampleListedThread &listed) { return listed.id != thread.id && listed.pages() >= 2; });
    QVERIFY(other.id != 0);
    QVERIFY(settledOnPage(reader, 1));
    QCOMPARE(reader->mBBSItem()->urlString(), QStringLiteral("http://bbs.molan.test") + other.path());
    // Its own first page, and nothing after it was asked for: not its last page, nor the other
    // thread's.
    QStringList asked;
    for (const SampleRequest &request : forum.requestsTo(QStringLiteral("bbs.molan.test"))) {
        if (request.path.startsWith(QStringLiteral("/post-")))
            asked << request.path;
    }
    QCOMPARE(asked, (QStringList{lastPage, other.path()}));
    app.shot(QStringLiteral("other-thread-at-its-first-page"));
}

MOLAN_TEST_MAIN(TestNewcomerTourPromises)
#include "tst_newcomer_tour_promises.moc"
