#pragma once

#include "screens/shell/VLBaseTabBarController.h"

// The master pane's tab bar of this app: a tab's icon follows the words in its title.
class VLBBSTabBarController : public VLBaseTabBarController {
    Q_OBJECT
public:
    explicit VLBBSTabBarController(QObject *parent = nullptr);

    // The icon base name for a tab title ("tab_site_hot", …), or a null text when no group of
    // words matches; the first matching group wins.
    static QString iconBaseName(const QString &title);
    // The picture file of that icon in a theme and state ("tab_bbs_setting_nt_s.png").
    static QString iconFileName(const QString &baseName, bool night, bool selected);

    using VLBaseTabBarController::tabBarItem;
    QIcon tabBarItem(TabBarItem *item, int imageIndex, bool selected) override;
};
