/*
 * Turns wheel, key and mouse input over a web page into taps, swipes and pulls for a delegate, and
 * places the fast-scroll bar and the pull header. inputEvent() sorts the input. Pulled distances
 * live in m_topPull and m_bottomPull; scrollViewOffsetY() joins them to the page's own offset, and
 * scrollViewDidScroll() updates header and bar from the result after real scrolls and pulls alike.
 * Delayed calls, told apart by key, fade the bar, settle a single tap and end a wheel gesture. The
 * selection getters use page scripts or a copy through the clipboard.
 */
#include "screens/reader/VLWebView.h"

#include "platform/DelayedPerform.h"
#include "platform/DeviceProfile.h"
#include "platform/KeyCommands.h"
#include "platform/PropertyList.h"
#include "platform/RunLoopWait.h"
#include "services/Settings.h"
#include "platform/UiClassRegistry.h"
#include "screens/reader/VLSlider.h"
#include "screens/reader/VLWebScrollView.h"
#include "screens/reader/VLWebViewPullRing.h"
#include "platform/WebViewScrollView.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QWheelEvent>

#include <cmath>

namespace {

// Interface files name the reading web view by its class.
const bool registered = [] {
    // The constant exists for this side effect: the class is registered while the program's static
    // objects are initialized.
    UiClassRegistry::registerWidget<VLWebView>(QStringLiteral("VLWebView"));
    return true;
}();

// Each key names one delayed call on this object, so that one can be cancelled without touching
// the others.
const char *const kHideSliderKey = "hideSlider";
const char *const kSingleTapKey = "singleTap";
const char *const kWheelIdleKey = "wheelIdle";

constexpr int kSliderWidth = 40;
constexpr int kHeaderHeight = 80;
// Two taps further apart than this are no double tap.
constexpr qreal kDoubleTapSlack = 40;
// How long the selection probes wait for Chromium's copy to reach the clipboard.
constexpr int kClipboardWaitMs = 1000;

QString pullUpDefault()
{
    return QStringLiteral("松开重新下载文章");
}

QString pullDownDefault()
{
    return QStringLiteral("下拉重新下载文章");
}

// The first JPEG resource among a web archive's values: a resource dictionary, or a list of them.
QImage jpegResourceIn(const QVariant &value)
{
    // A resource counts if it has both a type and data and the type is exactly image/jpeg; data
    // that does not decode gives a null image.
    const auto fromResource = [](const QVariantMap &resource) {
        if (!resource.contains(QStringLiteral("WebResourceMIMEType")) || !resource.contains(QStringLiteral("WebResourceData")))
            return QImage();
        if (resource.value(QStringLiteral("WebResourceMIMEType")).toString() != QLatin1String("image/jpeg"))
            return QImage();
        return QImage::fromData(resource.value(QStringLiteral("WebResourceData")).toByteArray());
    };
    if (value.typeId() == QMetaType::QVariantMap)
        return fromResource(value.toMap());
    if (value.typeId() == QMetaType::QVariantList) {
        // The first element that decodes wins. Elements that are not dictionaries, nested lists
        // among them, are passed over.
        for (const QVariant &element : value.toList()) {
            if (element.typeId() != QMetaType::QVariantMap)
                continue;
            const QImage image = fromResource(element.toMap());
            if (!image.isNull())
                return image;
        }
    }
    return QImage();
}

} // namespace

VLWebView::VLWebView(QWidget *parent)
    : WebView(parent)
{
    initWebView();
}

VLWebView::~VLWebView()
{
    // The delayed calls capture this object, so none may remain pending once it is gone.
    DelayedPerform::cancelAll(this);
    m_vlWebDelegate = nullptr;
}

void VLWebView::initWebView()
{
    // The margins have to be set before updateScrollBar(), which sizes the bar from them.
    m_disableWebMenu = true;
    m_mSliderMeginTop = 20;
    m_mSliderMeginBottom = 60;
    updateScrollBar();
    hideGradientBackground(this);
    addPullView();
    // Chromium makes no links of numbers or addresses by itself and plays media inline; the
    // platform web view already lets media play without a gesture.
    connect(scrollView(), &WebViewScrollView::didScroll, this, &VLWebView::scrollViewDidScroll);
}

