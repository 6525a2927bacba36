// Presses in a window, clicked through it as a person clicks, as the watcher of a sliding panel
// hears them: on the panel they are its own; beside it, on the bar lying over it, or anywhere
// else in the window they are outside it; on the button that opened it they pass through.
#include "MolanTest.h"

#include "UserInput.h"

#include "platform/OutsidePressWatcher.h"

#include <QHash>
#include <QPushButton>
#include <QWidget>

class TestOutsidePressWatcher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pressesOutsideThePanel_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("outside");
        QTest::newRow("a button in the panel") << QStringLiteral("panel button") << false;
        QTest::newRow("the panel's own ground") << QStringLiteral("panel") << false;
        QTest::newRow("the bar over the panel") << QStringLiteral("bar over panel") << true;
        QTest::newRow("the bar beside the panel") << QStringLiteral("bar beside panel") << true;
        QTest::newRow("the window's ground") << QStringLiteral("window") << true;
        QTest::newRow("the button that opened it") << QStringLiteral("opener") << false;
    }
    void pressesOutsideThePanel()
    {
        QFETCH(QString, where);
        QFETCH(bool, outside);
        // A panel half slid out from under a bar at the window's foot; the bar lies over it.
        QWidget window;
        window.resize(400, 300);
        auto *panel = new QWidget(&window);
        panel->setGeometry(0, 150, 200, 140);
        auto *inPanel = new QPushButton(QStringLiteral("在面板里"), panel);
        inPanel->setGeometry(10, 10, 100, 30);
        auto *bar = new QWidget(&window);
        bar->setGeometry(0, 250, 400, 50);
        auto *onBar = new QPushButton(QStringLiteral("返回"), bar);
        onBar->setGeometry(10, 5, 80, 40);
        auto *opener = new QPushButton(QStringLiteral("•••"), bar);
        opener->setGeometry(300, 5, 80, 40);
        bar->raise();
        int heard = 0;
        auto *watcher = new OutsidePressWatcher(panel, [&heard] { ++heard; });
        watcher->setPassThrough(opener);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QHash<QString, std::pair<QWidget *, QPoint>> places{
            {QStringLiteral("panel button"), {inPanel, QPoint()}},
            {QStringLiteral("panel"), {panel, QPoint(150, 50)}},
            {QStringLiteral("bar over panel"), {onBar, QPoint()}},
            {QStringLiteral("bar beside panel"), {bar, QPoint(250, 25)}},
            {QStringLiteral("window"), {&window, QPoint(350, 50)}},
            {QStringLiteral("opener"), {opener, QPoint()}},
        };
        const auto [target, at] = places.value(where);
        QCOMPARE(UserInput::click(target, at), QString());
        QCOMPARE(heard, outside ? 1 : 0);
    }
};

MOLAN_TEST_MAIN(TestOutsidePressWatcher)
#include "tst_outside_press_watcher.moc"
