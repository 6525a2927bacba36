/*
 * Shows a list of pictures full screen on a strip that scrolls sideways, one picture to a page.
 * setupPage builds the strip, the bar and the optional caption, and performLayout places them.
 * Moves of the strip reach scrollViewDidScroll, which has tilePages add and recycle page widgets
 * and, once the middle lies in another page, updates m_currentPageIndex and starts the neighbours'
 * loads. Load results return through the photo callbacks and touch a page only while it is on
 * show. The controls take their state from StatusBar::isHidden. clearAllRefObject takes everything
 * down, after disappearing and in the destructor.
 */
#include "screens/reader/MWPhotoBrowser.h"

#include "platform/ActionSheet.h"
#include "platform/AppLog.h"
#include "platform/AppPaths.h"
#include "screens/shell/BBSShareCenter.h"
#include "platform/DelayedPerform.h"
#include "screens/reader/MWPhoto.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ScrollView.h"
#include "screens/reader/ZoomingScrollView.h"

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace {

const QString LayoutKey = QStringLiteral("performLayout");

// The bar pictures are drawn dark for light bars: the browser's bar is black, so they go white.
QIcon whiteIcon(const QString &name)
{
    QImage picture(AppPaths::resourceFile(name));
    if (picture.isNull())
        return QIcon();
    // The format must carry alpha for the next step: SourceIn takes the colour from the fill and
    // the coverage from the picture, so a half-transparent dark pixel becomes half-transparent
    // white and soft edges stay soft.
    picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(picture.rect(), Qt::white);
    // The painter has to let go of the image before it is turned into a pixmap.
    painter.end();
    return QIcon(QPixmap::fromImage(picture));
}

QToolButton *barButton(const QString &picture, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(whiteIcon(picture));
    button->setIconSize(QSize(32, 32));
    button->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
    // A 32-pixel icon sits in a 44-pixel square. The button stays at the bar's top left corner,
    // which suits the back button; performLayout moves the share button to the right end.
    button->resize(MWPhotoBrowser::BarHeight, MWPhotoBrowser::BarHeight);
    return button;
}

void fillBlack(QWidget *widget, int alpha = 255)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 0, alpha));
    widget->setPalette(palette);
    // A child widget does not paint its Window colour by itself; without this the palette set
    // above would not show.
    widget->setAutoFillBackground(true);
}

} // namespace

MWPhotoBrowser::MWPhotoBrowser(const QList<std::shared_ptr<MWPhoto>> &photos, QObject *parent)
    : ViewController(parent), m_photos(photos)
{
    setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    setHidesBottomBarWhenPushed(true);
}

MWPhotoBrowser::~MWPhotoBrowser()
{
    // The destructor may follow viewDidDisappear or come without it, so the clean-up has to bear
    // running twice: the second time it meets empty lists and null pointers.
    clearAllRefObject();
}

void MWPhotoBrowser::setInitialPageIndex(int index)
{
    // Once the strip exists its offset decides the page, so a later write would leave the index
    // and the strip at odds.
    if (isViewLoaded())
        return;
    // With 5 pictures the indices 0 to 4 are kept; 5 and -1 both become 0. An empty list also
    // gives 0, which is why code that reads m_photos at this index checks the list first.
    m_currentPageIndex = (index < 0 || index >= countOfPhotos()) ? 0 : index;
}

// ---- life cycle

void MWPhotoBrowser::viewDidLoad()
{
    QWidget *root = view();
    fillBlack(root);
    root->setFocusPolicy(Qt::StrongFocus);
    // Brings the view's show, resize and key events to eventFilter, where focus, layout and the
    // arrow keys are handled.
    root->installEventFilter(this);
    // Holds whether the status bar was hidden, in spite of the name. It must be read before
    // viewWillAppear shows the status bar, since viewWillDisappear puts this value back.
    m_oldShowStatus = StatusBar::isHidden();
    setupPage();
    updateNavigation();
    // Lays out once more after 100 ms with the size the view has by then. clearAllRefObject
    // cancels the call if the browser is cleared sooner.
    DelayedPerform::perform(this, LayoutKey, LayoutDelayMs, [this] { performLayout(); });
}

void MWPhotoBrowser::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    setStatusBarHidden(false);
}