// Walks the whole tree of child widgets and hides the labels that show a pixmap; text labels stay.
void VLWebView::hideGradientBackground(QWidget *view)
{
    if (!view)
        return;
    for (QObject *child : view->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget)
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget); label && !label->pixmap().isNull())
            label->hide();
        hideGradientBackground(widget);
    }
}

void VLWebView::scrollToTop()
{
    scrollView()->setContentOffset(QPointF(0, 0), true);
}

// A page step is the view's height less the bottom margin, so some lines stay in sight. With a
// margin of 60, a view of 800 and content of 3000, offset 0 goes to 740. From 1600 the target 2340
// is not below 2260, so the page goes to its end at 2200.
void VLWebView::scrollByPage()
{
    const QPointF offset = scrollView()->contentOffset();
    const double contentHeight = scrollView()->contentSize().height();
    const double page = height() - m_mSliderMeginBottom;
    const double target = offset.y() + page;
    if (target < contentHeight - page)
        scrollView()->setContentOffset(QPointF(offset.x(), target), true);
    else
        scrollView()->setContentOffset(QPointF(offset.x(), contentHeight - height()), true);
}

void VLWebView::stopScrolling()
{
    // This puts the bar away at once, without the fade, and leaves the page's offset as it is.
    if (m_webscrollView)
        m_webscrollView->hide();
}

void VLWebView::updateDisplaySlider()
{
    if (m_webscrollView)
        m_webscrollView->updateDisplaySlider();
}

void VLWebView::updateScrollBar()
{
    const qint64 side = Settings::defaultSetting()->webSliderLeft();
    if (side > 1) {
        // The page's own scroll bar instead of ours.
        scrollView()->setShowsVerticalScrollIndicator(true);
        if (m_webscrollView) {
            // The opacity effect and the fade are owned by the bar and go with it, so all three
            // pointers are cleared together.
            delete m_webscrollView;
            m_webscrollView = nullptr;
            m_sliderOpacity = nullptr;
            m_sliderFade = nullptr;
        }
        return;
    }
    scrollView()->setShowsVerticalScrollIndicator(false);
    if (!m_webscrollView) {
        // Made now, shown by the first scroll.
        m_webscrollView = new VLWebScrollView(this);
        // scrollViewDidScroll() uses this hidden state to tell that the bar has to be shown and
        // raised.
        m_webscrollView->hide();
        m_sliderOpacity = new QGraphicsOpacityEffect(m_webscrollView);
        m_sliderOpacity->setOpacity(1);
        m_webscrollView->setGraphicsEffect(m_sliderOpacity);
        m_sliderFade = new QPropertyAnimation(m_sliderOpacity, "opacity", m_webscrollView);
        m_sliderFade->setDuration(kHideSliderFadeMs);
        m_sliderFade->setEndValue(0.0);
        // finished() comes when the fade has run to its end, and that is when the bar is hidden.
        connect(m_sliderFade, &QPropertyAnimation::finished, this, &VLWebView::animationFinished);
    }
    // The bar gets its width here, before its side is set, because the thumb's place is worked out
    // from that width.
    placeScrollBar();
    if (side == 0)
        m_webscrollView->setMSliderPositon(0);
    else if (side == 1)
        m_webscrollView->setMSliderPositon(1);
}

void VLWebView::placeScrollBar()
{
    if (!m_webscrollView)
        return;
    const qint64 side = Settings::defaultSetting()->webSliderLeft();
    // In a view 390 by 800 with margins of 20 and 60, the bar is 720 high and starts at y 20; on
    // the right its centre is at 370, so it covers x 350 to 390.
    const int barHeight = qMax(0, int(std::lround(height() - m_mSliderMeginTop - m_mSliderMeginBottom)));
    const int centreX = side == 0 ? kSliderWidth / 2 : width() - kSliderWidth / 2;
    m_webscrollView->setGeometry(centreX - kSliderWidth / 2, int(std::lround(m_mSliderMeginTop)), kSliderWidth, barHeight);
    // The visible height is that of the whole web view and not that of the shorter bar, since it
    // is compared with the page's content height.
    m_webscrollView->setOriginalHeight(height());
}

// Fills the bar from sizes the page reports by script, whereas scrollViewDidScroll() takes them
// from the scroll view.
void VLWebView::updateScrollBarDataSource()
{
    if (!m_webscrollView)
        return;
    m_webscrollView->setScrollView(scrollView());
    m_webscrollView->setContentSize(contentSize());
    m_webscrollView->setContentOffset(scrollOffset());
    m_webscrollView->beginUpdateSlider();
}

