#pragma once

#include <QWidget>

#include <functional>

// A plain view that lets its owner lay out its subviews whenever its size changes (the containers'
// views use it; their children are placed by hand, as the screens expect).
class LayoutView : public QWidget {
    Q_OBJECT
public:
    explicit LayoutView(QWidget *parent = nullptr) : QWidget(parent) {}
    void setLayoutFunction(std::function<void()> layout) { m_layout = std::move(layout); }
    void layoutNow()
    {
        if (m_layout)
            m_layout();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        layoutNow();
    }

private:
    std::function<void()> m_layout;
};
