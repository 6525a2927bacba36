#pragma once

#include "platform/ScrollView.h"
#include "platform/ScrollViewDelegate.h"
#include "screens/reader/UIImageViewTapDelegate.h"
#include "screens/reader/UIViewTapDelegate.h"

#include <QPointer>

class ActivityIndicatorView;
class MWPhotoBrowser;
class UIImageViewTap;
class UIViewTap;

// One page of the picture browser: the picture on a black backdrop, zoomed between the scale that
// fits it (never enlarging a small one) and the maximum; a spinner while the picture loads.
// Ctrl+wheel zooms around the pointer, a double click zooms to the maximum there and back, a
// single click toggles the browser's controls 0.2 s later (unless a double click follows).
class ZoomingScrollView : public ScrollView, public ScrollViewDelegate, public UIImageViewTapDelegate,
                          public UIViewTapDelegate {
    Q_OBJECT
public:
    // The index of a page that shows nothing.
    static constexpr int NoPage = -1;
    static constexpr int SingleTapDelayMs = 200;

    explicit ZoomingScrollView(QWidget *parent = nullptr);
    ~ZoomingScrollView() override;

    MWPhotoBrowser *photoBrowser() const { return m_photoBrowser; }
    void setPhotoBrowser(MWPhotoBrowser *browser) { m_photoBrowser = browser; }
    void clearPhotoBrowser() { m_photoBrowser = nullptr; }
    int index() const { return m_index; }
    // NoPage only clears the picture (the index stays); any other index shows its picture.
    void setIndex(int index);

    void displayImage();
    void displayImageFailure();
    void setMaxMinZoomScalesForCurrentBounds();

    double zoomScale() const { return m_zoomScale; }
    double minimumZoomScale() const { return m_minimumZoomScale; }
    double maximumZoomScale() const { return m_maximumZoomScale; }
    // Zooms keeping the content under `anchor` (a point of this view) where it is.
    void setZoomScale(double scale, const QPoint &anchor);
    UIImageViewTap *photoImageView() const { return m_photoImageView; }
    UIViewTap *tapView() const { return m_tapView; }
    ActivityIndicatorView *spinner() const { return m_spinner; }

    void handleSingleTap(const QPoint &point);
    // `point` in this view's coordinates.
    void handleDoubleTap(const QPoint &point);

    void imageViewSingleTapDetected(QWidget *view, const QPoint &point) override;
    void imageViewDoubleTapDetected(QWidget *view, const QPoint &point) override;
    void viewSingleTapDetected(QWidget *view, const QPoint &point) override;
    void viewDoubleTapDetected(QWidget *view, const QPoint &point) override;

    void scrollViewWillBeginDragging(ScrollView *scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(ScrollView *scrollView, bool decelerate) override;

protected:
    void layoutContent() override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // The picture's frame in content coordinates: its zoomed size, centred while smaller than
    // the page.
    QRect pictureFrame() const;
    void applyZoom();

    QPointer<MWPhotoBrowser> m_photoBrowser;
    int m_index = NoPage;
    UIViewTap *m_tapView = nullptr;
    UIImageViewTap *m_photoImageView = nullptr;
    ActivityIndicatorView *m_spinner = nullptr;
    QSize m_pictureSize;
    double m_zoomScale = 1;
    double m_minimumZoomScale = 1;
    double m_maximumZoomScale = 1;
    bool m_laying = false;
};