void VLWebView::resizeEvent(QResizeEvent *event)
{
    // The base class lays itself out first; the bar and the header are then fitted to the new
    // size.
    WebView::resizeEvent(event);
    placeScrollBar();
    placePullHeader();
}

void VLWebView::updatePulldownWithTheme()
{
    // The label has to exist by now, so addPullView() calls this after creating it.
    QPalette palette = m_refreshLabel->palette();
    palette.setColor(QPalette::WindowText, Settings::defaultSetting()->frontColor());
    m_refreshLabel->setPalette(palette);
    // What a pulled page uncovers is the reading background, as behind the page on a touch screen.
    QPalette backdrop = this->palette();
    backdrop.setColor(QPalette::Window, Settings::defaultSetting()->backgroundColor2());
    setPalette(backdrop);
    setAutoFillBackground(true);
}

void VLWebView::addPullView()
{
    // A repeated call builds nothing twice, but still places the header and applies the theme
    // again.
    if (!m_refreshHeaderView) {
        m_refreshHeaderView = new QWidget(this);
        m_refreshHeaderView->setAttribute(Qt::WA_TranslucentBackground);
        m_refreshHeaderView->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_refreshLabel = new QLabel(m_refreshHeaderView);
        QFont font = m_refreshLabel->font();
        font.setPointSizeF(14);
        m_refreshLabel->setFont(font);
        m_refreshLabel->setAlignment(Qt::AlignCenter);
        m_refreshLabel->setText(pullDownDefault());
        // The ring's centre sits 70 points from the header's left edge, level with the label.
        m_shapeLayer = new VLWebViewPullRing(m_refreshHeaderView);
    }
    placePullHeader();
    updatePulldownWithTheme();
}

void VLWebView::placePullHeader()
{
    if (!m_refreshHeaderView)
        return;
    // The page follows the pull, so the header stands above the page's first line and comes into
    // sight as the page is pulled down (and a pull past the end shows what lies below the page).
    setPageShift(int(std::lround(m_topPull - m_bottomPull)));
    // Without a pull the header ends exactly at the view's top edge. A pull of 30 puts it at -50,
    // so its lowest 30 points show, and at 80 it is in full view.
    m_refreshHeaderView->setGeometry(0, int(std::lround(m_topPull)) - kHeaderHeight, width(), kHeaderHeight);
    m_refreshHeaderView->setVisible(m_topPull > 0);
    m_refreshHeaderView->raise();
    m_refreshLabel->setGeometry(0, 20, width(), 40);
    // The ring is 30 wide and centred on 70, 40; the label runs from 20 to 60 and so shares that
    // middle line.
    m_shapeLayer->setGeometry(70 - 15, 40 - 15, 30, 30);
}

QString VLWebView::getCurrentHtmlDocumentTitle()
{
    return stringByEvaluatingJavaScript(QStringLiteral("document.title"));
}

QSizeF VLWebView::windowSize()
{
    return QSizeF(integerValue(stringByEvaluatingJavaScript(QStringLiteral("window.innerWidth"))),
                  integerValue(stringByEvaluatingJavaScript(QStringLiteral("window.innerHeight"))));
}

QPointF VLWebView::scrollOffset()
{
    return QPointF(integerValue(stringByEvaluatingJavaScript(QStringLiteral("window.pageXOffset"))),
                   integerValue(stringByEvaluatingJavaScript(QStringLiteral("window.pageYOffset"))));
}

QSizeF VLWebView::contentSize()
{
    return QSizeF(integerValue(stringByEvaluatingJavaScript(QStringLiteral("document.documentElement.scrollWidth"))),
                  integerValue(stringByEvaluatingJavaScript(QStringLiteral("document.documentElement.scrollHeight"))));
}

// Examples: "42px" gives 42, "-7.9" gives -7, and "undefined" or a lone sign gives 0. A number too
// large for 64 bits also gives 0.
qint64 VLWebView::integerValue(const QString &text)
{
    // A leading whole number, as a text's integer value reads it; anything else is 0.
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed.at(end) == QLatin1Char('-') || trimmed.at(end) == QLatin1Char('+')))
        ++end;
    // isDigit() accepts the digits of other scripts too; the limit of 128 keeps the scan to ASCII.
    while (end < trimmed.size() && trimmed.at(end).isDigit() && trimmed.at(end).unicode() < 128)
        ++end;
    return trimmed.left(end).toLongLong();
}

