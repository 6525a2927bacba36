// Keys belong to the form they were typed for, on a real display: the app and the sample forum on an
// X server with a window manager, the keys sent through the X server in the same go as the click
// that opens a form (xdotool). A key typed for a form reaches that form or nothing: never the login
// sheet a reply asks for, never a post when it was typed in or while the login sheet was up, never
// another form, never the screen behind; Esc and Tab act at their place among the keys. The verdict
// is what the forum receives, and what the window shows.
#include "AppSteps.h"

#include <QElapsedTimer>

using namespace DesktopTyping;
using AccessibleTree::Element;

namespace {

// Words of a reply, typed as 回复 is clicked, logged out: a space among them is no answer to the
// question that the click raises.
const QString ReplyWords = QStringLiteral("hello world again");
// What a person adds to a form that shows, to send it.
const QString Added = QStringLiteral("ok");

} // namespace

class TestAppDesktopFormKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { m_desktop.start(); }
    void init() { m_steps.beginCase(); }
    void cleanup() { m_steps.endCase(); }

    void replyTypedBeforeTheLogin_data()
    {
        QTest::addColumn<bool>("byReturn");
        QTest::addColumn<bool>("nameKept");
        QTest::newRow("answered_by_click") << false << false;
        QTest::newRow("answered_by_return") << true << false;
        QTest::newRow("answered_by_click_name_kept") << false << true;
        QTest::newRow("answered_by_return_name_kept") << true << true;
    }
    // Logged out, the reply's words typed with the click on 回复: the question "尚未登录…现在就登录？"
    // is answered (a click, or Return) and the login sheet takes what is typed for it once it is up
    // (the name kept from an earlier run: the password alone). The forum hears the password only as
    // the login's, and the reply that the login leads to holds its own words or nothing.
    void replyTypedBeforeTheLogin()
    {
        QFETCH(bool, byReturn);
        QFETCH(bool, nameKept);
        QVERIFY(m_steps.startAfresh());
        if (nameKept) {
            // A first run logs in and keeps the name; the password lives in memory only.
            QVERIFY(m_steps.openThread(HotThread));
            QVERIFY(m_steps.logInAtOnce(UserName + QLatin1Char('\t') + Password));
            QVERIFY(m_steps.endApp());
            TestEnvironment::forum().clearLog();
            QVERIFY(m_steps.startApp(m_steps.dataDir()));
        }
        QVERIFY(m_steps.openThread(HotThread));
        QVERIFY(m_desktop.click(m_steps.replyInTheMenu(), ReplyWords));
        // The question waits for its answer: the reply's space is none.
        Element confirm, password;
        QVERIFY(QTest::qWaitFor([&] {
            confirm = m_desktop.waitForNamed(QStringLiteral("push button"), QStringLiteral("确认"), 0);
            password = m_steps.passwordField(0);
            return !confirm.node.isNull() || !password.node.isNull();
        }, m_desktop.within(60000)));
        QVERIFY2(!confirm.node.isNull(), "a key typed for the reply answered the question");
        QVERIFY(byReturn ? m_desktop.press(QStringLiteral("Return")) : m_desktop.click(confirm));
        QVERIFY(m_steps.loginSheetShows());
        QVERIFY(m_desktop.type(nameKept ? Password : UserName + QLatin1Char('\t') + Password, {QStringLiteral("Return")}));
        QVERIFY(m_steps.loginHeard());
        QVERIFY2(onlyTheRightLogin(), qPrintable(m_steps.loginsSeen()));

        const QString reply = sentWithAdded(Form::WebReply);
        QVERIFY2(reply == ReplyWords + Added || reply == Added, qPrintable(describedReceived(reply)));
        QVERIFY2(m_steps.requestsHolding(Password).isEmpty(), qPrintable(m_steps.requestsHolding(Password).join(u'\n')));
        QVERIFY(m_steps.endApp());
    }

    void keysTypedWhileTheLoginIsChecked_data()
    {
        QTest::addColumn<Form>("form");
        QTest::newRow("reply") << Form::WebReply;
        QTest::newRow("report") << Form::Report;
    }
    // Logged out, the reply (or the report) asks for the login; the password is typed again while
    // the login is checked, the caret still in 密码. Those keys stay with the login sheet: the form
    // that the login leads to opens empty, and the forum never receives the password in it.
    void keysTypedWhileTheLoginIsChecked()
    {
        QFETCH(Form, form);
        QVERIFY(m_steps.startAfresh());
        QVERIFY(m_steps.openThread(HotThread));
        QVERIFY(m_desktop.click(m_steps.openerOf(form)));
        QVERIFY(m_desktop.click(m_desktop.waitForNamed(QStringLiteral("push button"), QStringLiteral("确认"))));
        QVERIFY(m_steps.loginSheetShows());
        QVERIFY(m_desktop.type(UserName + QLatin1Char('\t') + Password, QStringList{QStringLiteral("Return")} + Desktop::keysOf(Password)));
        QVERIFY(m_steps.loginHeard());
        QVERIFY2(onlyTheRightLogin(), qPrintable(m_steps.loginsSeen()));

        const QString received = sentWithAdded(form);
        QVERIFY2(received == AppSteps::startOf(form) + Added, qPrintable(describedReceived(received)));
        QVERIFY2(m_steps.requestsHolding(Password).isEmpty(), qPrintable(m_steps.requestsHolding(Password).join(u'\n')));
        QVERIFY(m_steps.endApp());
    }

    void tabAmongHeldKeys_data()
    {
        QTest::addColumn<Form>("form");
        QTest::newRow("web_reply") << Form::WebReply;
        QTest::newRow("reply_composer") << Form::ReplyComposer;
        QTest::newRow("new_thread") << Form::NewThread;
        QTest::newRow("report") << Form::Report;
    }
    // "ab", Tab, "cd" typed with the click that opens the form: the Tab moves on from the field at
    // its place among the letters. The new-thread composer's title gets "ab" and its text "cd"; a
    // form of one field keeps "ab", what follows the Tab going to what the Tab reached.
    void tabAmongHeldKeys()
    {
        QFETCH(Form, form);
        QVERIFY(m_steps.readingTheHotThreadLoggedIn());
        QVERIFY(m_desktop.click(m_steps.openerOf(form), QStringLiteral("ab\tcd")));
        const Element field = m_steps.fieldOf(form);
        QVERIFY2(!field.node.isNull(), qPrintable(m_desktop.describeWindow()));
        const QString expected = AppSteps::startOf(form) + QStringLiteral("ab");
        if (form == Form::NewThread) {
            const QList<Element> fields = m_desktop.waitTextFields(2);
            QCOMPARE(fields.size(), 2);
            const bool landed = QTest::qWaitFor([&] {
                return m_desktop.textOf(fields.first()) == expected && m_desktop.textOf(fields.last()) == QLatin1String("cd");
            }, m_desktop.within(60000));
            QVERIFY2(landed, qPrintable(QStringLiteral("title \"%1\", text \"%2\"")
                                            .arg(m_desktop.textOf(fields.first()), m_desktop.textOf(fields.last()))));
            QString text;
            const QString title = m_steps.sent(form, QStringLiteral("params.content"), &text);
            // The composer adds its own ending to the text: three spaces and an escaped line break.
            QVERIFY2(title == expected && text == QLatin1String("cd   \\n"), qPrintable(describedReceived(title + QLatin1Char('/') + text)));
        } else {
            // Sent with what a person adds: keys of the form that arrive late come before it or
            // after it, and show either way.
            QVERIFY2(m_desktop.waitText(field, expected), qPrintable(m_desktop.textOf(field)));
            const QString received = sentWithAdded(form);
            QVERIFY2(received == expected + Added, qPrintable(describedReceived(received)));
        }
        QVERIFY(m_steps.formClosed());
        QVERIFY(m_steps.endApp());
    }

    void escapeBetweenReplyAndReport_data()
    {
        QTest::addColumn<Form>("reply");
        QTest::newRow("web_reply") << Form::WebReply;
        QTest::newRow("reply_composer") << Form::ReplyComposer;
    }
    // A click on 回复, "aaa", Esc, a click on a post's 举报, "bbb", all at once: Esc leaves the
    // reply (by its draft question, as it holds words), and "bbb" is the report's or nothing's. The
    // reply never holds "bbb" and the report's words never go out as a reply.
    void escapeBetweenReplyAndReport()
    {
        QFETCH(Form, reply);
        QVERIFY(m_steps.readingTheHotThreadLoggedIn());
        if (reply == Form::ReplyComposer) {
            QVERIFY(m_steps.openPhotoBoard());
            QVERIFY(m_steps.openThread(PhotoThread));
        }
        const Element report = m_steps.reportLink();
        QVERIFY(!report.node.isNull());
        const QPoint reportAt = m_desktop.centreOf(report);
        const Element replyItem = m_steps.replyInTheMenu();
        QVERIFY(!replyItem.node.isNull());
        QVERIFY(m_desktop.perform(Desktop::clicking(m_desktop.centreOf(replyItem))
                                  + Desktop::pressing(Desktop::keysOf(QStringLiteral("aaa")) + QStringList{QStringLiteral("Escape")})
                                  + Desktop::clicking(reportAt) + Desktop::pressing(Desktop::keysOf(QStringLiteral("bbb")))));

        // Until the report shows, or the reply asks about its draft; the reply never holds a "b".
        Element reportField, question;
        QString replyText;
        const auto answered = [&] {
            replyText = replyHolds(reply);
            reportField = reportFieldShown();
            question = m_desktop.waitForNamed(QStringLiteral("push button"), QStringLiteral("删除草稿"), 0);
            return replyText.contains(u'b') || !reportField.node.isNull() || !question.node.isNull();
        };
        if (!QTest::qWaitFor(answered, m_desktop.within(30000))) {
            // The click on 举报 opened nothing (it fell beside the reply, or on the question, which
            // it closed). An Esc typed now comes after every key above: where the reply still shows
            // it asks about the draft, and where it went, nothing holds the keys typed for it.
            QVERIFY(m_desktop.press(QStringLiteral("Escape")));
            QVERIFY2(QTest::qWaitFor([&] { return answered() || replyText.isNull(); }, m_desktop.within(120000)),
                     qPrintable(QStringLiteral("the reply holds \"%1\"\n").arg(replyText) + m_desktop.describeWindow()));
        }
        QVERIFY2(!replyText.contains(u'b'), qPrintable(QStringLiteral("the reply holds \"%1\"").arg(replyText)));
        if (!question.node.isNull()) {
            // The reply's words go with it.
            QVERIFY(m_desktop.click(question));
            QVERIFY(QTest::qWaitFor([&] { return replyHolds(reply).isNull(); }, m_desktop.within(60000)));
            reportField = reportFieldShown();
        }
        if (!reportField.node.isNull()) {
            const QString received = sentWithAdded(Form::Report);
            QVERIFY2(received == ReportReason + QStringLiteral("bbb") + Added || received == ReportReason + Added,
                     qPrintable(describedReceived(received)));
        }
        QVERIFY(m_steps.formClosed());
        const QStringList replies = m_steps.repliesSent();
        QVERIFY2(replies.isEmpty(), qPrintable(QStringLiteral("replies sent: ") + replies.join(u'\n')));
        QVERIFY(m_steps.endApp());
    }

    void escapeAtOnce_data()
    {
        QTest::addColumn<Form>("form");
        QTest::newRow("web_reply") << Form::WebReply;
        QTest::newRow("reply_composer") << Form::ReplyComposer;
        QTest::newRow("new_thread") << Form::NewThread;
        QTest::newRow("report") << Form::Report;
    }
    // Esc typed with the click that opens a form closes that form, whenever it comes, and nothing
    // behind it: the reader's page stays where it was, the 摄影 list stays, no question shows.
    // How long the form takes to come is measured first, opening it as a person who waits does.
    void escapeAtOnce()
    {
        QFETCH(Form, form);
        QVERIFY(m_steps.readingTheHotThreadLoggedIn());
        Element opener = m_steps.openerOf(form);
        QVERIFY(!opener.node.isNull());
        QElapsedTimer coming;
        coming.start();
        QVERIFY(m_desktop.click(opener));
        const Element field = m_steps.fieldOf(form);
        QVERIFY(m_desktop.waitFocused(field));
        const qint64 comesInMs = coming.elapsed();
        QVERIFY(m_desktop.press(QStringLiteral("Escape")));
        QVERIFY2(m_steps.formClosed(), "Esc did not close the form");

        // Closed, the new thread's composer leaves the lists closed: they open again on 摄影.
        if (form == Form::NewThread)
            QVERIFY(m_desktop.click(m_desktop.waitForNamed(QStringLiteral("push button"), QStringLiteral("列表"))));
        opener = form == Form::Report ? m_steps.reportLink() : form == Form::NewThread ? m_steps.photoWriteButton() : m_steps.replyInTheMenu();
        QVERIFY(!opener.node.isNull());
        const Behind before = behind(form);
        QVERIFY2(!before.pageTitle.isEmpty() && (form != Form::NewThread || !before.list.isEmpty()), qPrintable(before.text()));
        QVERIFY(m_desktop.click(opener, QString(), {QStringLiteral("Escape")}));
        // A form that comes, comes within three times what it took with nothing typed; shown, it
        // goes at its Esc.
        QElapsedTimer since;
        since.start();
        bool came = false;
        while (!came && since.elapsed() < 3 * comesInMs + 3000)
            came = !m_steps.fieldOf(form, 0).node.isNull();
        QVERIFY2(!came || m_steps.formClosed(), "the form stayed with Esc typed as it opened");
        // The lists stay open when the composer never came; they close when it came and went.
        if (form == Form::NewThread && m_desktop.waitForNamed(QStringLiteral("label"), PhotoThread, 0).node.isNull())
            QVERIFY(m_desktop.click(m_desktop.waitForNamed(QStringLiteral("push button"), QStringLiteral("列表"))));
        const Behind after = behind(form);
        QVERIFY2(after == before, qPrintable(QStringLiteral("behind the form, before: %1; after: %2").arg(before.text(), after.text())));
        QVERIFY(m_steps.endApp());
    }

