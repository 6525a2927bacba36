// A newcomer replies through the forum's web form, clicked and keyed through the window as a person
// does it, one click or key per step, at 1440x900 and 820x560, by day and at night: the form opens
// with the caret in its text area; a click on the form's 相关帖子 link with a reply typed asks the
// draft question first (取消 stays with the text, and typing goes on in it; 存储草稿 goes to the linked
// thread's page, a real one, and the next reply form starts with the text), and a reply or a report
// asked for logged out goes on by itself once the login screen has logged the user in. A picture of
// each step goes to MOLAN_SHOTS_DIR when set.
#include "MolanTest.h"

#include "NewcomerTour.h"
#include "TourReading.h"

#include "platform/DialogTestHook.h"
#include "platform/NavigationController.h"
#include "platform/UserDefaults.h"
#include "screens/account/AddUserViewController.h"
#include "screens/account/ReportThreadViewController.h"
#include "screens/reader/VLWebScrollView.h"
#include "forum/Model/BBSPost.h"
#include "screens/browse/CategoryController_iPad.h"

using namespace NewcomerTour;
using namespace TourReading;
using namespace TourTesting;

namespace {

const QString ReplyDraftKey = QStringLiteral("_global_ReplyWebViewController_initContent_post_cache_");
const QStringList DraftQuestion{QStringLiteral("删除草稿"), QStringLiteral("存储草稿"), QStringLiteral("取消")};

QString textAreaValue(ReplyWebViewController *form)
{
    return form->webView()->stringByEvaluatingJavaScript(QStringLiteral("(document.querySelector('textarea') || {}).value || ''"));
}

// The web form's page has been loaded at an address whose path starts with `path`, and drawn.
bool formPageShows(ReplyWebViewController *form, const QString &path)
{
    return QTest::qWaitFor([form, path] {
        return !form->webView()->isLoading() && form->webView()->url().path().startsWith(path)
            && form->webView()->stringByEvaluatingJavaScript(QStringLiteral("document.readyState")) == QLatin1String("complete");
    }, 20000);
}

// The login screen the reader presented, once it takes the keys.
AddUserViewController *shownLoginScreen(DetailViewController *reader)
{
    AddUserViewController *login = nullptr;
    const bool inPlace = QTest::qWaitFor([&] {
        auto *sheet = qobject_cast<NavigationController *>(reader->presentedViewController());
        login = sheet ? qobject_cast<AddUserViewController *>(sheet->topViewController()) : nullptr;
        return login && !sheet->isBeingPresented() && QApplication::focusWidget() == login->txtUser();
    }, 20000);
    return inPlace ? login : nullptr;
}

// The lists at their rows' size, the travel board opened from them and its first listed thread
// shown in the reader.
bool readingATravelThread(App &app)
{
    CategoryController_iPad *board = listsAtRowSize(app) ? openTravelBoard(app) : nullptr;
    return board && openListedThread(app, board, [](const SampleListedThread &) { return true; }).id != 0;
}

// Every question the app asks is kept in `asked` and answered 确认.
void answerEveryQuestionWithConfirm(QList<DialogRecord> &asked)
{
    DialogTestHook::setAnswerer([&asked](const DialogRecord &record) -> std::optional<int> {
        asked << record;
        return int(record.buttonTitles.indexOf(QStringLiteral("确认")));
    });
}

// The login screen, its name field holding the keys, filled in as a user does (the name typed, a
// click in the password field, the password typed) and sent with Return, `typedAtOnce` typed right
// after it while the login is checked (it changes neither field); waits for the login.
void logInOnScreen(App &app, AddUserViewController *login, const BBSUser &user, const QString &typedAtOnce = QString())
{
    UserInput::type(QStringLiteral("plain"));
    TOUR_CLICK(login->txtPwd());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(login->txtPwd()));
    UserInput::type(QStringLiteral("pass1234"));
    app.shot(QStringLiteral("login-typed"));
    UserInput::press(Qt::Key_Return);
    QVERIFY(user.isLogining());
    UserInput::type(typedAtOnce);
    QCOMPARE(login->txtPwd()->text(), QStringLiteral("pass1234"));
    QTRY_VERIFY_WITH_TIMEOUT(user.logined() && !user.isLogining(), 30000);
}

} // namespace