bool VLWebView::copySelectionToClipboard()
{
    QClipboard *clipboard = QApplication::clipboard();
    bool changed = false;
    // Connected before the copy is requested, so that a quick change is not missed.
    const auto connection = connect(clipboard, &QClipboard::dataChanged, this, [&changed] { changed = true; });
    copySelection();
    RunLoopWait::waitUntil([&changed] { return changed; }, kClipboardWaitMs);
    // The handler refers to a local variable, so it must be gone before this method returns.
    disconnect(connection);
    // False means that the clipboard did not change within the wait, and its content must then not
    // be taken for the selection.
    return changed;
}

// The script is asked first because it leaves the clipboard alone; the fallback replaces what the
// user had there when the copy succeeds.
QString VLWebView::getCurrentHtmlSelectedString()
{
    const QString selected = stringByEvaluatingJavaScript(QStringLiteral("window.getSelection().toString()"));
    if (!selected.isEmpty())
        return selected;
    // Text selected where the script does not see it (a text field) is taken through a copy.
    // Only what this copy put there counts: older clipboard text is no selection.
    if (!copySelectionToClipboard())
        return QString();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText() || data->text().isEmpty())
        return QString();
    return data->text();
}

QString VLWebView::getCurrentHtmlDocument()
{
    // The last top-level node is normally the html element, so a doctype before it is not part of
    // the text.
    return stringByEvaluatingJavaScript(QStringLiteral("document.lastChild.outerHTML"));
}

QImage VLWebView::unArchive(const QByteArray &data)
{
    if (data.isEmpty())
        return QImage();
    const QVariant archive = PropertyList::read(data);
    if (archive.typeId() != QMetaType::QVariantMap)
        return QImage();
    const QVariantMap entries = archive.toMap();
    // The map is sorted by key, so with several JPEG resources the first in key order is returned.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const QImage image = jpegResourceIn(it.value());
        if (!image.isNull())
            return image;
    }
    return QImage();
}

QImage VLWebView::getCurrentHtmlSelectedImage()
{
    if (!copySelectionToClipboard())
        return QImage();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data)
        return QImage();
    // The archive's format name is not assumed: each format on the clipboard is tried until one
    // yields a picture.
    for (const QString &format : data->formats()) {
        const QImage image = unArchive(data->data(format));
        if (!image.isNull())
            return image;
    }
    return QImage();
}

void VLWebView::exjs_notSelected()
{
    evaluateJavaScript(QStringLiteral("document.body.style.-webkit-touch-callout='none';"));
    evaluateJavaScript(QStringLiteral("document.documentElement.style.-webkit-touch-callout='none';"));
}

bool VLWebView::isSliderShown() const
{
    // isHidden() reads the bar's own flag, so the answer does not depend on whether the web view
    // itself is on screen.
    return m_webscrollView && !m_webscrollView->isHidden();
}

qreal VLWebView::sliderAlpha() const
{
    return m_sliderOpacity ? m_sliderOpacity->opacity() : 0;
}

void VLWebView::hideSlider()
{
    if (!m_webscrollView)
        return;
    m_sliderFade->stop();
    // The fade starts from the present opacity, so restarting it halfway makes no jump.
    m_sliderFade->setStartValue(m_sliderOpacity->opacity());
    m_sliderFade->start();
}

void VLWebView::animationFinished()
{
    // The bar leaves the view at the end of its fade; the bar itself stays for the next scroll.
    if (m_webscrollView)
        m_webscrollView->hide();
}

void VLWebView::setDragProgress(float progress)
{
    if (progress < 0)
        return;
    // A negative progress was ignored above; anything past the threshold is held at 1, a full
    // ring.
    m_shapeLayer->animateTo(qMin(progress, 1.0f));
}

double VLWebView::scrollViewOffsetY() const
{
    // The page's offset as a scroll view that can be pulled past its ends would have it.
    return scrollView()->contentOffset().y() - m_topPull + m_bottomPull;
}

