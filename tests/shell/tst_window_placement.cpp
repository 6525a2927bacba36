// The main window as a desktop window: the size of a first launch on screens of several sizes,
// the geometry kept across launches in the user defaults unless it would leave the title bar off
// the screens, the minimum size and the icon.
#include "MolanTest.h"

#include "app/AppIcon.h"
#include "app/MainWindowPlacement.h"
#include "platform/UserDefaults.h"

#include <QTemporaryDir>
#include <QWidget>

// Each test that builds a MainWindowPlacement gives it a defaults file in a fresh temporary
// directory, so no geometry leaks from one test into another. The sizing rule and the title bar
// rule are also checked on plain sizes and rectangles, which needs no window and no particular
// screen.
class TestWindowPlacement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstSize_data()
    {
        // The rows agree with nine tenths of the available space, capped at 1024 by 768 and raised
        // to the minimum, but not beyond the screen. For 1366 by 728, nine tenths of the height is
        // 655.2, giving 655, while the width stops at 1024. For 900 by 600 the width is 810, and
        // the height of 540 is raised to 560.
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("large screen: the iPad's landscape") << QSize(1920, 1040) << QSize(1024, 768);
        QTest::newRow("laptop: shorter") << QSize(1366, 728) << QSize(1024, 655);
        QTest::newRow("small: the minimum") << QSize(900, 600) << QSize(810, 560);
        QTest::newRow("below the minimum: the whole screen") << QSize(640, 480) << QSize(640, 480);
    }
    void firstSize()
    {
        QFETCH(QSize, available);
        QFETCH(QSize, expected);
        QCOMPARE(MainWindowPlacement::firstSizeFor(available), expected);
    }

    void geometryKeptAcrossLaunches()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("defaults.plist"));
        const QRect chosen(130, 90, 900, 620);
        {
            // The block stands for the first launch: at its end placement, window and defaults are
            // destroyed in that order, so the second launch has to get the geometry from the file.
            UserDefaults defaults(file);
            QWidget window;
            MainWindowPlacement placement(&window, defaults);
            QCOMPARE(window.minimumSize(), MainWindowPlacement::kMinimumSize);
            QVERIFY(!window.windowIcon().isNull());
            QVERIFY(window.windowIcon().availableSizes().contains(QSize(256, 256)));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.setGeometry(chosen);
            // The window system may apply a new geometry after the call has returned, so the test
            // waits for it before closing the window.
            QTRY_COMPARE(window.geometry(), chosen);
            window.close();
            QVERIFY(defaults.synchronize());
        }
        UserDefaults defaults(file);
        // Checked before the second placement exists, so the stored data can come from the first
        // launch alone.
        QVERIFY(!defaults.dataForKey(MainWindowPlacement::kGeometryKey).isEmpty());
        QWidget window;
        MainWindowPlacement placement(&window, defaults);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.geometry(), chosen);
        // Too small a size is held at the minimum.
        window.resize(300, 200);
        QCOMPARE(window.size(), MainWindowPlacement::kMinimumSize);
    }

    void titleBarOnScreens_data()
    {
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<bool>("restored");
        const QList<QRect> one{QRect(0, 0, 1920, 1080)};
        const QList<QRect> two{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 720)};
        QTest::newRow("wholly on the screen") << QRect(100, 100, 1024, 768) << one << true;
        QTest::newRow("a little past the right edge") << QRect(1200, 100, 1024, 768) << one << true;
        // The bar is the strip of 30 just above the geometry: a top of 30 puts it at 0 to 29,
        // while the top of 10 in a later row would start it at -20.
        QTest::newRow("flush with the top") << QRect(0, 30, 1024, 768) << one << true;
        // Here 100 of the bar's 1024 pixels are on the screen and in the next row 124, both too
        // few; the 720 left past the right edge above are enough.
        QTest::newRow("only the title bar's corner on the screen") << QRect(1820, 1000, 1024, 768) << one << false;
        QTest::newRow("mostly left of the screen") << QRect(-900, 100, 1024, 768) << one << false;
        QTest::newRow("title bar above the top") << QRect(100, 10, 1024, 768) << one << false;
        QTest::newRow("title bar below the bottom") << QRect(100, 1110, 1024, 768) << one << false;
        QTest::newRow("on a second screen") << QRect(2000, 100, 1024, 600) << two << true;
        QTest::newRow("across two screens") << QRect(1500, 100, 1024, 600) << two << true;
        QTest::newRow("where a second screen was") << QRect(2000, 100, 1024, 600) << one << false;
        // The strip covers 770 to 799, but the second screen ends at 720 and the first ends where
        // the window begins.
        QTest::newRow("beside the shorter screen, below its bottom") << QRect(1920, 800, 1024, 200) << two << false;
    }
    void titleBarOnScreens()
    {
        QFETCH(QRect, geometry);
        QFETCH(QList<QRect>, screens);
        QFETCH(bool, restored);
        QCOMPARE(MainWindowPlacement::titleBarIsOnScreens(geometry, 30, screens), restored);
    }

    // A window left with only its title bar's corner on the screen comes back centred on it, at
    // the size of a first launch.
    void aWindowSavedOffTheScreenIsCentred()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("defaults.plist"));
        QRect available;
        {
            UserDefaults defaults(file);
            QWidget window;
            MainWindowPlacement placement(&window, defaults);
            available = window.screen()->availableGeometry();
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Leaves 61 of the 900 columns on the screen, too little of the title bar for the
            // saved place to be used again.
            const QRect off(available.right() - 60, available.bottom() - 40, 900, 620);
            window.setGeometry(off);
            QTRY_COMPARE(window.geometry(), off);
            window.close();
            QVERIFY(defaults.synchronize());
        }
        UserDefaults defaults(file);
        QWidget window;
        MainWindowPlacement placement(&window, defaults);
        QRect centred(QPoint(0, 0), MainWindowPlacement::firstSizeFor(available.size()));
        // The size has to be set first, as moveCenter keeps it and shifts the corner. With 1920 by
        // 1040 available from the origin, the centre is (959, 519) and a 1024 by 768 window starts
        // at (448, 136).
        centred.moveCenter(available.center());
        QCOMPARE(window.geometry(), centred);
        // Shown, it stays there (give or take the frame the platform puts around it).
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The tolerance is the sum of both offsets: 2 across and 2 down pass, 3 and 2 do not.
        QVERIFY((window.geometry().center() - centred.center()).manhattanLength() <= 4);
        QCOMPARE(window.size(), centred.size());
    }

    void firstLaunchIsCentredOnTheScreen()
    {
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("defaults.plist")));
        QWidget window;
        MainWindowPlacement placement(&window, defaults);
        const QRect available = window.screen()->availableGeometry();
        QCOMPARE(window.size(), MainWindowPlacement::firstSizeFor(available.size()));
        // Centres are whole numbers, so halving an odd difference may put them one pixel apart.
        QVERIFY(qAbs(window.geometry().center().x() - available.center().x()) <= 1);
        QVERIFY(available.contains(window.geometry()));
        // Nothing is kept before the window has been shown.
        QVERIFY(defaults.dataForKey(MainWindowPlacement::kGeometryKey).isEmpty());
    }

    // The icon: the dark square, the light drop in its middle, transparent round corners.
    void icon()
    {
        const QImage picture = AppIcon::icon().pixmap(256).toImage();
        const QString path = QStringLiteral("/tmp/molan-app-icon.png");
        // Saved ahead of the pixel checks, so the picture can be looked at when one of them fails.
        QVERIFY(picture.save(path));
        QCOMPARE(picture.size(), QSize(256, 256));
        QCOMPARE(picture.pixelColor(1, 1).alpha(), 0);
        QVERIFY(picture.pixelColor(20, 128).lightness() < 80);
        QVERIFY(picture.pixelColor(150, 170).lightness() > 200);
        qInfo().noquote() << "screenshot:" << path;
    }
};

MOLAN_TEST_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
