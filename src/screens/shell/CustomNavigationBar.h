#pragma once

#include "platform/NavigationBar.h"

#include <QPixmap>
#include <QPointer>

class NavigationController;

// A navigation bar drawn from a picture, with a stretchable picture back button titled after
// the item below the top one.
class CustomNavigationBar : public NavigationBar {
    Q_OBJECT
public:
    // The widest the back button grows; longer titles are cut at their tail.
    static constexpr int kMaxBackButtonWidth = 160;

    explicit CustomNavigationBar(QWidget *parent = nullptr);

    QPixmap image() const { return m_image; }
    // Setting the picture redraws the bar.
    void setImage(const QPixmap &image);
    NavigationController *navigationController() const { return m_navigationController; }
    void setNavigationController(NavigationController *controller) { m_navigationController = controller; }

    // Pops the top screen of the navigation controller.
    void back();

protected:
    void paintEvent(QPaintEvent *event) override;
    void layoutSubviews() override;

private:
    QPixmap m_image;
    QPointer<NavigationController> m_navigationController;
};
