// Typing at once, on a real display: the app and the sample forum on an X server with a window
// manager, the keys sent through the X server in the same go as the click that opens each form
// (xdotool). The verdict is what the forum receives: every key, in order, in the login sheet
// (launched again with the name kept, the password alone), the forum's reply page, the reply and
// new-thread composers of the board 摄影 and the report. Each case launches the app and logs in.
#include "AppSteps.h"

using namespace DesktopTyping;
using AccessibleTree::Element;

namespace {

const QString Typed = QStringLiteral("abc defgh");

} // namespace

class TestAppDesktopTyping : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { m_desktop.start(); }
    void init() { m_steps.beginCase(); }
    void cleanup() { m_steps.endCase(); }

    // Logged out, a reply asks for the login: the login sheet takes the name, Tab and the password
    // typed with the click on 确认, and Return logs in; launched again, the name is kept and the
    // sheet takes the password alone.
    void loginSheet()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        QVERIFY(m_steps.startApp(data.path()));
        QVERIFY(m_steps.openThread(HotThread));
        QVERIFY(m_steps.logInAtOnce(QStringLiteral("plain\tpass1234")));
        m_desktop.shot(QStringLiteral("login-typed-at-once"));
        QVERIFY(m_steps.endApp());
        if (QTest::currentTestFailed())
            return;
        TestEnvironment::forum().clearLog();
        QVERIFY(m_steps.startApp(data.path()));
        QVERIFY(m_steps.openThread(HotThread));
        QVERIFY(m_steps.logInAtOnce(QStringLiteral("pass1234")));
        QVERIFY(m_steps.endApp());
    }

    // The forum's reply page from the bar's menu: typed with the click on 回复, while the sheet
    // slides in and its page loads; 发表 sends what the text area holds.
    void webReplyForm()
    {
        QVERIFY(m_steps.readingTheHotThreadLoggedIn());

        QVERIFY(m_desktop.click(m_steps.replyInTheMenu(), Typed));
        const Element text = m_desktop.waitInPage([](const Element &e) { return e.role == QLatin1String("text"); });
        QVERIFY2(m_desktop.waitText(text, Typed), qPrintable(m_desktop.textOf(text)));
        m_desktop.shot(QStringLiteral("web-reply-typed-at-once"));
        QVERIFY(m_desktop.click(m_desktop.waitForNamed(QStringLiteral("push button"), QStringLiteral("发表"))));
        const QList<SampleRequest> sent = m_desktop.waitRequests(Forum, QStringLiteral("/m/reply.jsp"), "POST", [](const SampleRequest &r) {
            return fieldsOf(r, true).value(QStringLiteral("content")) == Typed;
        });
        QCOMPARE(sent.size(), 1);
        QVERIFY(m_steps.formClosed());
        QVERIFY(m_steps.endApp());
    }

    // The board 摄影 goes through the app's composers: a reply from the bar's menu, typed with the
    // click on 回复; 发送 sends it.
    void replyComposer()
    {
        QVERIFY(m_steps.readingTheHotThreadLoggedIn());
        QVERIFY(m_steps.openPhotoBoard());
        QVERIFY(m_steps.openThread(PhotoThread));

        QVERIFY(m_desktop.click(m_steps.replyInTheMenu(), Typed));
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
        QVERIFY(m_steps.readingTheHotThreadLoggedIn());
        QVERIFY(m_steps.openPhotoBoard());

        const Element write = m_steps.photoWriteButton();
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
        QVERIFY(m_steps.readingTheHotThreadLoggedIn());

        const Element report = m_steps.reportLink();
        QVERIFY2(!report.node.isNull(), "no report link on the page");
        QVERIFY(m_desktop.click(report, Typed));
        const QString reason = QStringLiteral("广告") + Typed;
        const QList<Element> fields = m_desktop.waitTextFields(1);
        QVERIFY(!fields.isEmpty());
        const Element text = fields.last();
        QVERIFY2(m_desktop.waitText(text, reason), qPrintable(m_desktop.textOf(text)));
        m_desktop.shot(QStringLiteral("report-typed-at-once"));
        QVERIFY(m_steps.sendReport());
        QCOMPARE(m_desktop.waitRequests(Forum, QStringLiteral("/ml_report.jsp"), "POST", [&reason](const SampleRequest &r) {
            return fieldsOf(r).value(QStringLiteral("reason")) == reason;
        }).size(), 1);
        QVERIFY(m_steps.formClosed());
        QVERIFY(m_steps.endApp());
    }

private:
    // 发送 pressed in a composer: the forum's API receives `method` once, its `field` holding what
    // was typed; the composer closes and the app ends.
    bool sentThroughTheApi(const QString &method, const QString &field)
    {
        if (!m_desktop.click(m_steps.sendButton()))
            return false;
        const QList<SampleRequest> sent = m_desktop.waitRequests(Forum, QStringLiteral("/api"), "POST", [&](const SampleRequest &r) {
            return apiMethodOf(r) == method && fieldsOf(r).value(field) == Typed;
        });
        if (sent.size() != 1) {
            qWarning().noquote() << method << "was received" << sent.size() << "times with" << field << "as typed";
            return false;
        }
        return m_steps.formClosed() && m_steps.endApp();
    }

    Desktop m_desktop;
    AppSteps m_steps{m_desktop};
};

int main(int argc, char **argv)
{
    return DesktopTyping::runOnPrivateBus<TestAppDesktopTyping>(argc, argv);
}
#include "DesktopTypingTest.moc"