void MWPhotoBrowser::viewWillDisappear(bool animated)
{
    // The countdown stops first: if it ran out after the next line, it would change the status bar
    // that has just been restored.
    cancelControlHiding();
    setStatusBarHidden(m_oldShowStatus);
    StatusBar::setStyle(StatusBar::Style::Default);
    ViewController::viewWillDisappear(animated);
}

void MWPhotoBrowser::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    // On a desktop the mail program composes beside the app: nothing ever covers the browser, so
    // disappearing always means leaving it.
    clearAllRefObject();
}

void MWPhotoBrowser::setupPage()
{
    QWidget *root = view();
    m_pagingScrollView = new ScrollView(root);
    m_pagingScrollView->setPagingEnabled(true);
    m_pagingScrollView->setShowsHorizontalScrollIndicator(false);
    m_pagingScrollView->setShowsVerticalScrollIndicator(false);
    fillBlack(m_pagingScrollView);
    m_pagingScrollView->setGeometry(frameForPagingScrollView());
    m_pagingScrollView->setContentSize(contentSizeForPagingScrollView());
    m_pagingScrollView->setContentOffset(contentOffsetForPageAtIndex(m_currentPageIndex));
    // The delegate is set after the size and the offset, so placing the strip at the opening page
    // does not run scrollViewDidScroll while the bar and the caption are still to be built.
    m_pagingScrollView->setDelegate(this);
    m_pagingScrollView->installEventFilter(this);

    m_toolbar = new QWidget(root);
    m_toolbar->setObjectName(QStringLiteral("photoBrowserBar"));
    m_toolbar->setGeometry(0, StatusBar::kHeight, root->width(), BarHeight);
    fillBlack(m_toolbar, BackingAlpha);
    m_navTitle = new QLabel(m_toolbar);
    m_navTitle->setObjectName(QStringLiteral("photoBrowserCounter"));
    m_navTitle->setAlignment(Qt::AlignCenter);
    m_navTitle->setStyleSheet(QStringLiteral("color:white;background:transparent;font-size:17px;"));
    auto *back = barButton(QStringLiteral("nav_btn_back.png"), m_toolbar);
    back->setObjectName(QStringLiteral("photoBrowserBack"));
    connect(back, &QToolButton::clicked, this, [this] { this->back(); });
    auto *share = barButton(QStringLiteral("nav_btn_sent.png"), m_toolbar);
    share->setObjectName(QStringLiteral("photoBrowserShare"));
    connect(share, &QToolButton::clicked, this, [this] { sharePhoto(); });
    m_btnShare = share;

    // The flag takes effect here only, so setNeedTitle has to be called before the view loads.
    // Without a caption both pointers stay null, and their users test for that.
    if (m_needTitle) {
        m_titleView = new QWidget(root);
        fillBlack(m_titleView, BackingAlpha);
        m_titleLable = new QTextEdit(m_titleView);
        m_titleLable->setReadOnly(true);
        m_titleLable->setFrameShape(QFrame::NoFrame);
        m_titleLable->setStyleSheet(QStringLiteral("QTextEdit{color:white;background:transparent;font-size:13px;}"));
        m_titleLable->viewport()->setAutoFillBackground(false);
    }
    performLayout();
    // The first pages need this direct call, because performLayout keeps scrollViewDidScroll from
    // tiling while it works.
    tilePages();
    m_toolbar->raise();
    if (m_titleView)
        m_titleView->raise();
}

