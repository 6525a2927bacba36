#pragma once

#include "screens/reader/TapCounter.h"
#include "screens/reader/UIViewTapDelegate.h"
#include "platform/WeakDelegate.h"

#include <QWidget>

// A plain black view that reports single, double and triple taps to its delegate; a drag that
// starts on it still moves the scroll view behind (the app-wide drag tracker).
class UIViewTap : public QWidget {
    Q_OBJECT
public:
    explicit UIViewTap(QWidget *parent = nullptr);

    UIViewTapDelegate *tapDelegate() const { return m_tapDelegate.get(); }
    void setTapDelegate(UIViewTapDelegate *delegate) { m_tapDelegate = delegate; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void handleTaps(int count, const QPoint &point);

    WeakDelegate<UIViewTapDelegate> m_tapDelegate;
    TapCounter m_taps;
};
