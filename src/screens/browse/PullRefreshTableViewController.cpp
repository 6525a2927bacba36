/*
 * Runs a table with a pull-to-refresh header above its content and optional channel strips. Scroll
 * callbacks move the ring and choose the header's text during a drag; letting go past the header,
 * or F5, calls startUserReflushEvent() and then startLoading(), which opens the top inset and
 * calls refresh(). stopLoading() closes the inset and restores the idle header a little later.
 * m_isLoading separates the two phases in the callbacks. Header layout and pull threshold both
 * come from pullBackgroundViewHeight(), which depends on two panel flags, so changing a flag can
 * move the threshold as well.
 */
#include "screens/browse/PullRefreshTableViewController.h"

#include "platform/ActivityIndicatorView.h"
#include "screens/browse/ChannelScrollView.h"
#include "screens/browse/ChannelView.h"
#include "platform/DelayedPerform.h"
#include "platform/KeyCommands.h"
#include "foundation/Common/LabelTextColor.h"
#include "screens/shell/NLBaseAlert.h"
#include "screens/browse/PullRefreshRing.h"
#include "services/Settings.h"
#include "platform/TableView.h"
#include "platform/UiLoader.h"
#include "foundation/Common/WidgetBackgroundFill.h"

#include <QCalendar>
#include <QEvent>
#include <QLabel>
#include <QMutexLocker>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QTimer>

namespace {
// Each delayed step has a key of its own, so startLoading() can cancel the completion step by name
// and leave the others waiting.
const QString StopLoadingKey = QStringLiteral("PullRefresh.stopLoading");
const QString StopLoadingCompleteKey = QStringLiteral("PullRefresh.stopLoadingComplete");
const QString LoadSectionKey = QStringLiteral("PullRefresh.loadSection");
const QString SectionDisplayKey = QStringLiteral("PullRefresh.setNeedsSectionDisplay");
const QString BrightnessKey = QStringLiteral("PullRefresh.updateFromBrightness");
const QString ExtendResetKey = QStringLiteral("PullRefresh.extendReset");
constexpr int InsetAnimationMs = 300;

// The strip's titles and underline in the theme's segment colours.
void configureStripColours(ChannelScrollView *strip)
{
    if (!strip)
        return;
    const Theme theme = Settings::defaultSetting()->theme();
    ChannelView *channel = strip->channelView();
    channel->setSelectUnderLineColor(theme.segmentSelectedColor());
    channel->setTitleSelectedColor(theme.segmentSelectedColor());
    channel->setTitleNormalColor(theme.segmentTitleColor());
    channel->update();
}
} // namespace

PullRefreshTableViewController::PullRefreshTableViewController(QObject *parent) : DownloadViewController(parent)
{
    commonInit();
}

PullRefreshTableViewController::PullRefreshTableViewController(const QString &nibName, QObject *parent)
    : DownloadViewController(nibName, parent)
{
    commonInit();
}

PullRefreshTableViewController::~PullRefreshTableViewController()
{
    autoRemoveObservers();
    releaseRequest();
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    if (m_tableView) {
        // The table belongs to the view and may outlive this controller, so it must stop calling
        // back into it.
        m_tableView->setDelegate(nullptr);
        m_tableView->setDataSource(nullptr);
    }
    // topSectionScrollView() creates this strip without a parent, so it is deleted here. If a view
    // that adopted it has already deleted it, the guarded pointer is null and nothing happens.
    delete m_topSectionScrollView.data();
}

void PullRefreshTableViewController::commonInit()
{
    m_textPull = QStringLiteral("下拉刷新");
    m_textRelease = QStringLiteral("释放立即刷新");
    m_textLoading = QStringLiteral("正在刷新...");
    // The turn of the window is watched from the start (once the view is in a window).
    m_isAddDeviceOrientationObservers = true;
}

void PullRefreshTableViewController::loadView()
{
    if (!nibName().isEmpty() && !UiLoader::interfacePath(nibName()).isEmpty()) {
        DownloadViewController::loadView();
        // An interface that holds no table named tableView is not enough: control falls through
        // and the plain view below replaces it.
        if (view()->findChild<TableView *>(QStringLiteral("tableView")))
            return;
    }
    auto *root = new QWidget;
    root->resize(320, 660);
    auto *table = new TableView(root);
    // viewDidLoad() finds the table by this name, whether it came from an interface or was built
    // here.
    table->setObjectName(QStringLiteral("tableView"));
    table->setGeometry(root->rect());
    setView(root);
}