bool MWPhotoBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && watched == m_pagingScrollView) {
        // A horizontal wheel (a page that cannot scroll further passes it on) turns one page per
        // run, at the first notch's worth of turning.
        auto *wheel = static_cast<QWheelEvent *>(event);
        QPoint delta = wheel->angleDelta();
        // With Shift held an upright wheel counts as a sideways one: a turn of (0, -120) is read
        // as (-120, 0).
        if (wheel->modifiers() & Qt::ShiftModifier && delta.x() == 0)
            delta = QPoint(delta.y(), 0);
        // Turns that are mainly vertical, or exactly diagonal, are left to the strip.
        if (qAbs(delta.x()) <= qAbs(delta.y()))
            return false;
        if (!m_wheelRunTimer) {
            m_wheelRunTimer = new QTimer(this);
            m_wheelRunTimer->setSingleShot(true);
            m_wheelRunTimer->setInterval(WheelRunRestMs);
            connect(m_wheelRunTimer, &QTimer::timeout, this, [this] {
                m_wheelRun = 0;
                m_wheelTurned = false;
            });
        }
        // Each sideways event starts the rest period afresh, so a run ends 250 ms after its last
        // event, however long it lasted.
        m_wheelRunTimer->start();
        if (!m_wheelTurned) {
            // Small steps add up: three events of -40 reach -120 and open the next page, while a
            // sum of +120 opens the previous one. What follows in the same run is swallowed until
            // the timer clears both fields.
            m_wheelRun += delta.x();
            if (qAbs(m_wheelRun) >= 120) {
                m_wheelTurned = true;
                m_wheelRun < 0 ? gotoNextPage() : gotoPreviousPage();
            }
        }
        wheel->accept();
        return true;
    }
    if (isViewLoaded() && watched == view()) {
        if (event->type() == QEvent::Show) {
            // The keys are the browser's as soon as it is shown (before, it has no window to take
            // them in): the first arrow pressed while it slides in turns its page, and never
            // reaches the thread below.
            view()->setFocus(Qt::OtherFocusReason);
        } else if (event->type() == QEvent::Resize && m_pagingScrollView && !m_performingLayout) {
            // A window resize is the desktop's rotation: keep the picture, lay out again.
            m_pageIndexBeforeRotation = m_currentPageIndex;
            // Stays set beyond performLayout, which clears its own flag at the end;
            // scrollViewDidScroll ignores the strip while either flag is set.
            m_rotating = true;
            performLayout();
            hideControlsAfterDelay();
            m_rotating = false;
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Left || key == Qt::Key_Right) {
                // The key is consumed even at the first or last picture, where jumpToPageAtIndex
                // moves nothing and only restarts the countdown.
                key == Qt::Key_Left ? gotoPreviousPage() : gotoNextPage();
                return true;
            }
        }
    }
    return ViewController::eventFilter(watched, event);
}

// ---- geometry

QRect MWPhotoBrowser::frameForPagingScrollView() const
{
    const QRect bounds = const_cast<MWPhotoBrowser *>(this)->view()->rect();
    // The strip sticks out of the view by 10 pixels on each side: a view 1000 wide gets a strip
    // 1020 wide at x = -10. The overhang hides the padding of a page at rest, so a gap of 20
    // pixels shows only between pictures in motion.
    return bounds.adjusted(-PagePadding, 0, PagePadding, 0);
}

QRect MWPhotoBrowser::frameForPageAtIndex(int index) const
{
    // The strip's real size is used once it exists, so page frames, content size and offsets all
    // follow the same width. The computed frame serves only before that.
    const QRect strip = m_pagingScrollView ? QRect(QPoint(), m_pagingScrollView->size()) : frameForPagingScrollView();
    // With a strip 1020 wide, page 1 starts at 1030 and is 1000 wide. At the offset 1020 it lies
    // 10 pixels inside the strip, which is x = 0 in the view.
    return QRect(index * strip.width() + PagePadding, 0, strip.width() - 2 * PagePadding, strip.height());
}

QSize MWPhotoBrowser::contentSizeForPagingScrollView() const
{
    const QRect strip = m_pagingScrollView ? QRect(QPoint(), m_pagingScrollView->size()) : frameForPagingScrollView();
    return QSize(strip.width() * countOfPhotos(), strip.height());
}

QPoint MWPhotoBrowser::contentOffsetForPageAtIndex(int index) const
{
    const QRect strip = m_pagingScrollView ? QRect(QPoint(), m_pagingScrollView->size()) : frameForPagingScrollView();
    return QPoint(index * strip.width(), 0);
}

QRect MWPhotoBrowser::frameForToolbar() const
{
    const QRect bounds = const_cast<MWPhotoBrowser *>(this)->view()->rect();
    return QRect(0, bounds.height() - BarHeight, bounds.width(), BarHeight);
}

