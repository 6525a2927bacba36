#pragma once

#include "screens/reader/TapView.h"
#include "screens/reader/UIViewTapDelegate.h"
#include "platform/WeakDelegate.h"

// A plain black view that reports single, double and triple taps to its delegate.
class UIViewTap : public TapView {
    Q_OBJECT
public:
    explicit UIViewTap(QWidget *parent = nullptr);

    UIViewTapDelegate *tapDelegate() const { return m_tapDelegate.get(); }
    void setTapDelegate(UIViewTapDelegate *delegate) { m_tapDelegate = delegate; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(int count, const QPoint &point) override;

private:
    WeakDelegate<UIViewTapDelegate> m_tapDelegate;
};