void VLWebView::scrollViewWillBeginDragging()
{
    m_isDragging = true;
}

// Runs on the scroll view's signal and is also called directly by the pull code, where the page
// itself has not moved.
void VLWebView::scrollViewDidScroll()
{
    const double offsetY = scrollViewOffsetY();
    if (m_isDragging && offsetY < 0) {
        // Halfway to the threshold the progress is 0.5. The label changes just past the threshold.
        // A custom text replaces the default unless it is null, so an empty one shows nothing.
        setDragProgress(float(offsetY / -kPullThreshold));
        m_refreshLabel->setText(offsetY < -kPullThreshold ? (m_mPullUpText.isNull() ? pullUpDefault() : m_mPullUpText)
                                                          : (m_mPullDownText.isNull() ? pullDownDefault() : m_mPullDownText));
    }
    placePullHeader();
    if (m_webscrollView) {
        m_webscrollView->setScrollView(scrollView());
        m_webscrollView->setContentSize(scrollView()->contentSize());
        // The pull is part of this offset, so a page pulled past its top gives the bar a negative
        // value.
        m_webscrollView->setContentOffset(QPointF(scrollView()->contentOffset().x(), offsetY));
        if (m_webscrollView->calcNeedShowSlider()) {
            // Stopping the fade early does not emit finished(), so the bar is not hidden just as
            // it comes back to full opacity.
            m_sliderFade->stop();
            m_sliderOpacity->setOpacity(1);
            if (m_webscrollView->isHidden()) {
                m_webscrollView->show();
                m_webscrollView->raise();
                m_webscrollView->updateDisplaySlider();
            }
        }
    }
    // This is requested even when there is no bar; hideSlider() checks for one when it runs.
    DelayedPerform::perform(this, QString::fromLatin1(kHideSliderKey), kHideSliderDelayMs, [this] { hideSlider(); });
}

void VLWebView::scrollViewDidEndDragging()
{
    // Cleared first, so that the update below leaves the ring and the label text alone.
    m_isDragging = false;
    // The offset must be read before the pulls are reset, or the tests below could not see how far
    // the page was pulled.
    const double offsetY = scrollViewOffsetY();
    const double endY = scrollView()->contentSize().height() - height();
    // The page goes back to its place; the owner decides what a pull means.
    m_topPull = 0;
    m_bottomPull = 0;
    // Puts the page and the header back before the delegate hears of the pull, so the delegate
    // finds the view at rest.
    scrollViewDidScroll();
    // A pull of exactly the threshold counts at the top, while at the end it has to be exceeded.
    if (offsetY <= -kPullThreshold) {
        if (VLWebDelegate *d = vlWebDelegate())
            d->pullFromTop(this);
    } else if (offsetY > endY + kPullThreshold) {
        if (VLWebDelegate *d = vlWebDelegate())
            d->pullFromBottom(this);
    }
}

// True means that the event was used here. Mouse events return false throughout, so the page still
// gets its clicks and selections.
bool VLWebView::inputEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel:
        return handleWheel(static_cast<QWheelEvent *>(event));
    case QEvent::KeyPress:
        return handleKey(static_cast<QKeyEvent *>(event));
    case QEvent::MouseButtonPress:
    // Qt sends a double-click event in place of the second press; without this case the second
    // release would find no press and no double tap could follow.
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            // The event's position is relative to the input widget, while the tap is reported in
            // this view's coordinates.
            m_pressAt = inputWidget()->mapTo(this, mouse->position().toPoint());
            m_pressing = true;
            m_pressMoved = false;
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPointF at = inputWidget()->mapTo(this, mouse->position().toPoint());
        if (m_pressing && (at - m_pressAt).manhattanLength() > QApplication::startDragDistance())
            m_pressMoved = true;  // a selection or a drag, no tap
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && m_pressing) {
            m_pressing = false;
            // A tap is reported where the press began, even if the pointer strayed a little before
            // the release.
            if (!m_pressMoved)
                handleTap(m_pressAt);
        }
        return false;
    }
    default:
        return false;
    }
}

