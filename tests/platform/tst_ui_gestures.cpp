// Gestures from the mouse: a single tap that waits for a double tap to fail, a double tap that
// takes the place of the single one, a long press, and a swipe whose direction must match.
#include "MolanTest.h"
#include "PendingSteps.h"

#include "platform/LongPressGestureRecognizer.h"
#include "platform/SwipeGestureRecognizer.h"
#include "platform/TapGestureRecognizer.h"

#include <QElapsedTimer>
#include <QLabel>

class TestUiGestures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void doubleTapDelaysTheSingleTap_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QStringList>("heard");
        QTest::newRow("one click: single, after the wait") << 1 << QStringList{QStringLiteral("single")};
        QTest::newRow("two clicks: double only") << 2 << QStringList{QStringLiteral("double")};
    }

    void doubleTapDelaysTheSingleTap()
    {
        QFETCH(int, clicks);
        QFETCH(QStringList, heard);
        QWidget view;
        view.resize(300, 300);
        auto *child = new QLabel(QStringLiteral("正文"), &view);  // taps on a subview count for the view
        child->setGeometry(50, 50, 100, 40);
        view.show();
        QStringList log;
        auto *single = new TapGestureRecognizer([&log](GestureRecognizer *) { log << QStringLiteral("single"); });
        auto *twice = new TapGestureRecognizer([&log](GestureRecognizer *) { log << QStringLiteral("double"); });
        twice->setNumberOfTapsRequired(2);
        single->requireGestureRecognizerToFail(twice);
        single->attachTo(&view);
        twice->attachTo(&view);
        for (int i = 0; i < clicks; ++i)
            QTest::mouseClick(child, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(log.isEmpty() || clicks == 2);  // a single tap is not told at once
        QTRY_COMPARE(log, heard);
        // The single tap has settled (told, or failed with the double one), so nothing more can come.
        QTRY_VERIFY(single->state() == GestureRecognizer::State::Ended || single->state() == GestureRecognizer::State::Failed);
        QCOMPARE(log, heard);
        QCOMPARE(single->locationInView(&view), QPoint(60, 60));
    }

    void longPressBeginsAfterItsTime()
    {
        QWidget view;
        view.resize(200, 200);
        view.show();
        QList<GestureRecognizer::State> states;
        QElapsedTimer sincePress;
        qint64 beganAt = -1;
        auto *press = new LongPressGestureRecognizer([&](GestureRecognizer *g) {
            states << g->state();
            if (g->state() == GestureRecognizer::State::Began && beganAt < 0)
                beganAt = sincePress.elapsed();
        });
        press->attachTo(&view);
        sincePress.start();
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(states.isEmpty());
        QTRY_COMPARE(states.value(0), GestureRecognizer::State::Began);
        // Not before its time, on the test's clock (a coarse timer may come 5 % early).
        QVERIFY2(beganAt >= press->minimumPressDurationMs() * 95 / 100, qPrintable(QString::number(beganAt)));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(states.last(), GestureRecognizer::State::Ended);
        // A press that moves away first is no long press.
        states.clear();
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseMove(&view, QPoint(60, 20));
        // Past the press's time: had it still counted, it would have begun by now.
        QVERIFY(PendingSteps::outlast(press->minimumPressDurationMs()));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(60, 20));
        QVERIFY(states.isEmpty());
    }

    void swipeDirection_data()
    {
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<bool>("recognised");
        QTest::newRow("rightward") << QPoint(180, 105) << true;
        QTest::newRow("leftward is another direction") << QPoint(20, 100) << false;
        QTest::newRow("too steep") << QPoint(160, 160) << false;
        QTest::newRow("too short") << QPoint(130, 100) << false;
    }

    void swipeDirection()
    {
        QFETCH(QPoint, to);
        QFETCH(bool, recognised);
        QWidget view;
        view.resize(300, 300);
        view.show();
        int count = 0;
        auto *swipe = new SwipeGestureRecognizer([&count](GestureRecognizer *) { ++count; });
        swipe->setDirection(SwipeGestureRecognizer::Right);
        swipe->attachTo(&view);
        const QPoint from(100, 100);
        QTest::mousePress(&view, Qt::LeftButton, {}, from);
        QTest::mouseMove(&view, (from + to) / 2);
        QTest::mouseMove(&view, to);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
        QCOMPARE(count, recognised ? 1 : 0);
        if (recognised)
            QCOMPARE(swipe->locationInView(&view), from);  // a swipe is where it started
    }
};

MOLAN_TEST_MAIN(TestUiGestures)
#include "tst_ui_gestures.moc"
