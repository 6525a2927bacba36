// The app as a process: it starts, shows its window and quits cleanly on SIGINT and SIGTERM,
// saving its settings on the way out into a user-defaults file only its user can read.
#include "MolanTest.h"

#include "AppInfo.h"
#include "PropertyList.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

namespace {

// Whether the process has installed its own handler for the signal: bit (n-1) of SigCgt in
// /proc/<pid>/status. Waiting for it, rather than a fixed time, keeps the test sound on a busy machine.
bool catchesSignal(qint64 pid, int signalNumber)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            const quint64 mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask & (quint64(1) << (signalNumber - 1)));
        }
    }
    return false;
}

} // namespace

class TestAppProcess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt's conventions: help and version print and end with 0; what the program does not take is
    // refused on the error output with status 2, before any window or request.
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
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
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
        TestEnvironment::forum();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A data folder of its own, so what the app saves on quitting can be read back.
        QTemporaryDir data;
        QVERIFY(data.isValid());
        env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(MOLAN_APP_PATH), {});
        QVERIFY(app.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(catchesSignal(app.processId(), signalNumber), 60000);
        // Then let it reach its event loop.
        QTest::qWait(500);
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
};

MOLAN_TEST_MAIN(TestAppProcess)
#include "tst_app_process.moc"
