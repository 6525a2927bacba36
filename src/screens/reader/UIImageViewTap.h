#pragma once

#include "screens/reader/TapView.h"
#include "screens/reader/UIImageViewTapDelegate.h"
#include "platform/WeakDelegate.h"

#include <QImage>

// A picture drawn to fill the view, reporting single, double and triple taps to its delegate.
class UIImageViewTap : public TapView {
    Q_OBJECT
public:
    explicit UIImageViewTap(QWidget *parent = nullptr);
    explicit UIImageViewTap(const QImage &image, QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    UIImageViewTapDelegate *tapDelegate() const { return m_tapDelegate.get(); }
    void setTapDelegate(UIImageViewTapDelegate *delegate) { m_tapDelegate = delegate; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(int count, const QPoint &point) override;

private:
    QImage m_image;
    WeakDelegate<UIImageViewTapDelegate> m_tapDelegate;
};