class TestNewcomerTourReplies : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void init()
    {
        startAsNewcomer();
        UserDefaults::standard().removeObjectForKey(ReplyDraftKey);
    }
    void cleanup() { DialogTestHook::setAnswerer({}); }
    // Each path runs as one function a window size, day and night, to stay short on a busy
    // machine.
    void replyFormAsksBeforeALink_data() { addThemeRowsAt(QSize(1440, 900)); }
    void replyFormAsksBeforeALink() { askedBeforeALink(); }
    void replyFormAsksBeforeALinkInASmallWindow_data() { addThemeRowsAt(QSize(820, 560)); }
    void replyFormAsksBeforeALinkInASmallWindow() { askedBeforeALink(); }
    void replyGoesOnAfterLogin_data() { addThemeRowsAt(QSize(1440, 900)); }
    void replyGoesOnAfterLogin() { replyAfterLogin(); }
    void replyGoesOnAfterLoginInASmallWindow_data() { addThemeRowsAt(QSize(820, 560)); }
    void replyGoesOnAfterLoginInASmallWindow() { replyAfterLogin(); }
    void reportGoesOnAfterLogin_data() { addThemeRowsAt(QSize(1440, 900)); }
    void reportGoesOnAfterLogin() { reportAfterLogin(); }
    void reportGoesOnAfterLoginInASmallWindow_data() { addThemeRowsAt(QSize(820, 560)); }
    void reportGoesOnAfterLoginInASmallWindow() { reportAfterLogin(); }

private:
    void askedBeforeALink();
    void replyAfterLogin();
    void reportAfterLogin();
};

void TestNewcomerTourReplies::askedBeforeALink()
{
    if (!BBSLoginCenter::loginCenter()->currentUser()->logined())
        QVERIFY(logIn());
    App app(QStringLiteral("reply-link"));
    DetailViewController *reader = app.reader();
    QVERIFY(listsAtRowSize(app));
    CategoryController_iPad *board = openTravelBoard(app);
    QVERIFY(board);
    const SampleListedThread thread = openListedThread(app, board, [](const SampleListedThread &) { return true; });
    QVERIFY(thread.id != 0);

    // The reply form from the bar's menu opens with the caret in its text area: a reply typed at
    // once goes into it.
    ReplyWebViewController *form = openReplyFromMenu(app);
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(form->webView()->isAncestorOf(QApplication::focusWidget()) && form->webView()->isEditingText(), 10000);
    QString typed = QStringLiteral("枫叶真红 墨岚");
    UserInput::type(typed);
    QTRY_COMPARE_WITH_TIMEOUT(textAreaValue(form), typed, 30000);
    app.shot(QStringLiteral("reply-typed"));

    // A click on 相关帖子: the draft question comes first. 取消 stays on the form with the text.
    QList<DialogRecord> asked;
    QString answer = QStringLiteral("取消");
    DialogTestHook::setAnswerer([&](const DialogRecord &record) -> std::optional<int> {
        asked << record;
        return int(record.buttonTitles.indexOf(answer));
    });
    const QString related = QStringLiteral("#otherThread");
    TOUR_CLICK(form->webView(), inView(form->webView(), elementBox(form->webView(), related).center()));
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 10000);
    for (const QString &choice : DraftQuestion)
        QVERIFY2(asked.constLast().buttonTitles.contains(choice), qPrintable(asked.constLast().buttonTitles.join(QLatin1Char('|'))));
    QVERIFY(formPageShows(form, QStringLiteral("/m/reply.jsp")));
    QCOMPARE(textAreaValue(form), typed);
    // Staying, the form has the keys again: what is typed next goes on in it.
    QTRY_VERIFY_WITH_TIMEOUT(form->webView()->isAncestorOf(QApplication::focusWidget()) && form->webView()->isEditingText(), 10000);
    UserInput::type(QStringLiteral(" more"));
    typed += QStringLiteral(" more");
    QTRY_COMPARE_WITH_TIMEOUT(textAreaValue(form), typed, 30000);
    app.shot(QStringLiteral("link-asked-stayed"));

    // Again, answered 存储草稿: the linked thread's page, with its title and posts.
    answer = QStringLiteral("存储草稿");
    TOUR_CLICK(form->webView(), inView(form->webView(), elementBox(form->webView(), related).center()));
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 2, 10000);
    QVERIFY(formPageShows(form, QStringLiteral("/m/post-")));
    const SampleListedThread linked = SampleListedThread::find(thread.board, 3398121);
    // The form's own page names the linked thread's title too (its link's text): the linked page
    // is in once its posts show, with their author.
    QTRY_VERIFY(pageText(form->webView()).contains(linked.title) && pageText(form->webView()).contains(linked.author));
    QVERIFY(!pageText(form->webView()).contains(QStringLiteral("/m/post-")));
    app.shot(QStringLiteral("linked-thread"));

    // That page holds no form: Esc closes the sheet at once. The next reply starts with the text.
    UserInput::press(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!reader->presentedViewController(), 10000);
    QCOMPARE(asked.size(), 2);
    form = openReplyFromMenu(app);
    QVERIFY(form);
    QTRY_COMPARE_WITH_TIMEOUT(textAreaValue(form), typed, 30000);
    app.shot(QStringLiteral("reply-again-with-the-text"));
    // Done with it: 删除草稿.
    answer = QStringLiteral("删除草稿");
    UserInput::press(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!reader->presentedViewController(), 10000);
    QCOMPARE(asked.size(), 3);
}

