#pragma once

// The real app on an X server of the test's own, with a window manager, driven as a person does:
// the mouse and the keys go through the X server (xdotool), a click and the keys after it in one
// go. What it clicks is found in the window's accessibility tree; what the app did is read from the
// sample forum (this process's), which every request of the app reaches.
#include "AccessibleTree.h"
#include "PinyinInputMethod.h"
#include "SampleForum.h"
// After the Qt headers: the X11 headers it includes define words such as None and Bool.
#include "DesktopAppTesting.h"

#include <QProcessEnvironment>

#include <unistd.h>

namespace DesktopTyping {

inline const char *privateBusMarker() { return "MOLAN_DESKTOP_TYPING_BUS"; }

// Called first in main(): unless done already, runs this test program again on a session bus of
// its own (dbus-run-session, with no keyring on it), which the app's accessibility bus hangs off.
inline void enterPrivateSessionBus(int argc, char **argv)
{
    const char *marker = privateBusMarker();
    const char *configName = "MOLAN_DESKTOP_TYPING_BUS_CONFIG";
    if (qEnvironmentVariableIsSet(marker)) {
        // On the bus now: its daemon has read its configuration.
        QFile::remove(qEnvironmentVariable(configName));
        return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty())
        return;
    qputenv(marker, "1");
    // A bus that starts no service by itself: on the desktop's own configuration, a password the app
    // stores would start a keyring that waits for its unlock prompt, on no display.
    // A file of this process's own: the desktop tests start side by side.
    const QByteArray config = QDir::temp().filePath(QStringLiteral("molan-typing-bus-%1-%2.conf").arg(getuid()).arg(getpid())).toLocal8Bit();
    qputenv(configName, config);
    QFile file(QString::fromLocal8Bit(config));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                      " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                      "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>\n"
                      "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                      "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n") < 0) {
        qunsetenv(marker);
        return;
    }
    file.close();
    const QByteArray configOption = "--config-file=" + config;
    std::vector<char *> args{const_cast<char *>("dbus-run-session"), const_cast<char *>(configOption.constData()),
                             const_cast<char *>("--")};
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("dbus-run-session", args.data());
    qunsetenv(marker);  // could not: the test skips without an accessibility bus
    QFile::remove(QString::fromLocal8Bit(config));
}

// The main() of a desktop typing test: the test class `Test` run on a session bus of its own, with
// the sample forum.
template<typename Test>
int runOnPrivateBus(int argc, char **argv)
{
    enterPrivateSessionBus(argc, argv);
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    TestEnvironment::prepareBeforeApplication();
    // The test's own bus, which the test environment does not know: it reaches no user's keyring.
    if (qEnvironmentVariableIsSet(privateBusMarker()))
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestEnvironment::prepareAfterApplication();
    Test tc;
    QTEST_SET_MAIN_SOURCE_PATH
    const int status = QTest::qExec(&tc, argc, argv);
    TestEnvironment::stopForum();
    return status;
}

