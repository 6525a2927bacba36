// The report screen opened by the forum's reader against the sample forum: what it opens with,
// the confirmation, the report on the wire and the server's answers, the login step offline, a
// post without a poster name, staying after back (the report may still be sent), and offscreen
// pictures; and the screen handed only a report protocol, as the reader's contract hands it.
#include "app/AppDelegate.h"
#include "forum/Model/BBSItem.h"
#include "services/BBSLoginCenter.h"
#include "screens/shell/BaseModalViewController.h"
#include "forum/Model/BBSPost.h"
#include "services/BBSUser.h"
#include "services/BBSUserRunThreads.h"
#include "platform/CookieStore.h"
#include "screens/reader/DetailViewController.h"
#include "platform/DialogTestHook.h"
#include "platform/HttpRequest.h"
#include "screens/contracts/ReportScreen.h"
#include "screens/contracts/ReportThreadProtocol.h"
#include "app/LifeCycleServices.h"
#include "MolanTest.h"
#include "AppNetwork.h"
#include "PendingSteps.h"
#include "PageClicks.h"
#include "PostingTesting.h"
#include "platform/ProgressHud.h"
#include "ReaderTestDriver.h"
#include "ThreadReaderUnderTest.h"
#include "screens/reader/VLWebView.h"
#include "platform/PropertyList.h"
#include "screens/account/ReplyTextCell.h"
#include "screens/account/ReportThreadViewController.h"
#include "screens/account/ReportTitleCell.h"
#include "SampleForum.h"
#include "services/Settings.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

using namespace PostingTesting;

namespace {

SampleForum &forum() { return TestEnvironment::forum(); }

// Key of the saved draft, used to clear it before a case and to look for it afterwards. Several
// checks want the key to be absent and would pass with a wrong spelling; the failed report in
// reportsAfterTheQuestion(), which wants the reason stored under it, is what ties it to the
// screen.
const QString kDraftKey = QStringLiteral("_global_ReportThreadViewController_initContent_post_cache_");
// The screen's own steps fall due within this; the reader below rests its bar for seconds, again
// and again while a screen is presented over it.
constexpr int ReaderStepsMs = 2000;

// The values set here come back as literals in the multipart checks of reportsAfterTheQuestion():
// 77 as authorId, the date as authorTime, 3 as floor. Change both places together. An empty name
// makes the post without a poster name.
std::shared_ptr<BBSPost> reportedPost(const QString &name = QStringLiteral("行者"))
{
    auto post = std::make_shared<BBSPost>();
    post->setRpUserID(QStringLiteral("77"));
    post->setRpUserName(name);
    post->setRpDateString(QStringLiteral("2026-12-01 10:00:00"));
    post->setMFloor(QStringLiteral("3"));
    return post;
}

// The forum's reader in a window on a thread page, logged in, with the report screen open on it.
struct Reporter {
    // Declared before the other members and so destroyed after them; the QPointers below only
    // watch their objects and do not own them.
    Window window;
    QPointer<DetailViewController> reader;
    std::shared_ptr<BBSItem> item;
    // Null until open() has presented the report screen, and null again once that screen is
    // deleted, which settled() counts as finished.
    QPointer<ReportThreadViewController> screen;