void PullRefreshTableViewController::viewDidLoad()
{
    m_tableView = view()->findChild<TableView *>(QStringLiteral("tableView"));
    if (m_tableView) {
        auto *clear = new QWidget;
        clear->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_tableView->setBackgroundView(clear);
        m_tableView->setSeparatorStyle(TableView::SeparatorStyle::None);
        m_tableView->setRowHeight(70);
        m_tableView->setDataSource(this);
        m_tableView->setDelegate(this);
    }
    DownloadViewController::viewDidLoad();
    view()->installEventFilter(this);
    // F5 is a pull let go past the header, wherever the focus is while the list is on top.
    KeyCommands::setHandler(view(), KeyCommand::Refresh, [this] {
        if (!showPullRefresh())
            return false;
        // A press during a running load still returns true, but starts nothing.
        if (!m_isLoading) {
            startUserReflushEvent();
            startLoading();
        }
        return true;
    });
    if (showPullRefresh())
        addPullToRefreshHeader();
    // Scheduled rather than called, so that an overriding viewDidLoad() can finish its own setup
    // before getSectionArray() is asked for titles.
    DelayedPerform::perform(this, LoadSectionKey, 0, [this] { loadSection(); });
    // Comes after the header is built, because updateHeaderView() colours the header's labels and
    // spinner.
    updateBackground();
    watchWindow();
}

void PullRefreshTableViewController::viewWillAppear(bool animated)
{
    DownloadViewController::viewWillAppear(animated);
    watchWindow();
}

void PullRefreshTableViewController::watchWindow()
{
    if (!m_isAddDeviceOrientationObservers || !isViewLoaded())
        return;
    QWidget *window = view()->window();
    // A view without a parent is its own window, so there is nothing to watch until it has been
    // placed in one. That is why viewWillAppear() and the view's ParentChange and Show events try
    // again.
    if (window == view() || window == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = window;
    window->installEventFilter(this);
    // 1 stands for wider than tall, 0 for the rest, a square included. Recording the present state
    // keeps the first resize from being taken for a turn: going from 800 by 600 to 900 by 600
    // stays at 1.
    m_lastOrientation = window->width() > window->height() ? 1 : 0;
}

bool PullRefreshTableViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (isViewLoaded() && watched == view()) {
        if (event->type() == QEvent::Resize) {
            if (m_tableView) {
                const QRect table = m_tableView->geometry();
                // The table keeps its corner and takes the height left below it: in a view 660
                // high, a table at y 40 becomes 620 high.
                setTableFrame(QRect(table.x(), table.y(), view()->width(), qMax(0, view()->height() - table.y())));
            }
            if (m_sectionScrollView && m_sectionShow)
                m_sectionScrollView->setGeometry(sectionXOffset(), sectionYOffset(), view()->width() - 2 * sectionXOffset(),
                                                 sectionHeight());
            // The header is as wide as the table, so a resize has to lay it out again.
            if (showPullRefresh())
                addPullToRefreshHeader();
        } else if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
            watchWindow();
        }
    } else if (watched == m_watchedWindow && event->type() == QEvent::Resize) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        const int orientation = resize->size().width() > resize->size().height() ? 1 : 0;
        // A window resize counts as a turn only when it changes which side is longer; dragging a
        // window edge otherwise ends here.
        if (orientation != m_lastOrientation) {
            m_lastOrientation = orientation;
            orientationChanged(orientation == 1);
        }
    }
    return DownloadViewController::eventFilter(watched, event);
}

void PullRefreshTableViewController::orientationChanged(bool landscape)
{
    viewControllerTransformMakeRotation(landscape ? 90 : 0);
    // The strip and the table take the view's width as it is 350 ms later, not as it is in the
    // middle of the window's resize event.
    DelayedPerform::perform(this, SectionDisplayKey, 350, [this] { setNeedsSectionDisplay(); });
}

void PullRefreshTableViewController::setNeedsSectionDisplay()
{
    if (!m_sectionScrollView || !isViewLoaded())
        return;
    // The strip is the animation's parent as well as its target, so if loadSection() deletes the
    // strip, a running move goes with it.
    auto *move = new QPropertyAnimation(m_sectionScrollView, "geometry", m_sectionScrollView);
    move->setDuration(300);
    move->setEndValue(QRect(5, 0, view()->width() - 10, 40));
    move->start(QAbstractAnimation::DeleteWhenStopped);
    m_sectionScrollView->setContentSize(QSize(qCeil(m_sectionScrollView->channelView()->totalWidth()), 40));
    if (m_tableView)
        setTableFrame(QRect(0, 40, view()->width(), m_tableView->height()));
    m_sectionScrollView->update();
}

