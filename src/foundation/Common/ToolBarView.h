#pragma once

#include <QWidget>

// A bar background in the theme colour with one hairline along its top; it repaints when the theme
// changes.
class ToolBarView : public QWidget {
    Q_OBJECT
public:
    explicit ToolBarView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