void VLWebView::handleTap(const QPointF &location)
{
    // The page gets its click as usual; the delegate hears the tap, a single one only once a
    // double tap is out of the question.
    const QString singleTapKey = QString::fromLatin1(kSingleTapKey);
    // The distance is the sum of both axes: 25 across and 10 down make 35 and count as a double
    // tap, while 30 and 20 make 50 and do not.
    if (DelayedPerform::isPending(this, singleTapKey) && (location - m_pendingTapAt).manhattanLength() <= kDoubleTapSlack) {
        DelayedPerform::cancel(this, singleTapKey);
        handleDoubleTapGuesture(location);
        return;
    }
    // A first tap, or one too far from the last, becomes the tap that the next one is compared
    // with.
    m_pendingTapAt = location;
    DelayedPerform::perform(this, singleTapKey, QApplication::doubleClickInterval(), [this, location] {
        handleSingleTapGuesture(location);
    });
}

bool VLWebView::handleWheel(QWheelEvent *event)
{
    if (event->phase() == Qt::ScrollMomentum)
        return false;  // the finger is off: momentum never pulls
    // Pixel deltas, as touchpads give them, are preferred; otherwise the angle is used, which Qt
    // counts as 120 for one usual wheel notch.
    const bool pixels = !event->pixelDelta().isNull();
    const QPointF notches = QPointF(event->angleDelta()) / 120.0;
    bool taken = false;
    // The larger axis decides: 10 across and 4 down is a swipe movement, while equal amounts go to
    // the pull.
    if (std::fabs(notches.x()) > std::fabs(notches.y()) || std::fabs(event->pixelDelta().x()) > std::fabs(event->pixelDelta().y())) {
        // Horizontal: a swipe once the gesture has travelled far enough.
        m_swipeTravel += pixels ? event->pixelDelta().x() : notches.x() * kSwipePoints;
        if (!m_swipedThisGesture && std::fabs(m_swipeTravel) >= kSwipePoints) {
            // Set even if the swipe is then refused, so one gesture swipes at most once until
            // endWheelGesture() clears it.
            m_swipedThisGesture = true;
            if (m_swipeTravel < 0)
                handleSwipeGesture(SwipeGestureRecognizer::Left);
            else if (hasRightSwipe() && rightSwipeMayBeginAt(event->position()))
                handleSwipeGesture(SwipeGestureRecognizer::Right);
        }
        // Sideways movement is kept from the page even before it amounts to a swipe.
        taken = true;
    } else {
        const qreal up = pixels ? event->pixelDelta().y() : notches.y() * kPullPerWheelNotch;
        // A pull that is not at an end of the page returns false, and the page then scrolls as
        // usual.
        taken = pullBy(up);
    }
    // Devices that report phases end the gesture themselves; for the rest, the delayed call stands
    // for letting go.
    if (event->phase() == Qt::ScrollEnd)
        endWheelGesture();
    else
        DelayedPerform::perform(this, QString::fromLatin1(kWheelIdleKey), kPullReleaseMs, [this] { endWheelGesture(); });
    return taken;
}

bool VLWebView::pullBy(qreal up)
{
    // A positive value moves the page down, towards a pull from the top; a negative one does the
    // reverse. Zero must not start a drag.
    if (up == 0)
        return false;
    const double pageY = scrollView()->contentOffset().y();
    const double lastY = scrollView()->contentSize().height() - height();
    // Half a point of slack: Chromium reports fractional offsets at the ends.
    if (up > 0) {
        // An existing pull at the other end is undone first. With 20 pulled at the bottom, a step
        // of 30 brings it to 0 and the remaining 10 is dropped.
        if (m_bottomPull > 0)
            m_bottomPull = qMax<qreal>(0, m_bottomPull - up);
        else if (pageY <= 0.5)
            m_topPull += up;
        else
            return false;
    } else {
        if (m_topPull > 0)
            m_topPull = qMax<qreal>(0, m_topPull + up);
        else if (pageY >= lastY - 0.5)
            m_bottomPull -= up;
        else
            return false;
    }
    // Dragging has to be on before the update, as the ring and the label follow the pull just
    // while it is set.
    if (!m_isDragging)
        scrollViewWillBeginDragging();
    scrollViewDidScroll();
    return true;
}

void VLWebView::endWheelGesture()
{
    // The gesture may end by its phase while the delayed call is still waiting, and that call must
    // not cut into the next gesture.
    DelayedPerform::cancel(this, QString::fromLatin1(kWheelIdleKey));
    m_swipeTravel = 0;
    m_swipedThisGesture = false;
    // A gesture that never pulled, such as a swipe, has no drag to end.
    if (m_isDragging)
        scrollViewDidEndDragging();
}

