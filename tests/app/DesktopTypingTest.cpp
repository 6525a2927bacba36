// Typing at once, on a real display: the app and the sample forum on an X server with a window
// manager, the keys sent through the X server in the same go as the click that opens each form
// (xdotool). The verdict is what the forum receives: every key, in order, in the login sheet
// (launched again with the name kept, the password alone), the forum's reply page, the reply and
// new-thread composers of the board 摄影 and the report. Each case launches the app and logs in.
#include "DesktopTyping.h"

using namespace DesktopTyping;
using AccessibleTree::Element;

namespace {

const QString Forum = QStringLiteral("bbs.molan.test");
const QString Passport = QStringLiteral("passport.molan.test");
const QString HotThread = QStringLiteral("冬至那天，楼下的饺子馆排起了长队");
const QString PhotoThread = QStringLiteral("办公室的绿萝随手拍了几张");
const QString Typed = QStringLiteral("abc defgh");

QString apiMethodOf(const SampleRequest &r) { return r.queryValue(QStringLiteral("method")); }

} // namespace

class TestAppDesktopTyping : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { m_desktop.start(); }
    void init()
    {
        m_desktop.startCase();
        TestEnvironment::forum().clearLog();
    }
    // A case that failed leaves a picture of the screen and the window's tree as it was.
    void cleanup()
    {
        if (QTest::currentTestFailed() && m_app && m_app->state() == QProcess::Running) {
            m_desktop.shot(QStringLiteral("failed-%1").arg(QLatin1String(QTest::currentTestFunction())));
            qInfo().noquote() << "the window showed:\n" << m_desktop.describeWindow();
        }
        m_app.reset();
        m_data.reset();
    }

    // Logged out, a reply asks for the login: the login sheet takes the name, Tab and the password
    // typed with the click on 确认, and Return logs in; launched again, the name is kept and the
    // sheet takes the password alone.
    void loginSheet()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        QVERIFY(startApp(data.path()));
        QVERIFY(openThread(HotThread));
        QVERIFY(logInAtOnce(QStringLiteral("plain\tpass1234")));
        m_desktop.shot(QStringLiteral("login-typed-at-once"));
        m_desktop.endApp(*m_app);
        if (QTest::currentTestFailed())
            return;
        TestEnvironment::forum().clearLog();
        QVERIFY(startApp(data.path()));
        QVERIFY(openThread(HotThread));
        QVERIFY(logInAtOnce(QStringLiteral("pass1234")));
        m_desktop.endApp(*m_app);
    }

    // The forum's reply page from the bar's menu: typed with the click on 回复, while the sheet
    // slides in and its page loads; 发表 sends what the text area holds.
    void webReplyForm()
    {
        QVERIFY(readingTheHotThreadLoggedIn());

        QVERIFY(openMenu());
        QVERIFY(m_desktop.click(m_desktop.waitForNamed(QStringLiteral("push button"), QStringLiteral("回复")), Typed));
        const Element text = m_desktop.waitInPage([](const Element &e) { return e.role == QLatin1String("text"); });
        QVERIFY2(m_desktop.waitText(text, Typed), qPrintable(m_desktop.textOf(text)));
        m_desktop.shot(QStringLiteral("web-reply-typed-at-once"));
        QVERIFY(m_desktop.click(m_desktop.waitForNamed(QStringLiteral("push button"), QStringLiteral("发表"))));
        const QList<SampleRequest> sent = m_desktop.waitRequests(Forum, QStringLiteral("/m/reply.jsp"), "POST", [](const SampleRequest &r) {
            return fieldsOf(r, true).value(QStringLiteral("content")) == Typed;
        });
        QCOMPARE(sent.size(), 1);
        QVERIFY(formClosed());
        m_desktop.endApp(*m_app);
    }

    // The board 摄影 goes through the app's composers: a reply from the bar's menu, typed with the
    // click on 回复; 发送 sends it.
    void replyComposer()
    {
        QVERIFY(readingTheHotThreadLoggedIn());
        QVERIFY(openPhotoBoard());
        QVERIFY(openThread(PhotoThread));

        QVERIFY(openMenu());
        QVERIFY(m_desktop.click(m_desktop.waitForNamed(QStringLiteral("push button"), QStringLiteral("回复")), Typed));
        const QList<Element> fields = m_desktop.waitTextFields(1);
        QVERIFY(!fields.isEmpty());
        QVERIFY2(m_desktop.waitText(fields.last(), Typed), qPrintable(m_desktop.textOf(fields.last())));
        m_desktop.shot(QStringLiteral("reply-composer-typed-at-once"));
        QVERIFY(sentThroughTheApi(QStringLiteral("bbs.ice.reply"), QStringLiteral("params.content")));
    }

    // A new thread on 摄影 from its list's write button, typed with the click: the composer comes a
    // second later, its title takes the keys; 发送 sends it.
    void newThreadComposer()
    {
        QVERIFY(readingTheHotThreadLoggedIn());
        QVERIFY(openPhotoBoard());

        const Element write = m_desktop.buttonRightOf(m_desktop.waitForNamed(QStringLiteral("label"), QStringLiteral("摄影")));
        QVERIFY2(m_desktop.click(write, Typed), qPrintable(m_desktop.describeWindow()));
        // Its title first, then its text.
        const QList<Element> fields = m_desktop.waitTextFields(2);
        QCOMPARE(fields.size(), 2);
        const Element title = fields.first();
        const Element body = fields.last();
        QVERIFY2(m_desktop.waitText(title, Typed), qPrintable(m_desktop.textOf(title)));
        m_desktop.shot(QStringLiteral("new-thread-typed-at-once"));
        QVERIFY(m_desktop.click(body, QStringLiteral("xyz")));
        QVERIFY(m_desktop.waitText(body, QStringLiteral("xyz")));
        QVERIFY(sentThroughTheApi(QStringLiteral("bbs.ice.compose"), QStringLiteral("params.title")));
    }

    // The report link under a post: typed with its click, added to the reason the screen starts
    // with; 发送 and 继续 send it.
    void reportScreen()
    {
        QVERIFY(readingTheHotThreadLoggedIn());

        const Element report = m_desktop.waitInPage([](const Element &e) {
            return e.role == QLatin1String("link") && e.name == QStringLiteral("举报");
        });
        QVERIFY2(!report.node.isNull(), "no report link on the page");
        QVERIFY(m_desktop.click(report, Typed));
        const QString reason = QStringLiteral("广告") + Typed;
        const QList<Element> fields = m_desktop.waitTextFields(1);
        QVERIFY(!fields.isEmpty());
        const Element text = fields.last();
        QVERIFY2(m_desktop.waitText(text, reason), qPrintable(m_desktop.textOf(text)));
        m_desktop.shot(QStringLiteral("report-typed-at-once"));
        QVERIFY(m_desktop.click(m_desktop.waitForDescribed(QStringLiteral("push button"), QStringLiteral("发送"))));
        QVERIFY(m_desktop.click(m_desktop.waitForNamed(QStringLiteral("push button"), QStringLiteral("继续"))));
        QCOMPARE(m_desktop.waitRequests(Forum, QStringLiteral("/ml_report.jsp"), "POST", [&reason](const SampleRequest &r) {
            return fieldsOf(r).value(QStringLiteral("reason")) == reason;
        }).size(), 1);
        QVERIFY(formClosed());
        m_desktop.endApp(*m_app);
    }