void MWPhotoBrowser::performLayout()
{
    if (!m_pagingScrollView)
        return;
    // Moving and resizing the strip can report scrolling at offsets that do not fit the new width.
    // The flag makes scrollViewDidScroll ignore them, and keeps a resize event from starting a
    // second layout inside this one.
    m_performingLayout = true;
    const int index = m_currentPageIndex;
    const QRect bar = frameForToolbar();
    m_toolbar->setGeometry(bar);
    m_navTitle->setGeometry(0, 0, bar.width(), BarHeight);
    m_btnShare->move(bar.width() - BarHeight, 0);
    if (m_titleView) {
        // In a view 700 high the bar takes 656 to 700 and the caption 576 to 656.
        const QRect bounds = view()->rect();
        // Above the bar, not under it: neither covers the other's text.
        m_titleView->setGeometry(0, bounds.height() - BarHeight - CaptionHeight, bounds.width(), CaptionHeight);
        m_titleLable->setGeometry(5, 0, bounds.width() - 10, CaptionHeight - 10);
    }
    m_pagingScrollView->setGeometry(frameForPagingScrollView());
    m_pagingScrollView->setContentSize(contentSizeForPagingScrollView());
    for (ZoomingScrollView *page : std::as_const(m_visiblePages)) {
        // Pages on show are moved before their zoom limits are worked out, because those depend on
        // the page's current bounds.
        m_pagingScrollView->setContentSubviewFrame(page, frameForPageAtIndex(page->index()));
        page->setMaxMinZoomScalesForCurrentBounds();
    }
    // The same page has another offset after a width change: page 2 moves from 2040 to 1640 when
    // the strip shrinks from 1020 to 820.
    m_pagingScrollView->setContentOffset(contentOffsetForPageAtIndex(index));
    m_currentPageIndex = index;
    m_performingLayout = false;
}

// ---- pages

void MWPhotoBrowser::tilePages()
{
    if (!m_pagingScrollView || m_photos.isEmpty())
        return;
    const int width = m_pagingScrollView->width();
    if (width <= 0)
        return;
    const QRect visible = m_pagingScrollView->visibleContentRect();
    const int last = countOfPhotos() - 1;
    // Padding is left out on both sides, so a page counts only when its picture reaches into the
    // view. With a strip 1020 wide, page 1 joins at offset 21 and page 0 drops out at 1000; at 510
    // both are shown. The bounds hold when the strip is pulled past either end.
    const int first = qBound(0, int(std::floor(double(visible.left() + 2 * PagePadding) / width)), last);
    const int lastShown = qBound(0, int(std::floor(double(visible.left() + visible.width() - 2 * PagePadding - 1) / width)), last);

    // The loop takes pages out of m_visiblePages, so it walks over a copy.
    const QSet<ZoomingScrollView *> shown = m_visiblePages;
    for (ZoomingScrollView *page : shown) {
        if (page->index() >= first && page->index() <= lastShown)
            continue;
        // Pages out of range are set aside before new ones are wanted, so the loop below can reuse
        // them at once. Clearing the index keeps a set-aside page from standing for its old
        // picture.
        m_recycledPages.insert(page);
        page->setIndex(ZoomingScrollView::NoPage);
        m_pagingScrollView->removeContentSubview(page);
        page->hide();
        m_visiblePages.remove(page);
    }
    for (int index = first; index <= lastShown; ++index) {
        // Pages still in range are left alone, so calling this on each scroll step costs little.
        if (isDisplayingPageForIndex(index))
            continue;
        ZoomingScrollView *page = dequeueRecycledPage();
        if (!page) {
            page = new ZoomingScrollView(m_pagingScrollView);
            page->setPhotoBrowser(this);
        }
        m_visiblePages.insert(page);
        m_pagingScrollView->addContentSubview(page, frameForPageAtIndex(index));
        configurePage(page, index);
    }
}

void MWPhotoBrowser::configurePage(ZoomingScrollView *page, int index)
{
    m_pagingScrollView->setContentSubviewFrame(page, frameForPageAtIndex(index));
    page->setIndex(index);
}

ZoomingScrollView *MWPhotoBrowser::dequeueRecycledPage()
{
    if (m_recycledPages.isEmpty())
        return nullptr;
    // Any spare page will do, since configurePage gives it a new frame and index. It leaves the
    // spare set here, so a page is never in both sets.
    ZoomingScrollView *page = *m_recycledPages.begin();
    m_recycledPages.remove(page);
    return page;
}

