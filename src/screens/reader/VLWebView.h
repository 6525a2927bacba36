#pragma once

#include "platform/SwipeGestureRecognizer.h"
#include "screens/reader/VLWebDelegate.h"
#include "platform/WeakDelegate.h"
#include "platform/WebView.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QGraphicsOpacityEffect;
class QKeyEvent;
class QLabel;
class QPropertyAnimation;
class QWheelEvent;
class VLWebScrollView;
class VLWebViewPullRing;

// The web view every reading surface is built on (the thread reader, the in-app browser, the
// help page). On top of the platform web view it reports taps, double taps and swipes to one
// delegate, offers a pull-to-reload header with a text line and a red ring, keeps the fast-scroll
// bar at the page's side (shown while the page scrolls, faded out 1 s after the last scroll),
// scrolls to the top or by a page, and reads the page's title, selection, sizes and offsets by
// script.
//
// On a desktop Chromium never scrolls above a page's top, so a pull is made from what a desktop
// has: wheel or touchpad movement past the top (or the end) adds up to the pull distance, and the
// pull is let go when the wheel has been still for a moment (or the touchpad gesture ends). F5
// reports a pull from the top. Swipes come from horizontal wheel or touchpad movement and the
// arrow keys (where no swipe goes back, the left arrow asks for the previous page instead); taps
// from the mouse, a single tap waiting until a double tap is out of the question.
class VLWebView : public WebView {
    Q_OBJECT
public:
    // How far a page must be pulled for the release to count.
    static constexpr qreal kPullThreshold = 80;
    // Pull distance of one wheel notch (a touchpad moves the page by its own pixels).
    static constexpr qreal kPullPerWheelNotch = 20;
    // The wheel still for this long lets go of the page.
    static constexpr int kPullReleaseMs = 300;
    // Horizontal travel that makes a swipe: one notch, or this many touchpad points.
    static constexpr qreal kSwipePoints = 60;
    // The bar fades this long after the last scroll, in this long.
    static constexpr int kHideSliderDelayMs = 1000;
    static constexpr int kHideSliderFadeMs = 550;

    explicit VLWebView(QWidget *parent = nullptr);
    ~VLWebView() override;

    VLWebDelegate *vlWebDelegate() const { return m_vlWebDelegate.get(); }
    void setVlWebDelegate(VLWebDelegate *delegate) { m_vlWebDelegate = delegate; }
    double mSliderMeginTop() const { return m_mSliderMeginTop; }
    void setMSliderMeginTop(double margin) { m_mSliderMeginTop = margin; }
    double mSliderMeginBottom() const { return m_mSliderMeginBottom; }
    void setMSliderMeginBottom(double margin) { m_mSliderMeginBottom = margin; }
    // The header texts past the threshold and short of it; null means the reader's own texts.
    QString mPullUpText() const { return m_mPullUpText; }
    void setMPullUpText(const QString &text) { m_mPullUpText = text; }
    QString mPullDownText() const { return m_mPullDownText; }
    void setMPullDownText(const QString &text) { m_mPullDownText = text; }
    bool disableWebMenu() const { return m_disableWebMenu; }
    void setDisableWebMenu(bool disable) { m_disableWebMenu = disable; }

    VLWebScrollView *webscrollView() const { return m_webscrollView; }
    QWidget *refreshHeaderView() const { return m_refreshHeaderView; }
    QLabel *refreshLabel() const { return m_refreshLabel; }
    VLWebViewPullRing *shapeLayer() const { return m_shapeLayer; }
    WebViewScrollView *innerScrollView() const { return scrollView(); }
    bool isDragging() const { return m_isDragging; }
    bool tapOnLink() const { return m_tapOnLink; }
    // How far the page is pulled now: past its top (positive) or past its end (negative).
    qreal pullDistance() const { return m_topPull > 0 ? m_topPull : -m_bottomPull; }
    // Whether the bar is in the view now, and how opaque it is.
    bool isSliderShown() const;
    qreal sliderAlpha() const;