private:
    // The app started anew, the hot thread read and the user logged in (from its reply, whose form
    // is left).
    bool readingTheHotThreadLoggedIn()
    {
        m_data = std::make_unique<QTemporaryDir>();
        return m_data->isValid() && startApp(m_data->path()) && openThread(HotThread) && loggedInWithItsReplyForm();
    }
    // 发送 pressed in a composer: the forum's API receives `method` once, its `field` holding what
    // was typed; the composer closes and the app ends.
    bool sentThroughTheApi(const QString &method, const QString &field)
    {
        if (!m_desktop.click(m_desktop.waitForDescribed(QStringLiteral("push button"), QStringLiteral("发送"))))
            return false;
        const QList<SampleRequest> sent = m_desktop.waitRequests(Forum, QStringLiteral("/api"), "POST", [&](const SampleRequest &r) {
            return apiMethodOf(r) == method && fieldsOf(r).value(field) == Typed;
        });
        if (sent.size() != 1) {
            qWarning().noquote() << method << "was received" << sent.size() << "times with" << field << "as typed";
            return false;
        }
        if (!formClosed())
            return false;
        m_desktop.endApp(*m_app);
        return !QTest::currentTestFailed();
    }
    // The app started anew with its data in `dataDir`.
    bool startApp(const QString &dataDir)
    {
        m_app = std::make_unique<QProcess>();
        m_desktop.startApp(*m_app, dataDir);
        return !QTest::currentTestFailed();
    }
    // The thread titled `title` opened from the shown list, once the reader shows its page.
    bool openThread(const QString &title)
    {
        const Element row = m_desktop.waitForNamed(QStringLiteral("label"), title, 120000);
        if (!m_desktop.click(row))
            return false;
        const Element shown = m_desktop.waitInPage([&title](const Element &e) {
            return e.role == QLatin1String("label") && e.name == title;
        }, 120000);
        return !shown.node.isNull();
    }
    // The reader's bar slides away while a page is read, and comes back to a pointer at the page's
    // foot, where it stays while the pointer rests on it: the pointer goes there first, and 菜单
    // is clicked once the bar lies inside the window.
    bool openMenu()
    {
        const Element menu = m_desktop.waitForDescribed(QStringLiteral("push button"), QStringLiteral("菜单"));
        const QRect window = m_desktop.windowBox();
        if (menu.node.isNull() || window.isEmpty())
            return false;
        if (!m_desktop.moveTo(QPoint(m_desktop.centreOf(menu).x(), window.bottom() - 8)))
            return false;
        const bool barInView = QTest::qWaitFor([&] { return window.contains(m_desktop.tree().extents(menu.node)); },
                                               m_desktop.within(30000));
        return barInView && m_desktop.click(menu);
    }
    // Logged out, the menu's 回复 asks for the login: `typed` with the click on 确认, then Return;
    // the forum hears the name and the password.
    bool logInAtOnce(const QString &typed)
    {
        if (!openMenu() || !m_desktop.click(m_desktop.waitForNamed(QStringLiteral("push button"), QStringLiteral("回复"))))
            return false;
        const Element confirm = m_desktop.waitForNamed(QStringLiteral("push button"), QStringLiteral("确认"));
        if (!m_desktop.click(confirm, typed, {QStringLiteral("Return")}))
            return false;
        const QList<SampleRequest> logins = m_desktop.waitRequests(Passport, QStringLiteral("/login"), "POST", [](const SampleRequest &r) {
            const QMap<QString, QString> fields = fieldsOf(r);
            return fields.value(QStringLiteral("vwriter")) == QLatin1String("plain")
                   && fields.value(QStringLiteral("vpassword")) == QLatin1String("pass1234");
        });
        if (logins.isEmpty())
            qWarning().noquote() << loginsSeen();
        return !logins.isEmpty();
    }
    // Logs in (from the reply, as above); the reply form that opens after the login is left.
    bool loggedInWithItsReplyForm()
    {
        if (!logInAtOnce(QStringLiteral("plain\tpass1234")))
            return false;
        // The form's page shown (the login sheet has gone), and left with Esc.
        const Element form = m_desktop.waitInPage([](const Element &e) { return e.role == QLatin1String("text"); }, 120000);
        if (form.node.isNull() || !m_desktop.press(QStringLiteral("Escape")))
            return false;
        return QTest::qWaitFor([this] { return m_desktop.textFields().isEmpty(); }, m_desktop.within(60000));
    }
    // The form has gone, its send finished (a send under way holds the app's quitting back).
    bool formClosed()
    {
        return QTest::qWaitFor([this] { return m_desktop.textFields().isEmpty(); }, m_desktop.within(120000));
    }
    // The lists, 版块, the group 兴趣 unfolded and its board 摄影.
    bool openPhotoBoard()
    {
        return m_desktop.click(m_desktop.waitForNamed(QStringLiteral("push button"), QStringLiteral("列表")))
               && m_desktop.click(m_desktop.waitForNamed(QStringLiteral("push button"), QStringLiteral("版块")))
               && m_desktop.click(m_desktop.waitForNamed(QStringLiteral("label"), QStringLiteral("兴趣")))
               && m_desktop.click(m_desktop.waitForNamed(QStringLiteral("label"), QStringLiteral("摄影")));
    }
    QString loginsSeen()
    {
        QStringList seen;
        for (const SampleRequest &r : TestEnvironment::forum().requestsTo(Passport, QStringLiteral("/login"))) {
            const QMap<QString, QString> fields = fieldsOf(r);
            seen << fields.value(QStringLiteral("vwriter")) + QLatin1Char('/') + fields.value(QStringLiteral("vpassword"));
        }
        return QStringLiteral("logins seen: ") + seen.join(QStringLiteral(", "));
    }

    Desktop m_desktop;
    std::unique_ptr<QProcess> m_app;
    std::unique_ptr<QTemporaryDir> m_data;
};

int main(int argc, char **argv)
{
    DesktopTyping::enterPrivateSessionBus(argc, argv);
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    TestEnvironment::prepareBeforeApplication();
    // The test's own bus, which the test environment does not know: it reaches no user's keyring.
    if (qEnvironmentVariableIsSet(DesktopTyping::privateBusMarker()))
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestEnvironment::prepareAfterApplication();
    TestAppDesktopTyping tc;
    QTEST_SET_MAIN_SOURCE_PATH
    const int status = QTest::qExec(&tc, argc, argv);
    TestEnvironment::stopForum();
    return status;
}
#include "DesktopTypingTest.moc"
