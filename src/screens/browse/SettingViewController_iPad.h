#pragma once

#include "screens/browse/SettingViewController.h"

// The preferences of the "设置" tab and of the reader's toolbar. Its user centre shows the
// logged-in user's own page, built from the login centre's current user.
class SettingViewController_iPad : public SettingViewController {
    Q_OBJECT
public:
    using SettingViewController::SettingViewController;

    // The own account's author record while logged in; null otherwise.
    std::shared_ptr<BBSAuthor> getCurrentAuthor() override;
};
