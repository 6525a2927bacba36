/*
 * Converts between a page's scroll offset and the place of a thumb on a strip, in both directions.
 * The owner stores the page's geometry through the setters and then calls calcNeedShowSlider(),
 * which works out the track, thumb and content measures and places the thumb. The touch methods
 * move the thumb and let applyThumbToPage() turn its place back into an offset, using those same
 * stored measures, so the calculation has to come before a touch.
 */
#include "screens/reader/VLWebScrollView.h"

#include "screens/reader/VLSlider.h"
#include "platform/WebViewScrollView.h"

#include <QMouseEvent>

#include <cmath>

namespace {
constexpr float kThumbWidth = 16;
constexpr float kMinimumThumb = 60;
constexpr float kEndInset = 5;      // the thumb keeps this far inside each end of the strip
constexpr float kGrabMargin = 20;   // a touch this close above or below the thumb grabs it
constexpr double kHoldSeconds = 0.5;
constexpr float kHoldSlack = 5;
} // namespace

VLWebScrollView::VLWebScrollView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    m_slider = new VLSlider(this);
    m_slider->setFrame(QRectF(0, 0, kThumbWidth, kMinimumThumb));
    setMSliderPositon(0);
}

VLWebScrollView::~VLWebScrollView()
{
    m_mDelegate = nullptr;
}

void VLWebScrollView::setMSliderPositon(qint64 position)
{
    if (position == m_mSliderPositon)
        return;
    m_mSliderPositon = position;
    // A strip 40 wide with a thumb 16 wide leaves 24 to spare, so the left edge lands at 0, 24 or
    // 12. The strip needs its final width before this runs, as setting the same side again returns
    // early.
    const float room = std::fabs(float(width()) - float(m_slider->frame().width()));
    QRectF frame = m_slider->frame();
    frame.moveLeft(position == 0 ? 0 : position == 1 ? room : room / 2);
    m_slider->setFrame(frame);
}

void VLWebScrollView::updateDisplaySlider()
{
    if (calcNeedShowSlider())
        m_slider->update();
}

bool VLWebScrollView::calcNeedShowSlider()
{
    if (m_contentSize == QSizeF(0, 0)) {
        m_needShowSlider = false;
    } else {
        m_G = float(height()) - 10;
        m_D = float(m_originalHeight);
        m_H = float(m_contentSize.height());
        m_O = float(m_contentOffset.y());
        // A strip 410 high has a track of 400; with 500 of 2000 points visible the thumb is 400 *
        // 500 / 2000 = 100 long.
        m_B = m_G * m_D / m_H;
        if (m_B < kMinimumThumb)
            m_B = kMinimumThumb;
        // The cap comes after the minimum, so on a track shorter than 60 the thumb fills the track
        // and does not overrun it.
        if (m_B > m_G)
            m_B = m_G;
        // This test also keeps the division below from meeting a zero or negative scroll range.
        if (m_D >= m_H) {
            m_needShowSlider = false;  // the page fits
        } else {
            // With the numbers above and an offset of 750, the top is 750 * 300 / 1500 + 5 = 155.
            m_P = m_O * (m_G - m_B) / (m_H - m_D) + kEndInset;
            // A negative offset means that the page is pulled past its top, where the thumb is
            // normally not drawn.
            m_needShowSlider = m_O >= 0;
            const float previousLength = float(m_slider->frame().height());
            m_slider->setFrame(QRectF(m_slider->frame().x(), m_P, kThumbWidth, m_B));
            // A thumb whose length changed shows, even while the page is pulled past its top.
            if (previousLength != m_B)
                m_needShowSlider = true;
        }
    }
    m_slider->setDrawSlider(m_needShowSlider);
    return m_needShowSlider;
}

void VLWebScrollView::beginUpdateSlider()
{
    calcNeedShowSlider();
}

