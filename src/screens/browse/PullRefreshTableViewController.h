#pragma once

#include "screens/browse/ChannelDelegate.h"
#include "screens/shell/DownloadViewController.h"
#include "platform/TableViewDataSource.h"
#include "platform/TableViewDelegate.h"

#include <QDateTime>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include "platform/ActivityIndicatorView.h"
#include "screens/browse/ChannelScrollView.h"
#include "screens/browse/PullRefreshRing.h"
#include <QLabel>
#include "platform/TableView.h"

// The base of the master pane's list screens: a page-fetching screen with one table, a
// pull-to-refresh header above the first row (a ring that fills as the list is pulled, a spinner,
// the state text and when the list was last refreshed), an optional strip of sub-board tabs over
// the top 40 points, an optional tab strip for the navigation bar's title, and the theme.
//
// A pull is a mouse drag or a run of wheel steps past the top; letting go at least
// pullTopViewHeight() above the top refreshes, as does F5. Subclasses answer the hooks and replace
// refresh() with their request, calling stopLoading() and updateLastRefresh() when it ends.
class PullRefreshTableViewController : public DownloadViewController,
                                       public TableViewDataSource,
                                       public TableViewDelegate,
                                       public ChannelDelegate {
    Q_OBJECT
public:
    explicit PullRefreshTableViewController(QObject *parent = nullptr);
    explicit PullRefreshTableViewController(const QString &nibName, QObject *parent = nullptr);
    ~PullRefreshTableViewController() override;

    TableView *tableView() const { return m_tableView; }
    QWidget *refreshHeaderView() const { return m_refreshHeaderView; }
    QLabel *refreshLabel() const { return m_refreshLabel; }
    QLabel *refreshDateLable() const { return m_refreshDateLable; }
    ActivityIndicatorView *refreshSpinner() const { return m_refreshSpinner; }
    PullRefreshRing *shapeLayer() const { return m_shapeLayer; }
    QString textPull() const { return m_textPull; }
    QString textRelease() const { return m_textRelease; }
    QString textLoading() const { return m_textLoading; }
    bool isDragging() const { return m_isDragging; }
    bool isLoading() const { return m_isLoading; }
    QDateTime lastRefresh() const { return m_lastRefresh; }
    void setLastRefresh(const QDateTime &date) { m_lastRefresh = date; }
    ChannelScrollView *sectionScrollView() const { return m_sectionScrollView; }
    bool sectionShow() const { return m_sectionShow; }
    bool isAddDeviceOrientationObservers() const { return m_isAddDeviceOrientationObservers; }
    QWidget *pullBottomView() const { return m_pullBottomView; }
    // Puts a new panel in the old one's place (same origin, its own size).
    void setPullBottomView(QWidget *view);
    bool showPullBottomView() const;
    void setShowPullBottomView(bool show);
    bool pullBottomViewVisable() const;
    void setPullBottomViewVisable(bool visible);

    // ---- hooks
    virtual bool showPullRefresh() { return true; }
    // The reload; the base shows the loading header for 2 s.
    virtual void refresh();
    virtual QStringList getSectionArray() { return QStringList(); }
    virtual int defaultSelectedIndex() { return 0; }
    virtual QVariantList topSectionScrollViewItems() { return QVariantList(); }
    virtual int defaultTopSectionSelectedIndex() { return 0; }
    virtual int sectionXOffset() { return 5; }
    virtual int sectionYOffset() { return 0; }
    virtual int sectionHeight() { return 40; }
    virtual int pullTopViewHeight() { return 60; }
    virtual bool havePullBottomView() { return false; }
    virtual QWidget *loadPullBottomView() { return nullptr; }
    virtual int loadPullButtomViewMinHeight() { return 0; }
    virtual void customRefreshHeader() {}
    virtual void removeErrorPage() {}
    // Told of each turn of the window between wide and tall: 90 wide, 0 tall.
    virtual void viewControllerTransformMakeRotation(int degrees) { Q_UNUSED(degrees); }

    // ---- operations
    void startLoading();
    void stopLoading();
    void updateLastRefresh();
    void loadErrorPage();
    virtual void reloadData();
    void loadSection();
    void showSection(int index);
    void showSectionNoAnimation(int index);
    void hidSection();
    void hidSectionNoAnimation();
    void revertSection(int index);
    void resetSectionArray(const QStringList &titles);
    int currentSectionIndex() const;
    // The title-bar strip: made on the first call with items; nullptr without.
    ChannelScrollView *topSectionScrollView();
    virtual void updateBackground();
    void updateHeaderView();
    void updateFromBrightness();
    // Moves the table 20 down (YES) or up, then shows or hides the status strip.
    void autoFullLayoutTableView(bool down);
    void addPullToRefreshHeader();
    void updateRefreshText();
    void setNeedsSectionDisplay();
    // The panel below the header, pulled with it or held open; see havePullBottomView.
    int pullBottomViewHeight() const;
    int pullBackgroundViewHeight();
    bool private_showPullBottomView();
    void headerViewExtendHeight(int height, bool didEnd);
    void headerViewExtendReset();

    bool lightStatusBar() const override;
    QColor statusBarBackgroundColor() const override;

    // "上次刷新时间:…" for a refresh at `last`, seen at `now`; an invalid `last` is "刚刚".
    static QString lastRefreshText(const QDateTime &last, const QDateTime &now);

    // ---- table (no rows in the base)
    int tableViewNumberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    // ---- scrolling
    void scrollViewDidScroll(ScrollView *scrollView) override;
    void scrollViewWillBeginDragging(ScrollView *scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(ScrollView *scrollView, bool decelerate) override;
    // ---- strips
    void didSelecteChannel(ChannelView *channelView, int index) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void addObservers() override;
    void removeObservers() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A theme key changed.
    virtual void settingChanged(const QString &key);

private:
    void commonInit();
    void orientationChanged(bool landscape);
    void placeSectionStrip();
    void setTableFrame(const QRect &frame);
    void watchWindow();
    void headerUpex();

    QPointer<TableView> m_tableView;
    QPointer<QWidget> m_refreshHeaderView;
    QPointer<QLabel> m_refreshLabel;
    QPointer<QLabel> m_refreshDateLable;
    QPointer<ActivityIndicatorView> m_refreshSpinner;
    QPointer<PullRefreshRing> m_shapeLayer;
    QString m_textPull;
    QString m_textRelease;
    QString m_textLoading;
    bool m_isDragging = false;
    bool m_isLoading = false;
    QDateTime m_lastRefresh;
    QPointer<ChannelScrollView> m_sectionScrollView;
    bool m_sectionShow = false;
    QPointer<ChannelScrollView> m_topSectionScrollView;
    bool m_isAddDeviceOrientationObservers = false;
    QPointer<QWidget> m_pullBottomView;
    bool m_showPullBottomView = false;
    bool m_pullBottomViewVisable = false;
    mutable QMutex m_flagLock;
    QMetaObject::Connection m_settingsConnection;
    QPointer<QWidget> m_watchedWindow;
    int m_lastOrientation = -1;   // -1 unknown, 0 tall, 1 wide
};