bool MWPhotoBrowser::isDisplayingPageForIndex(int index) const
{
    return pageDisplayedAtIndex(index) != nullptr;
}

ZoomingScrollView *MWPhotoBrowser::pageDisplayedAtIndex(int index) const
{
    for (ZoomingScrollView *page : m_visiblePages)
        if (page->index() == index)
            return page;
    return nullptr;
}

void MWPhotoBrowser::didStartViewingPageAtIndex(int index)
{
    // Only the picture and its two neighbours are held.
    for (int i = 0; i < countOfPhotos(); ++i) {
        // At index 4 the records 3, 4 and 5 are kept and the others released; 3 and 5 are then
        // asked to load. The current picture is not asked for here: imageAtIndex starts its load
        // on demand.
        if (i < index - 1 || i > index + 1)
            m_photos.at(i)->releasePhoto();
    }
    if (index - 1 >= 0)
        m_photos.at(index - 1)->obtainImageInBackgroundAndNotify(this);
    if (index + 1 < countOfPhotos())
        m_photos.at(index + 1)->obtainImageInBackgroundAndNotify(this);
}

QImage MWPhotoBrowser::imageAtIndex(int index)
{
    if (index < 0 || index >= countOfPhotos())
        return QImage();
    const std::shared_ptr<MWPhoto> &photo = m_photos.at(index);
    if (photo->isImageAvailable())
        return photo->image();
    photo->obtainImageInBackgroundAndNotify(this);
    return QImage();
}

int MWPhotoBrowser::indexOfPhoto(const MWPhoto *photo) const
{
    // Records are compared by address, so a callback from a record no longer in the list gives -1
    // and is dropped by the callers.
    for (int i = 0; i < countOfPhotos(); ++i)
        if (m_photos.at(i).get() == photo)
            return i;
    return -1;
}

void MWPhotoBrowser::photoDidFinishLoading(MWPhoto *photo)
{
    const int index = indexOfPhoto(photo);
    ZoomingScrollView *page = index < 0 ? nullptr : pageDisplayedAtIndex(index);
    // A neighbour loaded ahead usually has no page yet; there is nothing to redraw then.
    if (!page)
        return;
    page->displayImage();
    if (m_titleLable)
        m_titleLable->setPlainText(photo->title());
}

void MWPhotoBrowser::photoDidFailToLoad(MWPhoto *photo)
{
    const int index = indexOfPhoto(photo);
    ZoomingScrollView *page = index < 0 ? nullptr : pageDisplayedAtIndex(index);
    if (!page)
        return;
    if (m_titleLable) {
        m_titleLable->setPlainText(failureCaption());
        // Alignment applies to the paragraph at the cursor, so it is set after the text has been
        // replaced.
        m_titleLable->setAlignment(Qt::AlignCenter);
    }
    page->displayImageFailure();
}

void MWPhotoBrowser::scrollViewDidScroll(ScrollView *scrollView)
{
    // Offsets seen during a layout or a window resize are not the user's paging and must not
    // change the current page.
    if (scrollView != m_pagingScrollView || m_performingLayout || m_rotating)
        return;
    tilePages();
    const int width = m_pagingScrollView->width();
    if (width <= 0 || m_photos.isEmpty())
        return;
    const QRect visible = m_pagingScrollView->visibleContentRect();
    // The page under the strip's middle is the current one: at a width of 1020 the offset 509
    // still gives page 0 and 510 gives page 1. The counter does not change here but when the
    // motion ends or after a jump.
    const int index = qBound(0, int(std::floor((visible.left() + visible.width() / 2.0) / width)), countOfPhotos() - 1);
    if (index != m_currentPageIndex) {
        m_currentPageIndex = index;
        didStartViewingPageAtIndex(index);
    }
}

void MWPhotoBrowser::scrollViewWillBeginDragging(ScrollView *scrollView)
{
    if (scrollView == m_pagingScrollView)
        setControlsHidden(true);
}

void MWPhotoBrowser::scrollViewDidEndDecelerating(ScrollView *scrollView)
{
    if (scrollView == m_pagingScrollView)
        updateNavigation();
}

