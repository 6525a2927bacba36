#pragma once

#include "platform/DelegateRef.h"
#include "platform/ViewController.h"

class BarButtonItem;
class LayoutView;
class PopoverController;
class SplitViewControllerDelegate;

// A master pane (320 wide) beside a detail pane. In an orientation where the delegate hides the
// master (by default: portrait), the detail takes the whole view and the master is shown in a
// popover from the bar item the delegate receives. The panes follow the window's orientation.
class SplitViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr int kMasterWidth = 320;

    explicit SplitViewController(QObject *parent = nullptr);
    ~SplitViewController() override;

    // [master, detail].
    QList<ViewController *> viewControllers() const;
    void setViewControllers(const QList<ViewController *> &controllers);
    ViewController *masterViewController() const { return m_master; }
    ViewController *detailViewController() const { return m_detail; }

    void setDelegate(SplitViewControllerDelegate *delegate);
    SplitViewControllerDelegate *delegate() const { return m_delegate.get(); }
    bool presentsWithGesture() const { return m_presentsWithGesture; }
    void setPresentsWithGesture(bool presents) { m_presentsWithGesture = presents; }

    bool isMasterHidden() const { return m_masterHidden; }
    // The bar item and popover that show a hidden master (made on first hide).
    BarButtonItem *masterBarButtonItem();
    PopoverController *masterPopoverController();
    QWidget *masterContainer();
    QWidget *detailContainer();
    // The hairline between the panes. It is its own view (a translucent dark line), so it shows
    // on any background, also when the split view lets the window's colour through.
    QWidget *dividerView();

protected:
    void loadView() override;
    QList<ViewController *> childViewControllersForAppearance() const override;

private:
    void layoutPanes();
    void updateMasterVisibility();

    QPointer<ViewController> m_master;
    QPointer<ViewController> m_detail;
    DelegateRef<SplitViewControllerDelegate> m_delegate;
    bool m_presentsWithGesture = true;
    bool m_masterHidden = false;
    bool m_decided = false;
    LayoutView *m_masterPane = nullptr;
    LayoutView *m_detailPane = nullptr;
    QWidget *m_divider = nullptr;
    BarButtonItem *m_barItem = nullptr;
    PopoverController *m_popover = nullptr;
};
