#pragma once

#include <QWidget>

// A bar background in the theme colour with one hairline along its top.
class ToolBarView : public QWidget {
    Q_OBJECT
public:
    explicit ToolBarView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
