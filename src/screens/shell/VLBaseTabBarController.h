#pragma once

#include "platform/TabBarController.h"

#include <QIcon>
#include <QPointer>

class TabBarItem;

// The master pane's tab bar: restyles itself with the theme (tab title colours, the tabs'
// icons, the bar's background and the hairline along its top) whenever the settings' night or
// reading background change.
class VLBaseTabBarController : public TabBarController {
    Q_OBJECT
public:
    explicit VLBaseTabBarController(QObject *parent = nullptr);
    ~VLBaseTabBarController() override;

    // The hairline along the top of the tab bar.
    QWidget *lineView() const { return m_lineView; }

    QSize contentSizeForViewInPopover() const;
    QSize popPreferredContentSize() const;
    QSize preferredContentSize() const override;

    // Rotation follows the selected screen.
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const override;
    bool shouldAutorotate() const override;
    int supportedInterfaceOrientations() const override;
    InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;

    // The icon of a tab; the base asks its delegate when the delegate answers it.
    using TabBarController::tabBarItem;
    virtual QIcon tabBarItem(TabBarItem *item, int imageIndex, bool selected);
    QIcon tabBarItemImageIndex(int imageIndex, bool selected);

    void updateBackground();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    QPointer<QWidget> m_lineView;
};