void PullRefreshTableViewController::setTableFrame(const QRect &frame)
{
    if (m_tableView)
        m_tableView->setGeometry(frame);
}

// ---- the pull header

bool PullRefreshTableViewController::showPullBottomView() const
{
    QMutexLocker locker(&m_flagLock);
    return m_showPullBottomView;
}

void PullRefreshTableViewController::setShowPullBottomView(bool show)
{
    QMutexLocker locker(&m_flagLock);
    m_showPullBottomView = show;
}

bool PullRefreshTableViewController::pullBottomViewVisable() const
{
    QMutexLocker locker(&m_flagLock);
    return m_pullBottomViewVisable;
}

void PullRefreshTableViewController::setPullBottomViewVisable(bool visible)
{
    bool changed = false;
    {
        QMutexLocker locker(&m_flagLock);
        changed = m_pullBottomViewVisable != visible;
        m_pullBottomViewVisable = visible;
    }
    // The lock is released before this call, because laying out the header reads both flags
    // through getters that take the same lock. With a plain QMutex still held, that would
    // deadlock.
    if (changed && havePullBottomView() && m_refreshHeaderView)
        addPullToRefreshHeader();
}

int PullRefreshTableViewController::pullBottomViewHeight() const
{
    return m_pullBottomView ? m_pullBottomView->height() : 0;
}

bool PullRefreshTableViewController::private_showPullBottomView()
{
    // More than a query: for a controller without a panel it also clears both flags, so a value
    // left by the scroll callback cannot add to the header's height.
    if (!havePullBottomView()) {
        QMutexLocker locker(&m_flagLock);
        m_showPullBottomView = false;
        m_pullBottomViewVisable = false;
        return false;
    }
    // Either flag is enough for the panel to take up room in the header. Holding it open after a
    // release is a stricter case and needs both.
    return m_pullBottomView && (showPullBottomView() || pullBottomViewVisable());
}

int PullRefreshTableViewController::pullBackgroundViewHeight()
{
    // This height is also how far the list must be pulled to refresh. With a top part of 60 and a
    // panel of 44 it is 104 while the panel counts and 60 otherwise.
    return pullTopViewHeight() + (private_showPullBottomView() ? pullBottomViewHeight() : 0);
}

void PullRefreshTableViewController::setPullBottomView(QWidget *view)
{
    if (view == m_pullBottomView)
        return;
    // A first panel goes directly below the header's top part; a later one takes over the place of
    // the panel it replaces.
    QPoint origin(0, pullTopViewHeight());
    if (m_pullBottomView) {
        origin = m_pullBottomView->pos();
        // Deletion waits for the event loop, so a panel can be replaced from within one of its own
        // event handlers.
        m_pullBottomView->deleteLater();
    }
    m_pullBottomView = view;
    if (view) {
        // Without a header the panel gets no parent yet; addPullToRefreshHeader() gives it one
        // later.
        if (m_refreshHeaderView)
            view->setParent(m_refreshHeaderView);
        view->move(origin);
    }
}

