// The main window as a desktop window: the size of a first launch on screens of several sizes,
// the geometry kept across launches in the user defaults, the minimum size and the icon.
#include "MolanTest.h"

#include "app/AppIcon.h"
#include "app/MainWindowPlacement.h"
#include "platform/UserDefaults.h"

#include <QTemporaryDir>
#include <QWidget>

class TestWindowPlacement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstSize_data()
    {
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
            UserDefaults defaults(file);
            QWidget window;
            MainWindowPlacement placement(&window, defaults);
            QCOMPARE(window.minimumSize(), MainWindowPlacement::kMinimumSize);
            QVERIFY(!window.windowIcon().isNull());
            QVERIFY(window.windowIcon().availableSizes().contains(QSize(256, 256)));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.setGeometry(chosen);
            QTRY_COMPARE(window.geometry(), chosen);
            window.close();
            QVERIFY(defaults.synchronize());
        }
        UserDefaults defaults(file);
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

    void firstLaunchIsCentredOnTheScreen()
    {
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("defaults.plist")));
        QWidget window;
        MainWindowPlacement placement(&window, defaults);
        const QRect available = window.screen()->availableGeometry();
        QCOMPARE(window.size(), MainWindowPlacement::firstSizeFor(available.size()));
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
