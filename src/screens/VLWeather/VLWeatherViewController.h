#pragma once

#include "screens/shell/BaseModalViewController.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

class WeatherView;

// The weather screen: the current city's weather panel under its own top bar with the city's
// name, a back and a refresh button. Thread lists present it as a sheet and dismiss it when it
// reports its dismissal.
class VLWeatherViewController : public BaseModalViewController {
    Q_OBJECT
public:
    explicit VLWeatherViewController(QObject *parent = nullptr);
    ~VLWeatherViewController() override;

    QWidget *navView() const { return m_navView; }
    QLabel *titleLable() const { return m_titleLable; }
    QPushButton *backButton() const { return m_backButton; }
    WeatherView *mWeatherView() const { return m_mWeatherView; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidUnload();
    QSize contentSizeForViewInPopover() const;
    // The current city asks for its live conditions and forecast at once.
    void reflushWeather(QObject *sender = nullptr);
    void backAction(QObject *sender = nullptr);
    // The sheet's colours for the theme in force: its bar, ground, texts and link.
    void updateBackground();

    bool lightStatusBar() const override { return true; }
    QColor statusBarBackgroundColor() const override { return QColor(114, 185, 227); }
    void handleCustomTopViewAtViewDidLoad() override;
    Q_INVOKABLE void updateStatusBarFinished() override;
    bool isHandleCustomTopView() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutWeatherView();

    QPointer<QWidget> m_navView;
    QPointer<QLabel> m_titleLable;
    QPointer<QPushButton> m_backButton;
    QPointer<WeatherView> m_mWeatherView;
};
