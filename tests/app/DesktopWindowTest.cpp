// The app's window on a real X server (Xvfb): the window first shown is the one that stays,
// launched again and again it opens where it was, however the app ended, and a maximised one comes
// back maximised.
#include "DesktopAppTesting.h"

using namespace DesktopAppTesting;

class TestAppDesktopWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { m_app.startServer(); }
    void init() { m_app.startCase(); }

    // The window first shown is the one that stays: it is not made anew as its page comes up
    // (that was a flicker at every start, and a window gone under whoever held it).
    void firstWindowStays()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        QProcess app;
        m_app.startApp(app, data.path());
        if (QTest::currentTestFailed())
            return;
        const Window first = m_app.windowOfApp(app);
        Window now = first;
        QImage picture;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         now = m_app.windowOfApp(app);
                         return now != first || showsDrawnPage(picture = pictureOf(m_app.display(), now));
                     },
                     m_app.within(60000)),
                 "the window never showed its page");
        QCOMPARE(now, first);
        const QString path = QStringLiteral("/tmp/molan-desktop-first-window.png");
        QVERIFY(picture.save(path));
        qInfo().noquote() << "screenshot:" << path;
        m_app.endByAsking(app, [this](Window window) { return askToClose(m_app.display(), window); });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(app.exitCode(), 0);
    }

    void windowStaysPut_data()
    {
        QTest::addColumn<bool>("byClosing");
        QTest::newRow("window closed") << true;
        QTest::newRow("SIGTERM") << false;
    }
    // Launched again and again without being touched, the window opens where it was: it neither
    // creeps nor grows from one launch to the next, however the app ended.
    void windowStaysPut()
    {
        QFETCH(bool, byClosing);
        QTemporaryDir data;
        QVERIFY(data.isValid());
        QList<QRect> places;
        for (int launch = 1; launch <= 3; ++launch) {
            QProcess app;
            m_app.startApp(app, data.path());
            if (QTest::currentTestFailed())
                return;
            QRect place;
            QVERIFY(QTest::qWaitFor([&] { return !(place = geometryOf(m_app.display(), m_app.windowOfApp(app))).isEmpty(); },
                                    m_app.within(30000)));
            places << place;
            if (byClosing) {
                m_app.endByAsking(app, [this](Window window) { return askToClose(m_app.display(), window); });
                if (QTest::currentTestFailed())
                    return;
            } else {
                app.terminate();
                QVERIFY2(app.waitForFinished(m_app.within(60000)), "the app did not end");
            }
            QCOMPARE(app.exitCode(), 0);
        }
        QCOMPARE(places.at(1), places.at(0));
        QCOMPARE(places.at(2), places.at(0));
    }

    // Maximised (by the window manager) and left so, the window comes back maximised at the next
    // launch and stays so once the app has started: its kept state is not rewritten as a normal
    // window's. The size it had before is kept meanwhile, for when it is no longer maximised.
    void maximisedWindowKeptOverARelaunch()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        Display *display = m_app.display();
        const QRect screen(0, 0, DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display)));
        QRect normal;
        {
            QProcess app;
            m_app.startApp(app, data.path());
            if (QTest::currentTestFailed())
                return;
            QVERIFY(QTest::qWaitFor([&] { return !(normal = geometryOf(display, m_app.windowOfApp(app))).isEmpty(); },
                                    m_app.within(30000)));
            QVERIFY(normal.width() < screen.width());
            // Once the app has started (its page drawn), the window manager maximises it.
            QVERIFY2(QTest::qWaitFor([&] { return showsDrawnPage(pictureOf(display, m_app.windowOfApp(app))); }, m_app.within(60000)),
                     "the window never showed its page");
            QVERIFY(setMaximizedAsWindowManager(display, m_app.windowOfApp(app), true, screen));
            KeptWindow kept;
            QVERIFY2(QTest::qWaitFor([&] { return (kept = keptWindowIn(data.path())).maximized; }, m_app.within(30000)),
                     "the maximised window is not kept as maximised");
            QCOMPARE(kept.normal, normal);
            m_app.endByAsking(app, [this](Window window) { return askToClose(m_app.display(), window); });
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(app.exitCode(), 0);
            QVERIFY(keptWindowIn(data.path()).maximized);
        }
        QProcess app;
        m_app.startApp(app, data.path());
        if (QTest::currentTestFailed())
            return;
        Window window = m_app.windowOfApp(app);
        // The window is mapped asking to be maximised; the window manager does so.
        QVERIFY2(saysMaximized(display, window), "the window is not asked to be maximised");
        QVERIFY(setMaximizedAsWindowManager(display, window, true, screen));
        // Started through (its page drawn), it is still kept as maximised, its normal size too.
        QImage picture;
        QVERIFY2(QTest::qWaitFor([&] { return showsDrawnPage(picture = pictureOf(display, m_app.windowOfApp(app))); },
                                 m_app.within(60000)),
                 "the window never showed its page");
        QCOMPARE(geometryOf(display, window), screen);
        QVERIFY(picture.save(QStringLiteral("/tmp/molan-desktop-maximised.png")));
        qInfo().noquote() << "screenshot: /tmp/molan-desktop-maximised.png";
        KeptWindow kept = keptWindowIn(data.path());
        QVERIFY2(kept.maximized, qPrintable(QStringLiteral("kept as %1x%2, not maximised").arg(kept.geometry.width()).arg(kept.geometry.height())));
        QCOMPARE(kept.normal, normal);
        // No longer maximised, it goes back to that size, and is kept so.
        QVERIFY(setMaximizedAsWindowManager(display, window, false, normal));
        QVERIFY2(QTest::qWaitFor([&] { kept = keptWindowIn(data.path()); return !kept.maximized && kept.geometry == normal; },
                                 m_app.within(30000)),
                 qPrintable(QStringLiteral("kept at %1x%2").arg(kept.geometry.width()).arg(kept.geometry.height())));
        m_app.endByAsking(app, [this](Window window) { return askToClose(m_app.display(), window); });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(app.exitCode(), 0);
    }

private:
    DesktopApp m_app;
};

MOLAN_TEST_MAIN(TestAppDesktopWindow)
#include "DesktopWindowTest.moc"
