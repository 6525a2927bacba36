/*
 * Shows one picture of a photo browser in a scroll view, fitted and centred at first, then zoomed
 * with Ctrl+wheel or a double tap. The browser supplies the picture by index, and a spinner stands
 * in until there is one. A zoom change goes through applyZoom, which sets the content size from
 * picture size and scale; layoutContent then places the picture from that size. Taps and drags are
 * also passed on to the browser, to toggle its controls or to hold back and restart their hiding.
 */
#include "screens/reader/ZoomingScrollView.h"

#include "platform/ActivityIndicatorView.h"
#include "platform/AppLog.h"
#include "platform/DelayedPerform.h"
#include "screens/reader/MWPhotoBrowser.h"
#include "screens/reader/UIImageViewTap.h"
#include "screens/reader/UIViewTap.h"

#include <QApplication>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>

ZoomingScrollView::ZoomingScrollView(QWidget *parent) : ScrollView(parent)
{
    qCDebug(lcMolan) << "ZoomingScrollView init";
    // Lies behind the picture and fills the view, so taps beside a small picture are still
    // reported.
    m_tapView = new UIViewTap(this);
    m_tapView->setTapDelegate(this);
    m_tapView->lower();
    m_photoImageView = new UIImageViewTap(this);
    m_photoImageView->setTapDelegate(this);
    m_photoImageView->hide();
    m_spinner = new ActivityIndicatorView(ActivityIndicatorView::Style::WhiteLarge, this);
    m_spinner->setHidesWhenStopped(true);
    m_spinner->resize(m_spinner->sizeHint());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    setDelegate(this);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setBounces(false);
}

ZoomingScrollView::~ZoomingScrollView()
{
    qCDebug(lcMolan) << "ZoomingScrollView release";
    m_photoBrowser = nullptr;
}

// A page that already holds a picture keeps it, because displayImage returns early; a reused page
// must be given NoPage before its next index can show.
void ZoomingScrollView::setIndex(int index)
{
    if (index == NoPage) {
        m_photoImageView->setImage(QImage());
        m_photoImageView->hide();
        m_pictureSize = QSize();
        return;
    }
    m_index = index;
    displayImage();
}

// Can be called again for the same index: while the browser has no picture the spinner runs, and a
// later call that gets one puts it in. Once a picture is set, further calls change nothing.
void ZoomingScrollView::displayImage()
{
    if (m_index == NoPage || !m_photoImageView->image().isNull())
        return;
    m_maximumZoomScale = m_minimumZoomScale = m_zoomScale = 1;
    setContentSize(QSize());
    const QImage image = m_photoBrowser ? m_photoBrowser->imageAtIndex(m_index) : QImage();
    if (!image.isNull()) {
        m_spinner->stopAnimating();
        m_photoImageView->setImage(image);
        m_pictureSize = image.size();
        m_photoImageView->show();
        setMaxMinZoomScalesForCurrentBounds();
    } else {
        m_photoImageView->hide();
        m_pictureSize = QSize();
        m_spinner->startAnimating();
        m_spinner->raise();
    }
    layoutContent();
}

void ZoomingScrollView::displayImageFailure()
{
    m_spinner->stopAnimating();
}

// Resets the zoom to the fitted size. For a 2000×1000 picture in a 500×500 view the scales are
// 0.25 and 0.5, and the smaller one, 0.25, shows the whole picture.
void ZoomingScrollView::setMaxMinZoomScalesForCurrentBounds()
{
    m_maximumZoomScale = m_minimumZoomScale = m_zoomScale = 1;
    if (m_pictureSize.isEmpty() || width() <= 0 || height() <= 0) {
        applyZoom();
        return;
    }
    const double xScale = double(width()) / m_pictureSize.width();
    const double yScale = double(height()) / m_pictureSize.height();
    // A small picture is never enlarged; a large one fits.
    m_minimumZoomScale = (xScale > 1 && yScale > 1) ? 1.0 : qMin(xScale, yScale);
    // There may be no native window yet, in which case the ratio counts as 1. Dividing by it
    // limits the zoom to two device pixels per picture pixel: 2.0 at ratio 1, 1.0 at ratio 2.
    const double screenScale = window() && window()->windowHandle() ? window()->windowHandle()->devicePixelRatio() : 1.0;
    m_maximumZoomScale = 2.0 / (screenScale > 0 ? screenScale : 1.0);
    m_zoomScale = m_minimumZoomScale;
    applyZoom();
}

void ZoomingScrollView::applyZoom()
{
    const QSize zoomed = m_pictureSize.isEmpty() ? QSize()
                                                 : QSize(int(std::lround(m_pictureSize.width() * m_zoomScale)),
                                                         int(std::lround(m_pictureSize.height() * m_zoomScale)));
    setContentSize(zoomed);
    layoutContent();
}

