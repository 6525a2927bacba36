#pragma once

#include "screens/shell/BaseModalViewControllerDelegate.h"
#include "platform/DelegateRef.h"
#include "platform/GestureRecognizerDelegate.h"
#include "screens/shell/NavigationPopedViewControllerDelegate.h"
#include "platform/ViewController.h"

#include <QColor>
#include <QMutex>
#include <QPointer>
#include <QRect>
#include <QVariant>

#include <functional>

#include "platform/SwipeGestureRecognizer.h"

// The base of every screen: observers paired once per life, a right swipe from the left edge that
// goes back, one back action that knows whether to dismiss, pop or leave a tab, presenting and
// dismissing, the strip behind the status bar, hiding the tab bar, rotation rules by device, and
// the one-line status message.
class BaseModalViewController : public ViewController,
                                public BaseModalViewControllerDelegate,
                                public GestureRecognizerDelegate {
    Q_OBJECT
public:
    explicit BaseModalViewController(QObject *parent = nullptr);
    explicit BaseModalViewController(const QString &nibName, QObject *parent = nullptr);
    ~BaseModalViewController() override;

    BaseModalViewControllerDelegate *dissDelegate() const { return m_dissDelegate.get(); }
    void setDissDelegate(BaseModalViewControllerDelegate *delegate) { m_dissDelegate = delegate; }
    NavigationPopedViewControllerDelegate *navDelegate() const { return m_navDelegate.get(); }
    void setNavDelegate(NavigationPopedViewControllerDelegate *delegate) { m_navDelegate = delegate; }
    bool isAddNotes() const { return m_isAddNotes; }
    bool isHideStatusBar() const { return m_isHideStatusBar; }
    bool notCallDidLoaded() const { return m_notCallDidLoaded; }
    bool handledCustomTopView() const { return m_handledCustomTopView; }
    SwipeGestureRecognizer *swipGesuter() const { return m_swipGesuter; }

    // ---- hooks, with the base answers
    virtual QSize popPreferredContentSize() const { return QSize(320, 660); }
    // Registered once after the view loads. A screen that overrides removeObservers calls
    // autoRemoveObservers() from its own destructor: the base's destructor no longer reaches the
    // override (observers of the notification centre and of Settings' signals go away with the
    // screen in any case).
    virtual void addObservers() {}
    virtual void removeObservers() {}
    using ViewController::viewWillTransitionToSize;
    virtual void viewWillTransitionToSize() {}
    virtual void viewDidTransitionToSize() {}
    virtual void vl_viewWillAppear(bool animated) { Q_UNUSED(animated) }
    virtual void vl_viewDidLoad() {}
    virtual bool lightStatusBar() const { return false; }
    virtual bool modalPresentationCapturesStatusBar() const { return true; }
    virtual bool layoutIncludesOpaqueBars() const { return true; }
    virtual void handleCustomTopViewAtViewDidLoad() {}
    virtual void handleStatusBackgroundViewAtViewDidLoad() { showStatusBarBackgroundView(); }
    // Not inside a navigation controller, and presented.
    virtual bool isHandleCustomTopView() const;
    virtual void updateStatusBarFinished() {}
    virtual QColor statusBarBackgroundColor() const { return Qt::transparent; }
    virtual void trackView(QWidget *view) { Q_UNUSED(view) }
    virtual bool shouldHideNavigationBar() const { return false; }

    // ---- observers
    void autoAddObservers();
    void autoRemoveObservers();

    // ---- status messages: a non-empty text goes to "APP_STATUES_BAR_MESSAGENOTIFICATION"
    void showStatusBarMessage(const QVariant &message);
    void ShowTipMessage(const QVariant &message) { showStatusBarMessage(message); }
    void ShowAlertMessage(const QVariant &message) { showStatusBarMessage(message); }

    // ---- status bar (flags on a desktop)
    virtual void setStatusBarHidden(bool hidden, bool animated);
    StatusBar::Style preferredStatusBarStyle() const override;
    bool prefersStatusBarHidden() const override { return m_isHideStatusBar; }
    // Asks the split view controller to update its status-bar appearance, then its
    // updateStatusBarFinished (an invokable of that name) when it has one.
    void updateStatuesBar(bool animated);
    QWidget *statusBarBackgroundView();
    void showStatusBarBackgroundView();
    void hideStatusBarBackgroundView();
    void bringStatusBarBackgroundViewToFront();

    // ---- orientation and size
    bool isLandscapeMode() const;
    bool isDeviceLandscapeMode() const;
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const override;
    bool shouldAutorotate() const override;
    int supportedInterfaceOrientations() const override;
    InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;
    QSize preferredContentSize() const override;
    QRect popiPadContentViewFrame() const;
    void customExtendedLayout() {}
    void viewWillTransitionToSize(const QSize &size, TransitionCoordinator *coordinator) override;

    // ---- presenting, dismissing and going back
    void vlPresentModalViewController(ViewController *controller, bool animated);
    void presentModalViewController(ViewController *controller, bool animated) { vlPresentModalViewController(controller, animated); }
    void vlDismissModalViewControllerAnimated(bool animated);
    void dismissModalViewControllerAnimated(bool animated) { vlDismissModalViewControllerAnimated(animated); }
    void viewControllerPresentViewController(ViewController *presenter, ViewController *controller);
    void viewControllerDismissViewController(ViewController *presenter);
    // What a sheet over the whole window is presented from: the split view holding the tabs,
    // else the tab bar, else this.
    ViewController *windowSheetPresenter();
    // Tells the dismiss delegate; it dismisses nothing itself.
    void ZCDismissModalViewControllerAnimated(bool animated);
    void popViewControllerAnimated(bool animated);
    void popViewControllerAnimatedStatus(bool animated, bool status);
    // Screens with more to do on the way back (a draft to keep) override it.
    virtual void backAction(QObject *sender = nullptr);
    // Esc is the screen's own back.
    void escapeAction() override { backAction(nullptr); }
    void swipBack();

    // ---- bars and layout
    void setTabBarHidden(bool hidden);
    void resetView(QWidget *view, int yoffset, int heightOffSet);
    void resetViewYoffsetHeightOffSetAnimation(QWidget *view, int yoffset, int heightOffSet, bool animation);

    // ---- gesture rules of the back swipe
    bool gestureRecognizerShouldBegin(GestureRecognizer *recognizer) override;
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer *recognizer,
                                                                            GestureRecognizer *other) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // For list screens pushed on a navigation stack: the bar shown, with the image back button.
    void showNavigationBarWithImageBackButton(bool animated);
    // With a dismiss delegate, the left item becomes a plain "返回" that runs `back`.
    void setDismissBackItem(std::function<void()> back);

private:
    DelegateRef<BaseModalViewControllerDelegate> m_dissDelegate;
    DelegateRef<NavigationPopedViewControllerDelegate> m_navDelegate;
    bool m_isAddNotes = false;
    bool m_isHideStatusBar = false;
    QPointer<QWidget> m_statusBarBackgroundView;
    bool m_notCallDidLoaded = false;
    bool m_handledCustomTopView = false;
    QPointer<SwipeGestureRecognizer> m_swipGesuter;
    QMutex m_statusBarLock;
};
