// The screen base: the status message, the back action's choices, pops told to the delegate, the
// back swipe's edge, hiding the tab bar, the first-appearance hook, the status-bar strip and the
// network flag.
#include "MolanTest.h"

#include "screens/shell/BaseModalViewController.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/TabBar.h"
#include "platform/TabBarController.h"
#include "screens/shell/VLProgressViewController.h"
#include "platform/Window.h"

namespace {
// A bare screen that counts how often the base calls its hooks. The title given here is what the
// listener writes into its log, so it tells the screens of a test apart.
class Screen : public BaseModalViewController {
public:
    explicit Screen(const QString &name, QStringList *log = nullptr) : m_log(log) { setTitle(name); }
    int firstLoads = 0;
    int laterAppearances = 0;
    int observersAdded = 0;

protected:
    void vl_viewDidLoad() override { ++firstLoads; }
    // Counts returns to the screen, not its first appearance: firstAppearanceHookRunsOnce()
    // expects 0 after the window is shown and 1 after a screen above has been popped.
    void vl_viewWillAppear(bool) override { ++laterAppearances; }
    void addObservers() override { ++observersAdded; }

private:
    QStringList *m_log;
};

// Plays both delegates and writes into one list, so a test compares which calls came, in what
// order and for which screen, and an extra call from the other delegate would show as well.
struct Listener : BaseModalViewControllerDelegate, NavigationPopedViewControllerDelegate {
    QStringList calls;
    // Becomes null by itself when the screen is deleted, which lets a test tell a screen still
    // alive after the call from one that has gone.
    QPointer<ViewController> seenAtDid;
    void willDissModalViewController(ViewController *c) override { calls << QStringLiteral("willDiss ") + c->title(); }
    void DidDissModalViewController(ViewController *c) override { calls << QStringLiteral("didDiss ") + c->title(); }
    void willPopNavViewController(ViewController *c) override { calls << QStringLiteral("willPop ") + c->title(); }
    void DidPopNavViewController(ViewController *c) override
    {
        calls << QStringLiteral("didPop ") + c->title();
        seenAtDid = c;
    }
    // The flag is written as a number, so true reads "willPop status 1".
    void willPopNavViewControllerPopStatus(ViewController *, bool status) override { calls << QStringLiteral("willPop status %1").arg(status); }
    void DidPopNavViewControllerPopStatus(ViewController *, bool status) override { calls << QStringLiteral("didPop status %1").arg(status); }
};
} // namespace

