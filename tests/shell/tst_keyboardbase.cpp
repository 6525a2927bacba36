/*
 * Posts keyboard notifications by hand and checks how the keyboard base screen turns them into
 * hook calls, stored bounds and a bar placed above the keyboard. A screen starts listening when
 * view() is first called, so each test calls view() before it posts, and sets monitor before that.
 * The frame is stored while the notification is being delivered, but the hooks whose names begin
 * with "kn" run at a later turn of the event loop. Tests therefore wait for a hook to be counted,
 * and settle the pending steps before they claim that nothing more comes.
 */
#include "MolanTest.h"
#include "PendingSteps.h"
#include "platform/NotificationCenter.h"
#include "screens/shell/VLProgressKeyViewController.h"

#include <QPropertyAnimation>

namespace {

using Base = VLProgressKeyViewController;

// A screen that counts its keyboard hooks and, when asked, shows a 40-point bar on the keyboard.
class KeyScreen : public Base {
public:
    bool monitor = true;
    bool showBar = false;
    // Null until keyBoardTopView is first called, and null again if the bar is destroyed, so it
    // tells both whether a bar was asked for and whether it still lives.
    QPointer<QWidget> bar;
    QStringList calls;

    bool needMonitorKeyBoard() override { return monitor; }
    bool needShowKeyBoardTopView() override { return showBar; }
    QWidget *keyBoardTopView() override
    {
        // Each call makes a new widget and overwrites bar, which is how a test notices that the
        // screen asked for a second one. It has no parent; the screen puts it into its view.
        bar = new QWidget;
        // The width differs from every view width used below, so the geometry checks show that the
        // bar is stretched to the view while its height of 40 is kept.
        bar->resize(100, 40);
        return bar;
    }
    void willShowKeyboard() override { calls << QStringLiteral("willShow"); }
    void willHideKeyboard() override { calls << QStringLiteral("willHide"); }
    void knWillShowFramKeyboard() override { calls << QStringLiteral("knWillShow"); }
    void knWillHideFramKeyboard() override { calls << QStringLiteral("knWillHide"); }
    void knWillChangeFramKeyboard() override { calls << QStringLiteral("knWillChange"); }
    void knDidChangeFramKeyboard() override { calls << QStringLiteral("knDidChange"); }

    int count(const QString &call) const { return int(calls.count(call)); }
    // Calls the base's step directly, so a test needs no window that is really shown and closed.
    void disappear() { viewDidDisappear(false); }
};

void post(const QString &name, const QVariant &frame = QVariant(), double duration = 0)
{
    QVariantMap info;
    // With the default argument the frame key is left out altogether, which is the case of a
    // notification without a frame. The duration, in seconds, is always there.
    if (frame.isValid())
        info.insert(Base::KeyboardFrameEndUserInfoKey, frame);
    info.insert(Base::KeyboardAnimationDurationUserInfoKey, duration);
    NotificationCenter::defaultCenter().postNotification(name, QVariant(), info);
}

// A stand-in for the soft keyboard's window: a window holding a view named like the keyboard.
struct FakeKeyboardWindow {
    QWidget window;
    // Builds the two nestings that getKeyboard has to cope with: the keyboard view directly in the
    // window, or one level deeper inside a host view. The object names are what mark the views.
    // They are owned by their parents and go with the window.
    FakeKeyboardWindow(bool hosted)
    {
        QWidget *parent = &window;
        if (hosted) {
            parent = new QWidget(&window);
            parent->setObjectName(QStringLiteral("UIPeripheralHostView"));
        }
        auto *keyboard = new QWidget(parent);
        keyboard->setObjectName(QStringLiteral("UIKeyboardAutomatic"));
    }
};

} // namespace