void VLWebScrollView::touchesBegan(const QPointF &location, double timestamp)
{
    // A press away from the thumb still records its time, and its place if the thumb is shown,
    // because touchesEnded() may take it for a long hold.
    m_touchDown = false;
    if (m_needShowSlider) {
        m_firstYPostion = float(location.y());
        const QRectF thumb = m_slider->frame();
        const QRectF grab(thumb.x(), thumb.y() - kGrabMargin, width(), thumb.height() + 2 * kGrabMargin);
        // Edges as a touch test has them: the top and left edges in, the bottom and right out.
        if (location.x() >= grab.left() && location.x() < grab.right() && location.y() >= grab.top()
            && location.y() < grab.bottom())
            m_touchDown = true;
    }
    m_touchStartTimestamp = timestamp;
}

void VLWebScrollView::touchesMoved(const QPointF &location)
{
    if (!m_needShowSlider || !m_touchDown)
        return;
    const float y = float(location.y());
    const float dy = y - m_firstYPostion;
    // The reference follows the finger even when the thumb is stopped at an end, so the thumb
    // moves again as soon as the finger turns back.
    m_firstYPostion = y;
    const float centreY = float(m_slider->center().y());
    const float newCentreY = clampedCentreY(centreY + dy);
    if (newCentreY != centreY) {
        // From here on the touch is a drag, and touchesEnded() will not take it for a hold.
        m_ismoving = true;
        m_slider->setCenter(QPointF(m_slider->center().x(), newCentreY));
    }
    applyThumbToPage();
}

void VLWebScrollView::touchesEnded(const QPointF &location, double timestamp)
{
    const float y = float(location.y());
    const bool held = timestamp - m_touchStartTimestamp > kHoldSeconds;
    if (held && !m_ismoving && std::fabs(y - m_firstYPostion) <= kHoldSlack) {
        // A finger held still on the strip jumps the thumb there, also away from the thumb.
        m_slider->setCenter(QPointF(m_slider->center().x(), clampedCentreY(y)));
        applyThumbToPage();
    }
    m_ismoving = false;
    m_touchDown = false;
    m_touchStartTimestamp = timestamp;
}

void VLWebScrollView::touchesCancelled()
{
    m_touchDown = false;
    m_ismoving = false;
}

float VLWebScrollView::clampedCentreY(float y) const
{
    // Half the thumb plus the 5 point inset. For a thumb of 100 on a strip of 410 the centre stays
    // within 55 to 355, which puts the top within 5 to 305.
    const float half = (m_B + 10) * 0.5f;
    const float lowest = float(height()) - half;
    if (y < half)
        return half;
    if (y >= lowest)
        return lowest;
    return y;
}

void VLWebScrollView::applyThumbToPage()
{
    if (m_G <= m_B)
        return;  // the thumb fills the track: there is nowhere to move
    // The inverse of the placing in calcNeedShowSlider(): a top of 155 gives 150 * 1500 / 300 =
    // 750. The clamps below absorb rounding at both ends.
    float offset = (float(m_slider->frame().top()) - kEndInset) * (m_H - m_D) / (m_G - m_B);
    if (offset > m_H - m_D)
        offset = m_H - m_D;
    if (offset < 0)
        offset = 0;
    m_O = offset;
    // The scroll is not animated, so the page keeps up with the finger. The guarded pointer turns
    // null if the scroll view is destroyed first.
    if (m_scrollView)
        m_scrollView->setContentOffset(QPointF(0, offset), false);
}

void VLWebScrollView::mousePressEvent(QMouseEvent *event)
{
    // Qt stamps events in milliseconds, while the touch methods count in seconds.
    if (event->button() == Qt::LeftButton)
        touchesBegan(event->position(), event->timestamp() / 1000.0);
}

void VLWebScrollView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        touchesMoved(event->position());
}

void VLWebScrollView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        touchesEnded(event->position(), event->timestamp() / 1000.0);
}

void VLWebScrollView::hideEvent(QHideEvent *event)
{
    // A bar hidden during a drag may not see the release, so the touch state is cleared here.
    touchesCancelled();
    QWidget::hideEvent(event);
}