// Serves as the relayout too: the header's widgets are created on the first call, and later calls
// place them again after a resize, a flag change or the end of a drag.
void PullRefreshTableViewController::addPullToRefreshHeader()
{
    if (!m_tableView)
        return;
    // Loaded before the heights are read, since the panel's own height is part of B.
    if (havePullBottomView() && !m_pullBottomView)
        m_pullBottomView = loadPullBottomView();
    const int W = m_tableView->width();
    const int T = pullTopViewHeight();
    const int B = pullBackgroundViewHeight();
    if (!m_refreshHeaderView) {
        m_refreshHeaderView = new QWidget;
        m_refreshHeaderView->setObjectName(QStringLiteral("refreshHeaderView"));
        m_refreshLabel = new QLabel(m_refreshHeaderView);
        m_refreshLabel->setObjectName(QStringLiteral("refreshLabel"));
        QFont bold;
        bold.setPointSizeF(13);
        bold.setBold(true);
        m_refreshLabel->setFont(bold);
        m_refreshLabel->setAlignment(Qt::AlignCenter);
        m_refreshDateLable = new QLabel(m_refreshHeaderView);
        m_refreshDateLable->setObjectName(QStringLiteral("refreshDateLable"));
        QFont plain;
        plain.setPointSizeF(13);
        m_refreshDateLable->setFont(plain);
        m_refreshDateLable->setAlignment(Qt::AlignCenter);
        m_refreshSpinner = new ActivityIndicatorView(
            static_cast<ActivityIndicatorView::Style>(Settings::defaultSetting()->activityIndicatorViewStyle()),
            m_refreshHeaderView);
        m_refreshSpinner->setHidesWhenStopped(true);
        m_refreshSpinner->hide();
        m_shapeLayer = new PullRefreshRing(m_refreshHeaderView);
        m_refreshLabel->setText(m_textPull);
        updateRefreshText();
    }
    // The negative y puts the header above the first row. With W 320 and B 60 it covers (0, -60,
    // 320, 60), which comes into view only through a pull or a top inset.
    m_tableView->addContentSubview(m_refreshHeaderView, QRect(0, -B, W, B));
    m_refreshHeaderView->raise();
    m_refreshLabel->setGeometry(0, 8, W, T / 2);
    m_refreshDateLable->setGeometry(0, T / 2, W, T / 2);
    m_refreshSpinner->setGeometry(60, (T - 20) / 2, 20, 20);
    // The ring and the spinner share the centre (70, 30).
    m_shapeLayer->setGeometry(70 - 15, 30 - 15, 30, 30);
    if (m_pullBottomView) {
        if (private_showPullBottomView()) {
            m_pullBottomView->setParent(m_refreshHeaderView);
            m_pullBottomView->setGeometry(m_pullBottomView->x(), T, m_pullBottomView->width(),
                                          qMax(m_pullBottomView->height(), loadPullButtomViewMinHeight()));
            m_pullBottomView->show();
        } else {
            m_pullBottomView->hide();
        }
    }
    // Runs after the placing above, so this layout does not undo what the hook changes.
    customRefreshHeader();
}

void PullRefreshTableViewController::updateRefreshText()
{
    if (m_refreshDateLable)
        m_refreshDateLable->setText(lastRefreshText(m_lastRefresh, QDateTime::currentDateTime()));
}

QString PullRefreshTableViewController::lastRefreshText(const QDateTime &last, const QDateTime &now)
{
    const QString none = QStringLiteral("上次刷新时间:刚刚");
    // A list that has not been refreshed yet, and a clock that was set back, both get the text for
    // "just now", as does a gap of less than a minute further down.
    if (!last.isValid() || now <= last)
        return none;
    // The calendar difference in whole months, then days, hours and minutes.
    int months = 0;
    // Months are counted from the original date at each try, not added one by one, so a short
    // month does not shift the day: from 31 January, two months lead to 31 March and not to 28
    // March.
    while (last.addMonths(months + 1) <= now)
        ++months;
    QDateTime cursor = last.addMonths(months);
    int days = 0;
    while (cursor.addDays(days + 1) <= now)
        ++days;
    cursor = cursor.addDays(days);
    const qint64 seconds = cursor.secsTo(now);
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds % 3600) / 60;
    // Only the largest unit that is not zero is named. From 1 March 10:00 to 3 March 12:30 there
    // are 0 months, 2 days, 2 hours and 30 minutes, and the text says 2 days.
    if (months > 0)
        return QStringLiteral("上次刷新时间: %1个月前").arg(months);
    if (days > 0)
        return QStringLiteral("上次刷新时间: %1天前").arg(days);
    if (hours > 0)
        return QStringLiteral("上次刷新时间: %1小时前").arg(hours);
    if (minutes > 0)
        return QStringLiteral("上次刷新时间: %1分钟前").arg(minutes);
    return none;
}

