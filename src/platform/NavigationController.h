#pragma once

#include "platform/DelegateRef.h"
#include "platform/ViewController.h"

class LayoutView;
#include "platform/NavigationBar.h"
#include "platform/NavigationControllerDelegate.h"
class QVariantAnimation;

// A stack of screens with a navigation bar on top: push, pop, pop to a screen or to the root,
// animated (a slide from the right) or not. The top screen's view fills the space under the bar.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 300;

    explicit NavigationController(ViewController *rootViewController = nullptr, QObject *parent = nullptr);
    // With the caller's own bar (a subclass that draws itself); the controller owns it.
    NavigationController(NavigationBar *customBar, ViewController *rootViewController, QObject *parent = nullptr);
    ~NavigationController() override;

    QList<ViewController *> viewControllers() const;
    virtual void setViewControllers(const QList<ViewController *> &controllers, bool animated = false);
    virtual void pushViewController(ViewController *controller, bool animated);
    // Answers the popped screen (alive until the next turn unless adopted), or nullptr at the root.
    virtual ViewController *popViewControllerAnimated(bool animated);
    virtual QList<ViewController *> popToRootViewControllerAnimated(bool animated);
    virtual QList<ViewController *> popToViewController(ViewController *controller, bool animated);
    ViewController *topViewController() const;
    // The top screen, or what it presents.
    ViewController *visibleViewController() const;
    // Esc is the top screen's: it goes back, or the container goes when the top is its root.
    void escapeAction() override;

    NavigationBar *navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    QWidget *contentView();

    void setDelegate(NavigationControllerDelegate *delegate) { m_delegate = delegate; }
    NavigationControllerDelegate *delegate() const { return m_delegate.get(); }

protected:
    void loadView() override;
    QList<ViewController *> childViewControllersForAppearance() const override;

private:
    void transition(ViewController *from, ViewController *to, bool push, bool animated,
                    const QList<ViewController *> &removed);
    void finishRunningTransition();
    void runFinish();
    void layoutContent();
    void syncBar();

    QPointer<NavigationBar> m_bar;
    LayoutView *m_content = nullptr;
    QList<QPointer<ViewController>> m_stack;
    bool m_barHidden = false;
    DelegateRef<NavigationControllerDelegate> m_delegate;
    QPointer<QVariantAnimation> m_running;
    std::function<void()> m_finish;
};
