#pragma once

// The app on the test's desktop, walked as a person does: launched, a thread opened from the lists,
// the reader's menu, the login asked for by a reply, the board 摄影, a form sent; and what the sample
// forum received meanwhile.
#include "DesktopTyping.h"

#include <memory>

namespace DesktopTyping {

const QString Forum = QStringLiteral("bbs.molan.test");
const QString Passport = QStringLiteral("passport.molan.test");
const QString HotThread = QStringLiteral("冬至那天，楼下的饺子馆排起了长队");
const QString PhotoThread = QStringLiteral("办公室的绿萝随手拍了几张");
const QString UserName = QStringLiteral("plain");
const QString Password = QStringLiteral("pass1234");
// The reason a report starts with.
const QString ReportReason = QStringLiteral("广告");

inline QString apiMethodOf(const SampleRequest &r) { return r.queryValue(QStringLiteral("method")); }

// What the forum received, said for a failure (a null text: nothing came).
inline QString describedReceived(const QString &received)
{
    if (received.isNull())
        return QStringLiteral("the forum received nothing");
    // Characters that print as nothing (or as a space) are told by their code.
    QString shown;
    for (const QChar c : received) {
        if (c.isPrint() && (c == u' ' || !c.isSpace()))
            shown += c;
        else
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return QStringLiteral("the forum received \"%1\"").arg(shown);
}

// The forms that take what is typed as they open: the forum's reply page (a thread outside 摄影),
// the reply composer (a thread of 摄影), the new-thread composer (摄影's write button) and the
// report (a post's 举报).
enum class Form { WebReply, ReplyComposer, NewThread, Report };

class AppSteps {
public:
    explicit AppSteps(Desktop &desktop) : m_desktop(desktop) {}

    QProcess *app() const { return m_app.get(); }
    // The app and its data let go (a case's end).
    void reset()
    {
        m_app.reset();
        m_data.reset();
    }
    // A case begins: its time starts, and the forum forgets what it heard before.
    void beginCase()
    {
        m_desktop.startCase();
        TestEnvironment::forum().clearLog();
    }
    // A case ends: one that failed leaves a picture of the screen and the window's tree as it was
    // (the picture named after the case); then the app and its data go.
    void endCase()
    {
        if (QTest::currentTestFailed() && m_app && m_app->state() == QProcess::Running) {
            QString name = QLatin1String(QTest::currentTestFunction());
            if (QTest::currentDataTag())
                name += QLatin1Char('-') + QLatin1String(QTest::currentDataTag());
            m_desktop.shot(QStringLiteral("failed-") + name);
            qInfo().noquote() << "the window showed:\n" << m_desktop.describeWindow();
        }
        reset();
    }

    // The app started anew with its data in `dataDir`.
    bool startApp(const QString &dataDir)
    {
        m_app = std::make_unique<QProcess>();
        m_desktop.startApp(*m_app, dataDir);
        return !QTest::currentTestFailed();
    }
    // The app started anew with data of its own, which it keeps until reset.
    bool startAfresh()
    {
        m_data = std::make_unique<QTemporaryDir>();
        return m_data->isValid() && startApp(m_data->path());
    }
    QString dataDir() const { return m_data ? m_data->path() : QString(); }
    // Quits the app (Ctrl+Q) and waits until it has ended.
    bool endApp()
    {
        m_desktop.endApp(*m_app);
        return !QTest::currentTestFailed();
    }

    // The app started anew, the hot thread read and the user logged in (from its reply, whose form
    // is left).
    bool readingTheHotThreadLoggedIn()
    {
        return startAfresh() && openThread(HotThread) && loggedInWithItsReplyForm();
    }

    // The thread titled `title` opened from the shown list, once the reader shows its page.
    bool openThread(const QString &title)
    {
        const AccessibleTree::Element row = m_desktop.waitForNamed(QStringLiteral("label"), title, 120000);
        return m_desktop.click(row) && pageShows(title);
    }
    // Whether the reader's page shows the label `title` (its thread's), once it does.
    bool pageShows(const QString &title, int ms = 120000)
    {
        const AccessibleTree::Element shown = m_desktop.waitInPage([&title](const AccessibleTree::Element &e) {
            return e.role == QLatin1String("label") && e.name == title;
        }, ms);
        return !shown.node.isNull();
    }
    // The reader's bar slides away while a page is read, and comes back to a pointer at the page's
    // foot, where it stays while the pointer rests on it: the pointer goes there first, and 菜单
    // is clicked once the bar lies inside the window.
    bool openMenu()
    {
        const AccessibleTree::Element menu = m_desktop.waitForDescribed(QStringLiteral("push button"), QStringLiteral("菜单"));
        const QRect window = m_desktop.windowBox();
        if (menu.node.isNull() || window.isEmpty())
            return false;
        if (!m_desktop.moveTo(QPoint(m_desktop.centreOf(menu).x(), window.bottom() - 8)))
            return false;
        const bool barInView = QTest::qWaitFor([&] { return window.contains(m_desktop.tree().extents(menu.node)); },
                                               m_desktop.within(30000));
        return barInView && m_desktop.click(menu);
    }
    // The menu's 回复, once the menu shows it.
    AccessibleTree::Element replyInTheMenu()
    {
        return openMenu() ? m_desktop.waitForNamed(QStringLiteral("push button"), QStringLiteral("回复")) : AccessibleTree::Element();
    }
    // The report link under the page's first post.
    AccessibleTree::Element reportLink()
    {
        return m_desktop.waitInPage([](const AccessibleTree::Element &e) {
            return e.role == QLatin1String("link") && e.name == QStringLiteral("举报");
        });
    }
    // The login sheet's password field, once it shows.
    AccessibleTree::Element passwordField(int ms = 60000)
    {
        return m_desktop.waitForDescribed(QStringLiteral("text"), QStringLiteral("密码"), ms);
    }
    bool loginSheetShows() { return !passwordField().node.isNull(); }

    // Logged out, the menu's 回复 asks for the login: `typed` with the click on 确认, then Return;
    // the forum hears the name and the password.
    bool logInAtOnce(const QString &typed)
    {
        if (!m_desktop.click(replyInTheMenu()))
            return false;
        const AccessibleTree::Element confirm = m_desktop.waitForNamed(QStringLiteral("push button"), QStringLiteral("确认"));
        return m_desktop.click(confirm, typed, {QStringLiteral("Return")}) && loginHeard();
    }
    // The forum heard the login of the name and the password (and no other, said when it did not).
    bool loginHeard()
    {
        const QList<SampleRequest> logins = m_desktop.waitRequests(Passport, QStringLiteral("/login"), "POST", [](const SampleRequest &r) {
            const QMap<QString, QString> fields = fieldsOf(r);
            return fields.value(QStringLiteral("vwriter")) == UserName && fields.value(QStringLiteral("vpassword")) == Password;
        });
        if (logins.isEmpty())
            qWarning().noquote() << loginsSeen();
        return !logins.isEmpty();
    }
    // The login sheet's field described so clicked, and `typed` once it has the keys.
    bool logInField(const QString &description, const QString &typed, const QStringList &keys = {})
    {
        const AccessibleTree::Element field = m_desktop.waitForDescribed(QStringLiteral("text"), description);
        return m_desktop.click(field) && m_desktop.waitFocused(field) && m_desktop.type(typed, keys);
    }
    // Logged out, the menu's 回复 asks for the login: the name and the password typed one field at
    // a time, then Return.
    bool logInFieldByField()
    {
        return m_desktop.click(replyInTheMenu()) && m_desktop.click(m_desktop.waitForNamed(QStringLiteral("push button"), QStringLiteral("确认")))
               && logInField(QStringLiteral("用户名"), UserName) && logInField(QStringLiteral("密码"), Password, {QStringLiteral("Return")})
               && loginHeard();
    }
    // Logs in from the reply (typed at once as above, or field by field); the reply form that
    // opens after the login is left.
    bool loggedInWithItsReplyForm(bool atOnce = true)
    {
        if (!(atOnce ? logInAtOnce(UserName + QLatin1Char('\t') + Password) : logInFieldByField()))
            return false;
        // The form's page shown (the login sheet has gone), and left with Esc.
        const AccessibleTree::Element form = m_desktop.waitInPage([](const AccessibleTree::Element &e) {
            return e.role == QLatin1String("text");
        }, 120000);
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
    // The write button of the shown board's list (摄影), right of its title.
    AccessibleTree::Element photoWriteButton()
    {
        return m_desktop.buttonRightOf(m_desktop.waitForNamed(QStringLiteral("label"), QStringLiteral("摄影")));
    }
    // The composer's or the report's 发送.
    AccessibleTree::Element sendButton()
    {
        return m_desktop.waitForDescribed(QStringLiteral("push button"), QStringLiteral("发送"));
    }
    // The report sent: 发送, then 继续 in its question.
    bool sendReport()
    {
        return m_desktop.click(sendButton())
               && m_desktop.click(m_desktop.waitForNamed(QStringLiteral("push button"), QStringLiteral("继续")));
    }

    // Logged in, on the hot thread: goes to where `form` opens from, and answers what opens it.
    AccessibleTree::Element openerOf(Form form)
    {
        switch (form) {
        case Form::WebReply:
            return replyInTheMenu();
        case Form::ReplyComposer:
            return openPhotoBoard() && openThread(PhotoThread) ? replyInTheMenu() : AccessibleTree::Element();
        case Form::NewThread:
            return openPhotoBoard() ? photoWriteButton() : AccessibleTree::Element();
        case Form::Report:
            return reportLink();
        }
        return {};
    }
    // The field of `form` that takes what is typed as it opens (the new thread's title), once it
    // shows.
    AccessibleTree::Element fieldOf(Form form, int ms = 120000)
    {
        if (form == Form::WebReply)
            return m_desktop.waitInPage([](const AccessibleTree::Element &e) { return e.role == QLatin1String("text"); }, ms);
        const QList<AccessibleTree::Element> fields = m_desktop.waitTextFields(1, ms);
        if (fields.isEmpty())
            return {};
        return form == Form::NewThread ? fields.first() : fields.last();
    }
    // What the field of `form` starts with.
    static QString startOf(Form form) { return form == Form::Report ? ReportReason : QString(); }
    // The form sent as a person sends it (发表; 发送; 发送 and 继续): what the forum received in the
    // field that fieldOf() shows, or a null text when nothing came. `alsoField` names another field
    // of the same request to answer in `also`.
    QString sent(Form form, const QString &alsoField = QString(), QString *also = nullptr)
    {
        QString path = QStringLiteral("/api"), method, field;
        bool gbk = false;
        switch (form) {
        case Form::WebReply:
            if (!m_desktop.click(m_desktop.waitForNamed(QStringLiteral("push button"), QStringLiteral("发表"))))
                return {};
            path = QStringLiteral("/m/reply.jsp"), field = QStringLiteral("content"), gbk = true;
            break;
        case Form::ReplyComposer:
        case Form::NewThread:
            if (!m_desktop.click(sendButton()))
                return {};
            method = form == Form::NewThread ? QStringLiteral("bbs.ice.compose") : QStringLiteral("bbs.ice.reply");
            field = form == Form::NewThread ? QStringLiteral("params.title") : QStringLiteral("params.content");
            break;
        case Form::Report:
            if (!sendReport())
                return {};
            path = QStringLiteral("/ml_report.jsp"), field = QStringLiteral("reason");
            break;
        }
        const QList<SampleRequest> received = m_desktop.waitRequests(Forum, path, "POST", [&method](const SampleRequest &r) {
            return method.isEmpty() || apiMethodOf(r) == method;
        });
        if (received.isEmpty())
            return {};
        const QMap<QString, QString> fields = fieldsOf(received.constLast(), gbk);
        if (also)
            *also = fields.value(alsoField);
        return fields.value(field, QStringLiteral(""));
    }

    // The replies the forum received (from the reply page or the composer), by their text.
    QStringList repliesSent() const
    {
        QStringList replies;
        for (const SampleRequest &r : TestEnvironment::forum().requestLog()) {
            if (r.method != "POST" || r.host != Forum)
                continue;
            if (r.path == QLatin1String("/m/reply.jsp"))
                replies << fieldsOf(r, true).value(QStringLiteral("content"));
            else if (r.path == QLatin1String("/api") && apiMethodOf(r) == QLatin1String("bbs.ice.reply"))
                replies << fieldsOf(r).value(QStringLiteral("params.content"));
        }
        return replies;
    }

    // Every request the forum received, but the logins, that holds `text` (in its address or its
    // body): where a password must never go.
    QStringList requestsHolding(const QString &text) const
    {
        QStringList found;
        for (const SampleRequest &r : TestEnvironment::forum().requestLog()) {
            if (r.host == Passport && r.path == QLatin1String("/login"))
                continue;
            if (r.target.contains(text.toUtf8()) || r.body.contains(text.toUtf8()))
                found << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.host + r.path;
        }
        return found;
    }

    // Every login the forum heard, name/password.
    QString loginsSeen() const
    {
        QStringList seen;
        for (const SampleRequest &r : TestEnvironment::forum().requestsTo(Passport, QStringLiteral("/login"))) {
            const QMap<QString, QString> fields = fieldsOf(r);
            seen << fields.value(QStringLiteral("vwriter")) + QLatin1Char('/') + fields.value(QStringLiteral("vpassword"));
        }
        return QStringLiteral("logins seen: ") + seen.join(QStringLiteral(", "));
    }

private:
    Desktop &m_desktop;
    std::unique_ptr<QProcess> m_app;
    std::unique_ptr<QTemporaryDir> m_data;
};

} // namespace DesktopTyping
