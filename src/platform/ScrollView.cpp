/*
 * Shows a larger content at an offset and moves it by drag, wheel, scroll bar or code. The offset
 * changes only in setOffsetInternal(), which places the content, updates the bars, emits the
 * signal and then tells the delegate. Mouse drags and runs of wheel steps share beginDrag(),
 * dragTo() and finishDrag(); the last picks a resting point, and animateTo() glides or springs
 * there. beginDrag() stops a running animation, and changes of content size or view size do not
 * correct the offset while a drag or an animation is under way.
 */
#include "platform/ScrollView.h"

#include "platform/ScrollDragTracker.h"
#include "platform/ScrollFocusReveal.h"
#include "platform/ScrollViewDelegate.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace {
constexpr int kWheelIdleMs = 180;
constexpr int kWheelStep = 60;   // pixels per wheel notch
constexpr int kMinFlingSpeed = 400;  // pixels per second
constexpr int kMaxWheelPull = 160;
} // namespace

ScrollView::ScrollView(QWidget *parent) : QWidget(parent)
{
    ScrollDragTracker::install();
    ScrollFocusReveal::install();
    m_clock.start();
    m_wheelTimer = new QTimer(this);
    m_wheelTimer->setSingleShot(true);
    m_wheelTimer->setInterval(kWheelIdleMs);
    connect(m_wheelTimer, &QTimer::timeout, this, &ScrollView::wheelIdle);
    m_vbar = new QScrollBar(Qt::Vertical, this);
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar *bar : {m_vbar, m_hbar}) {
        bar->hide();
        bar->setStyleSheet(QStringLiteral(
            "QScrollBar { background: transparent; width: 8px; height: 8px; }"
            "QScrollBar::handle { background: rgba(0,0,0,90); border-radius: 3px; min-height: 24px; min-width: 24px; }"
            "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
            "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"));
    }
    // updateScrollBars() sets the bars' values itself. Without the flag each such change would
    // come back as a setContentOffset() call, which stops the running animation.
    connect(m_vbar, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_updatingBars)
            setContentOffset(QPoint(m_offset.x(), value));
    });
    connect(m_hbar, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_updatingBars)
            setContentOffset(QPoint(value, m_offset.y()));
    });
}

ScrollView::~ScrollView()
{
    if (m_animation)
        m_animation->stop();
    // Content subviews die with the widget after this object's members: they must not reach back.
    for (auto it = m_subviews.cbegin(); it != m_subviews.cend(); ++it)
        disconnect(it.key(), &QObject::destroyed, this, nullptr);
    m_subviews.clear();
}

// Insets widen the range: a top inset of 50 allows an offset of -50, which leaves 50 pixels free
// above the content.
QPoint ScrollView::minimumOffset() const
{
    return QPoint(-m_inset.left(), -m_inset.top());
}

QPoint ScrollView::maximumOffset() const
{
    const QPoint min = minimumOffset();
    // Content 1000 high with a bottom inset of 20 in a view 400 high gives 620. Content that fits
    // gives the minimum, so the maximum never falls below it, as qBound() in clampedOffset()
    // requires.
    return QPoint(qMax(min.x(), m_contentSize.width() + m_inset.right() - width()),
                  qMax(min.y(), m_contentSize.height() + m_inset.bottom() - height()));
}

bool ScrollView::canScrollVertically() const
{
    // Always bouncing lets content that fits be pulled, although its offset range is a single
    // point.
    return m_alwaysBounceVertical || maximumOffset().y() > minimumOffset().y();
}

bool ScrollView::canScrollHorizontally() const
{
    return m_alwaysBounceHorizontal || maximumOffset().x() > minimumOffset().x();
}

QPoint ScrollView::clampedOffset(const QPoint &offset) const
{
    const QPoint min = minimumOffset(), max = maximumOffset();
    return QPoint(qBound(min.x(), offset.x(), max.x()), qBound(min.y(), offset.y(), max.y()));
}

