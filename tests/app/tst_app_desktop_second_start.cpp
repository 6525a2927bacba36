// A second start of the app on a real X server (Xvfb) brings the running copy's window to the
// front and ends.
#include "DesktopAppTesting.h"

using namespace DesktopAppTesting;

class TestAppDesktopSecondStart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { m_app.startServer(); }
    void init() { m_app.startCase(); }

    // A second start raises the running copy's window above what covered it, and ends.
    void secondStartRaisesTheWindow()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        QProcess app;
        m_app.startApp(app, data.path());
        if (QTest::currentTestFailed())
            return;

        Display *display = m_app.display();
        // The window first shown stays (firstWindowStays): the one the cover hides is the one that
        // must come back on top.
        Window covered = 0;
        QVERIFY(QTest::qWaitFor([&] { return (covered = m_app.windowOfApp(app)) != 0; }, m_app.within(30000)));
        const Window cover = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1600, 1000, 0, 0, 0);
        XMapRaised(display, cover);
        XSync(display, False);
        QVERIFY(QTest::qWaitFor([&] { return topWindow(display) == cover; }, m_app.within(30000)));

        QProcess second;
        second.setProcessEnvironment(m_app.environment(data.path()));
        second.start(QStringLiteral(MOLAN_APP_PATH), {});
        QVERIFY(second.waitForFinished(m_app.within(60000)));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(QTest::qWaitFor([&] { return topWindow(display) == covered; }, m_app.within(30000)),
                 "the app's window did not come to the front");
        QCOMPARE(m_app.windowOfApp(app), covered);

        XDestroyWindow(display, cover);
        XSync(display, False);
        QVERIFY2(app.state() == QProcess::Running, "the running copy ended on its own");
        m_app.endByAsking(app, [this](Window window) { return askToClose(m_app.display(), window); });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(app.exitCode(), 0);
    }

private:
    DesktopApp m_app;
};

MOLAN_TEST_MAIN(TestAppDesktopSecondStart)
#include "tst_app_desktop_second_start.moc"
