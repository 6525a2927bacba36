// The forum's mobile reply page left by a navigation of its own, as the reader opens it: a link
// (the form's 相关帖子), the page's script or a reload leave a form with typed text only after the
// draft question (取消 stays with the text and nothing is fetched; 存储草稿 and 删除草稿 go on,
// keeping the draft or not); a form with nothing typed, or only the quote, is left at once; the
// page the link leads to is a real thread page, and no script of the screen throws on it.
#include "MolanTest.h"
#include "ReaderTestDriver.h"

#include "platform/DialogTestHook.h"
#include "platform/UserDefaults.h"
#include "platform/WebView.h"
#include "SampleForum.h"
#include "SampleListedThread.h"
#include "screens/reader/ReplyWebViewController.h"
#include "services/BBSCookies.h"
#include "services/BBSUser.h"
#include "services/Settings.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QNetworkCookie>
#include <QPointer>

namespace {

const QString Forum = QStringLiteral("bbs.molan.test");
const QString Thread = QStringLiteral("/post-reader-7000123-1.shtml");
const QString DraftKey = QStringLiteral("_global_ReplyWebViewController_initContent_post_cache_");
const QString Linked = QStringLiteral("/m/post-reader-3398121-1.shtml");
// A quote as the reader writes it, its lines broken by "&#13;&#10;".
const QString Quote = QStringLiteral("　　@溪畔人 2026-12-01 08:30&#13;&#10;引用的话&#13;&#10;-----------------------&#13;&#10;");

void logIn()
{
    QNetworkCookie login("sso", "S-1001");
    login.setDomain(QStringLiteral(".molan.test"));
    login.setPath(QStringLiteral("/"));
    login.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(1));
    const std::shared_ptr<BBSUser> user = Settings::defaultSetting()->currentUser();
    user->cookies()->addSessionCookie(login);
    user->setLogined(true);
}

QString js(ReplyWebViewController *screen, const QString &script)
{
    return screen->webView()->stringByEvaluatingJavaScript(script, 5000);
}

QString textAreaValue(ReplyWebViewController *screen)
{
    return js(screen, QStringLiteral("(document.getElementById('textAreaContainer') || {}).value || ''"));
}

// The screen shows the page at `path`, loaded whole.
bool showsPage(ReplyWebViewController *screen, const QString &path, int timeoutMs = 20000)
{
    return QTest::qWaitFor([screen, path] {
        return screen->webView() && !screen->webView()->isLoading() && screen->webView()->url().path() == path
            && js(screen, QStringLiteral("document.readyState")) == QLatin1String("complete");
    }, timeoutMs);
}

// The reader's reply screen (with `quote`), once its form is there.
ReplyWebViewController *openReplyScreen(ThreadReaderUnderTest *reader, const QString &quote)
{
    reader->private_gotoReplyViewController(quote);
    if (!QTest::qWaitFor([reader] { return reader->presentedViewController() != nullptr; }, 5000))
        return nullptr;
    auto *screen = qobject_cast<ReplyWebViewController *>(reader->presentedViewController());
    return screen && showsPage(screen, QStringLiteral("/m/reply.jsp")) ? screen : nullptr;
}

// Text typed key by key into the page's text area, which has the keys as after a click.
bool typeIntoTextArea(ReplyWebViewController *screen, const QString &text)
{
    screen->webView()->evaluateJavaScript(QStringLiteral("document.getElementById('textAreaContainer').focus();"));
    QWidget *input = screen->webView()->inputWidget();
    if (!input)
        return false;
    input->activateWindow();
    input->setFocus();
    if (!QTest::qWaitFor([screen, input] { return QApplication::focusWidget() == input && screen->webView()->isEditingText(); }, 5000))
        return false;
    QTest::keyClicks(input, text);
    return QTest::qWaitFor([screen, text] { return textAreaValue(screen).contains(text); }, 5000);
}

