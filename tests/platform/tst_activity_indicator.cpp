// The spinning wheel turns only while it can be seen: a wheel left animating in a hidden or
// detached parent keeps its state but runs no timer, and turns again once shown.
#include "MolanTest.h"

#include "platform/ActivityIndicatorView.h"

#include <QPointer>
#include <QTimer>

namespace {

// Counts the timer events the wheel's own timer receives.
struct TickCounter : QObject {
    // Set back to zero before the second wait, so only ticks that arrive after the change count
    // there.
    int ticks = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            ++ticks;
        // False passes the event on, so the timer still fires and the wheel is counted without
        // being held up.
        return false;
    }
};

enum class Change { None, HideParent, HideAndShowParent, Detach, StopHiddenThenShow, RestartHiddenThenShow, HideItself };

} // namespace

// QVariant needs the enum as a metatype to carry it from the table to QFETCH. The macro
// specialises a Qt template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Change)

class TestActivityIndicator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The two expectations are kept apart because they can differ: "turning" is the state of the
    // timer, "animating" the state the wheel remembers. A hidden parent gives false and true.
    void turnsOnlyWhileSeen_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("turning");
        QTest::addColumn<bool>("animating");
        QTest::newRow("shown") << Change::None << true << true;
        QTest::newRow("parent hidden") << Change::HideParent << false << true;
        QTest::newRow("parent shown again") << Change::HideAndShowParent << true << true;
        QTest::newRow("taken out of its parent") << Change::Detach << false << true;
        QTest::newRow("stopped while hidden, shown again") << Change::StopHiddenThenShow << false << false;
        QTest::newRow("started again while hidden, shown") << Change::RestartHiddenThenShow << true << true;
        QTest::newRow("hidden itself") << Change::HideItself << false << true;
    }
    void turnsOnlyWhileSeen()
    {
        QFETCH(Change, change);
        QFETCH(bool, turning);
        QFETCH(bool, animating);
        QWidget window;
        window.resize(200, 100);
        QPointer<ActivityIndicatorView> spinner = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray, &window);
        spinner->startAnimating();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTimer *timer = spinner->findChild<QTimer *>();
        QVERIFY(timer);
        // Declared after the window, so it is destroyed first; Qt then drops it as a filter by
        // itself.
        TickCounter ticks;
        timer->installEventFilter(&ticks);
        // One tick must be seen before the change. Without it, the rows that expect no turning
        // would also pass for a wheel that never started.
        QTRY_VERIFY(ticks.ticks > 0);

        switch (change) {
        case Change::None:
            break;
        case Change::HideParent:
            window.hide();
            break;
        case Change::HideAndShowParent:
            window.hide();
            window.show();
            break;
        case Change::Detach:
            spinner->setParent(nullptr);
            break;
        case Change::StopHiddenThenShow:
        case Change::RestartHiddenThenShow:
            // The stop, and in one row the new start, fall between hide and show, so showing the
            // window must follow the state as changed while hidden.
            window.hide();
            spinner->stopAnimating();
            if (change == Change::RestartHiddenThenShow)
                spinner->startAnimating();
            window.show();
            break;
        case Change::HideItself:
            spinner->hide();
            break;
        }

        // A stopped timer sends no tick: nothing wakes the app for a wheel nobody sees.
        QCOMPARE(timer->isActive(), turning);
        QCOMPARE(spinner->isAnimating(), animating);
        if (turning) {
            ticks.ticks = 0;
            QTRY_VERIFY(ticks.ticks > 0);
        }
        // Without a parent the wheel is no longer deleted by the window, so the test must do it.
        if (change == Change::Detach)
            delete spinner.data();
    }

    // Shown again on its own, a wheel still animating turns; a stopped one hides and rests.
    void showingItselfAgain()
    {
        QWidget window;
        auto *spinner = new ActivityIndicatorView(ActivityIndicatorView::Style::White, &window);
        const QTimer *timer = spinner->findChild<QTimer *>();
        QVERIFY(timer);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A child is normally shown along with its parent; still being hidden here means the wheel
        // was hidden explicitly until its first start.
        QVERIFY(spinner->isHidden());
        QVERIFY(!timer->isActive());
        spinner->startAnimating();
        QVERIFY(timer->isActive());
        spinner->hide();
        QVERIFY(!timer->isActive());
        spinner->show();
        QVERIFY(timer->isActive());
        spinner->stopAnimating();
        QVERIFY(spinner->isHidden());
        QVERIFY(!timer->isActive());
    }
};

MOLAN_TEST_MAIN(TestActivityIndicator)
#include "tst_activity_indicator.moc"