void PullRefreshTableViewController::scrollViewDidScroll(ScrollView *scrollView)
{
    if (scrollView != m_tableView || !showPullRefresh())
        return;
    const int y = m_tableView->contentOffset().y();
    const int B = pullBackgroundViewHeight();
    // While loading, the inset follows the list so that the header scrolls away with the rows.
    // With B at 60, an offset of -25 leaves an inset of 25, and a positive offset leaves none.
    // Beyond -B the inset stays as it is.
    if (m_isLoading) {
        if (y > 0)
            m_tableView->setContentInset(QMargins());
        else if (y >= -B)
            m_tableView->setContentInset(QMargins(0, -y, 0, 0));
        return;
    }
    // Movement without a finger on the list, such as an animated inset closing, must not change
    // the ring, the text or the flags.
    if (!m_isDragging)
        return;
    // The offset is negative during a pull, so -30 gives 0.5. An offset below the top gives a
    // negative value, which the ring ignores.
    if (m_shapeLayer)
        m_shapeLayer->setDragProgress(y / -60.0);
    if (y >= 2) {
        // Both flags are written directly under one lock, so the header is not laid out again as
        // it would be through setPullBottomViewVisable().
        QMutexLocker locker(&m_flagLock);
        m_showPullBottomView = false;
        m_pullBottomViewVisable = false;
        return;
    }
    if (y < -B) {
        if (m_refreshLabel)
            m_refreshLabel->setText(m_textRelease);
        setShowPullBottomView(true);
        setPullBottomViewVisable(true);
    } else if (havePullBottomView() && m_pullBottomView && y <= -(pullBottomViewHeight() + 2)) {
        // Within the panel's band: it is held open on release.
        if (m_refreshLabel)
            m_refreshLabel->setText(m_textPull);
        // With a panel of 44 in a header of 104, this branch covers offsets from -46 to -104.
        setShowPullBottomView(true);
        setPullBottomViewVisable(true);
    } else {
        if (m_refreshLabel)
            m_refreshLabel->setText(m_textPull);
        // The panel takes up room in the header while it is being pulled into view, but with the
        // other flag off a release here closes it again.
        setPullBottomViewVisable(true);
        setShowPullBottomView(false);
    }
    updateRefreshText();
}

void PullRefreshTableViewController::scrollViewWillBeginDragging(ScrollView *scrollView)
{
    if (scrollView == m_tableView && !m_isLoading)
        m_isDragging = true;
}

void PullRefreshTableViewController::scrollViewDidEndDraggingWillDecelerate(ScrollView *scrollView, bool)
{
    if (scrollView != m_tableView || !showPullRefresh() || m_isLoading)
        return;
    m_isDragging = false;
    // The drag may have changed the panel flags, so the header is laid out again before its height
    // decides what the release means.
    addPullToRefreshHeader();
    const int y = m_tableView->contentOffset().y();
    const int B = pullBackgroundViewHeight();
    if (y <= -B) {
        startUserReflushEvent();
        startLoading();
    } else if (havePullBottomView() && m_pullBottomView && showPullBottomView() && pullBottomViewVisable()) {
        // The pull fell short of a refresh but opened the panel, so the inset keeps just the
        // panel's height in view.
        m_tableView->setContentInset(QMargins(0, pullBottomViewHeight(), 0, 0), true);
    } else if (!m_tableView->contentInset().isNull()) {
        m_tableView->setContentInset(QMargins(), true);
    }
}

void PullRefreshTableViewController::startLoading()
{
    if (m_isLoading)
        return;
    // Set before the inset changes, so that scroll callbacks caused by the change take the loading
    // branch.
    m_isLoading = true;
    // The last load may have ended less than 300 ms ago with its completion step still waiting;
    // that step would put the idle header back.
    DelayedPerform::cancel(this, StopLoadingCompleteKey);
    if (m_refreshLabel)
        m_refreshLabel->setText(m_textLoading);
    if (m_shapeLayer)
        m_shapeLayer->hide();
    if (m_refreshSpinner)
        m_refreshSpinner->startAnimating();
    if (m_tableView && showPullRefresh()) {
        const int B = pullBackgroundViewHeight();
        m_tableView->setContentInset(QMargins(0, B, 0, 0), true);
        // A load started without a pull (first load, a tab) shows the header too, when the list is
        // at its top.
        const QPoint offset = m_tableView->contentOffset();
        // With B at 60, an offset of 0 or -20 is moved to -60, while a reader at 200 keeps their
        // place.
        if (!m_tableView->isDragging() && offset.y() > -B && offset.y() <= 0)
            m_tableView->setContentOffset(QPoint(offset.x(), -B), true);
    }
    refresh();
}

void PullRefreshTableViewController::refresh()
{
    // Loads nothing and merely ends the load after two seconds. An implementation that replaces
    // this has to see to it that stopLoading() is called, on failure too; until then m_isLoading
    // stays set and startLoading() returns at once.
    DelayedPerform::perform(this, StopLoadingKey, 2000, [this] { stopLoading(); });
}