    explicit Reporter(QSize size = QSize(768, 1024))
    {
        reader = new DetailViewController;
        window.resize(size);
        window.setRootViewController(reader);
        window.show();
        item = std::make_shared<BBSItem>();
        // The checks on the sent report are read off this address: post-travel-4512378-1 gives
        // item "travel", artId "4512378" and page "1".
        item->setUrlString(QStringLiteral("http://bbs.molan.test/post-travel-4512378-1.shtml"));
        item->setTitle(QStringLiteral("湖边茶室"));
        reader->setMBBSItem(item);
        reader->reSetLoadPage();
        // Parsing starts from the event loop, so nothing loads until open() waits. The reader as
        // context object drops the call if it is deleted first.
        QTimer::singleShot(0, reader, [r = reader] {
            if (r)
                r->startParseBBS();
        });
    }
    // The case logs in beforehand; nothing here does. Waits up to 30 seconds for both the parser
    // and the rendered page, then reads the presented controller straight after asking for the
    // report, without another wait. False means that the page never rendered or that something
    // other than a report screen, or nothing, was presented.
    bool open(const std::shared_ptr<BBSPost> &post = reportedPost())
    {
        if (!QTest::qWaitFor([this] { return reader->contentParser() && reader->loadStatus() == ThreadViewController::LoadRendered; },
                             30000))
            return false;
        reader->gotoReportViewController(post);
        screen = qobject_cast<ReportThreadViewController *>(reader->presentedViewController());
        return screen != nullptr;
    }
    // Needs a living screen. Gives null when the table has no reason cell or the cell is of
    // another type, since qobject_cast passes null through.
    QPlainTextEdit *textView() const
    {
        auto *cell = qobject_cast<ReplyTextCell *>(screen->replayTextCellFromTableView());
        return cell ? cell->mTextView() : nullptr;
    }
    bool closed() const { return QTest::qWaitFor([this] { return !reader->presentedViewController(); }, 10000); }
    // Waits for the screen's mShowView to be hidden, absent or gone with the screen. A view that
    // has not come up yet also counts as settled, so callers still wait for the expected alerts
    // afterwards.
    bool settled() const
    {
        return QTest::qWaitFor([this] { return !screen || !screen->mShowView() || !screen->mShowView()->isVisible(); }, 10000);
    }
    QList<SampleRequest> reports() const { return forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/ml_report.jsp")); }
};

// A repeated part name keeps its last value. A name that was not sent reads as an empty string
// through value(), so comparing with an empty string would not prove that the part was there.
QMap<QString, QString> partsOf(const SampleRequest &request)
{
    QMap<QString, QString> parts;
    for (const SamplePart &part : request.multipartParts())
        parts.insert(part.name, QString::fromUtf8(part.data));
    return parts;
}

// Reads the file and not the values in memory, so a draft counts only once it has been written
// out. A file that cannot be read gives an empty map, in which the draft is absent too.
QVariantMap defaultsOnDisk()
{
    return PropertyList::readFile(UserDefaults::standard().filePath()).toMap();
}

// A screen that answers the report steps with scripted codes, records them in order, sends the
// reason to the sample forum's report address, and dismisses the screen when asked.
class ReportHost : public BaseModalViewController, public ReportThreadProtocol {
public:
    // In the rows of throughTheReportProtocol_data(), 1 lets the report go on to the request and 2
    // ends it at the login.
    int loginCode = 1;
    QString loginMessage;
    bool makesRequest = true;
    // 0 is the code with which the rows expect the screen to close; 5 and 8 keep it open.
    int answerCode = 0;
    QString answerMessage;
    QStringList calls;
    QString sentReason;

    QString ReportPostWithHandleLogin(ReportScreen *, int &error) override
    {
        calls << QStringLiteral("login");
        error = loginCode;
        return loginMessage;
    }
    // The step is recorded before the null return, so a refused request still shows up in calls.
    // The two reference parameters are left untouched: with no request the screen gets neither a
    // description nor an error code and has to find its own words.
    HttpRequest *ReportPostRequestMessageWithDescriptionAndError(ReportScreen *, const QString &text, QString &, int &) override
    {
        calls << QStringLiteral("request");
        if (!makesRequest)
            return nullptr;
        sentReason = text;
        auto *request = new HttpRequest(QUrl(QStringLiteral("http://bbs.molan.test/ml_report.jsp")));
        request->setRequestMethod("POST");
        request->addPostValue(QStringLiteral("reason"), text);
        return request;
    }
    // The finished request is ignored. Code and message come from the fields above, so the outcome
    // a row expects does not depend on what the sample forum replied.
    QString ReportPostHandleResultResult(ReportScreen *, HttpRequest *, int &result) override
    {
        calls << QStringLiteral("answer");
        result = answerCode;
        return answerMessage;
    }
    void ReportPostCancel(ReportScreen *) override { calls << QStringLiteral("cancel"); }
    void ReportPostFinish(ReportScreen *) override { calls << QStringLiteral("finish"); }
    // Dismisses only the controller that is presented right now; a call for another one, or a
    // second call after the dismissal, changes nothing. It goes without animation.
    void DidDissModalViewController(ViewController *controller) override
    {
        if (presentedViewController() == controller)
            dismissViewControllerAnimated(false);
    }
};

// The report screen with the question whether a send can log in and upload in reach.
class ReportScreenUnderTest : public ReportThreadViewController {
public:
    using ReportThreadViewController::hasPostingDelegate;
};

} // namespace

// The cases reach the screen in two ways. Reporter and ReaderTestDriver go through the real reader
// and check what arrives at the sample forum; ReportHost stands in for the reader, so that login,
// request and answer can be given codes of the test's choosing.
class TestReportScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { forum(); }
    // Cases that need an account log in themselves. The default answer 继续 confirms the question
    // before a report, so a case sets another only where it wants one. The draft is removed and
    // synchronized because defaultsOnDisk() reads the file, where an earlier case's failed report
    // may have left its reason.
    void init()
    {
        startLoggedOut();
        answerWith(QStringLiteral("继续"));
        UserDefaults::standard().removeObjectForKey(kDraftKey);
        UserDefaults::standard().synchronize();
    }
    // Background threads are stopped while the scripted answerer is still in place, so a dialog
    // raised on their way out would still find it. Night mode is switched off so that it does not
    // carry over into the next case.
    void cleanup()
    {
        QVERIFY(BBSUserRunThreads::shared().stopAll(15000));
        DialogTestHook::setAnswerer(nullptr);
        Settings::defaultSetting()->setNight(false);
    }

