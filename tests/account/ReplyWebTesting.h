#pragma once

// What the tests of the forum's mobile reply page in its web screen share: the login the page
// goes with, the page's scripts and form read from the test, the questions the screen asks
// answered as a person does (and those not expected failing the case at once), and the screen
// opened from the reader as a reply link opens it.
#include "services/BBSCookies.h"
#include "platform/DialogTestHook.h"
#include "forum/Model/BBSLink.h"
#include "Screenshot.h"
#include "screens/reader/VLWebView.h"
#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSPost.h"
#include "services/BBSUser.h"
#include "platform/CookieStore.h"
#include "platform/CookieStoreWebMirror.h"
#include "MolanTest.h"
#include "platform/NotificationCenter.h"
#include "platform/ProgressHud.h"
#include "platform/PropertyList.h"
#include "ReaderTestDriver.h"
#include "screens/reader/ReplyWebViewController.h"
#include "SampleForum.h"
#include "WebPageShown.h"
#include "services/Settings.h"
#include "platform/UserDefaults.h"
#include "platform/WebView.h"
#include "platform/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QLabel>
#include <QNetworkCookie>
#include <QPointer>
#include <QTimer>
#include <QWebEngineProfile>
#include <QtTest>

namespace ReplyWebTesting {

inline const QString Forum = QStringLiteral("bbs.molan.test");
inline const QString Thread = QStringLiteral("/post-reader-7000123-1.shtml");
inline const QString StatusMessage = QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION");
inline const QString DraftKey = QStringLiteral("_global_ReplyWebViewController_initContent_post_cache_");
inline const QString LongThread = QStringLiteral("/post-free-4508816-6.shtml");
inline const QStringList DraftQuestion{QStringLiteral("删除草稿"), QStringLiteral("存储草稿"), QStringLiteral("取消")};

inline QNetworkCookie loginCookie()
{
    QNetworkCookie c("sso", "S-reply-1001");
    c.setDomain(QStringLiteral(".molan.test"));
    c.setPath(QStringLiteral("/"));
    c.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(1));
    return c;
}

inline void logIn()
{
    const std::shared_ptr<BBSUser> user = Settings::defaultSetting()->currentUser();
    user->cookies()->addSessionCookie(loginCookie());
    user->setLogined(true);
}

inline void logOut()
{
    Settings::defaultSetting()->currentUser()->setLogined(false);
}

// The status-bar messages posted while it lives.
struct MessageLog {
    QObject observer;
    QStringList messages;
    MessageLog()
    {
        NotificationCenter::defaultCenter().addObserver(&observer, StatusMessage,
                                                        [this](const Notification &n) { messages << n.object.toString(); });
    }
};

inline QString js(ReplyWebViewController *screen, const QString &script)
{
    return screen->webView()->stringByEvaluatingJavaScript(script, 5000);
}

inline QString displayOf(ReplyWebViewController *screen, const QString &selector)
{
    return js(screen, QStringLiteral("(function () { var e = document.querySelector('%1');"
                                     " return e ? getComputedStyle(e).display : 'missing'; })()")
                          .arg(selector));
}

// The screen has loaded a page at `path` (on the forum) and run its scripts on it: the screen runs
// them when the load finishes, before the page answers any script sent after that.
inline bool waitPage(ReplyWebViewController *screen, const QString &path, int timeoutMs = 20000)
{
    return QTest::qWaitFor([screen, path] { return webPageShownAt(screen->webView(), path); }, timeoutMs);
}

// Waits until the page has answered everything sent to it before, and the answers have been
// handled: what a key or a click started in the page has come back to the app.
inline void settlePage(ReplyWebViewController *screen)
{
    js(screen, QStringLiteral("1"));
    QCoreApplication::processEvents();
}

inline QString textAreaValue(ReplyWebViewController *screen)
{
    return js(screen, QStringLiteral("document.getElementById('textAreaContainer').value"));
}

// Gives the page's text area the keyboard focus, in the page and in the window, as a click does.
inline bool focusTextArea(ReplyWebViewController *screen)
{
    screen->webView()->evaluateJavaScript(QStringLiteral("document.getElementById('textAreaContainer').focus();"));
    QWidget *input = screen->webView()->inputWidget();
    if (!input)
        return false;
    input->activateWindow();
    input->setFocus();
    return QTest::qWaitFor([screen, input] { return QApplication::focusWidget() == input && screen->webView()->isEditingText(); },
                           5000);
}

// The visible button titled `title`, or null.
inline QAbstractButton *visibleButton(const QString &title)
{
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (button && button->isVisible() && button->text() == title)
            return button;
    }
    return nullptr;
}

// How long a question may take to show the button a test presses, at rest.
inline constexpr int QuestionPatienceMs = 15000;