void PullRefreshTableViewController::stopLoading()
{
    // Cleared before the inset closes, so that scroll callbacks during the slide no longer set the
    // inset themselves.
    m_isLoading = false;
    endUserReflushEvent();
    if (m_tableView) {
        // A panel that was held open stays open after the load; only the header's top part slides
        // away.
        const bool panel = havePullBottomView() && m_pullBottomView && showPullBottomView() && pullBottomViewVisable();
        const int top = panel ? pullBottomViewHeight() : 0;
        m_tableView->setContentInset(QMargins(0, top, 0, 0), true);
        // A load that ends while the header is still sliding into view must not leave it open.
        const QPoint offset = m_tableView->contentOffset();
        // The offset is limited to the inset that remains. With no panel, -35 goes to 0; with a
        // panel of 44, -60 goes to -44 and -20 stays. A list scrolled further down is not moved.
        if (!m_tableView->isDragging() && offset.y() <= 0)
            m_tableView->setContentOffset(QPoint(offset.x(), qMax(offset.y(), -top)), true);
    }
    // The idle text and ring come back only after the slide, so that they do not replace the
    // loading state while the header is still in view.
    DelayedPerform::perform(this, StopLoadingCompleteKey, InsetAnimationMs, [this] {
        if (m_isLoading)
            return;
        if (m_refreshLabel)
            m_refreshLabel->setText(m_textPull);
        if (m_shapeLayer) {
            // Emptied while still hidden, so the ring does not reappear with the stroke of the
            // last pull.
            m_shapeLayer->resetStrokeEnd(0);
            m_shapeLayer->show();
        }
        if (m_refreshSpinner)
            m_refreshSpinner->stopAnimating();
    });
}

void PullRefreshTableViewController::updateLastRefresh()
{
    // stopLoading() does not do this, so a load that failed can end without counting as a refresh.
    m_lastRefresh = QDateTime::currentDateTime();
    updateRefreshText();
}

void PullRefreshTableViewController::loadErrorPage()
{
    NLBaseAlert::ShowTipMessage(QStringLiteral("刷新失败，请检查网络或下拉再次刷新。"));
}

void PullRefreshTableViewController::reloadData()
{
    if (m_tableView)
        m_tableView->reloadData();
}

void PullRefreshTableViewController::headerUpex()
{
    if (!m_refreshHeaderView || !m_tableView)
        return;
    const int B = pullBackgroundViewHeight();
    // Only makes the header taller, for a panel that began to count after the last layout: a
    // header of 60 becomes 104 with a panel of 44. One that is tall enough is left alone.
    if (B > m_refreshHeaderView->height()) {
        m_tableView->setContentSubviewFrame(m_refreshHeaderView, QRect(0, -B, m_tableView->width(), B));
        if (m_pullBottomView) {
            m_pullBottomView->setParent(m_refreshHeaderView);
            m_pullBottomView->move(m_pullBottomView->x(), pullTopViewHeight());
            m_pullBottomView->show();
            m_pullBottomView->raise();
        }
    }
}

void PullRefreshTableViewController::headerViewExtendHeight(int height, bool didEnd)
{
    if (!m_tableView)
        return;
    // The height is a change to the inset and not a new value: at an inset of 44, 30 gives 74 and
    // -60 stops at 0. A height of 0 resets the header if the gesture has ended and otherwise does
    // nothing.
    if (height != 0) {
        headerUpex();
        const QMargins inset = m_tableView->contentInset();
        m_tableView->setContentInset(QMargins(0, qMax(0, inset.top() + height), 0, 0), true);
    } else if (didEnd) {
        headerViewExtendReset();
    }
}

void PullRefreshTableViewController::headerViewExtendReset()
{
    if (!m_pullBottomView || !m_refreshHeaderView || !m_tableView)
        return;
    const int B = pullBackgroundViewHeight();
    m_pullBottomView->setWindowOpacity(0);
    // Puts the header and panel back in their places but leaves the table's inset as it is.
    m_tableView->setContentSubviewFrame(m_refreshHeaderView, QRect(0, -B, m_tableView->width(), B));
    m_pullBottomView->move(m_pullBottomView->x(), pullTopViewHeight());
    m_pullBottomView->show();
}

// ---- strips

