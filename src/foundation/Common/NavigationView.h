#pragma once

#include <QWidget>

// A bar background in the theme colour with one hairline along its bottom; it repaints when the
// theme changes.
class NavigationView : public QWidget {
    Q_OBJECT
public:
    explicit NavigationView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