QRect ScrollView::visibleContentRect() const
{
    return QRect(m_offset, size());
}

void ScrollView::setContentOffset(const QPoint &offset, bool animated)
{
    // The offset is not clamped here: code may place the content past its edges.
    stopAnimation();
    if (animated)
        animateTo(offset, kBounceMs, false);
    else
        setOffsetInternal(offset);
}

void ScrollView::setContentSize(const QSize &size)
{
    m_contentSize = size;
    if (m_contentView)
        m_contentView->resize(size);
    // Content that shrank leaves no offset past its end (except while the user holds it).
    if (!m_dragging && !m_animation) {
        const QPoint clamped = clampedOffset(m_offset);
        // setOffsetInternal() also places the content, so layoutContent() below is needed only
        // when the offset stays.
        if (clamped != m_offset) {
            setOffsetInternal(clamped);
            return;
        }
    }
    layoutContent();
}

void ScrollView::setContentInset(const QMargins &inset, bool animated)
{
    m_inset = inset;
    // The user holds the content: finishDrag() applies the new insets when it is let go.
    if (m_dragging) {
        updateScrollBars();
        return;
    }
    const QPoint target = clampedOffset(m_offset);
    if (target == m_offset) {
        updateScrollBars();
        return;
    }
    if (animated) {
        stopAnimation();
        animateTo(target, kBounceMs, false);
    } else if (!m_animation) {
        setOffsetInternal(target);
    }
}

void ScrollView::setShowsVerticalScrollIndicator(bool shows)
{
    m_showsVertical = shows;
    updateScrollBars();
}

void ScrollView::setShowsHorizontalScrollIndicator(bool shows)
{
    m_showsHorizontal = shows;
    updateScrollBars();
}

void ScrollView::scrollRectToVisible(const QRect &contentRect, bool animated)
{
    // The far edge is tested first and the near edge last, so a rectangle larger than the view
    // shows its top and left. QRect's bottom() is the last row inside, hence the + 1: with a view
    // 400 high at offset 0, rows 300 to 499 give 499 + 1 - 400 = 100.
    QPoint target = m_offset;
    if (contentRect.bottom() >= m_offset.y() + height())
        target.setY(contentRect.bottom() + 1 - height());
    if (contentRect.top() < target.y())
        target.setY(contentRect.top());
    if (contentRect.right() >= m_offset.x() + width())
        target.setX(contentRect.right() + 1 - width());
    if (contentRect.left() < target.x())
        target.setX(contentRect.left());
    setContentOffset(clampedOffset(target), animated);
}

QWidget *ScrollView::contentView()
{
    if (!m_contentView) {
        m_contentView = new QWidget(this);
        m_contentView->resize(m_contentSize);
        // Lowered so that content subviews and scroll bars added earlier stay above it.
        m_contentView->lower();
        m_contentView->show();
        layoutContent();
    }
    return m_contentView;
}

void ScrollView::addContentSubview(QWidget *view, const QRect &contentFrame)
{
    if (!view)
        return;
    // Connected once per view, so that a view deleted elsewhere leaves the table before
    // layoutContent() can touch it.
    if (!m_subviews.contains(view))
        connect(view, &QObject::destroyed, this, [this, view] { m_subviews.remove(view); });
    // Changing the parent hides a widget, hence the show() below.
    view->setParent(this);
    m_subviews.insert(view, contentFrame);
    view->setGeometry(contentFrame.translated(-m_offset));
    view->show();
    m_vbar->raise();
    m_hbar->raise();
}

void ScrollView::setContentSubviewFrame(QWidget *view, const QRect &contentFrame)
{
    if (!m_subviews.contains(view)) {
        addContentSubview(view, contentFrame);
        return;
    }
    m_subviews[view] = contentFrame;
    view->setGeometry(contentFrame.translated(-m_offset));
}

QRect ScrollView::contentSubviewFrame(QWidget *view) const
{
    return m_subviews.value(view);
}

