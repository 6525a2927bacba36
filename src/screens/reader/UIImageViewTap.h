#pragma once

#include "screens/reader/TapCounter.h"
#include "screens/reader/UIImageViewTapDelegate.h"
#include "platform/WeakDelegate.h"

#include <QImage>
#include <QWidget>

// A picture drawn to fill the view, reporting single, double and triple taps to its delegate;
// a drag that starts on it still moves the scroll view behind.
class UIImageViewTap : public QWidget {
    Q_OBJECT
public:
    explicit UIImageViewTap(QWidget *parent = nullptr);
    explicit UIImageViewTap(const QImage &image, QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    UIImageViewTapDelegate *tapDelegate() const { return m_tapDelegate.get(); }
    void setTapDelegate(UIImageViewTapDelegate *delegate) { m_tapDelegate = delegate; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void handleTaps(int count, const QPoint &point);

    QImage m_image;
    WeakDelegate<UIImageViewTapDelegate> m_tapDelegate;
    TapCounter m_taps;
};
