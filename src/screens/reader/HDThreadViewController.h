#pragma once

#include "platform/NavigationBar.h"
#include "platform/PopoverController.h"
#include "platform/SplitViewControllerDelegate.h"
#include "screens/reader/ThreadViewController.h"

#include <QPointer>

// The reader as it sits in the detail pane of the main window: a top bar with the list button
// (the thread lists live in a popover in every orientation) and the settings button, a larger
// header and author button, and startParseBBS, the entry the application delegate starts
// reading through.
class HDThreadViewController : public ThreadViewController, public SplitViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr int PresentListDelayMs = 300;

    explicit HDThreadViewController(QObject *parent = nullptr);
    ~HDThreadViewController() override;

    bool pageLoad() const { return m_pageLoad; }
    NavigationBar *topToolbar() const { return m_topToolbar; }
    PopoverController *pop() const { return m_pop; }

    void startParseBBS() override;
    // Opens the list popover once per process by itself; later openings are the user's.
    void presentList();
    // Leaving a thread opens the list popover from the list button.
    void showThreadLists() override;
    void setTitle(const QString &title) override;
    // Lets the next main window open its list popover by itself again (a new process would).
    static void resetListShownOnce();

    bool enableAuthorButton() const override { return true; }
    // No banner in the bar's place before a thread was opened.
    bool shuldShowAd() const override { return m_pageLoad; }
    // The reader shares its window with the lists, tips and popovers, which keep the status bar:
    // hiding the reader's bar leaves it where it is.
    void setStatusBarHidden(bool, bool) override {}
    QString commonCss() const override;
    NavigationController *customNavigationController() const override;
    void updateAuthorButton() override;
    void updateFromNightChanged() override;
    void handleCustomTopViewAtViewDidLoad() override;
    void dismissCurrentModalViewController();

    bool splitViewControllerShouldHideViewControllerInOrientation(SplitViewController *, ViewController *,
                                                                   InterfaceOrientation) override
    {
        return true;
    }
    void splitViewControllerWillHideViewControllerWithBarButtonItemForPopoverController(
        SplitViewController *split, ViewController *master, BarButtonItem *item, PopoverController *popover) override;

protected:
    void viewDidLoad() override;

private:
    // The top bar's list button, once the split view has handed it over.
    BarButtonItem *listBarButton() const;
    // The lists went and left the keys nowhere (they had them since launch, or chose a thread):
    // the page takes them, so the arrows page the thread.
    void takeKeysAfterLists();

    bool m_pageLoad = false;
    QPointer<NavigationBar> m_topToolbar;
    QPointer<PopoverController> m_pop;
};
