// The app as a process: it starts, shows its window and quits cleanly on SIGINT and SIGTERM,
// saving its settings on the way out into a user-defaults file only its user can read; one copy
// runs per data folder.
#include "MolanTest.h"
#include "SampleForum.h"

#include "AppProcess.h"

#include "foundation/Common/AppInfo.h"
#include "platform/PropertyList.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

namespace {

// Every file under the folder with its size and time of change.
QStringList folderState(const QString &folder)
{
    QStringList state;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo info(files.next());
        state << QStringLiteral("%1 %2 %3").arg(info.filePath()).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
    }
    state.sort();
    return state;
}

// Whether a process has come to a halt on SIGSTOP (the signal is delivered asynchronously).
bool isStopped(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The state follows the command name, which is in parentheses and may hold spaces.
    const int close = line.lastIndexOf(')');
    return close >= 0 && line.size() > close + 2 && (line.at(close + 2) == 'T' || line.at(close + 2) == 't');
}

} // namespace

class TestAppProcess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt's conventions: help and version print and end with 0; what the program does not take is
    // refused on the error output with status 2, before any window or request, and with no display.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");   // a line the standard output holds
        QTest::addColumn<QString>("err");   // a line the error output holds
        const QString version = QStringLiteral("molan ") + AppInfo::version();
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "  -v, --version  Displays version information." << "";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << "Usage: " + QStringLiteral(MOLAN_APP_PATH) + " [options]" << "";
        QTest::newRow("--version") << QStringList{"--version"} << 0 << version << "";
        QTest::newRow("-v") << QStringList{"-v"} << 0 << version << "";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "" << "molan: Unknown option 'bogus'.";
        QTest::newRow("unknown short option") << QStringList{"-x"} << 2 << "" << "molan: Unknown option 'x'.";
        QTest::newRow("an argument") << QStringList{"stray"} << 2 << "" << "molan: unexpected argument 'stray'.";
        QTest::newRow("--help-all") << QStringList{"--help-all"} << 0 << "Qt options:" << "";
        // Qt's options in one column, a space at least after the longest, "…" as one character.
        QTest::newRow("--help-all, -platform") << QStringList{"--help-all"} << 0
                                               << "  -platform <value>            the platform plugin (xcb, offscreen, …)" << "";
        QTest::newRow("--help-all, the longest option") << QStringList{"--help-all"} << 0
                                                        << "  -platformpluginpath <value>  where platform plugins are looked for" << "";
        QTest::newRow("Qt's option, then --version") << QStringList{"-platform", "offscreen", "--version"} << 0 << version << "";
        QTest::newRow("Qt's option with its value attached") << QStringList{"-style=fusion", "-v"} << 0 << version << "";
        QTest::newRow("Qt's option, then an unknown one")
            << QStringList{"--platform", "xcb", "--bogus"} << 2 << "" << "molan: Unknown option 'bogus'.";
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcess app;
        // No display of any kind: these answers must not need one.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(MOLAN_APP_PATH), arguments);
        QVERIFY(app.waitForFinished(60000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), status);
        const QStringList outLines = QString::fromUtf8(app.readAllStandardOutput()).split(QLatin1Char('\n'));
        const QStringList errLines = QString::fromUtf8(app.readAllStandardError()).split(QLatin1Char('\n'));
        if (!out.isEmpty())
            QVERIFY2(outLines.contains(out), qPrintable(outLines.join(QLatin1Char('\n'))));
        if (!err.isEmpty())
            QVERIFY2(errLines.contains(err), qPrintable(errLines.join(QLatin1Char('\n'))));
        if (status != 0)
            QVERIFY(errLines.contains(QStringLiteral("Try 'molan --help' for more information.")));
    }

    void quitsCleanlyOnSignal_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
    }

    void quitsCleanlyOnSignal()
    {
        QFETCH(int, signalNumber);
        QProcess app;
        // The app asks the maker's server at launch: through the sample forum, never the net.
        TestEnvironment::forum().clearLog();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A data folder of its own, so what the app saves on quitting can be read back.
        QTemporaryDir data;
        QVERIFY(data.isValid());
        env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(MOLAN_APP_PATH), {});
        QVERIFY(app.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(AppProcess::catchesSignal(app.processId(), signalNumber), 60000);
        // Then it has reached its event loop: the request it sends from there at launch has come.
        QTRY_VERIFY_WITH_TIMEOUT(!TestEnvironment::forum().requestLog().isEmpty(), 60000);
        QCOMPARE(app.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(app.processId()), signalNumber);
        QVERIFY(app.waitForFinished(20000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);

        QDirIterator files(data.path(), {QStringLiteral("UserDefaults.plist")}, QDir::Files, QDirIterator::Subdirectories);
        QVERIFY(files.hasNext());
        const QString defaultsPath = files.next();
        QCOMPARE(QFile::permissions(defaultsPath) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        QVERIFY(PropertyList::readFile(defaultsPath).toMap().contains(QStringLiteral("setting")));
    }

    // A second start on the same data folder hands over to the running copy and ends with 0,
    // writing nothing there: the running copy is frozen meanwhile, so any change would be the
    // second one's. Thawed, the running copy goes on and quits cleanly. The lock lives in the data
    // folder: a second start with a runtime folder of its own (another login session, a desktop
    // that sets none) meets it too.
    void secondStartHandsOver_data()
    {
        QTest::addColumn<bool>("sameRuntime");
        QTest::newRow("same runtime folder") << true;
        QTest::newRow("another runtime folder") << false;
    }
    void secondStartHandsOver()
    {
        QFETCH(bool, sameRuntime);
        TestEnvironment::forum();
        QTemporaryDir data;
        QTemporaryDir runtime;
        QTemporaryDir otherRuntime;
        QVERIFY(data.isValid() && runtime.isValid() && otherRuntime.isValid());
        QProcess first;
        first.setProcessEnvironment(AppProcess::environment(data.path(), runtime.path()));
        first.start(QStringLiteral(MOLAN_APP_PATH), {});
        QVERIFY(first.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(AppProcess::catchesSignal(first.processId(), SIGTERM), 60000);
        // Once it has written its first files, so that there is something a second copy could spoil.
        QTRY_VERIFY_WITH_TIMEOUT(!folderState(data.path()).isEmpty(), 60000);
        const auto firstPid = static_cast<pid_t>(first.processId());
        ::kill(firstPid, SIGSTOP);
        QTRY_VERIFY_WITH_TIMEOUT(isStopped(firstPid), 10000);
        const QStringList before = folderState(data.path());

        QProcess second;
        second.setProcessEnvironment(AppProcess::environment(data.path(), sameRuntime ? runtime.path() : otherRuntime.path()));
        QElapsedTimer clock;
        clock.start();
        second.start(QStringLiteral(MOLAN_APP_PATH), {});
        const bool ended = second.waitForFinished(60000);
        const qint64 took = clock.elapsed();
        // Read before the thaw: the running copy may write again as soon as it goes on.
        const QStringList after = folderState(data.path());
        ::kill(firstPid, SIGCONT);
        QVERIFY2(ended, "the second start keeps running");
        qInfo().noquote() << QStringLiteral("the second start ended after %1 ms").arg(took);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(after, before);

        QCOMPARE(first.state(), QProcess::Running);
        first.terminate();
        QVERIFY(first.waitForFinished(30000));
        QCOMPARE(first.exitCode(), 0);
    }

    // What does not stop a start: a lock left by a copy that was killed, and a running copy
    // that owns another data folder.
    void startsDespite_data()
    {
        QTest::addColumn<bool>("killFirst");
        QTest::addColumn<bool>("sameFolder");
        QTest::newRow("a killed copy's lock") << true << true;
        QTest::newRow("a copy of another data folder") << false << false;
    }
    void startsDespite()
    {
        QFETCH(bool, killFirst);
        QFETCH(bool, sameFolder);
        TestEnvironment::forum();
        QTemporaryDir data;
        QTemporaryDir otherData;
        QTemporaryDir runtime;
        QVERIFY(data.isValid() && otherData.isValid() && runtime.isValid());
        QProcess first;
        first.setProcessEnvironment(AppProcess::environment(data.path(), runtime.path()));
        first.start(QStringLiteral(MOLAN_APP_PATH), {});
        QVERIFY(first.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(AppProcess::catchesSignal(first.processId(), SIGTERM), 60000);
        if (killFirst) {
            first.kill();
            QVERIFY(first.waitForFinished(30000));
        }

        QProcess second;
        second.setProcessEnvironment(AppProcess::environment(sameFolder ? data.path() : otherData.path(), runtime.path()));
        second.start(QStringLiteral(MOLAN_APP_PATH), {});
        QVERIFY(second.waitForStarted(10000));
        // It got as far as its own run: a copy that handed over would have ended instead.
        QTRY_VERIFY_WITH_TIMEOUT(AppProcess::catchesSignal(second.processId(), SIGTERM), 60000);
        QCOMPARE(second.state(), QProcess::Running);
        second.terminate();
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitCode(), 0);
        if (!killFirst) {
            first.terminate();
            QVERIFY(first.waitForFinished(30000));
            QCOMPARE(first.exitCode(), 0);
        }
    }
};

MOLAN_TEST_MAIN(TestAppProcess)
#include "AppProcessTest.moc"