class TestKeyboardBase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aScreenThatDoesNotWatchHearsNothing()
    {
        KeyScreen screen;
        screen.monitor = false;
        // This is where a screen that watches would register, so the checks below come after it.
        screen.view();
        QVERIFY(!screen.addNot());
        // The time a screen holds before any notification. The post below carries 0.
        QCOMPARE(screen.mKeyBoardAnimationTimer(), 0.75f);
        post(Base::KeyboardWillShowNotification, QRect(0, 700, 1024, 300));
        QVERIFY(PendingSteps::settle(&screen));
        QVERIFY(screen.calls.isEmpty());
        QCOMPARE(screen.mKeyboardBounds(), QRect());
    }

    void eventsReachTheHooksOnceAPerTurn_data()
    {
        QTest::addColumn<QString>("notification");
        QTest::addColumn<QString>("hook");
        QTest::newRow("will show") << Base::KeyboardWillShowNotification << QStringLiteral("knWillShow");
        QTest::newRow("will hide") << Base::KeyboardWillHideNotification << QStringLiteral("knWillHide");
        QTest::newRow("will change") << Base::KeyboardWillChangeFrameNotification << QStringLiteral("knWillChange");
        QTest::newRow("did change") << Base::KeyboardDidChangeFrameNotification << QStringLiteral("knDidChange");
    }
    void eventsReachTheHooksOnceAPerTurn()
    {
        QFETCH(QString, notification);
        QFETCH(QString, hook);
        KeyScreen screen;
        screen.view();
        QVERIFY(screen.addNot());
        post(notification, QRect(0, 700, 768, 324), 0.25);
        // Two equal notifications within one turn are merged into a single hook call.
        post(notification, QRect(0, 700, 768, 324), 0.25);
        // Not before the next turn of the event loop.
        QCOMPARE(screen.count(hook), 0);
        QTRY_COMPARE(screen.count(hook), 1);
        QVERIFY(PendingSteps::settle(&screen));
        // Counted again after settling, because the wait above stops at the first call and would
        // miss a second.
        QCOMPARE(screen.count(hook), 1);
        if (notification != Base::KeyboardWillHideNotification) {
            QCOMPARE(screen.mKeyboardBounds(), QRect(0, 700, 768, 324));
            // The duration from the notification has replaced the initial 0.75.
            QCOMPARE(screen.mKeyBoardAnimationTimer(), 0.25f);
        }
    }

    void aNotificationWithoutFrameLeavesTheZeroRectangle()
    {
        KeyScreen screen;
        screen.view();
        // Starts from a rectangle that is not zero, so the check below shows that the missing
        // frame really overwrote it.
        screen.setMKeyboardBounds(QRect(1, 2, 3, 4));
        post(Base::KeyboardDidChangeFrameNotification);
        QCOMPARE(screen.mKeyboardBounds(), QRect());
        // A frame given in fractional points is taken as well.
        post(Base::KeyboardDidChangeFrameNotification, QRectF(0, 500, 768, 264));
        QCOMPARE(screen.mKeyboardBounds(), QRect(0, 500, 768, 264));
    }

    void theScreenStopsListeningWhenItDisappears()
    {
        KeyScreen screen;
        screen.view();
        screen.disappear();
        // The flag goes down with the registration, which lets initkeyboardNotification register
        // the screen again further on.
        QVERIFY(!screen.addNot());
        post(Base::KeyboardWillShowNotification, QRect(0, 700, 768, 324));
        QVERIFY(PendingSteps::settle(&screen));
        QVERIFY(screen.calls.isEmpty());
        // Registering twice keeps one registration.
        screen.initkeyboardNotification();
        screen.initkeyboardNotification();
        post(Base::KeyboardDidChangeFrameNotification, QRect(0, 700, 768, 324));
        QTRY_COMPARE(screen.count(QStringLiteral("knDidChange")), 1);
        QVERIFY(PendingSteps::settle(&screen));
        QCOMPARE(screen.count(QStringLiteral("knDidChange")), 1);
    }

    void theBarRidesOnTheKeyboard_data()
    {
        QTest::addColumn<QSize>("viewSize");
        QTest::addColumn<QRect>("keyboard");
        // The view's height less the keyboard's extent and the bar's own 40. Portrait gives 1024 -
        // 264 - 40 = 720.
        QTest::addColumn<int>("expectedY");
        // Portrait: the keyboard's height; landscape: its frame comes unrotated, so its width.
        QTest::newRow("portrait") << QSize(768, 1024) << QRect(0, 760, 768, 264) << 1024 - 264 - 40;
        // 768 - 352 - 40 = 376. Taking the frame's height of 1024 here would put the bar at -296,
        // above the view.
        QTest::newRow("landscape") << QSize(1024, 768) << QRect(0, 0, 352, 1024) << 768 - 352 - 40;
    }
    void theBarRidesOnTheKeyboard()
    {
        QFETCH(QSize, viewSize);
        QFETCH(QRect, keyboard);
        QFETCH(int, expectedY);
        KeyScreen screen;
        screen.showBar = true;
        screen.view()->resize(viewSize);
        // With a duration of 0 the bar is already in its final place when the hook is counted, so
        // the geometry can be compared without another wait.
        post(Base::KeyboardWillShowNotification, keyboard, 0);
        QTRY_COMPARE(screen.count(QStringLiteral("willShow")), 1);
        QVERIFY(screen.bar);
        QCOMPARE(screen.bar->parentWidget(), screen.view());
        // The bar is found again by its tag in the view, the same lookup that later tests use to
        // tell whether it is still shown.
        QCOMPARE(Base::viewWithTag(screen.view(), Base::KeyBoardTopViewTag), screen.bar.data());
        QCOMPARE(screen.bar->geometry(), QRect(0, expectedY, viewSize.width(), 40));

        // A second show reuses the bar that is there.
        QPointer<QWidget> first = screen.bar;
        post(Base::KeyboardWillShowNotification, keyboard, 0);
        QTRY_COMPARE(screen.count(QStringLiteral("willShow")), 2);
        // A second call to keyBoardTopView would have put another widget into bar.
        QCOMPARE(screen.bar, first);
    }

    void theBarSlidesWithTheKeyboardsTime()
    {
        KeyScreen screen;
        screen.showBar = true;
        screen.view()->resize(768, 1024);
        // The slide is watched with the view really on screen; the other bar tests leave it
        // unshown and use a duration of 0.
        screen.view()->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.view()));
        post(Base::KeyboardWillShowNotification, QRect(0, 760, 768, 264), 0.2);
        QTRY_VERIFY(screen.bar);
        QTRY_VERIFY(screen.bar->findChild<QPropertyAnimation *>(QStringLiteral("upview animation")));
        // The notification gives 0.2 seconds and the animation counts in milliseconds, hence 200.
        QCOMPARE(screen.bar->findChild<QPropertyAnimation *>()->duration(), 200);
        // Retried while the bar is moving; it has to come to rest at 1024 - 264 - 40 = 720.
        QTRY_COMPARE(screen.bar->geometry(), QRect(0, 1024 - 264 - 40, 768, 40));
    }

    void aFrameChangeMovesOnlyAShownBar()
    {
        KeyScreen screen;
        screen.showBar = true;
        screen.view()->resize(768, 1024);
        // No show came before this change, so the hook is called but there is no bar to move, and
        // none must be made.
        post(Base::KeyboardWillChangeFrameNotification, QRect(0, 700, 768, 324), 0);
        QTRY_COMPARE(screen.count(QStringLiteral("knWillChange")), 1);
        QVERIFY(PendingSteps::settle(&screen));
        QVERIFY(!screen.bar);
        QVERIFY(!Base::viewWithTag(screen.view(), Base::KeyBoardTopViewTag));

        post(Base::KeyboardWillShowNotification, QRect(0, 760, 768, 264), 0);
        QTRY_VERIFY(screen.bar);
        post(Base::KeyboardWillChangeFrameNotification, QRect(0, 700, 768, 324), 0);
        // The taller keyboard lifts the bar from 720 to 1024 - 324 - 40 = 660.
        QTRY_COMPARE(screen.bar->geometry(), QRect(0, 1024 - 324 - 40, 768, 40));
    }

    void hidingTakesTheBarAwayWhenTheKeyboardIsFound_data()
    {
        QTest::addColumn<int>("keyboardWindow");  // 0 none, 1 plain, 2 through a host view
        QTest::newRow("no keyboard view") << 0;
        QTest::newRow("keyboard view") << 1;
        QTest::newRow("hosted keyboard view") << 2;
    }
    void hidingTakesTheBarAwayWhenTheKeyboardIsFound()
    {
        QFETCH(int, keyboardWindow);
        // Declared before the screen, so it is destroyed after it and the keyboard window stays
        // there for the screen's whole life.
        std::unique_ptr<FakeKeyboardWindow> fake;
        if (keyboardWindow)
            fake = std::make_unique<FakeKeyboardWindow>(keyboardWindow == 2);
        KeyScreen screen;
        screen.showBar = true;
        screen.view()->resize(768, 1024);
        post(Base::KeyboardWillShowNotification, QRect(0, 760, 768, 264), 0);
        QTRY_VERIFY(screen.bar);

        QWidget *window = nullptr;
        // The call returns the keyboard view and hands back the window that holds it through the
        // pointer. With no such view it returns null.
        QWidget *found = screen.getKeyboard(&window);
        QCOMPARE(found != nullptr, keyboardWindow != 0);
        if (fake)
            QCOMPARE(window, &fake->window);

        post(Base::KeyboardWillHideNotification);
        // willHide is called during the post itself, so no wait is needed, while knWillHide comes
        // at a later turn.
        QCOMPARE(screen.count(QStringLiteral("willHide")), 1);
        QTRY_COMPARE(screen.count(QStringLiteral("knWillHide")), 1);
        // The bar leaves the view only when a keyboard view was found. In the row without one it
        // stays, and the tag still finds it.
        QCOMPARE(Base::viewWithTag(screen.view(), Base::KeyBoardTopViewTag) != nullptr, keyboardWindow == 0);
        QVERIFY(screen.bar);  // kept by the screen, not destroyed
    }
};

MOLAN_TEST_MAIN(TestKeyboardBase)
#include "tst_keyboardbase.moc"
