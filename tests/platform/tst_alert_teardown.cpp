// An alert whose window goes away while it shows: the delegate hears a cancel and the alert goes.
#include "platform/AlertView.h"
#include "platform/AlertViewDelegate.h"
#include "MolanTest.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

namespace {

class Listener : public AlertViewDelegate {
public:
    int cancels = 0;
    int clicks = 0;
    void alertViewCancel(AlertView *) override { ++cancels; }
    void alertViewClickedButtonAtIndex(AlertView *, int) override { ++clicks; }
};

} // namespace

// The delegate is declared before the window so that it outlives it and can still be called while
// the window is torn down.
class TestAlertTeardown : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowTakesTheAlertAlong()
    {
        Listener listener;
        QPointer<AlertView> alert = new AlertView(QStringLiteral("提示"), QStringLiteral("内容"), &listener,
                                                  QStringLiteral("确认"), {});
        {
            // The inner scope destroys the window while the alert is still showing.
            Window window;
            window.setRootViewController(new ViewController);
            window.resize(800, 600);
            window.makeKeyAndVisible();
            alert->show();
            QVERIFY(alert->isVisible());
        }
        // The cancel must have come by the end of the scope, exactly once and not as a button
        // click. The alert's own deletion may wait for the event loop, hence the retrying check on
        // the QPointer, which turns null with it.
        QCOMPARE(listener.cancels, 1);
        QCOMPARE(listener.clicks, 0);
        QTRY_VERIFY(!alert);
    }
};

MOLAN_TEST_MAIN(TestAlertTeardown)
#include "tst_alert_teardown.moc"