    void opensWithTheUsualReason()
    {
        QVERIFY(logIn());
        Reporter r;
        QVERIFY(r.open());
        QCOMPARE(r.screen->postMessage(), QStringLiteral("广告"));
        QCOMPARE(r.screen->postTitle(), QStringLiteral("行者"));
        auto *title = qobject_cast<ReportTitleCell *>(r.screen->postTitleTextCellFromTableView());
        QVERIFY(title);
        QCOMPARE(title->mNameValue()->text(), QStringLiteral("行者"));
        QVERIFY(!r.screen->titleCellFirstResponder());
        QCOMPARE(r.screen->mTableView()->numberOfRowsInSection(0), 3);
        // No pictures, no keyboard bar (once all the opening put off has run).
        QVERIFY(PendingSteps::settleWithin(r.screen, ReaderStepsMs));
        QVERIFY(!r.screen->keyboardBar());
        QCOMPARE(r.screen->defaultMaxImageNumber(), 0);
        // hasFocus() is true only in the active window, which an offscreen or background run may
        // not have. The window's focusWidget() names the child that holds the focus within it even
        // then, so either one will do.
        QTRY_VERIFY(r.textView()->hasFocus() || r.screen->view()->window()->focusWidget() == r.textView());
        // Typing goes on after the reason.
        QTest::keyClicks(r.textView(), QStringLiteral(" spam"));
        // Shows that the cursor was placed behind the preset text: at its start the same keys
        // would have given " spam广告".
        QCOMPARE(r.screen->postMessage(), QStringLiteral("广告 spam"));
    }

