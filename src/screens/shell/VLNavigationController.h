#pragma once

#include "screens/shell/VLModalNavigationController.h"

// The themed navigation container: its view and bar take the theme's colours and title text
// whenever the settings' night or reading background change.
class VLNavigationController : public VLModalNavigationController {
    Q_OBJECT
public:
    explicit VLNavigationController(ViewController *rootViewController = nullptr, QObject *parent = nullptr);
    VLNavigationController(NavigationBar *customBar, ViewController *rootViewController, QObject *parent = nullptr);

    StatusBar::Style preferredStatusBarStyle() const override;
    bool disablesAutomaticKeyboardDismissal() const { return false; }
    void updateBackground();

protected:
    void loadView() override;
    void viewDidLoad() override;
};