void ScrollView::removeContentSubview(QWidget *view)
{
    // Only the placing ends: the widget remains a visible child where it last stood until the
    // caller moves or deletes it.
    if (m_subviews.remove(view))
        disconnect(view, &QObject::destroyed, this, nullptr);
}

void ScrollView::setOffsetInternal(const QPoint &offset)
{
    // Placed again even at the same offset, since the content size may have changed, but nobody is
    // told of a move.
    if (offset == m_offset) {
        layoutContent();
        return;
    }
    m_offset = offset;
    // The content is in place before the signal and the delegate call, so listeners see the new
    // geometry.
    layoutContent();
    Q_EMIT contentOffsetChanged(m_offset);
    if (ScrollViewDelegate *d = m_delegate.get())
        d->scrollViewDidScroll(this);
}

void ScrollView::layoutContent()
{
    if (m_contentView)
        m_contentView->setGeometry(QRect(-m_offset, m_contentSize));
    // Content coordinates minus the offset give view coordinates: a subview at y 300 stands at 200
    // when the offset is 100.
    for (auto it = m_subviews.cbegin(); it != m_subviews.cend(); ++it)
        it.key()->setGeometry(it.value().translated(-m_offset));
    updateScrollBars();
}

void ScrollView::updateScrollBars()
{
    m_updatingBars = true;
    const QPoint min = minimumOffset(), max = maximumOffset();
    const bool vertical = m_showsVertical && max.y() > min.y();
    m_vbar->setVisible(vertical);
    if (vertical) {
        m_vbar->setRange(min.y(), max.y());
        m_vbar->setPageStep(height());
        m_vbar->setSingleStep(20);
        // While the content is pulled past an edge, the bar holds its value at the end of its
        // range. m_updatingBars keeps that clamped value from being written back as the offset,
        // which would undo the pull.
        m_vbar->setValue(m_offset.y());
        m_vbar->setGeometry(width() - 8, 0, 8, height());
        m_vbar->raise();
    }
    const bool horizontal = m_showsHorizontal && max.x() > min.x();
    m_hbar->setVisible(horizontal);
    if (horizontal) {
        m_hbar->setRange(min.x(), max.x());
        m_hbar->setPageStep(width());
        m_hbar->setValue(m_offset.x());
        m_hbar->setGeometry(0, height() - 8, width(), 8);
        m_hbar->raise();
    }
    m_updatingBars = false;
}

void ScrollView::raiseScrollIndicators()
{
    m_vbar->raise();
    m_hbar->raise();
}

QPoint ScrollView::rubberBand(const QPoint &proposed) const
{
    const QPoint min = minimumOffset(), max = maximumOffset();
    // With the low edge at 0, a pull to -80 shows -40; without bouncing it stays at 0.
    auto band = [this](int value, int low, int high) {
        if (value < low)
            return m_bounces ? low + (value - low) / 2 : low;
        if (value > high)
            return m_bounces ? high + (value - high) / 2 : high;
        return value;
    };
    return QPoint(band(proposed.x(), min.x(), max.x()), band(proposed.y(), min.y(), max.y()));
}

void ScrollView::beginDrag(const QPoint &globalPos)
{
    stopAnimation();
    m_wheelTimer->stop();
    // wheelEvent() sets this flag again after its call, so a mouse drag that takes over a wheel
    // run is not ended by wheelIdle().
    m_wheelDrag = false;
    m_dragging = true;
    m_decelerating = false;
    m_dragStartGlobal = globalPos;
    m_dragStartOffset = m_offset;
    m_samples.clear();
    m_samples.append({m_clock.elapsed(), m_offset});
    if (ScrollViewDelegate *d = m_delegate.get())
        d->scrollViewWillBeginDragging(this);
}