// The web engine's console lines of a page (its errors among them) while it lives.
class ConsoleLines {
public:
    ConsoleLines()
    {
        s_lines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("js.*=true"));
        m_previous = qInstallMessageHandler(&ConsoleLines::handle);
        s_previous = m_previous;
    }
    ~ConsoleLines() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return s_lines; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (context.category && QByteArrayView(context.category) == "js")
            s_lines << message;
        else if (s_previous)
            s_previous(type, context, message);
    }
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

class TestReplyWebLeaving : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One reader on one thread for every case: each opens its own reply screen over it.
    void initTestCase()
    {
        TestEnvironment::forum();
        logIn();
        m_driver = std::make_unique<ReaderTestDriver>();
        const QString threadUrl = ReaderTestDriver::forumUrl(Thread);
        m_driver->open(threadUrl);
        QVERIFY(m_driver->waitRendered(threadUrl));
    }
    void cleanupTestCase() { m_driver.reset(); }
    void init()
    {
        TestEnvironment::forum().clearLog();
        UserDefaults::standard().removeObjectForKey(DraftKey);
        DialogTestHook::clearShownDialogs();
        QVERIFY(!reader()->presentedViewController());
    }
    void cleanup()
    {
        DialogTestHook::setAnswerer({});
        // The screen goes as it came, whatever the case left in it.
        if (auto *screen = qobject_cast<ReplyWebViewController *>(reader()->presentedViewController())) {
            DialogTestHook::setAnswerer([](const DialogRecord &record) -> std::optional<int> { return record.destructiveButtonIndex; });
            screen->backAction();
            QTRY_VERIFY_WITH_TIMEOUT(!reader()->presentedViewController(), 10000);
            DialogTestHook::setAnswerer({});
        }
    }

    void leavingByANavigation_data();
    void leavingByANavigation();
    void theLinkedPageIsAThreadPageAndNothingThrows();
    void aQuoteOfSeveralLinesIsNothingTyped();

private:
    ThreadReaderUnderTest *reader() const { return m_driver->reader(); }

    std::unique_ptr<ReaderTestDriver> m_driver;
};

void TestReplyWebLeaving::leavingByANavigation_data()
{
    QTest::addColumn<QString>("quote");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("way");      // "link" (a click on 相关帖子), "script" or "reload"
    QTest::addColumn<QString>("answer");   // the draft question's button; empty: no question
    QTest::addColumn<bool>("leaves");
    QTest::addColumn<bool>("kept");        // the typed text is the draft afterwards
    QTest::newRow("link, nothing typed: followed at once") << "" << "" << "link" << "" << true << false;
    QTest::newRow("link, the quote alone: followed at once") << Quote << "" << "link" << "" << true << false;
    QTest::newRow("link, typed, 取消: stays with the text") << "" << "good post" << "link" << "取消" << false << true;
    QTest::newRow("link, typed, 存储草稿: followed, kept") << "" << "good post" << "link" << "存储草稿" << true << true;
    QTest::newRow("link, typed with the quote, 删除草稿: followed") << Quote << "me too" << "link" << "删除草稿" << true << false;
    QTest::newRow("page script, typed, 取消: stays") << "" << "good post" << "script" << "取消" << false << true;
    QTest::newRow("page script, typed, 存储草稿: followed, kept") << "" << "good post" << "script" << "存储草稿" << true << true;
    QTest::newRow("reload, typed, 取消: stays with the text") << "" << "good post" << "reload" << "取消" << false << true;
}

