#pragma once

#include <QWidget>

// A bar background in the theme colour with one hairline along its bottom.
class NavigationView : public QWidget {
    Q_OBJECT
public:
    explicit NavigationView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
