#pragma once

#include "platform/InterfaceOrientation.h"
#include "platform/StatusBar.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>

class NavigationController;
class NavigationItem;
class PresentationOverlay;
class SplitViewController;
class TabBarController;
class TabBarItem;
class TransitionCoordinator;

// A screen: it owns one view, made on first use (loadView, then viewDidLoad), and hears when that
// view appears and disappears, in the order the containers (navigation, tabs, split view, modal
// presentation, the window) tell it:
//   viewWillAppear → viewDidAppear … viewWillDisappear → viewDidDisappear.
// A container owns what it contains (QObject parent). A controller that leaves its container or its
// presenter and has not been given another parent by the next turn of the event loop is deleted;
// keep one alive by giving it a parent (hold it through QPointer).
class ViewController : public QObject {
    Q_OBJECT
public:
    enum class ModalPresentationStyle { FullScreen, PageSheet, FormSheet };
    enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };
    using Completion = std::function<void()>;

    explicit ViewController(QObject *parent = nullptr);
    // A controller whose view comes from the interface file `nibName` (see UiLoader).
    explicit ViewController(const QString &nibName, QObject *parent = nullptr);
    ~ViewController() override;

    // ---- the view
    QWidget *view();
    bool isViewLoaded() const { return m_view != nullptr; }
    // Sets the view (from loadView, or to replace it); the controller owns it.
    void setView(QWidget *view);
    QString nibName() const { return m_nibName; }
    void setNibName(const QString &name) { m_nibName = name; }
    // A named widget of the view (an outlet of the interface file), or nullptr.
    template <class T>
    T *outlet(const QString &name) { return view()->findChild<T *>(name); }

    QString title() const { return m_title; }
    // Also the title of the navigation item and of the tab bar item.
    virtual void setTitle(const QString &title);
    NavigationItem *navigationItem();
    TabBarItem *tabBarItem();
    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBar; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBar = hides; }

    // ---- containment
    ViewController *parentViewController() const { return m_parentController; }
    QList<ViewController *> childViewControllers() const;
    void addChildViewController(ViewController *child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController *parent);
    virtual void didMoveToParentViewController(ViewController *parent);
    NavigationController *navigationController() const;
    TabBarController *tabBarController() const;
    SplitViewController *splitViewController() const;

    // ---- modal presentation, as overlays inside the window
    ModalPresentationStyle modalPresentationStyle() const { return m_presentationStyle; }
    virtual void setModalPresentationStyle(ModalPresentationStyle style);
    // Presents `controller` over this one; nothing happens (and the completion does not run) when
    // this controller already presents another one or `controller` is already shown elsewhere.
    virtual void presentViewController(ViewController *controller, bool animated, Completion completion = {});
    // Dismisses what this controller presents; a presented controller (or a screen inside one)
    // that presents nothing dismisses itself.
    virtual void dismissViewControllerAnimated(bool animated, Completion completion = {});
    ViewController *presentedViewController() const { return m_presented; }
    // The controller that presented this one, or that presented a container holding it.
    ViewController *presentingViewController() const;
    bool isBeingPresented() const { return m_beingPresented; }
    bool isBeingDismissed() const { return m_beingDismissed; }
    // What Esc does while this controller is the screen on top of a presentation: a pushed screen
    // goes back, anything else is dismissed. Screens whose back or cancel does more override it.
    virtual void escapeAction();

    // ---- appearance, driven by the containers and the window
    AppearanceState appearanceState() const { return m_appearance; }
    bool isVisible() const { return m_appearance == AppearanceState::Appeared; }
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();

    // ---- sizes, status bar and rotation answers (flags on a desktop)
    virtual QSize preferredContentSize() const;
    void setPreferredContentSize(const QSize &size) { m_preferredContentSize = size; }
    virtual StatusBar::Style preferredStatusBarStyle() const { return StatusBar::Style::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    // Stores this controller's status-bar answers in the status-bar flags.
    virtual void setNeedsStatusBarAppearanceUpdate();
    virtual bool shouldAutorotate() const { return true; }
    virtual int supportedInterfaceOrientations() const { return InterfaceOrientationMask::All; }
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation) const { return true; }
    virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() const;
    InterfaceOrientation interfaceOrientation() const;
    // The window turned: the base forwards both to the children.
    virtual void viewWillTransitionToSize(const QSize &size, TransitionCoordinator *coordinator);
    virtual void didRotateFromInterfaceOrientation(InterfaceOrientation from);
    // Called by the window: tells this controller, its children and what it presents.
    void transitionToSize(const QSize &size, InterfaceOrientation from);

Q_SIGNALS:
    void titleChanged(const QString &title);
    // What this controller presented has gone (its dismissal finished).
    void presentationEnded();

protected:
    // Makes the view: from the interface file `nibName` when there is one, else a plain widget.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated) }
    // The children that appear and disappear with this controller (containers: the shown ones).
    virtual QList<ViewController *> childViewControllersForAppearance() const;
    // Deletes this controller on the next turn unless it has been adopted by then.
    void releaseWhenUnowned();

private:
    friend class PresentationOverlay;
    ViewController *presentationRoot();
    ViewController *topAncestor();
    void finishDismissal(ViewController *presented, ViewController *covered, bool hooks, Completion completion);

    QPointer<QWidget> m_view;
    QString m_nibName;
    QString m_title;
    NavigationItem *m_navigationItem = nullptr;
    TabBarItem *m_tabBarItem = nullptr;
    bool m_hidesBottomBar = false;
    QPointer<ViewController> m_parentController;
    QList<QPointer<ViewController>> m_children;
    ModalPresentationStyle m_presentationStyle = ModalPresentationStyle::FullScreen;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    QPointer<PresentationOverlay> m_overlay;
    bool m_beingPresented = false;
    bool m_beingDismissed = false;
    AppearanceState m_appearance = AppearanceState::Disappeared;
    QList<QPointer<ViewController>> m_appearanceChildren;
    bool m_appearanceAnimated = false;
    QSize m_preferredContentSize;
};