void TestReplyWebLeaving::leavingByANavigation()
{
    QFETCH(QString, quote);
    QFETCH(QString, typed);
    QFETCH(QString, way);
    QFETCH(QString, answer);
    QFETCH(bool, leaves);
    QFETCH(bool, kept);
    QPointer<ReplyWebViewController> screen = openReplyScreen(reader(), quote);
    QVERIFY(screen);
    if (!typed.isEmpty())
        QVERIFY(typeIntoTextArea(screen, typed));
    const QString before = textAreaValue(screen);

    QList<DialogRecord> asked;
    DialogTestHook::setAnswerer([&asked, answer](const DialogRecord &record) -> std::optional<int> {
        asked << record;
        return int(record.buttonTitles.indexOf(answer.isEmpty() ? QStringLiteral("取消") : answer));
    });
    TestEnvironment::forum().clearLog();
    const QString target = way == QLatin1String("reload") ? QStringLiteral("/m/reply.jsp") : Linked;
    if (way == QLatin1String("link"))
        screen->webView()->evaluateJavaScript(QStringLiteral("document.getElementById('otherThread').click();"));
    else if (way == QLatin1String("script"))
        screen->webView()->evaluateJavaScript(QStringLiteral("location.assign('%1');").arg(Linked));
    else
        screen->webView()->evaluateJavaScript(QStringLiteral("location.reload();"));

    if (!answer.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 10000);
    if (leaves) {
        QVERIFY(showsPage(screen, target));
        QCOMPARE(TestEnvironment::forum().requestsTo(Forum, target).size(), 1);
    } else {
        // Stayed: the form as it was, and the page it was leaving for never asked for.
        QCOMPARE(asked.constLast().buttonTitles.value(asked.constLast().cancelButtonIndex), QStringLiteral("取消"));
        QVERIFY(showsPage(screen, QStringLiteral("/m/reply.jsp")));
        QCOMPARE(textAreaValue(screen), before);
        QVERIFY(TestEnvironment::forum().requestsTo(Forum, target).isEmpty());
    }
    QCOMPARE(asked.size(), answer.isEmpty() ? 0 : 1);
    QCOMPARE(reader()->presentedViewController(), screen.data());
    if (kept)
        QCOMPARE(UserDefaults::standard().stringForKey(DraftKey), before);
    else
        QVERIFY(!UserDefaults::standard().objectForKey(DraftKey).isValid());
}

// The link from the form leads to the thread's page on the forum's mobile site, with the
// thread's title and posts; the screen's script for the form finds no text area there and does
// nothing, and nothing on the way throws.
void TestReplyWebLeaving::theLinkedPageIsAThreadPageAndNothingThrows()
{
    ConsoleLines console;
    ReplyWebViewController *screen = openReplyScreen(reader(), QStringLiteral("引用的话"));
    QVERIFY(screen);
    screen->webView()->evaluateJavaScript(QStringLiteral("document.getElementById('otherThread').click();"));
    QVERIFY(showsPage(screen, Linked));
    const SampleListedThread linked = SampleListedThread::find(QStringLiteral("reader"), 3398121);
    const QString shown = js(screen, QStringLiteral("document.body.innerText"));
    QVERIFY2(shown.contains(linked.title), qPrintable(shown));
    QVERIFY2(shown.contains(linked.author), qPrintable(shown));
    QVERIFY(!shown.contains(Linked));
    // The header and footer of the forum's mobile pages stay hidden there too.
    QCOMPARE(js(screen, QStringLiteral("getComputedStyle(document.querySelector('.header-static')).display")), QStringLiteral("none"));
    // Every script the screen sent has run (the page answers in order) before the lines are read.
    QCOMPARE(js(screen, QStringLiteral("'settled'")), QStringLiteral("settled"));
    QCoreApplication::processEvents();
    QVERIFY2(console.lines().filter(QStringLiteral("Error")).isEmpty(), qPrintable(console.lines().join(QLatin1Char('\n'))));
}

// The text area reads the quote's "\r\n" line breaks as "\n": a form holding the quote alone is
// untouched, and Esc closes it without the draft question.
void TestReplyWebLeaving::aQuoteOfSeveralLinesIsNothingTyped()
{
    QPointer<ReplyWebViewController> screen = openReplyScreen(reader(), Quote);
    QVERIFY(screen);
    QVERIFY(textAreaValue(screen).contains(QStringLiteral("引用的话\n---")));
    QList<DialogRecord> asked;
    DialogTestHook::setAnswerer([&asked](const DialogRecord &record) -> std::optional<int> {
        asked << record;
        return record.cancelButtonIndex;
    });
    QTest::keyClick(screen->webView()->inputWidget(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!reader()->presentedViewController(), 10000);
    QVERIFY(asked.isEmpty());
}

MOLAN_TEST_MAIN(TestReplyWebLeaving)
#include "tst_reply_web_leaving.moc"