// Clicks the button titled `title` with the mouse once the question holding it has come to rest
// (first keeping a picture of it when `shot` names one). A question that does not show that button
// at rest in time fails the test and goes away unanswered: the test goes on to its end instead of
// waiting inside the question until the runner stops it.
inline void clickWhenSettled(const QString &title, const QString &shot, QWidget *window, QPoint last = QPoint(-1, -1),
                      QDeadlineTimer patience = QDeadlineTimer(QuestionPatienceMs))
{
    QTimer::singleShot(50, window, [title, shot, window, last, patience] {
        QAbstractButton *button = visibleButton(title);
        const QPoint at = button ? button->mapToGlobal(QPoint()) : QPoint(-1, -1);
        if (!button || at != last) {
            if (!patience.hasExpired()) {
                clickWhenSettled(title, shot, window, at, patience);
                return;
            }
            QTest::qFail(qPrintable(QStringLiteral("the question showed no button \"%1\" at rest").arg(title)), __FILE__, __LINE__);
            DialogTestHook::pressButton(-1);
            return;
        }
        if (!shot.isEmpty())
            Screenshot::keep(window->grab().toImage(), shot);
        QTest::mouseClick(button, Qt::LeftButton);
    });
}

// Whether the question is the screen's about a page that has not answered yet.
inline bool isSilentPageQuestion(const DialogRecord &record)
{
    return record.message == ReplyWebViewController::unansweredFormQuestion();
}

// Answers the questions as `answerer` does, but for the one about a page that has not answered
// yet: on a busy machine a page can take longer than the screen's patience to answer even a
// trivial script, and a person then waits ("等待"). The cases about that question answer it
// themselves (DialogTestHook::setAnswerer).
inline void answerQuestions(DialogTestHook::Answerer answerer)
{
    DialogTestHook::setAnswerer([answerer](const DialogRecord &record) -> std::optional<int> {
        if (isSilentPageQuestion(record))
            return int(record.buttonTitles.indexOf(QStringLiteral("等待")));
        return answerer(record);
    });
}

// The questions shown since the case began, but for the one about a slow page.
inline QList<DialogRecord> questionsShown()
{
    QList<DialogRecord> shown = DialogTestHook::shownDialogs();
    shown.removeIf(isSilentPageQuestion);
    return shown;
}

// Questions a test does not expect fail it and go away unanswered: left open, they would hold the
// test inside them until the runner stops it.
inline void failOnQuestions()
{
    answerQuestions([](const DialogRecord &record) -> std::optional<int> {
        QTest::qFail(qPrintable(QStringLiteral("an unexpected question: \"%1\" %2")
                                    .arg(record.message, record.buttonTitles.join(QLatin1Char('/')))),
                     __FILE__, __LINE__);
        return -1;
    });
}

// Answers the draft question by a click on its button titled `title`, as a person does; with a
// picture's name, a picture of the question is kept first.
inline void answerDraftQuestion(const QString &title, const QString &shot, QWidget *window)
{
    answerQuestions([title, shot, window](const DialogRecord &) -> std::optional<int> {
        clickWhenSettled(title, shot, window);
        return std::nullopt;
    });
}

// The reader of `driver` shows the thread at `path` (on the forum).
inline bool openThread(ReaderTestDriver &driver, const QString &path)
{
    const QString threadUrl = ReaderTestDriver::forumUrl(path);
    driver.open(threadUrl);
    return driver.waitRendered(threadUrl);
}

// Opens the reply screen from the reader (with `quote`; none when empty) and waits for its page;
// null when the screen or its page does not come.
inline ReplyWebViewController *openReplyScreen(ThreadReaderUnderTest *reader, const QString &quote)
{
    reader->private_gotoReplyViewController(quote);
    if (!QTest::qWaitFor([reader] { return reader->presentedViewController() != nullptr; }, 5000))
        return nullptr;
    auto *screen = qobject_cast<ReplyWebViewController *>(reader->presentedViewController());
    return screen && waitPage(screen, QStringLiteral("/m/reply.jsp")) ? screen : nullptr;
}


// A case's start and end: the forum's log and faults cleared, no draft, no question seen; at
// the end nobody logged in, nothing held back by the forum and the day's colours.
inline void startCase()
{
    TestEnvironment::forum().clearLog();
    TestEnvironment::forum().clearFaults();
    UserDefaults::standard().removeObjectForKey(DraftKey);
    DialogTestHook::clearShownDialogs();
    failOnQuestions();
}

inline void endCase()
{
    failOnQuestions();
    logOut();
    TestEnvironment::forum().clearFaults();
    TestEnvironment::forum().releaseHeld();
    Settings::defaultSetting()->setNight(false);
}

} // namespace ReplyWebTesting