void MWPhotoBrowser::updateNavigation()
{
    // An empty list has no title to read, and this also covers calls after clearAllRefObject.
    if (m_photos.isEmpty())
        return;
    if (m_navTitle)
        m_navTitle->setText(QStringLiteral("%1 / %2").arg(m_currentPageIndex + 1).arg(countOfPhotos()));
    if (m_titleLable)
        m_titleLable->setPlainText(m_photos.at(m_currentPageIndex)->title());
}

void MWPhotoBrowser::jumpToPageAtIndex(int index)
{
    if (index >= 0 && index < countOfPhotos() && m_pagingScrollView) {
        // The index is not set here: scrollViewDidScroll derives it from the new offset, so the
        // strip has to move before updateNavigation reads it.
        m_pagingScrollView->setContentOffset(QPoint(frameForPageAtIndex(index).x() - PagePadding, 0));
        updateNavigation();
    }
    hideControlsAfterDelay();
}

void MWPhotoBrowser::gotoPreviousPage()
{
    jumpToPageAtIndex(m_currentPageIndex - 1);
}

void MWPhotoBrowser::gotoNextPage()
{
    jumpToPageAtIndex(m_currentPageIndex + 1);
}

// ---- chrome

void MWPhotoBrowser::setStatusBarHidden(bool hidden, bool animated)
{
    StatusBar::setHidden(hidden, animated ? StatusBar::Animation::Fade : StatusBar::Animation::None);
    // prefersStatusBarHidden answers from this field, so it is set before the update is requested.
    m_isHideStatusBar = hidden;
    setNeedsStatusBarAppearanceUpdate();
}

void MWPhotoBrowser::setControlsHidden(bool hidden)
{
    if (m_photos.isEmpty())
        return;
    // The status bar changes first because hideControlsAfterDelay reads it: after showing, a new
    // countdown starts; after hiding, the old one is only cancelled. The caption takes no part and
    // is switched by showTitle.
    setStatusBarHidden(hidden, true);
    if (m_toolbar)
        animateChrome(m_toolbar, hidden);
    hideControlsAfterDelay();
}

