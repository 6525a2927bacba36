#pragma once

#include "platform/DelegateRef.h"
#include "platform/ViewController.h"

class LayoutView;
#include "platform/TabBar.h"
#include "platform/TabBarControllerDelegate.h"

// Screens side by side behind a tab bar. Its view has two subviews, in this order: the content
// view, which shows the selected screen, and the tab bar along the bottom. While the tab bar is
// hidden the content view takes the whole view.
class TabBarController : public ViewController {
    Q_OBJECT
public:
    explicit TabBarController(QObject *parent = nullptr);
    ~TabBarController() override;

    QList<ViewController *> viewControllers() const;
    virtual void setViewControllers(const QList<ViewController *> &controllers, bool animated = false);
    int selectedIndex() const { return m_selected; }
    virtual void setSelectedIndex(int index);
    ViewController *selectedViewController() const;
    void setSelectedViewController(ViewController *controller);

    TabBar *tabBar();
    QWidget *contentView();
    // Lays the content view and the tab bar out again (after the tab bar was shown or hidden).
    void layoutContent();

    void setDelegate(TabBarControllerDelegate *delegate) { m_delegate = delegate; }
    TabBarControllerDelegate *delegate() const { return m_delegate.get(); }

protected:
    void loadView() override;
    QList<ViewController *> childViewControllersForAppearance() const override;

private:
    void userPressed(int index);
    void showSelected(ViewController *previous);
    void syncItems();

    QList<QPointer<ViewController>> m_controllers;
    int m_selected = -1;
    QPointer<TabBar> m_tabBar;
    LayoutView *m_content = nullptr;
    DelegateRef<TabBarControllerDelegate> m_delegate;
};