bool VLWebView::handleKey(QKeyEvent *event)
{
    // The keypad modifier is let through, since some platforms set it on plain arrow keys; other
    // combinations are left alone.
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_F5:
        // A reload, as a pull from the top asks for one; with a popover or a sheet over the page
        // the key is what lies on top's (the window's key commands).
        if (KeyCommands::topmostTransient(window()))
            return false;
        // The delegate is called directly, without moving the page or the header. The key counts
        // as used even when no delegate is set.
        if (VLWebDelegate *d = vlWebDelegate())
            d->pullFromTop(this);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Left:
        // Typing moves the caret; a popover or a sheet over the page keeps its keys.
        if (isEditingText() || KeyCommands::topmostTransient(window()))
            return false;
        // The right arrow acts as a left swipe, as if the finger pushed the page away. The left
        // arrow is a right swipe where that exists, without the test on where it began.
        if (event->key() == Qt::Key_Right)
            handleSwipeGesture(SwipeGestureRecognizer::Left);
        else if (hasRightSwipe())
            handleSwipeGesture(SwipeGestureRecognizer::Right);
        else if (VLWebDelegate *d = vlWebDelegate())
            d->previousPageKeyOnWeb(this);
        return true;
    default:
        return false;
    }
}

bool VLWebView::hasRightSwipe() const
{
    // A right swipe belongs to the phone layout; the tablet's reader pages back by its bar.
    return DeviceProfile::isiPhone();
}

bool VLWebView::rightSwipeMayBeginAt(const QPointF &location)
{
    // A right swipe that begins within the left 100 points is refused: 100 is still out, 101 is
    // in.
    return location.x() > 100;
}

void VLWebView::webviewTapAndHold(const QPointF &location)
{
    if (VLWebDelegate *d = vlWebDelegate())
        d->singleTapAndHoldOnWeb(this, location);
}

void VLWebView::webviewDoubleTap(const QPointF &location)
{
    if (VLWebDelegate *d = vlWebDelegate())
        d->doubleTapOnWeb(this, location);
}

void VLWebView::webviewSingleTap(const QPointF &location)
{
    // The bar's strip takes its own touches, shown or not.
    if (m_webscrollView && QRectF(m_webscrollView->geometry()).contains(location))
        return;
    if (VLWebDelegate *d = vlWebDelegate())
        d->singleTapOnWeb(this, location);
}

void VLWebView::rightSwipe()
{
    if (VLWebDelegate *d = vlWebDelegate())
        d->rightSwipeOnWeb(this);
}

void VLWebView::leftSwipe()
{
    if (VLWebDelegate *d = vlWebDelegate())
        d->leftSwipeOnWeb(this);
}

void VLWebView::handleLongPress(const QPointF &location)
{
    webviewTapAndHold(location);
}

// The handle methods receive recognised gestures and the webview methods report them; the single
// tap is also checked against the bar's strip on the way.
void VLWebView::handleSingleTapGuesture(const QPointF &location)
{
    webviewSingleTap(location);
}

void VLWebView::handleDoubleTapGuesture(const QPointF &location)
{
    webviewDoubleTap(location);
}

// Both wheel and arrow keys end up here; a direction other than left or right does nothing.
void VLWebView::handleSwipeGesture(int direction)
{
    if (direction == SwipeGestureRecognizer::Left)
        leftSwipe();
    else if (direction == SwipeGestureRecognizer::Right)
        rightSwipe();
}

bool VLWebView::canPerformAction(QWebEnginePage::WebAction action) const
{
    // With the menu restricted, the editing actions are refused whatever the base class would say;
    // actions not listed fall through to its answer.
    if (m_disableWebMenu) {
        switch (action) {
        case QWebEnginePage::Cut:
        case QWebEnginePage::Paste:
        case QWebEnginePage::PasteAndMatchStyle:
        case QWebEnginePage::SelectAll:
        case QWebEnginePage::Unselect:
            return false;
        case QWebEnginePage::Copy:
            // The owner's own copy item stands in for it on every supported system.
            return !DeviceProfile::systemVersionAtLeast(QStringLiteral("3.2"));
        default:
            break;
        }
    }
    return WebView::canPerformAction(action);
}
