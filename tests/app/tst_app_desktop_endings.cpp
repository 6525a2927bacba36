// The app as a desktop window on a real X server (Xvfb): the quit key and closing the window end
// it through the terminate sequence with status 0, a change made just before is on the disk when
// it has ended, and the window comes back where it was left.
#include "DesktopAppTesting.h"

using namespace DesktopAppTesting;

class TestAppDesktopEndings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { m_app.startServer(); }
    void init() { m_app.startCase(); }

    void endings_data()
    {
        QTest::addColumn<bool>("quitKey");
        QTest::newRow("Ctrl+Q") << true;
        QTest::newRow("window closed") << false;
    }

    // Each ending runs the terminate sequence (its saves land in the defaults file) with status 0;
    // the next launch opens the window at the place and size it was left with. The window moved
    // just before the end, its new place not yet saved, is saved on the way out.
    void endings()
    {
        QFETCH(bool, quitKey);
        QTemporaryDir data;
        QVERIFY(data.isValid());
        const QRect chosen(210, 130, 1100, 700);
        const QRect last(160, 90, 1000, 640);

        for (int launch = 1; launch <= 2; ++launch) {
            QProcess app;
            m_app.startApp(app, data.path());
            if (QTest::currentTestFailed())
                return;

            if (launch == 1) {
                Window moved = 0;
                // The app has heard of it once it keeps the new place in its defaults.
                QVERIFY2(QTest::qWaitFor(
                             [&] {
                                 m_app.actOnEachWindow(app, moved, [&](Window window) {
                                     return moveAndResize(m_app.display(), window, chosen);
                                 });
                                 return geometryOf(m_app.display(), m_app.windowOfApp(app)) == chosen
                                     && keptGeometryIn(data.path()) == chosen;
                             },
                             m_app.within(60000)),
                         "the window was not moved, or the app did not keep its new place");
            } else {
                QVERIFY2(QTest::qWaitFor([&] { return geometryOf(m_app.display(), m_app.windowOfApp(app)) == chosen; }, m_app.within(30000)),
                         "the window did not open where it was left");
                QImage picture;
                QVERIFY(QTest::qWaitFor([&] { return !(picture = pictureOf(m_app.display(), m_app.windowOfApp(app))).isNull(); },
                                        m_app.within(30000)));
                QCOMPARE(picture.size(), chosen.size());
                const QString path = QStringLiteral("/tmp/molan-desktop-window.png");
                QVERIFY(picture.save(path));
                qInfo().noquote() << "screenshot:" << path;

                // Moved, and the end asked for as soon as the window is there: nothing waits for
                // the app to keep the new place first.
                Window moved = 0;
                QVERIFY2(QTest::qWaitFor(
                             [&] {
                                 m_app.actOnEachWindow(app, moved, [&](Window window) { return moveAndResize(m_app.display(), window, last); });
                                 return geometryOf(m_app.display(), m_app.windowOfApp(app)) == last;
                             },
                             m_app.within(30000)),
                         "the window was not moved");
            }

            if (quitKey)
                m_app.endByAsking(app, [this](Window window) { return pressControlQ(m_app.display(), window); });
            else
                m_app.endByAsking(app, [this](Window window) { return askToClose(m_app.display(), window); });
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(app.exitStatus(), QProcess::NormalExit);
            QCOMPARE(app.exitCode(), 0);

            QDirIterator files(data.path(), {QStringLiteral("UserDefaults.plist")}, QDir::Files,
                               QDirIterator::Subdirectories);
            QVERIFY(files.hasNext());
            const QVariantMap saved = PropertyList::readFile(files.next()).toMap();
            QVERIFY(saved.contains(QStringLiteral("setting")));
            QVERIFY(saved.contains(MainWindowPlacement::kGeometryKey));
            QCOMPARE(keptGeometryIn(data.path()), launch == 1 ? chosen : last);
        }
    }

private:
    DesktopApp m_app;
};

MOLAN_TEST_MAIN(TestAppDesktopEndings)
#include "tst_app_desktop_endings.moc"