    // The reason also picks the forum's answer: with the same button pressed, 广告 brings "1", dup
    // brings "0" and odd something else. Both "1" and "0" close the screen, each with its own
    // message. The 取消 row has no message because its case ends before an outcome is compared.
    void reportsAfterTheQuestion_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("message");
        QTest::newRow("unchanged, \"1\"") << QStringLiteral("广告") << QStringLiteral("继续") << true << QStringLiteral("提交成功");
        QTest::newRow("\"0\"") << QStringLiteral("dup") << QStringLiteral("继续") << true << QStringLiteral("举报成功");
        QTest::newRow("another answer") << QStringLiteral("odd") << QStringLiteral("继续") << false << QStringLiteral("举报失败");
        QTest::newRow("取消") << QStringLiteral("广告") << QStringLiteral("取消") << false << QString();
    }
    void reportsAfterTheQuestion()
    {
        QFETCH(QString, reason);
        QFETCH(QString, answer);
        QFETCH(bool, closes);
        QFETCH(QString, message);
        QVERIFY(logIn());
        Reporter r;
        QVERIFY(r.open());
        // The unchanged row sends the text exactly as the screen filled it in, without an edit by
        // the test.
        if (reason != r.screen->postMessage())
            r.textView()->setPlainText(reason);
        // Emptied first, so that finding the reason there after a failed report proves that the
        // screen copied it.
        QApplication::clipboard()->clear();
        // Must be set before sendAction(): the question is raised and answered inside that call,
        // which is why the next check looks for it without waiting.
        answerWith(answer);
        r.screen->sendAction();
        QVERIFY(!DialogTestHook::shownDialogs().isEmpty());
        const DialogRecord question = DialogTestHook::shownDialogs().first();
        QCOMPARE(question.title, QStringLiteral("警告"));
        QCOMPARE(question.message, QStringLiteral("请确保举报信息属实，确认提交？"));
        QCOMPARE(question.buttonTitles, QStringList({QStringLiteral("取消"), QStringLiteral("继续")}));
        // That no report was sent means something only after the screen's pending network steps
        // have ended, hence the wait before looking at the log.
        if (answer == QStringLiteral("取消")) {
            QVERIFY(AppNetwork::settleWithin(r.screen, ReaderStepsMs));
            QVERIFY(r.reports().isEmpty());
            QCOMPARE(r.reader->presentedViewController(), r.screen.data());
            return;
        }
        if (closes)
            QVERIFY(r.closed());
        else
            QVERIFY(r.settled());
        // Compares the whole list, so a third alert or a swapped order fails as well. It retries
        // because the outcome may be told a little after the screen has closed or settled.
        QTRY_COMPARE(alertMessages(), QStringList({question.message, message}));
        QCOMPARE(r.reports().size(), 1);
        const QMap<QString, QString> parts = partsOf(r.reports().first());
        QCOMPARE(parts.value(QStringLiteral("item")), QStringLiteral("travel"));
        QCOMPARE(parts.value(QStringLiteral("artId")), QStringLiteral("4512378"));
        QCOMPARE(parts.value(QStringLiteral("replyId")), QStringLiteral("0"));
        QCOMPARE(parts.value(QStringLiteral("authorId")), QStringLiteral("77"));
        QCOMPARE(parts.value(QStringLiteral("author")), QStringLiteral("行者"));
        QCOMPARE(parts.value(QStringLiteral("authorTime")), QStringLiteral("2026-12-01 10:00:00"));
        QCOMPARE(parts.value(QStringLiteral("reason")), reason);
        QCOMPARE(parts.value(QStringLiteral("reporter")), QStringLiteral("plain"));
        QCOMPARE(parts.value(QStringLiteral("page")), QStringLiteral("1"));
        QCOMPARE(parts.value(QStringLiteral("floor")), QStringLiteral("3"));
        if (closes) {
            QVERIFY(!defaultsOnDisk().contains(kDraftKey));
        } else {
            // The reason stays on the screen, on the clipboard and in the draft.
            QCOMPARE(r.screen->postMessage(), reason);
            QCOMPARE(QApplication::clipboard()->text(), reason);
            QCOMPARE(defaultsOnDisk().value(kDraftKey).toString(), reason);
        }
    }

    void fromTheReadersReportLink()
    {
        QVERIFY(logIn());
        ReaderTestDriver driver;
        const QString thread = ReaderTestDriver::forumUrl(QStringLiteral("/post-reader-7000123-1.shtml"));
        driver.open(thread);
        QVERIFY(driver.waitRendered(thread));
        const QString selector = QStringLiteral("#postwrap a.reply[href^=\"http://report:\"]");
        const QString quoted = QString::fromUtf8(QJsonDocument(QJsonArray{selector}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
        const QString postId =
            driver.text(QStringLiteral("document.querySelector(%1).getAttribute('href')").arg(quoted)).mid(int(qstrlen("http://report:")));
        QVERIFY(PageClicks::clickInPage(driver.reader()->webView(), selector));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ReportThreadViewController *>(driver.reader()->presentedViewController()), 5000);
        // A plain pointer, used only until the report is sent and the screen goes away. The later
        // checks read the post instead, which the shared pointer below keeps alive.
        auto *screen = qobject_cast<ReportThreadViewController *>(driver.reader()->presentedViewController());
        // The post of the clicked link, its poster's name in the title row.
        const std::shared_ptr<BBSPost> post = screen->reportPoster();
        QVERIFY(post);
        QCOMPARE(post->postID(), postId);
        QVERIFY(!post->rpUserName().isEmpty());
        QCOMPARE(screen->postTitle(), post->rpUserName());
        QCOMPARE(screen->postMessage(), QStringLiteral("广告"));
        // Drops the requests made while loading the page, so the log holds what happens from the
        // report on.
        forum().clearLog();
        screen->sendAction();
        QTRY_VERIFY_WITH_TIMEOUT(!driver.reader()->presentedViewController(), 10000);
        QCOMPARE(alertMessages().last(), QStringLiteral("提交成功"));
        const auto sent = forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/ml_report.jsp"));
        QCOMPARE(sent.size(), 1);
        const QMap<QString, QString> parts = partsOf(sent.first());
        QCOMPARE(parts.value(QStringLiteral("item")), QStringLiteral("reader"));
        QCOMPARE(parts.value(QStringLiteral("artId")), QStringLiteral("7000123"));
        QCOMPARE(parts.value(QStringLiteral("author")), post->rpUserName());
        QCOMPARE(parts.value(QStringLiteral("reason")), QStringLiteral("广告"));
    }

    // The order matters: the reader needs the network and a login to show the thread, so both are
    // taken away only once the report screen is open. The account is logged out so that sending
    // has to log in again, and that attempt then meets the offline services. Two alerts are
    // expected, the question and the failure.
    void offlineTheMessageIsLoginFailed()
    {
        AppDelegate app;
        QVERIFY(logIn());
        Reporter r;
        QVERIFY(r.open());
        BBSLoginCenter::loginCenter()->logOut();
        app.setServices(std::make_unique<OfflineServices>());
        r.screen->sendAction();
        QVERIFY(r.settled());
        QTRY_COMPARE(alertMessages().size(), 2);
        QCOMPARE(alertMessages().last(), QStringLiteral("登录失败"));
        QVERIFY(r.reports().isEmpty());
        QCOMPARE(r.reader->presentedViewController(), r.screen.data());
    }

    void aPostWithoutPosterName()
    {
        QVERIFY(logIn());
        Reporter r;
        QVERIFY(r.open(reportedPost(QString())));
        r.screen->sendAction();
        QVERIFY(AppNetwork::settleWithin(r.screen, ReaderStepsMs));
        // The single alert shows that the missing name is caught before the confirmation:
        // otherwise the 警告 question would be in the list too. The text speaks of empty content
        // although it is the poster's name that is missing.
        QCOMPARE(alertMessages(), QStringList{QStringLiteral("举报内容不能为空")});
        QVERIFY(r.reports().isEmpty());
    }

    void stayingAfterBackStillReports()
    {
        QVERIFY(logIn());
        Reporter r;
        QVERIFY(r.open());
        // A reason of the user's own is worth the draft question.
        r.textView()->setPlainText(QStringLiteral("广告 刷屏"));
        // 取消 on the draft sheet calls the leaving off. The answer is changed to 继续 before sending,
        // since the confirmation has a different button for going on.
        answerWith(QStringLiteral("取消"));
        r.screen->backAction();
        QCOMPARE(DialogTestHook::shownDialogs().size(), 1);
        QCOMPARE(DialogTestHook::shownDialogs().first().kind, DialogRecord::Kind::ActionSheet);
        QCOMPARE(r.reader->presentedViewController(), r.screen.data());
        // A back that was called off must not leave the screen marked as canceled, as the report
        // sent next has to go through.
        QVERIFY(!r.screen->isCanceled());
        answerWith(QStringLiteral("继续"));
        r.screen->sendAction();
        QVERIFY(r.closed());
        QCOMPARE(r.reports().size(), 1);
        QCOMPARE(alertMessages().last(), QStringLiteral("提交成功"));
    }

    // Back leaves; with nothing but the preset reason on the screen it asks nothing on the way
    // (there is nothing of the user's to keep), with a reason of the user's own it asks first.
    void backLeaves_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("questions");
        // A null string and an empty one mean different things here. Null leaves the preset reason
        // untouched, while QStringLiteral("") is empty but not null and so clears the field;
        // backLeaves() tells them apart with isNull().
        QTest::newRow("untouched") << QString() << 0;
        QTest::newRow("emptied") << QStringLiteral("") << 0;
        QTest::newRow("the preset reason typed again") << QStringLiteral("广告") << 0;
        QTest::newRow("a reason of one's own") << QStringLiteral("广告，还刷屏") << 1;
    }
    void backLeaves()
    {
        QFETCH(QString, reason);
        QFETCH(int, questions);
        QVERIFY(logIn());
        Reporter r;
        QVERIFY(r.open());
        if (!reason.isNull())
            r.textView()->setPlainText(reason);
        // From here on only dialogs raised by leaving are counted. The answer set next is used
        // only in the row that does ask.
        DialogTestHook::clearShownDialogs();
        answerWith(QStringLiteral("删除草稿"));
        // Esc reaches the screen of the window the user types in.
        r.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&r.window));
        r.textView()->setFocus();
        QTRY_VERIFY(r.textView()->hasFocus());
        QTest::keyClick(r.textView(), Qt::Key_Escape);
        QVERIFY(r.closed());
        QCOMPARE(DialogTestHook::shownDialogs().size(), questions);
        QVERIFY(r.reports().isEmpty());
    }

    // The screen knows its sender by the report protocol alone: each step goes to it in order,
    // and what the screen tells follows the codes and messages it answers.
    void throughTheReportProtocol_data()
    {
        QTest::addColumn<int>("loginCode");
        QTest::addColumn<QString>("loginMessage");
        QTest::addColumn<bool>("makesRequest");
        QTest::addColumn<int>("answerCode");
        QTest::addColumn<QString>("answerMessage");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("told");
        QTest::addColumn<bool>("closes");
        // The steps up to the server's answer. A success adds "finish"; a report that cannot make
        // its request stops after all.mid(0, 2), which is login and request.
        const QStringList all{QStringLiteral("login"), QStringLiteral("request"), QStringLiteral("answer")};
        QTest::newRow("reported") << 1 << QString() << true << 0 << QStringLiteral("提交成功") << (all + QStringList{QStringLiteral("finish")})
                                  << QStringLiteral("提交成功") << true;
        // The sender's 请先登录 must not appear: a failed login is told in the screen's own words,
        // unlike a failed answer, where the sender's 已举报过 is shown as it is.
        QTest::newRow("a failed login, whatever the sender said")
            << 2 << QStringLiteral("请先登录") << true << 0 << QString() << QStringList{QStringLiteral("login")} << QStringLiteral("登录失败")
            << false;
        QTest::newRow("no request and no word") << 1 << QString() << false << 0 << QString() << all.mid(0, 2) << QStringLiteral("举报失败")
                                                << false;
        // With an empty message the screen falls back on its own text, here with an exclamation
        // mark. The row without a request expects 举报失败 without one, so the two fallbacks stay
        // distinguishable.
        QTest::newRow("code 8 fails as any other") << 1 << QString() << true << 8 << QString() << all << QStringLiteral("举报失败!") << false;
        QTest::newRow("the sender's own failure") << 1 << QString() << true << 5 << QStringLiteral("已举报过") << all
                                                  << QStringLiteral("已举报过") << false;
    }
    void throughTheReportProtocol()
    {
        QFETCH(int, loginCode);
        QFETCH(QString, loginMessage);
        QFETCH(bool, makesRequest);
        QFETCH(int, answerCode);
        QFETCH(QString, answerMessage);
        QFETCH(QStringList, calls);
        QFETCH(QString, told);
        QFETCH(bool, closes);
        Window window;
        auto *host = new ReportHost;
        host->loginCode = loginCode;
        host->loginMessage = loginMessage;
        host->makesRequest = makesRequest;
        host->answerCode = answerCode;
        host->answerMessage = answerMessage;
        window.resize(768, 1024);
        window.setRootViewController(host);
        window.show();
        // Closing may delete the screen, so the later waits test the pointer for null before
        // comparing it with what the host presents.
        QPointer<ReportThreadViewController> screen = new ReportThreadViewController;
        // Sender and post are set through the contract type, which shows that ReportScreen is
        // enough to hand over a report.
        ReportScreen *contract = screen.data();
        contract->setReportDelegate(host);
        contract->setReportPoster(reportedPost());
        // Gives the host the request to dismiss, which it carries out in
        // DidDissModalViewController().
        screen->setDissDelegate(host);
        screen->setModalPresentationStyle(ViewController::ModalPresentationStyle::PageSheet);
        host->presentViewController(screen, false);
        // The reason lives in a table cell, so sending waits until the table has built it.
        QTRY_VERIFY(screen->replayTextCellFromTableView());
        QApplication::clipboard()->clear();

        screen->sendAction();
        // The question, then what became of the report.
        QTRY_COMPARE_WITH_TIMEOUT(alertMessages().size(), 2, 15000);
        QCOMPARE(alertMessages().last(), told);
        QCOMPARE(host->calls, calls);
        const QList<SampleRequest> sent = forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/ml_report.jsp"));
        // An answer step needs a request that really went out: one report on the wire for the rows
        // with code 0, 5 or 8, none when the login failed or no request was made.
        QCOMPARE(sent.size(), calls.contains(QStringLiteral("answer")) ? 1 : 0);
        if (!sent.isEmpty())
            QCOMPARE(host->sentReason, QStringLiteral("广告"));
        if (closes) {
            QTRY_VERIFY_WITH_TIMEOUT(!screen || host->presentedViewController() != screen, 10000);
            QVERIFY(!defaultsOnDisk().contains(kDraftKey));
            return;
        }
        // A failed report stays, its reason on the clipboard; back tells the sender and leaves.
        QCOMPARE(host->presentedViewController(), screen.data());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("广告"));
        answerWith(QStringLiteral("删除草稿"));
        screen->backAction();
        // The sender hears of the cancel before backAction() returns, hence no wait here; the
        // dismissal itself may take longer and is waited for.
        QCOMPARE(host->calls.last(), QStringLiteral("cancel"));
        QTRY_VERIFY_WITH_TIMEOUT(!screen || host->presentedViewController() != screen, 10000);
    }

    // Whether a picture may go up is asked of the delegate that the login step asks, the report
    // delegate: with one, the login goes to it; without one nothing is asked and nothing told,
    // even when the composer's reply delegate is set.
    void picturesAskTheReportDelegate_data()
    {
        QTest::addColumn<bool>("withReportDelegate");
        QTest::addColumn<bool>("withReplyDelegate");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("told");
        // The host's login succeeds by default with code 1, yet the upload ends in the failure
        // message. The row is about who is asked: one login call and nothing further to the host.
        QTest::newRow("a report delegate") << true << false << true << QStringList{QStringLiteral("login")}
                                           << QStringList{QStringLiteral("上传图片失败！")};
        QTest::newRow("no delegate") << false << false << false << QStringList() << QStringList();
        QTest::newRow("only a reply delegate") << false << true << false << QStringList() << QStringList();
    }
    void picturesAskTheReportDelegate()
    {
        QFETCH(bool, withReportDelegate);
        QFETCH(bool, withReplyDelegate);
        QFETCH(bool, answers);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, told);
        Window window;
        auto *host = new ReportHost;
        window.resize(768, 1024);
        window.setRootViewController(host);
        window.show();
        // Declared before the screen, so it is still alive when the screen that points to it is
        // destroyed.
        ReplyTextThreadProtocal replyDelegate;
        ReportScreenUnderTest screen;
        if (withReportDelegate)
            screen.setReportDelegate(host);
        if (withReplyDelegate)
            screen.setDelegate(&replyDelegate);
        // The answer follows the report delegate alone; a reply delegate without one leaves it
        // false.
        QCOMPARE(screen.hasPostingDelegate(), answers);

        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        screen.performPostImageToServere(picture);
        // Checked without waiting, so both the login call and the message must have come before
        // performPostImageToServere() returned.
        QCOMPARE(host->calls, calls);
        QCOMPARE(alertMessages(), told);
    }

    void screenshots_data() { Screenshot::addDayAndNightRows(); }
    void screenshots()
    {
        // Created before the reader and the report screen, so that both are built under the row's
        // theme, and kept until the picture is taken.
        const Screenshot::Theme theme;
        QVERIFY(logIn());
        Reporter r;
        QVERIFY(r.open());
        // A fixed pause with the event loop running, so that opening and drawing can finish before
        // the window is grabbed.
        QTest::qWait(600);
        keep(r.window.grab().toImage(), QStringLiteral("report-") + theme.name());
    }
};

MOLAN_TEST_MAIN(TestReportScreen)
#include "tst_report_screen.moc"
