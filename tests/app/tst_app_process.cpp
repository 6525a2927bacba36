// The app as a process: it starts, shows its window and quits cleanly on SIGINT and SIGTERM.
#include "MolanTest.h"

#include <QProcess>

#include <csignal>

class TestAppProcess : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(MOLAN_APP_PATH), {});
        QVERIFY(app.waitForStarted(10000));
        // Give it time to build its window and enter the event loop.
        QTest::qWait(1500);
        QCOMPARE(app.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(app.processId()), signalNumber);
        QVERIFY(app.waitForFinished(20000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
    }
};

MOLAN_TEST_MAIN(TestAppProcess)
#include "tst_app_process.moc"