void ScrollView::dragTo(const QPoint &globalPos)
{
    if (!m_dragging)
        return;
    // Measured from the start of the drag, not from the last move; otherwise the halving past an
    // edge would be applied again at each step.
    const QPoint delta = globalPos - m_dragStartGlobal;
    // The start offset may lie past an edge already (a drag that catches a springing view):
    // measure from where the rubber band would have put it.
    QPoint proposed = m_dragStartOffset;
    // The content follows the pointer: moving it down by 30 lowers the offset by 30. An axis that
    // cannot scroll keeps its start value.
    if (canScrollHorizontally())
        proposed.rx() -= delta.x();
    if (canScrollVertically())
        proposed.ry() -= delta.y();
    setOffsetInternal(rubberBand(proposed));
    m_samples.append({m_clock.elapsed(), m_offset});
    // Samples older than 100 ms are dropped, down to two, so the speed reflects the end of the
    // movement and not the whole drag.
    while (m_samples.size() > 2 && m_clock.elapsed() - m_samples.first().first > 100)
        m_samples.removeFirst();
}

void ScrollView::endDrag(const QPoint &globalPos)
{
    if (!m_dragging)
        return;
    dragTo(globalPos);
    QPoint velocity;
    if (m_samples.size() >= 2) {
        const auto first = m_samples.first(), last = m_samples.last();
        // At least 1 ms, to avoid dividing by zero. An offset change of 50 over 100 ms gives 500
        // pixels per second, enough for a fling.
        const qint64 ms = qMax<qint64>(1, last.first - first.first);
        if (m_clock.elapsed() - last.first < 80)
            velocity = (last.second - first.second) * 1000 / static_cast<int>(ms);
    }
    finishDrag(velocity);
}

void ScrollView::finishDrag(const QPoint &velocity)
{
    m_dragging = false;
    m_wheelDrag = false;
    // Worked out from the current offset, insets and size at each call, because the delegate may
    // change them between the two calls below.
    auto target = [this, velocity] {
        QPoint t = m_offset;
        if (m_paging && width() > 0 && height() > 0) {
            // For pages 400 wide, a slow release at 500 rests at 400 and one at 650 at 800. A fast
            // one at 500 goes on to 800 or back to 400. Division rounds towards zero, so a
            // negative offset needs the extra page back; clampedOffset() then keeps the result in
            // range.
            auto page = [](int offset, int size, int speed) {
                const int base = offset / size * size;
                if (speed > kMinFlingSpeed)
                    return base + size;
                if (speed < -kMinFlingSpeed)
                    return offset < 0 ? base - size : base;
                return (offset + size / 2) / size * size;
            };
            t = QPoint(page(m_offset.x(), width(), velocity.x()), page(m_offset.y(), height(), velocity.y()));
        } else if (clampedOffset(m_offset) == m_offset && (qAbs(velocity.x()) > kMinFlingSpeed || qAbs(velocity.y()) > kMinFlingSpeed)) {
            // A fling carries 0.3 s worth of its speed: 1000 pixels per second travel 300 pixels.
            // Released past an edge, the content only springs back.
            t = m_offset + velocity * 3 / 10;
        }
        return clampedOffset(t);
    };
    const bool decelerate = target() != m_offset;
    if (ScrollViewDelegate *d = m_delegate.get())
        d->scrollViewDidEndDraggingWillDecelerate(this, decelerate);
    // The delegate may have changed the insets (a refresh header that stays open): aim anew.
    const QPoint aim = target();
    // The delegate may have begun a new drag in the call above; an animation would then pull
    // against it.
    if (aim != m_offset && !m_dragging) {
        if (ScrollViewDelegate *d = m_delegate.get())
            d->scrollViewWillBeginDecelerating(this);
        animateTo(aim, clampedOffset(m_offset) == m_offset ? 500 : kBounceMs, true);
    }
}