class TestScreenBase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statusMessage_data()
    {
        QTest::addColumn<QVariant>("message");
        QTest::addColumn<bool>("posted");
        QTest::newRow("text") << QVariant(QStringLiteral("无更新数据")) << true;
        // An empty text and a missing one are both dropped, and so is a value of another type: 42
        // is not turned into "42".
        QTest::newRow("empty text") << QVariant(QStringLiteral("")) << false;
        QTest::newRow("nothing") << QVariant() << false;
        QTest::newRow("not a text") << QVariant(42) << false;
    }

    void statusMessage()
    {
        QFETCH(QVariant, message);
        QFETCH(bool, posted);
        QObject observer;
        QVariantList seen;
        NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION"),
                                                        [&seen](const Notification &n) { seen << n.object; });
        Screen screen(QStringLiteral("S"));
        // The three calls are expected to end in the same notification, so a text is seen three
        // times and anything else not at all.
        screen.showStatusBarMessage(message);
        screen.ShowTipMessage(message);
        screen.ShowAlertMessage(message);
        QCOMPARE(seen.size(), posted ? 3 : 0);
        // With nothing posted the list is empty and has no first entry to read.
        if (posted)
            QCOMPARE(seen.first(), message);
    }

    void backAction_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("stackAfter");
        QTest::addColumn<bool>("stillPresented");
        // A dismiss delegate takes the decision over: it is told, and the screen itself neither
        // pops nor closes, so the stack keeps its 2 screens.
        QTest::newRow("dismiss delegate asked, nothing dismissed")
            << "dissDelegate" << QStringList{QStringLiteral("willDiss B"), QStringLiteral("didDiss B")} << 2 << true;
        QTest::newRow("pop delegate told around the pop")
            << "navDelegate" << QStringList{QStringLiteral("willPop B"), QStringLiteral("didPop B")} << 1 << true;
        QTest::newRow("two screens: pop") << "plain" << QStringList{} << 1 << true;
        // A has nothing below it to go back to, so the whole presented stack closes. The 1 is not
        // compared in this row, as the stack is looked at only while still presented.
        QTest::newRow("root of a presented stack: dismissed") << "root" << QStringList{} << 1 << false;
        // B is the page of a tab bar controller, which is what lies on the stack. Going back from
        // B takes the tab bar controller away with it, from 2 entries to 1.
        QTest::newRow("tabs inside a navigation stack: that stack pops") << "tabs" << QStringList{} << 1 << true;
    }

    void backAction()
    {
        QFETCH(QString, setting);
        QFETCH(QStringList, calls);
        QFETCH(int, stackAfter);
        QFETCH(bool, stillPresented);
        Window window;
        // Something has to present the stack, or popping a screen and closing the stack could not
        // be told apart.
        auto *home = new Screen(QStringLiteral("Home"));
        window.setRootViewController(home);
        window.show();
        Listener listener;
        auto *a = new Screen(QStringLiteral("A"));
        auto *b = new Screen(QStringLiteral("B"));
        // The back action is sent to B, the top screen or the one in the tabs, except in the
        // "root" row, where A stands alone.
        Screen *acting = b;
        auto *nav = new NavigationController(a);
        if (setting == QLatin1String("root")) {
            acting = a;
        } else if (setting == QLatin1String("tabs")) {
            auto *tabs = new TabBarController;
            tabs->setViewControllers({b});
            nav->pushViewController(tabs, false);
        } else {
            nav->pushViewController(b, false);
        }
        nav->setModalPresentationStyle(ViewController::ModalPresentationStyle::FormSheet);
        home->presentViewController(nav, false);
        if (setting == QLatin1String("dissDelegate"))
            b->setDissDelegate(&listener);
        if (setting == QLatin1String("navDelegate"))
            b->setNavDelegate(&listener);
        acting->backAction();
        // Compared without waiting: the delegate has to be told before backAction() returns.
        QCOMPARE(listener.calls, calls);
        // Closing and popping may finish later, so these two are given time.
        QTRY_COMPARE(home->presentedViewController() != nullptr, stillPresented);
        if (stillPresented)
            QTRY_COMPARE(nav->viewControllers().size(), stackAfter);
    }

    void popTellsDelegateWhileTheScreenLives()
    {
        Window window;
        auto *nav = new NavigationController(new Screen(QStringLiteral("A")));
        window.setRootViewController(nav);
        window.show();
        auto *b = new Screen(QStringLiteral("B"));
        nav->pushViewController(b, false);
        Listener listener;
        b->setNavDelegate(&listener);
        b->popViewControllerAnimated(false);
        QCOMPARE(listener.calls, (QStringList{QStringLiteral("willPop B"), QStringLiteral("didPop B")}));
        // The event loop has not turned since the pop, so the screen must still exist here: a
        // delegate can use the pointer it is handed in DidPopNavViewController.
        QVERIFY(listener.seenAtDid);
        // Soon afterwards the popped screen is deleted, so a delegate must not keep a plain
        // pointer to it.
        QTRY_VERIFY(!listener.seenAtDid);
        auto *c = new Screen(QStringLiteral("C"));
        nav->pushViewController(c, false);
        c->setNavDelegate(&listener);
        listener.calls.clear();
        // This variant tells the delegate through the two PopStatus methods instead of the plain
        // pair; exactly two entries in the list show that both pairs are not called.
        c->popViewControllerAnimatedStatus(false, true);
        QCOMPARE(listener.calls, (QStringList{QStringLiteral("willPop status 1"), QStringLiteral("didPop status 1")}));
    }

    // The rows lie on either side of the limit without fixing where it is: a swipe begun at 50
    // goes back, one begun at 150 does not.
    void backSwipeOnlyFromTheLeftEdge_data()
    {
        QTest::addColumn<int>("startX");
        QTest::addColumn<bool>("goesBack");
        QTest::newRow("50 points from the edge") << 50 << true;
        QTest::newRow("150 points from the edge") << 150 << false;
    }

    void backSwipeOnlyFromTheLeftEdge()
    {
        QFETCH(int, startX);
        QFETCH(bool, goesBack);
        Window window;
        auto *nav = new NavigationController(new Screen(QStringLiteral("A")));
        window.setRootViewController(nav);
        window.show();
        auto *b = new Screen(QStringLiteral("B"));
        nav->pushViewController(b, false);
        QVERIFY(b->swipGesuter());
        QWidget *view = b->view();
        // Both rows make the same drag, 120 points to the right and 5 down, in two moves; from 50
        // it runs to 170. The starting point alone decides the outcome.
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(startX, 200));
        QTest::mouseMove(view, QPoint(startX + 30, 202));
        QTest::mouseMove(view, QPoint(startX + 120, 205));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(startX + 120, 205));
        // Going back leaves A alone, 1 screen; otherwise B stays on top, 2 screens.
        QTRY_COMPARE(nav->viewControllers().size(), goesBack ? 1 : 2);
    }

    void tabBarHidesAndShows()
    {
        Window window;
        auto *tabs = new TabBarController;
        auto *screen = new Screen(QStringLiteral("T"));
        tabs->setViewControllers({screen});
        window.setRootViewController(tabs);
        window.show();
        screen->setTabBarHidden(true);
        // Hiding the bar must also give its height to the content, or an empty band would be left
        // at the bottom; showing it takes TabBar::kHeight away again.
        QCOMPARE(tabs->contentView()->height(), window.height());
        QVERIFY(tabs->tabBar()->isHidden());
        screen->setTabBarHidden(false);
        QCOMPARE(tabs->contentView()->height(), window.height() - TabBar::kHeight);
        Screen alone(QStringLiteral("alone"));
        alone.setTabBarHidden(true);  // no tab bar: nothing happens
    }

    void firstAppearanceHookRunsOnce()
    {
        Window window;
        auto *a = new Screen(QStringLiteral("A"));
        auto *nav = new NavigationController(a);
        window.setRootViewController(nav);
        window.show();
        QCOMPARE(a->firstLoads, 1);
        QCOMPARE(a->laterAppearances, 0);
        QCOMPARE(a->observersAdded, 1);
        // Covering A and uncovering it makes it appear a second time without being loaded again.
        nav->pushViewController(new Screen(QStringLiteral("B")), false);
        nav->popViewControllerAnimated(false);
        QCOMPARE(a->firstLoads, 1);
        QCOMPARE(a->laterAppearances, 1);
        // Observers added at every appearance would pile up, and one notification would then be
        // handled several times.
        QCOMPARE(a->observersAdded, 1);
    }

    void presentedScreenGetsTheStatusBarStrip()
    {
        Window window;
        auto *home = new Screen(QStringLiteral("Home"));
        window.setRootViewController(home);
        window.show();
        // The root screen of the window gets no strip; the presented one below does.
        QVERIFY(!home->handledCustomTopView());
        auto *sheet = new Screen(QStringLiteral("Sheet"));
        sheet->setModalPresentationStyle(ViewController::ModalPresentationStyle::FormSheet);
        home->presentViewController(sheet, false);
        QVERIFY(sheet->handledCustomTopView());
        QWidget *strip = sheet->statusBarBackgroundView();
        QVERIFY(strip->isVisible());
        // Lies along the top edge of the sheet's own view, over its full width and 20 high.
        QCOMPARE(strip->geometry(), QRect(0, 0, sheet->view()->width(), 20));
        sheet->hideStatusBarBackgroundView();
        QVERIFY(!strip->isVisible());
        // Asking again after hiding must give the same widget, not put a second strip over the
        // first.
        QCOMPARE(sheet->statusBarBackgroundView(), strip);  // made once
    }

    void networkFlagBelongsToItsScreen()
    {
        // Two screens share the application's single network indicator, and each must answer for
        // its own use of it.
        VLProgressViewController first, second;
        // Hiding before any screen has shown it must do no harm and leave it off.
        second.hideApplicationNetworkStatus();
        QVERIFY(!StatusBar::isNetworkActivityIndicatorVisible());
        first.showApplicationNetworkStatus();
        second.hideApplicationNetworkStatus();  // never showed it: leaves it on
        QVERIFY(StatusBar::isNetworkActivityIndicatorVisible());
        // The screen that turned it on is the one that can turn it off.
        first.hideApplicationNetworkStatus();
        QVERIFY(!StatusBar::isNetworkActivityIndicatorVisible());

        // The view exists between show and hide: it is placed at MBFrame(), and after hiding,
        // mShowView() is null again, so callers have to check it.
        first.showMBActive();
        QVERIFY(first.mShowView());
        QCOMPARE(first.mShowView()->geometry(), first.MBFrame());
        first.hideMBActive();
        QVERIFY(!first.mShowView());
    }
};

MOLAN_TEST_MAIN(TestScreenBase)
#include "tst_screenbase.moc"