void MWPhotoBrowser::animateChrome(QWidget *widget, bool hidden)
{
    // The effect is made once and kept, so a later fade goes on from the opacity the widget has
    // reached.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(widget->isHidden() ? 0 : 1);
        widget->setGraphicsEffect(effect);
    }
    auto *animation = new QPropertyAnimation(effect, "opacity", widget);
    animation->setDuration(ControlsAnimationMs);
    // No start value is given, so the fade begins at the present opacity. The widget must be
    // visible before it fades in and may be hidden only when it has faded out.
    animation->setEndValue(hidden ? 0.0 : 1.0);
    if (!hidden)
        widget->show();
    connect(animation, &QPropertyAnimation::finished, widget, [widget, hidden] {
        if (hidden)
            widget->hide();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MWPhotoBrowser::cancelControlHiding()
{
    if (m_controlVisibilityTimer) {
        m_controlVisibilityTimer->stop();
        // When the countdown fires, its own timeout leads back here through hideControls, so the
        // timer must not be deleted on the spot.
        m_controlVisibilityTimer->deleteLater();
        m_controlVisibilityTimer = nullptr;
    }
}

void MWPhotoBrowser::hideControlsAfterDelay()
{
    cancelControlHiding();
    // With the controls already hidden there is nothing to count down to.
    if (StatusBar::isHidden())
        return;
    m_controlVisibilityTimer = new QTimer(this);
    m_controlVisibilityTimer->setSingleShot(true);
    m_controlVisibilityTimer->setInterval(HideControlsMs);
    connect(m_controlVisibilityTimer, &QTimer::timeout, this, [this] { hideControls(); });
    m_controlVisibilityTimer->start();
}

void MWPhotoBrowser::toggleControls()
{
    setControlsHidden(!StatusBar::isHidden());
}

void MWPhotoBrowser::showTitle()
{
    if (m_titleView)
        m_titleView->setVisible(m_titleView->isHidden());
}

// ---- actions

void MWPhotoBrowser::back()
{
    NavigationController *navigation = navigationController();
    // A browser pushed onto a stack is popped; one that is the stack's first controller, or has no
    // stack, was presented and is dismissed.
    if (navigation && navigation->viewControllers().size() > 1)
        navigation->popViewControllerAnimated(true);
    else
        dismissViewControllerAnimated(true);
}

void MWPhotoBrowser::sharePhoto()
{
    if (m_photos.isEmpty())
        return;
    // The order of the three titles must match the cases 0, 1 and 2 in
    // actionSheetClickedButtonAtIndex.
    auto *sheet = new ActionSheet(QString(""), this, QStringLiteral("取消"), QString(),
                                  {QStringLiteral("保存图片到相册"), QStringLiteral("邮件转发图片"), QStringLiteral("更多共享")}, this);
    sheet->setActionSheetStyle(ActionSheet::StyleBlackTranslucent);
    sheet->showInView(view());
}

void MWPhotoBrowser::actionSheetClickedButtonAtIndex(ActionSheet *, int buttonIndex)
{
    if (buttonIndex < 0 || buttonIndex > 2)
        return;
    // The picture is looked up when the button is pressed. If it has not loaded, this starts the
    // load and gives a null image, which the cases deal with each in their own way.
    const QImage image = imageAtIndex(m_currentPageIndex);
    switch (buttonIndex) {
    case 0:
        // The share centre tells the user when there is no picture to save yet.
        BBSShareCenter::shared()->saveImageToPhotoAlbum(image);
        break;
    case 1:
        // A mail without the picture would be no mail of it.
        if (!image.isNull())
            BBSShareCenter::shared()->sendImageFromEmail(image);
        break;
    case 2:
        shareSDKPhoto();
        break;
    }
}

void MWPhotoBrowser::shareSDKPhoto()
{
    if (m_currentPageIndex < 0 || m_currentPageIndex >= countOfPhotos())
        return;
    const std::shared_ptr<MWPhoto> &photo = m_photos.at(m_currentPageIndex);
    // Nothing is posted without a picture, since the notification carries the image itself as its
    // object.
    if (!photo->isImageAvailable())
        return;
    QVariantMap info{{QStringLiteral("rect"), QStringLiteral("{{0, 0}, {0, 0}}")}};
    if (m_btnShare)
        info.insert(QStringLiteral("sender"), QVariant::fromValue<QObject *>(m_btnShare.data()));
    NotificationCenter::defaultCenter().postNotification(QStringLiteral("vl_share_sdk_notification"),
                                                         QVariant::fromValue(photo->image()), info);
}

void MWPhotoBrowser::didReceiveMemoryWarning()
{
    for (const std::shared_ptr<MWPhoto> &photo : std::as_const(m_photos))
        photo->releasePhoto();
    // Spare pages are not on show and tilePages makes new ones when needed. The set is emptied
    // right after, or dequeueRecycledPage would hand out deleted pages.
    qDeleteAll(m_recycledPages);
    m_recycledPages.clear();
    qCDebug(lcMolan) << "didReceiveMemoryWarning";
}

void MWPhotoBrowser::clearAllRefObject()
{
    // Stops the layout queued by viewDidLoad before the widgets it places are deleted.
    DelayedPerform::cancelAll(this);
    // Loads still running report to nobody.
    for (const std::shared_ptr<MWPhoto> &photo : std::as_const(m_photos))
        if (photo->private_delegate() == this)
            photo->cancelCurrentImageLoad();
    // Goes after the loop above, which needs the records. The empty list then turns late calls
    // such as setControlsHidden and sharePhoto into no-ops.
    m_photos.clear();
    for (ZoomingScrollView *page : std::as_const(m_visiblePages))
        page->clearPhotoBrowser();
    for (ZoomingScrollView *page : std::as_const(m_recycledPages))
        page->clearPhotoBrowser();
    // The sets hold plain pointers, so they are emptied before the strip deletes the pages.
    m_visiblePages.clear();
    m_recycledPages.clear();
    delete m_titleView;
    if (m_pagingScrollView) {
        // Keeps events sent to the strip during its destruction out of eventFilter.
        m_pagingScrollView->removeEventFilter(this);
        delete m_pagingScrollView;  // with its pages
    }
    // The counter and the share button are children of the bar and go with it; their QPointers
    // turn null.
    delete m_toolbar;
    cancelControlHiding();
}