void ScrollView::animateTo(const QPoint &target, int ms, bool deceleration)
{
    // Only one animation may drive the offset at a time.
    stopAnimation();
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(ms);
    animation->setStartValue(QPointF(m_offset));
    animation->setEndValue(QPointF(target));
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setOffsetInternal(value.toPointF().toPoint()); });
    m_decelerating = deceleration;
    connect(animation, &QVariantAnimation::finished, this, [this, deceleration, target] {
        // Cleared before the delegate is told, so that it finds the view at rest and can start
        // another animation.
        m_animation = nullptr;
        m_decelerating = false;
        // Makes sure that the offset ends exactly on the target.
        setOffsetInternal(target);
        if (ScrollViewDelegate *d = m_delegate.get()) {
            if (deceleration)
                d->scrollViewDidEndDecelerating(this);
            else
                d->scrollViewDidEndScrollingAnimation(this);
        }
    });
    m_animation = animation;
    // The animation deletes itself when it ends or is stopped; m_animation is a QPointer and does
    // not dangle.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ScrollView::stopAnimation()
{
    if (!m_animation)
        return;
    QVariantAnimation *animation = m_animation;
    m_animation = nullptr;
    m_decelerating = false;
    // Disconnected before stopping, so an interrupted animation moves nothing more and the
    // delegate gets no end call for it.
    animation->disconnect(this);
    animation->stop();
}

void ScrollView::wheelEvent(QWheelEvent *event)
{
    if (!m_scrollEnabled) {
        event->ignore();
        return;
    }
    QPoint delta = event->pixelDelta();
    // Without a pixel distance the angle is used: one notch is 120 units and gives 60 pixels.
    if (delta.isNull())
        delta = event->angleDelta() * kWheelStep / 120;
    if (event->modifiers() & Qt::ShiftModifier && delta.x() == 0)
        delta = QPoint(delta.y(), 0);
    // Only the stronger axis moves; a tie goes to the vertical.
    const bool vertical = qAbs(delta.y()) >= qAbs(delta.x());
    // An ignored event travels to the parent, so an outer scroll view can take a direction this
    // one cannot move in.
    if ((vertical && !canScrollVertically()) || (!vertical && !canScrollHorizontally())) {
        event->ignore();
        return;
    }
    event->accept();
    // A run of wheel steps is one drag: it may pull past the top, and it ends when the wheel rests.
    if (!m_dragging) {
        // The wheel has no pointer to follow: positions are counted from the origin, and
        // dragTo(QPoint()) below turns the shifted start into the distance.
        beginDrag(QPoint());
        m_wheelDrag = true;
    }
    // A mouse drag is under way: the wheel step is taken but moves nothing.
    if (!m_wheelDrag)
        return;
    // dragTo() moves the offset by the distance from the drag's start: the wheel moves that start.
    if (vertical)
        m_dragStartGlobal.ry() -= delta.y();
    else
        m_dragStartGlobal.rx() -= delta.x();
    // Past an edge the wheel pulls at most kMaxWheelPull (the view shows half of it).
    const QPoint min = minimumOffset() - QPoint(kMaxWheelPull, kMaxWheelPull);
    const QPoint max = maximumOffset() + QPoint(kMaxWheelPull, kMaxWheelPull);
    // The offset before the rubber band halves what lies past an edge.
    const QPoint raw = m_dragStartOffset + m_dragStartGlobal;
    const QPoint capped(qBound(min.x(), raw.x(), max.x()), qBound(min.y(), raw.y(), max.y()));
    // The excess is taken out of the start as well, so that turning the wheel back acts at once.
    // With the low edge at 0, a raw -250 becomes -160 and shows as -80.
    m_dragStartGlobal += capped - raw;
    dragTo(QPoint());
    // Each step restarts the timer, so the drag ends 180 ms after the last one.
    m_wheelTimer->start();
}

void ScrollView::wheelIdle()
{
    if (m_dragging && m_wheelDrag)
        finishDrag(QPoint());
}

void ScrollView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new size changes the largest offset allowed. Even when the offset still fits, the bars
    // need their new length and place.
    if (!m_dragging && !m_animation && clampedOffset(m_offset) != m_offset)
        setOffsetInternal(clampedOffset(m_offset));
    else
        layoutContent();
}

void ScrollView::mousePressEvent(QMouseEvent *event)
{
    // Taken so that the drag that may follow reaches this view.
    event->accept();
}