    // Hides every picture label among the view's descendants (shadow pictures around a page).
    static void hideGradientBackground(QWidget *view);
    void scrollToTop();
    void scrollByPage();
    void stopScrolling();
    void updateDisplaySlider();
    // Builds, places or removes the bar as Settings.webSliderLeft asks: 0 left, 1 right, 2 none.
    void updateScrollBar();
    void updateScrollBarDataSource();
    void updatePulldownWithTheme();
    void addPullView();

    // Script probes: they wait for the page's answer (owners call them on user actions only).
    QString getCurrentHtmlDocumentTitle();
    QSizeF windowSize();
    QPointF scrollOffset();
    QSizeF contentSize();
    QString getCurrentHtmlSelectedString();
    QString getCurrentHtmlDocument();
    // The first JPEG picture of a web archive (a property list of web resources), or a null one.
    static QImage unArchive(const QByteArray &data);
    QImage getCurrentHtmlSelectedImage();
    void exjs_notSelected();

    void hideSlider();
    // Fills the ring to `progress` (capped at 1; below 0 changes nothing).
    void setDragProgress(float progress);
    void cancelTapOnLink() { m_tapOnLink = true; }

    // The reports to the delegate.
    void webviewTapAndHold(const QPointF &location);
    void webviewDoubleTap(const QPointF &location);
    void webviewSingleTap(const QPointF &location);
    void rightSwipe();
    void leftSwipe();
    // An owner's long-press recogniser has ended at `location`.
    void handleLongPress(const QPointF &location);
    // The gestures as the mouse, the wheel and the keys make them: a single tap (once a double
    // tap is out of the question), a double tap, a swipe (SwipeGestureRecognizer::Left or Right).
    void handleSingleTapGuesture(const QPointF &location);
    void handleDoubleTapGuesture(const QPointF &location);
    void handleSwipeGesture(int direction);
    // Whether a swipe to the right may begin there: not within 100 points of the left edge.
    static bool rightSwipeMayBeginAt(const QPointF &location);

    bool canPerformAction(QWebEnginePage::WebAction action) const override;

protected:
    bool inputEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initWebView();
    void placeScrollBar();
    void placePullHeader();
    double scrollViewOffsetY() const;
    void scrollViewWillBeginDragging();
    void scrollViewDidScroll();
    void scrollViewDidEndDragging();
    void animationFinished();
    bool handleWheel(QWheelEvent *event);
    bool pullBy(qreal up);
    void endWheelGesture();
    bool handleKey(QKeyEvent *event);
    void handleTap(const QPointF &location);
    bool hasRightSwipe() const;
    // Copies the page's selection and answers whether the clipboard changed within a moment.
    bool copySelectionToClipboard();
    static qint64 integerValue(const QString &text);

    WeakDelegate<VLWebDelegate> m_vlWebDelegate;
    VLWebScrollView *m_webscrollView = nullptr;
    QGraphicsOpacityEffect *m_sliderOpacity = nullptr;
    QPropertyAnimation *m_sliderFade = nullptr;
    QWidget *m_refreshHeaderView = nullptr;
    QLabel *m_refreshLabel = nullptr;
    VLWebViewPullRing *m_shapeLayer = nullptr;
    bool m_isDragging = false;
    bool m_tapOnLink = false;
    double m_mSliderMeginTop = 20;
    double m_mSliderMeginBottom = 60;
    QString m_mPullUpText;
    QString m_mPullDownText;
    bool m_disableWebMenu = true;

    // The pull made of wheel movement, and the horizontal travel of the wheel gesture.
    qreal m_topPull = 0;
    qreal m_bottomPull = 0;
    qreal m_swipeTravel = 0;
    bool m_swipedThisGesture = false;
    // The mouse press that may become a tap, and a single tap waiting for a second one.
    QPointF m_pressAt;
    bool m_pressing = false;
    bool m_pressMoved = false;
    QPointF m_pendingTapAt;
};