// Keeps the picture point under `anchor` in place while the scale changes. The point must be
// worked out before m_zoomScale is replaced, as it is divided by the old scale.
void ZoomingScrollView::setZoomScale(double scale, const QPoint &anchor)
{
    if (m_pictureSize.isEmpty())
        return;
    scale = qBound(m_minimumZoomScale, scale, m_maximumZoomScale);
    const QRect before = pictureFrame();
    // The picture point under the anchor, in unzoomed picture coordinates.
    const QPointF picturePoint = QPointF(mapToContent(anchor) - before.topLeft()) / m_zoomScale;
    m_zoomScale = scale;
    applyZoom();
    // The frame is read again because applyZoom changed the content size, and with it the
    // centring. Example: a 1000×1000 picture in a 500×500 view, unscrolled at 0.5, anchor (250,
    // 250), gives picture point (500, 500); at scale 1 the offset becomes 500 − 250 = 250 each
    // way.
    const QRect after = pictureFrame();
    const QPointF target = picturePoint * m_zoomScale + QPointF(after.topLeft()) - QPointF(anchor);
    setContentOffset(QPoint(int(std::lround(target.x())), int(std::lround(target.y()))));
    // Near an edge the wanted offset can lie outside the scroll range, so the anchor point may
    // shift there.
    setContentOffset(QPoint(qBound(minimumOffset().x(), contentOffset().x(), maximumOffset().x()),
                            qBound(minimumOffset().y(), contentOffset().y(), maximumOffset().y())));
}

// In content coordinates. Each axis is centred on its own while shorter than the view (300 wide in
// 500 starts at x = 100) and starts at 0 otherwise.
QRect ZoomingScrollView::pictureFrame() const
{
    const QSize size = contentSize();
    const int x = size.width() < width() ? (width() - size.width()) / 2 : 0;
    const int y = size.height() < height() ? (height() - size.height()) / 2 : 0;
    return QRect(QPoint(x, y), size);
}

void ZoomingScrollView::layoutContent()
{
    ScrollView::layoutContent();
    if (m_laying || !m_tapView)
        return;
    // Turns away a nested call made while the children are being placed.
    m_laying = true;
    m_tapView->setGeometry(rect());
    m_tapView->lower();
    m_spinner->move(width() / 2 - m_spinner->width() / 2, height() / 2 - m_spinner->height() / 2);
    const QRect frame = pictureFrame();
    const QRect placed(mapFromContent(frame.topLeft()), frame.size());
    if (m_photoImageView->geometry() != placed)
        m_photoImageView->setGeometry(placed);
    m_laying = false;
}

void ZoomingScrollView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Ctrl+wheel is the pinch.
        event->accept();
        if (m_photoBrowser)
            m_photoBrowser->cancelControlHiding();
        // One notch is 120 units and multiplies the scale by 1.25; finer wheels give fractions of
        // a step, and equal movement back undoes the zoom unless a limit was reached.
        const double steps = event->angleDelta().y() / 120.0;
        setZoomScale(m_zoomScale * std::pow(1.25, steps), event->position().toPoint());
        return;
    }
    ScrollView::wheelEvent(event);
    // What the page cannot scroll goes to the strip (its paging), here rather than by Qt's own
    // propagation, which events sent by code do not get.
    if (!event->isAccepted() && parentWidget()) {
        QApplication::sendEvent(parentWidget(), event);
        // Marked as handled so that Qt does not pass the same event to the parent a second time.
        event->accept();
    }
}

void ZoomingScrollView::handleSingleTap(const QPoint &point)
{
    Q_UNUSED(point);
    // Waits so that a second tap can still cancel the toggle; see handleDoubleTap.
    if (MWPhotoBrowser *browser = m_photoBrowser)
        DelayedPerform::perform(browser, MWPhotoBrowser::ToggleControlsKey, SingleTapDelayMs,
                                [browser] { browser->toggleControls(); });
}

void ZoomingScrollView::handleDoubleTap(const QPoint &point)
{
    // Takes back the toggle queued by the first tap, together with whatever else is queued on the
    // browser.
    if (m_photoBrowser)
        DelayedPerform::cancelAll(m_photoBrowser);
    // From any scale below the maximum a double tap goes to the maximum; only from there does it
    // return to the fitted size.
    if (m_zoomScale >= m_maximumZoomScale)
        setZoomScale(m_minimumZoomScale, point);
    else
        setZoomScale(m_maximumZoomScale, point);
    if (m_photoBrowser)
        m_photoBrowser->hideControlsAfterDelay();
}

void ZoomingScrollView::imageViewSingleTapDetected(QWidget *view, const QPoint &point)
{
    // Taps arrive in the child's coordinates, while the zoom anchor is expected in this view's.
    handleSingleTap(view->mapTo(this, point));
}

void ZoomingScrollView::imageViewDoubleTapDetected(QWidget *view, const QPoint &point)
{
    handleDoubleTap(view->mapTo(this, point));
}

void ZoomingScrollView::viewSingleTapDetected(QWidget *view, const QPoint &point)
{
    handleSingleTap(view->mapTo(this, point));
}

void ZoomingScrollView::viewDoubleTapDetected(QWidget *view, const QPoint &point)
{
    handleDoubleTap(view->mapTo(this, point));
}

// The controls' hiding is held back for the length of a drag and started afresh when it ends,
// whether or not the view goes on moving.
void ZoomingScrollView::scrollViewWillBeginDragging(ScrollView *)
{
    if (m_photoBrowser)
        m_photoBrowser->cancelControlHiding();
}

void ZoomingScrollView::scrollViewDidEndDraggingWillDecelerate(ScrollView *, bool)
{
    if (m_photoBrowser)
        m_photoBrowser->hideControlsAfterDelay();
}