inline bool onPath(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// What the forum received: the fields of a form post or of a multipart post, its text as the app
// sent it (UTF-8; the forum's own mobile forms post GBK).
inline QMap<QString, QString> fieldsOf(const SampleRequest &request, bool gbk = false)
{
    QMap<QString, QString> fields = gbk ? request.formFieldsGbk() : request.formFields();
    for (const SamplePart &part : request.multipartParts())
        fields.insert(part.name, QString::fromUtf8(part.data));
    return fields;
}

class Desktop {
public:
    // A case's share of time; the waits inside it never run past it.
    static constexpr int CaseTimeMs = 600000;

    // Xvfb, a window manager and the accessibility bus; skips when a tool is missing.
    void start()
    {
        for (const QString &tool : {QStringLiteral("xdotool"), QStringLiteral("openbox")}) {
            if (!onPath(tool))
                QSKIP(qPrintable(tool + QStringLiteral(" is not installed (scripts/setup.sh installs it)")));
        }
        if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") || !QFile::exists(QStringLiteral("/usr/libexec/at-spi-bus-launcher")))
            QSKIP("no session bus or accessibility bus launcher");
        if (!QFile::exists(QStringLiteral("/usr/bin/Xvfb")))
            QSKIP("Xvfb is not installed");
        m_server.startServer();
        if (QTest::currentTestFailed())
            return;
        m_windowManager.setProcessEnvironment(displayEnvironment());
        m_windowManager.start(QStringLiteral("openbox"), {});
        QVERIFY(m_windowManager.waitForStarted(10000));
        m_accessibility.setProcessEnvironment(displayEnvironment());
        m_accessibility.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), {QStringLiteral("--launch-immediately")});
        QVERIFY(m_accessibility.waitForStarted(10000));
        QVERIFY2(QTest::qWaitFor([this] { return m_tree.connect(); }, 30000), "no accessibility bus");
    }
    ~Desktop()
    {
        for (QProcess *process : {&m_accessibility, &m_windowManager}) {
            process->terminate();
            process->waitForFinished(5000);
        }
    }
    // The input method on this desktop, for the apps started from now on; a failure when it is
    // not installed.
    void startInputMethod()
    {
        m_inputMethod = std::make_unique<PinyinInputMethod>();
        m_inputMethod->start(displayEnvironment().value(QStringLiteral("DISPLAY")), 120000);
    }
    PinyinInputMethod *inputMethod() const { return m_inputMethod.get(); }

    void startCase()
    {
        m_server.startCase();
        m_deadline.setRemainingTime(CaseTimeMs);
    }
    int within(int ms) const
    {
        const qint64 left = m_deadline.remainingTime();
        return left < 0 ? ms : int(qMin<qint64>(left, ms));
    }

    // Starts the app with its data in `dataDir`, and waits for its window in the tree.
    void startApp(QProcess &app, const QString &dataDir)
    {
        QProcessEnvironment env = m_server.environment(dataDir);
        // The app's widgets and its pages' elements tell the accessibility bus where they are.
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                   env.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")) + QStringLiteral(" --force-renderer-accessibility"));
        if (m_inputMethod)
            m_inputMethod->addTo(env);
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QStringLiteral(MOLAN_APP_PATH), {});
        QVERIFY(app.waitForStarted(within(10000)));
        QVERIFY2(QTest::qWaitFor([&] { return !(m_root = m_tree.applicationOf(app.processId())).isNull(); }, within(120000)),
                 "the app did not join the accessibility tree");
    }

    // Waits for a shown element of the app that `matches`; a null element when none came in time.
    AccessibleTree::Element waitFor(const std::function<bool(const AccessibleTree::Element &)> &matches, int ms = 60000)
    {
        AccessibleTree::Element found;
        const bool came = QTest::qWaitFor([&] {
            found = m_tree.find(m_root, matches);
            return !found.node.isNull();
        }, within(ms));
        return came ? found : AccessibleTree::Element();
    }
    // Waits for an element that `matches` inside a shown web page (a page's own elements).
    AccessibleTree::Element waitInPage(const std::function<bool(const AccessibleTree::Element &)> &matches, int ms = 60000)
    {
        AccessibleTree::Element found;
        const bool came = QTest::qWaitFor([&] {
            const auto pages = m_tree.findAll(m_root, [](const AccessibleTree::Element &e) { return e.role == QLatin1String("web document"); });
            for (const AccessibleTree::Element &page : pages) {
                found = m_tree.find(page.node, matches);
                if (!found.node.isNull())
                    return true;
            }
            return false;
        }, within(ms));
        return came ? found : AccessibleTree::Element();
    }
    // The shown text fields, in the window's order.
    QList<AccessibleTree::Element> textFields()
    {
        return m_tree.findAll(m_root, [](const AccessibleTree::Element &e) { return e.role == QLatin1String("text"); });
    }
    // Waits until `count` text fields show, and answers them.
    QList<AccessibleTree::Element> waitTextFields(int count, int ms = 60000)
    {
        QList<AccessibleTree::Element> fields;
        const bool came = QTest::qWaitFor([&] { return (fields = textFields()).size() >= count; }, within(ms));
        return came ? fields : QList<AccessibleTree::Element>();
    }
    AccessibleTree::Element waitForNamed(const QString &role, const QString &name, int ms = 60000)
    {
        return waitFor([&](const AccessibleTree::Element &e) { return e.role == role && e.name == name; }, ms);
    }
    AccessibleTree::Element waitForDescribed(const QString &role, const QString &description, int ms = 60000)
    {
        return waitFor([&](const AccessibleTree::Element &e) { return e.role == role && e.description == description; }, ms);
    }

    // Where a click lands on an element: its middle, or a line down a tall one (a text area
    // runs on below what its box shows).
    QPoint centreOf(const AccessibleTree::Element &element)
    {
        const QRect box = m_tree.extents(element.node);
        return box.height() > 100 ? QPoint(box.center().x(), box.top() + 20) : box.center();
    }
    QString textOf(const AccessibleTree::Element &element) { return m_tree.text(element.node); }
    bool enabled(const AccessibleTree::Element &element) { return m_tree.element(element.node).enabled; }
    // Waits until `element` has the keys.
    bool waitFocused(const AccessibleTree::Element &element, int ms = 60000)
    {
        return !element.node.isNull() && QTest::qWaitFor([&] { return m_tree.element(element.node).focused; }, within(ms));
    }
    AccessibleTree::Bus &tree() { return m_tree; }
    AccessibleTree::Node root() const { return m_root; }
    QString describeWindow() { return m_tree.describe(m_root).join(QLatin1Char('\n')); }

    // The keys that type `text` (letters, digits, space, Tab), by their X names.
    static QStringList keysOf(const QString &text)
    {
        QStringList keys;
        for (const QChar c : text) {
            if (c == QLatin1Char(' '))
                keys << QStringLiteral("space");
            else if (c == QLatin1Char('\t'))
                keys << QStringLiteral("Tab");
            else
                keys << QString(c);
        }
        return keys;
    }
    // Steps of one xdotool run, put together in the order they are to happen: the pointer to `at`
    // and a click there; the keys named (`keysOf`, "Return", "ctrl+End"), 20 ms apart; a pause.
    static QStringList clicking(QPoint at)
    {
        return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                QStringLiteral("1")};
    }
    static QStringList pressing(const QStringList &keys)
    {
        if (keys.isEmpty())
            return {};
        return QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20")} + keys;
    }
    static QStringList pausing(int ms)
    {
        return ms > 0 ? QStringList{QStringLiteral("sleep"), QString::number(ms / 1000.0, 'f', 3)} : QStringList();
    }
    // The steps in one go: the X server gets them as fast as a person's hands would give them.
    bool perform(const QStringList &steps) { return xdotool(steps); }
    // One xdotool run: the pointer to `at`, a click there, then `text` typed and the keys named in
    // `keys` pressed ("Return"), 20 ms apart, all in one go.
    bool clickAndType(QPoint at, const QString &text = QString(), const QStringList &keys = {})
    {
        return xdotool(clicking(at) + pressing(keysOf(text) + keys));
    }
    // `text` typed and `keys` pressed where the keys are, with no click.
    bool type(const QString &text, const QStringList &keys = {}) { return xdotool(pressing(keysOf(text) + keys)); }
    // The pointer moved to `at`, and left there.
    bool moveTo(QPoint at)
    {
        return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    }
    // Where the app's window lies on the screen, its frame left out.
    QRect windowBox()
    {
        const QList<AccessibleTree::Node> windows = m_tree.children(m_root);
        return windows.isEmpty() ? QRect() : m_tree.extents(windows.constFirst());
    }
    // A key pressed by its X name ("Escape").
    bool press(const QString &key) { return xdotool({QStringLiteral("key"), key}); }
    bool click(const AccessibleTree::Element &element, const QString &text = QString(), const QStringList &keys = {})
    {
        return !element.node.isNull() && clickAndType(centreOf(element), text, keys);
    }
    // Waits until `element` (a field) holds `text`.
    bool waitText(const AccessibleTree::Element &element, const QString &text, int ms = 60000)
    {
        return !element.node.isNull() && QTest::qWaitFor([&] { return textOf(element) == text; }, within(ms));
    }
    // The push button beside `label` in its bar, to its right (icon buttons carry no name).
    AccessibleTree::Element buttonRightOf(const AccessibleTree::Element &label)
    {
        if (label.node.isNull())
            return {};
        const QRect of = m_tree.extents(label.node);
        return m_tree.find(m_root, [&](const AccessibleTree::Element &e) {
            if (e.role != QLatin1String("push button"))
                return false;
            const QRect at = m_tree.extents(e.node);
            return at.left() >= of.right() && at.center().y() >= of.top() && at.center().y() <= of.bottom();
        });
    }

    // Waits until the input method shows its candidates (its panel's window).
    bool waitCandidates(int ms = 30000)
    {
        return QTest::qWaitFor([this] { return DesktopAppTesting::showsWindowOfClass(m_server.display(), "ibus-ui-gtk3"); },
                               within(ms));
    }
    // Picture of the whole screen, kept for a look.
    void shot(const QString &name)
    {
        const QImage screen = DesktopAppTesting::pictureOf(m_server.display(), DefaultRootWindow(m_server.display()));
        // Named by this process too: the desktop tests run side by side.
        const QString path = QDir::temp().filePath(QStringLiteral("molan-typing-%1-%2.png").arg(name).arg(QCoreApplication::applicationPid()));
        if (!screen.isNull() && screen.save(path))
            qInfo().noquote() << "screenshot:" << path;
    }

    // The forum's requests of `method` to host+path that `matches`, once one came.
    QList<SampleRequest> waitRequests(const QString &host, const QString &path, const QByteArray &method,
                                      const std::function<bool(const SampleRequest &)> &matches, int ms = 60000)
    {
        QList<SampleRequest> found;
        const bool came = QTest::qWaitFor([&] {
            found.clear();
            for (const SampleRequest &r : TestEnvironment::forum().requestsTo(host, path)) {
                if (r.method == method && matches(r))
                    found << r;
            }
            return !found.isEmpty();
        }, within(ms));
        return came ? found : QList<SampleRequest>();
    }

    // Quits the app with its key, Ctrl+Q, and waits until it has ended. Its window goes at once;
    // the process, taking the web engine down with it, once took over a minute on a busy machine.
    void endApp(QProcess &app)
    {
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+q")}));
        QVERIFY2(app.waitForFinished(within(240000)), "the app did not end");
        QCOMPARE(app.exitCode(), 0);
    }

private:
    QProcessEnvironment displayEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_server.environment(QString()).value(QStringLiteral("DISPLAY")));
        return env;
    }
    bool xdotool(const QStringList &args)
    {
        QProcess tool;
        tool.setProcessEnvironment(displayEnvironment());
        tool.start(QStringLiteral("xdotool"), args);
        return tool.waitForFinished(within(30000)) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }

    DesktopAppTesting::DesktopApp m_server;
    QProcess m_windowManager;
    QProcess m_accessibility;
    AccessibleTree::Bus m_tree;
    AccessibleTree::Node m_root;
    QDeadlineTimer m_deadline;
    // Ends before the X server it draws its candidates on.
    std::unique_ptr<PinyinInputMethod> m_inputMethod;
};

} // namespace DesktopTyping
