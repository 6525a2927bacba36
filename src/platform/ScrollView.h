#pragma once

#include "platform/DelegateRef.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

class QScrollBar;
class QTimer;
class QVariantAnimation;
#include "platform/ScrollViewDelegate.h"

// A view onto a larger content, moved by the mouse (a drag anywhere in it, a wheel) or by code.
// The content can be pulled past its edges while dragging (it gives half the distance) and springs
// back when let go, unless the insets now allow the offset: this is what pull-to-refresh headers
// need. Content lives either in contentView(), a widget of the content size that moves with the
// offset, or as content subviews placed at content coordinates (negative ones too, above the top).
class ScrollView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBounceMs = 300;

    explicit ScrollView(QWidget *parent = nullptr);
    ~ScrollView() override;

    QPoint contentOffset() const { return m_offset; }
    void setContentOffset(const QPoint &offset, bool animated = false);
    QSize contentSize() const { return m_contentSize; }
    void setContentSize(const QSize &size);
    QMargins contentInset() const { return m_inset; }
    // With `animated`, an offset the new insets no longer allow moves back over 0.3 s.
    void setContentInset(const QMargins &inset, bool animated = false);

    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool bounce) { m_alwaysBounceVertical = bounce; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool bounce) { m_alwaysBounceHorizontal = bounce; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    // Stops at multiples of the view's width (and height) when let go.
    bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool paging) { m_paging = paging; }
    bool showsVerticalScrollIndicator() const { return m_showsVertical; }
    void setShowsVerticalScrollIndicator(bool shows);
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontal; }
    void setShowsHorizontalScrollIndicator(bool shows);

    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }
    bool canScrollVertically() const;
    bool canScrollHorizontally() const;

    // The smallest and largest offsets the content and insets allow.
    QPoint minimumOffset() const;
    QPoint maximumOffset() const;
    // The part of the content now in view, in content coordinates.
    QRect visibleContentRect() const;
    void scrollRectToVisible(const QRect &contentRect, bool animated);
    QPoint mapToContent(const QPoint &viewPoint) const { return viewPoint + m_offset; }
    QPoint mapFromContent(const QPoint &contentPoint) const { return contentPoint - m_offset; }

    QWidget *contentView();
    void addContentSubview(QWidget *view, const QRect &contentFrame);
    void setContentSubviewFrame(QWidget *view, const QRect &contentFrame);
    QRect contentSubviewFrame(QWidget *view) const;
    void removeContentSubview(QWidget *view);

    void setDelegate(ScrollViewDelegate *delegate) { m_delegate = delegate; }
    ScrollViewDelegate *scrollDelegate() const { return m_delegate.get(); }

    // A user drag, as the mouse gives it (global positions); the mouse handling calls these, and
    // so can tests.
    void beginDrag(const QPoint &globalPos);
    void dragTo(const QPoint &globalPos);
    void endDrag(const QPoint &globalPos);

Q_SIGNALS:
    void contentOffsetChanged(const QPoint &offset);

protected:
    // Places the content for the current offset; subclasses add their own placing.
    virtual void layoutContent();
    // Keeps the scroll indicators above subviews placed after them.
    void raiseScrollIndicators();
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setOffsetInternal(const QPoint &offset);
    QPoint clampedOffset(const QPoint &offset) const;
    QPoint rubberBand(const QPoint &proposed) const;
    void animateTo(const QPoint &target, int ms, bool deceleration);
    void stopAnimation();
    void wheelIdle();
    void finishDrag(const QPoint &velocity);
    void updateScrollBars();

    QPoint m_offset;
    QSize m_contentSize;
    QMargins m_inset;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    bool m_scrollEnabled = true;
    bool m_paging = false;
    bool m_showsVertical = true;
    bool m_showsHorizontal = true;
    bool m_dragging = false;
    bool m_decelerating = false;
    bool m_wheelDrag = false;
    QPoint m_dragStartGlobal;
    QPoint m_dragStartOffset;
    QList<QPair<qint64, QPoint>> m_samples;
    QElapsedTimer m_clock;
    QTimer *m_wheelTimer = nullptr;
    QPointer<QVariantAnimation> m_animation;
    QWidget *m_contentView = nullptr;
    QHash<QWidget *, QRect> m_subviews;
    QScrollBar *m_vbar = nullptr;
    QScrollBar *m_hbar = nullptr;
    bool m_updatingBars = false;
    DelegateRef<ScrollViewDelegate> m_delegate;
};
