// The app's window on a real X server (Xvfb): the window first shown is the one that stays, and
// launched again and again it opens where it was, however the app ended.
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

private:
    DesktopApp m_app;
};

MOLAN_TEST_MAIN(TestAppDesktopWindow)
#include "tst_app_desktop_window.moc"