private:
    // What a form leaves behind it: where the reader's page lies (its thread's title), the 摄影
    // list the lists show (for the new thread), and the question showing, if any.
    struct Behind {
        QRect pageTitle;
        QString list;
        QString question;
        bool operator==(const Behind &) const = default;
        QString text() const
        {
            return QStringLiteral("page title at %1,%2, list %3, question \"%4\"")
                .arg(pageTitle.x()).arg(pageTitle.y()).arg(list, question);
        }
    };
    Behind behind(Form form)
    {
        Behind seen;
        const QString title = form == Form::ReplyComposer ? PhotoThread : HotThread;
        const Element label = m_desktop.waitInPage([&title](const Element &e) {
            return e.role == QLatin1String("label") && e.name == title;
        }, 0);
        seen.pageTitle = label.node.isNull() ? QRect() : m_desktop.tree().extents(label.node);
        // The 摄影 list, by a thread of it.
        if (form == Form::NewThread)
            seen.list = m_desktop.waitForNamed(QStringLiteral("label"), PhotoThread, 30000).name;
        for (const QString &answer : {QStringLiteral("取消"), QStringLiteral("确认"), QStringLiteral("删除草稿"), QStringLiteral("继续")}) {
            if (!m_desktop.waitForNamed(QStringLiteral("push button"), answer, 0).node.isNull())
                seen.question += answer;
        }
        return seen;
    }
    // The text of the reply form that shows (a null text when none shows).
    QString replyHolds(Form reply)
    {
        if (reply == Form::WebReply) {
            const Element text = m_desktop.waitInPage([](const Element &e) { return e.role == QLatin1String("text"); }, 0);
            return text.node.isNull() ? QString() : m_desktop.textOf(text) + QStringLiteral("");
        }
        for (const Element &field : m_desktop.textFields()) {
            const QString text = m_desktop.textOf(field);
            if (!text.startsWith(ReportReason))
                return text + QStringLiteral("");
        }
        return {};
    }
    // The report's field, when the report shows.
    Element reportFieldShown()
    {
        for (const Element &field : m_desktop.textFields()) {
            if (m_desktop.textOf(field).startsWith(ReportReason))
                return field;
        }
        return {};
    }
    // Every login the forum heard was the user's, with the password.
    bool onlyTheRightLogin()
    {
        const QList<SampleRequest> logins = TestEnvironment::forum().requestsTo(Passport, QStringLiteral("/login"));
        return std::all_of(logins.cbegin(), logins.cend(), [](const SampleRequest &r) {
            const QMap<QString, QString> fields = fieldsOf(r);
            return r.method != "POST"
                   || (fields.value(QStringLiteral("vwriter")) == UserName && fields.value(QStringLiteral("vpassword")) == Password);
        });
    }
    // The form's field, once it shows, with `Added` typed at its end as a person adds words (a click
    // into it, the caret to the end); sent once it shows them: what the forum received in it.
    QString sentWithAdded(Form form)
    {
        const Element field = m_steps.fieldOf(form);
        if (field.node.isNull()
            || !m_desktop.perform(Desktop::clicking(m_desktop.centreOf(field))
                                  + Desktop::pressing(QStringList{QStringLiteral("ctrl+End")} + Desktop::keysOf(Added))))
            return {};
        if (!QTest::qWaitFor([&] { return m_desktop.textOf(field).endsWith(Added); }, m_desktop.within(60000)))
            qWarning().noquote() << "the form holds" << m_desktop.textOf(field);
        return m_steps.sent(form);
    }

    Desktop m_desktop;
    AppSteps m_steps{m_desktop};
};

int main(int argc, char **argv)
{
    return DesktopTyping::runOnPrivateBus<TestAppDesktopFormKeys>(argc, argv);
}
#include "DesktopFormKeysTest.moc"