void PullRefreshTableViewController::loadSection()
{
    if (!isViewLoaded())
        return;
    const QStringList titles = getSectionArray();
    const int viewWidth = view()->width();
    if (m_sectionScrollView) {
        m_sectionScrollView->channelView()->setItems(titles);
        if (!titles.isEmpty()) {
            m_sectionScrollView->setContentSize(QSize(qCeil(m_sectionScrollView->channelView()->totalWidth()), 40));
            m_sectionScrollView->update();
        } else {
            // The guarded pointer becomes null, so the block at the end, which shows the strip, is
            // skipped. The table gets back the 40 points that the strip took.
            delete m_sectionScrollView.data();
            m_sectionShow = false;
            if (m_tableView)
                setTableFrame(QRect(0, 0, viewWidth, m_tableView->height() + 40));
        }
    } else {
        m_sectionShow = false;
        // A strip is built only when there is a choice to make, so a single title gets none. An
        // existing strip stays, even with one title left.
        if (titles.size() > 1) {
            auto *strip = new ChannelScrollView(
                QRect(sectionXOffset(), sectionYOffset(), viewWidth - 2 * sectionXOffset(), sectionHeight()), view());
            strip->setObjectName(QStringLiteral("sectionScrollView"));
            strip->channelView()->setDelegate(this);
            strip->setShowIndicator(false);
            strip->setShowBottomLine(true);
            strip->setBottomSingleLine(true);
            strip->setBackgroundColor(Settings::defaultSetting()->backgroundColor2());
            configureStripColours(strip);
            strip->channelView()->setSelectedItem(defaultSelectedIndex());
            strip->channelView()->setItems(titles);
            strip->setContentSize(QSize(qCeil(strip->channelView()->totalWidth()), 40));
            m_sectionScrollView = strip;
            if (m_tableView)
                setTableFrame(QRect(0, sectionHeight() + sectionYOffset(), viewWidth, m_tableView->height() - 40));
        }
    }
    if (m_sectionScrollView) {
        m_sectionScrollView->setParent(view());
        // Qt hides a widget when it gets a new parent, so show() has to come after this.
        m_sectionScrollView->show();
        m_sectionScrollView->raise();
        m_sectionShow = true;
    }
}

void PullRefreshTableViewController::placeSectionStrip()
{
    // Uses the strip without a check, so a caller must make sure that it exists, as
    // showSectionNoAnimation() does.
    m_sectionScrollView->setGeometry(sectionXOffset(), sectionYOffset(), view()->width() - 2 * sectionXOffset(),
                                     sectionHeight());
}

void PullRefreshTableViewController::showSectionNoAnimation(int index)
{
    // The table's height is changed by a difference, so the flag has to stop a repeated call: 660
    // would become 620 and then 580. hidSectionNoAnimation() relies on it in the same way.
    if (!m_sectionScrollView || m_sectionShow)
        return;
    m_sectionScrollView->channelView()->setSelectedItem(index);
    placeSectionStrip();
    if (m_tableView)
        setTableFrame(QRect(0, 40, view()->width(), m_tableView->height() - 40));
    m_sectionScrollView->update();
    m_sectionShow = true;
}

void PullRefreshTableViewController::showSection(int index)
{
    // Desktop containers move at once; the animated form lands where the plain one does.
    showSectionNoAnimation(index);
}

void PullRefreshTableViewController::hidSectionNoAnimation()
{
    if (!m_sectionScrollView || !m_sectionShow)
        return;
    // The strip is moved out above the view rather than deleted, so its titles and selection are
    // kept for revertSection().
    m_sectionScrollView->move(m_sectionScrollView->x(), -40);
    if (m_tableView)
        setTableFrame(QRect(0, 0, view()->width(), m_tableView->height() + 40));
    m_sectionShow = false;
}

void PullRefreshTableViewController::hidSection()
{
    hidSectionNoAnimation();
}

void PullRefreshTableViewController::revertSection(int index)
{
    // The strip comes back with the channel it had selected, whatever index is passed.
    Q_UNUSED(index);
    if (!m_sectionScrollView)
        return;
    if (m_sectionShow)
        hidSection();
    else
        showSection(m_sectionScrollView->channelView()->selectedItem());
}

void PullRefreshTableViewController::resetSectionArray(const QStringList &titles)
{
    if (!m_sectionScrollView)
        return;
    // Changes the titles only. Creating or removing the strip and making room for it is up to
    // loadSection(), so an empty list here leaves an empty strip.
    m_sectionScrollView->channelView()->setItems(titles);
    m_sectionScrollView->setContentSize(QSize(qCeil(m_sectionScrollView->channelView()->totalWidth()), 40));
    m_sectionScrollView->update();
}

int PullRefreshTableViewController::currentSectionIndex() const
{
    return m_sectionScrollView ? m_sectionScrollView->channelView()->selectedItem() : 0;
}

