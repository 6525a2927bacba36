#pragma once

#include "screens/reader/VLWebScrollViewHitEvent.h"
#include "platform/WeakDelegate.h"

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

class VLSlider;
#include "platform/WebViewScrollView.h"

// The reader's fast-scroll bar: a 40-point strip at one side of the web view. It keeps a copy of
// the page's scroll geometry, computes a thumb whose length and place mirror the visible part of
// the page, and turns a drag of the thumb, or a finger held still on the strip for more than
// half a second, into a new scroll offset of the page. Mouse presses stand for touches.
class VLWebScrollView : public QWidget {
    Q_OBJECT
public:
    explicit VLWebScrollView(QWidget *parent = nullptr);
    ~VLWebScrollView() override;

    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF &size) { m_contentSize = size; }
    QPointF contentOffset() const { return m_contentOffset; }
    void setContentOffset(const QPointF &offset) { m_contentOffset = offset; }
    double originalHeight() const { return m_originalHeight; }
    void setOriginalHeight(double height) { m_originalHeight = height; }
    WebViewScrollView *scrollView() const { return m_scrollView; }
    void setScrollView(WebViewScrollView *scrollView) { m_scrollView = scrollView; }
    VLWebScrollViewHitEvent *mDelegate() const { return m_mDelegate.get(); }
    void setMDelegate(VLWebScrollViewHitEvent *delegate) { m_mDelegate = delegate; }

    // Thumb side within the strip: 0 left, 1 right, anything else centred.
    qint64 mSliderPositon() const { return m_mSliderPositon; }
    void setMSliderPositon(qint64 position);

    // Redraws the thumb when it is worth showing.
    void updateDisplaySlider();
    // Computes the thumb from the geometry last given; answers whether the strip is worth showing.
    bool calcNeedShowSlider();
    void beginUpdateSlider();

    VLSlider *slider() const { return m_slider; }
    bool needShowSlider() const { return m_needShowSlider; }
    bool touchDown() const { return m_touchDown; }
    bool isMoving() const { return m_ismoving; }

    // The touch handling; the mouse events call these with the event's time in seconds.
    void touchesBegan(const QPointF &location, double timestamp);
    void touchesMoved(const QPointF &location);
    void touchesEnded(const QPointF &location, double timestamp);
    void touchesCancelled();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The thumb's centre y kept 5 points inside each end of the strip.
    float clampedCentreY(float y) const;
    // Scrolls the page to where the thumb now stands.
    void applyThumbToPage();

    VLSlider *m_slider = nullptr;
    float m_firstYPostion = 0;
    QSizeF m_contentSize;
    QPointF m_contentOffset;
    double m_originalHeight = 460;
    bool m_needShowSlider = false;
    bool m_touchDown = false;
    float m_G = 0;  // track length
    float m_D = 0;  // visible height
    float m_H = 0;  // content height
    float m_O = 0;  // content offset y
    float m_B = 0;  // thumb length
    float m_P = 0;  // thumb top
    QPointer<WebViewScrollView> m_scrollView;
    bool m_ismoving = false;
    qint64 m_mSliderPositon = 0;
    double m_touchStartTimestamp = 0;
    WeakDelegate<VLWebScrollViewHitEvent> m_mDelegate;
};
