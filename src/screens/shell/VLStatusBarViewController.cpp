/*
 * Reads the night flag afresh whenever the status-bar style is asked for, so no copy of the theme
 * is kept here.
 */
#include "screens/shell/VLStatusBarViewController.h"

#include "services/Settings.h"

StatusBar::Style VLStatusBarViewController::preferredStatusBarStyle() const
{
    return Settings::defaultSetting()->night() ? StatusBar::Style::LightContent : StatusBar::Style::Default;
}

void VLStatusBarViewController::viewDidLoad()
{
    view()->setAutoFillBackground(false);
}