ChannelScrollView *PullRefreshTableViewController::topSectionScrollView()
{
    // More than a getter: each call with a strip in place loads the items again and puts the
    // selection back to the default, so a caller who wants to keep the selection should hold on to
    // the pointer.
    const QVariantList items = topSectionScrollViewItems();
    if (!m_topSectionScrollView) {
        // Null is returned only while there is neither a strip nor an item. A strip that exists is
        // returned even when its items have run out.
        if (items.isEmpty())
            return nullptr;
        auto *strip = new ChannelScrollView(QRect(0, 0, 280, 40), nullptr);
        strip->setObjectName(QStringLiteral("topSectionScrollView"));
        strip->setShowIndicator(false);
        strip->setShowBottomLine(false);
        strip->setBackgroundColor(Settings::defaultSetting()->backgroundColor());
        configureStripColours(strip);
        strip->channelView()->setSelectedItem(defaultTopSectionSelectedIndex());
        strip->channelView()->setItems(items);
        strip->channelView()->setDelegate(this);
        m_topSectionScrollView = strip;
    } else {
        m_topSectionScrollView->channelView()->setSelectedItem(items.isEmpty() ? 0 : defaultTopSectionSelectedIndex());
        m_topSectionScrollView->channelView()->setItems(items);
    }
    m_topSectionScrollView->update();
    return m_topSectionScrollView;
}

// Both strips have this controller as their delegate, so an override that uses both must tell them
// apart by the ChannelView it receives.
void PullRefreshTableViewController::didSelecteChannel(ChannelView *, int)
{
}

// ---- theme

void PullRefreshTableViewController::updateBackground()
{
    if (!isViewLoaded())
        return;
    const Settings *settings = Settings::defaultSetting();
    setFilledBackground(view(), settings->backgroundColor2());
    if (m_tableView)
        m_tableView->setBackgroundColor(settings->backgroundColor2());
    setFilledBackground(statusBarBackgroundView(), settings->backgroundColor());
    updateHeaderView();
    if (m_sectionScrollView) {
        m_sectionScrollView->setBackgroundColor(settings->backgroundColor2());
        configureStripColours(m_sectionScrollView);
        m_sectionScrollView->update();
    }
    if (m_topSectionScrollView) {
        m_topSectionScrollView->setBackgroundColor(settings->backgroundColor());
        configureStripColours(m_topSectionScrollView);
        m_topSectionScrollView->update();
    }
    updateStatuesBar(true);
    // The rows are asked for again so that their cells can take on the new theme.
    reloadData();
}

void PullRefreshTableViewController::updateHeaderView()
{
    if (!showPullRefresh())
        return;
    const Settings *settings = Settings::defaultSetting();
    setLabelTextColor(m_refreshLabel, settings->frontColor());
    setLabelTextColor(m_refreshDateLable, settings->frontColor());
    if (m_refreshSpinner)
        m_refreshSpinner->setStyle(static_cast<ActivityIndicatorView::Style>(settings->activityIndicatorViewStyle()));
}

void PullRefreshTableViewController::updateFromBrightness()
{
    // A lighter pass than updateBackground(): the view, the strips and the status bar keep their
    // colours.
    updateHeaderView();
    reloadData();
}

void PullRefreshTableViewController::addObservers()
{
    DownloadViewController::addObservers();
    // The connection is kept so that removeObservers() can cut this one alone.
    m_settingsConnection = connect(Settings::defaultSetting(), &Settings::keyChanged, this,
                                   [this](const QString &key) { settingChanged(key); });
}

void PullRefreshTableViewController::removeObservers()
{
    DownloadViewController::removeObservers();
    disconnect(m_settingsConnection);
}

void PullRefreshTableViewController::settingChanged(const QString &key)
{
    if (key == QLatin1String("night") || key == QLatin1String("threadBKOption")) {
        updateBackground();
        reloadData();
    } else if (key == QLatin1String("brightness")) {
        DelayedPerform::perform(this, BrightnessKey, 100, [this] { updateFromBrightness(); });
    }
}

bool PullRefreshTableViewController::lightStatusBar() const
{
    return Settings::defaultSetting()->night();
}

QColor PullRefreshTableViewController::statusBarBackgroundColor() const
{
    return Settings::defaultSetting()->backgroundColor();
}

void PullRefreshTableViewController::autoFullLayoutTableView(bool down)
{
    if (!m_tableView)
        return;
    const QRect frame = m_tableView->geometry();
    // The table is shifted by 20 points and keeps its size. As the shift is relative, calls must
    // alternate: two calls with down set move a table from 0 to 40.
    setTableFrame(frame.translated(0, down ? 20 : -20));
    if (down)
        showStatusBarBackgroundView();
    else
        hideStatusBarBackgroundView();
}

int PullRefreshTableViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    // With no rows the table has no cell to ask for, so the null below does no harm. An override
    // that returns rows must supply the cells as well.
    return 0;
}

TableViewCell *PullRefreshTableViewController::tableViewCellForRowAtIndexPath(TableView *, const IndexPath &)
{
    return nullptr;
}