// 回复 logged out asks to log in; 确认 opens the login screen, and once it has logged the user in
// and gone, the reply form opens by itself on the thread being read.
void TestNewcomerTourReplies::replyAfterLogin()
{
    std::shared_ptr<BBSUser> user = BBSLoginCenter::loginCenter()->currentUser();
    QVERIFY(loggedOutForgotten());
    App app(QStringLiteral("reply-after-login"));
    DetailViewController *reader = app.reader();
    QVERIFY(readingATravelThread(app));
    const QString thread = reader->mBBSItem()->urlString();
    QList<DialogRecord> asked;
    answerEveryQuestionWithConfirm(asked);
    QVERIFY(clickedReplyInMenu(reader));
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 10000);
    QCOMPARE(asked.constFirst().message, QStringLiteral("尚未登录无法回帖。现在就登录？"));
    AddUserViewController *login = shownLoginScreen(reader);
    QVERIFY(login);
    // Typed while the login is checked (the password again, most often): it stays with the login
    // screen, and never reaches the post that follows.
    logInOnScreen(app, login, *user, QStringLiteral("pass1234"));
    if (QTest::currentTestFailed())
        return;

    // No second click on 回复: the form comes by itself, for the thread being read, empty.
    ReplyWebViewController *form = shownReplyForm(app, 30000);
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(form->webView()->isAncestorOf(QApplication::focusWidget()) && form->webView()->isEditingText(), 20000);
    QCOMPARE(textAreaValue(form), QString());
    QCOMPARE(reader->mBBSItem()->urlString(), thread);
    QVERIFY(form->webView()->url().query().contains(QStringLiteral("id=%1").arg(listedThread(thread).id)));
    app.shot(QStringLiteral("reply-form-after-login"));
    QCOMPARE(asked.size(), 1);
    // Untouched, it goes with Esc and asks nothing.
    UserInput::press(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!reader->presentedViewController(), 10000);
    QCOMPARE(asked.size(), 1);
}

// 举报 under a post, logged out, asks to log in; 确认 opens the login screen, and once it has logged
// the user in and gone, the report screen opens by itself for that post.
void TestNewcomerTourReplies::reportAfterLogin()
{
    std::shared_ptr<BBSUser> user = BBSLoginCenter::loginCenter()->currentUser();
    QVERIFY(loggedOutForgotten());
    App app(QStringLiteral("report-after-login"));
    DetailViewController *reader = app.reader();
    QVERIFY(readingATravelThread(app));
    const QString thread = reader->mBBSItem()->urlString();
    QList<DialogRecord> asked;
    answerEveryQuestionWithConfirm(asked);
    // The report link under the thread's first post.
    const QString link = QStringLiteral("a[href^='http://report:']");
    const QString reportedId = reader->webView()->stringByEvaluatingJavaScript(
        QStringLiteral("document.querySelector(\"%1\").getAttribute('href')").arg(link)).section(QLatin1Char(':'), -1);
    QVERIFY(!reportedId.isEmpty());
    // Scrolled into view, the link is clicked once the page stands still: while it scrolls, the
    // page's fast-scroll strip lies over the links' side of the page.
    QVERIFY(!elementBox(reader->webView(), link).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!reader->webView()->webscrollView() || !reader->webView()->webscrollView()->isVisible(), 10000);
    TOUR_CLICK(reader->webView(), inView(reader->webView(), elementBox(reader->webView(), link).center()));
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 10000);
    QCOMPARE(asked.constFirst().message, QStringLiteral("尚未登录无法举报。现在就登录？"));
    AddUserViewController *login = shownLoginScreen(reader);
    QVERIFY(login);
    logInOnScreen(app, login, *user);
    if (QTest::currentTestFailed())
        return;

    // No second click on 举报: the report screen comes by itself, for the post it was asked on.
    ReportThreadViewController *report = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((report = qobject_cast<ReportThreadViewController *>(reader->presentedViewController()))
                                 && !report->isBeingPresented(), 30000);
    QCOMPARE(reader->mBBSItem()->urlString(), thread);
    QVERIFY(report->reportPoster());
    QCOMPARE(report->reportPoster()->postID(), reportedId);
    app.shot(QStringLiteral("report-after-login"));
    QCOMPARE(asked.size(), 1);
    // Untouched, it goes with Esc and asks nothing.
    UserInput::press(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!reader->presentedViewController(), 10000);
    QCOMPARE(asked.size(), 1);
}

MOLAN_TEST_MAIN(TestNewcomerTourReplies)
#include "tst_newcomer_tour_replies.moc"
