#pragma once

#include "screens/browse/DoubleItemCellDelegate.h"
#include "foundation/Common/OrderedDictionary.h"
#include "foundation/Common/PopoverViewDelegate.h"
#include "screens/browse/PullRefreshTableViewController.h"

#include <QPointer>
#include <QVariant>

#include <memory>
#include <optional>

class AdNull;
class BBSItem;
struct Notification;
class BBSLink;
class BBSPicItem;
class BBSTopic;
class BBSTopicReading;
class BBSHtmlParser;
class ItemCell;
class MoreCell;
#include "foundation/Common/NavigtionTitleButton.h"
class PicItemCell;
#include "foundation/Common/PopoverView.h"
#include <QPushButton>

// The base of every thread-list screen: fetches the list's first page (and later pages through a
// "more" row), parses it with the screen's parser, keeps sticky and normal threads apart, offers
// the forum's sub-boards as tabs, keeps the last first page in the user defaults for offline starts,
// and hands a clicked thread to the application delegate, which opens it in the reader pane.
// Two-per-row screens pair their threads. The navigation bar carries a title (or a title switch,
// or a sticky toggle), a back button, and a write or favourite button, as the hooks say.
class WeatherBarBtn;

class TopicViewController : public PullRefreshTableViewController,
                            public DoubleItemCellDelegate,
                            public PopoverViewDelegate {
    Q_OBJECT
public:
    // A row of a two-per-row screen: one thread alone (shown big) or a pair (the right may be null).
    struct PairedRow {
        std::shared_ptr<BBSItem> left;
        std::shared_ptr<BBSItem> right;
        bool single = false;
    };

    // A row of the normal section: a thread, or the placeholder of an ad row.
    struct NativeRow {
        std::shared_ptr<BBSItem> item;
        std::shared_ptr<AdNull> ad;
    };

    explicit TopicViewController(QObject *parent = nullptr);
    ~TopicViewController() override;

    QString topicURL() const { return m_topicURL; }
    void setTopicURL(const QString &url) { m_topicURL = url; }
    std::shared_ptr<BBSLink> linkInfo() const { return m_linkInfo; }
    // Null before the first load.
    const std::optional<QList<std::shared_ptr<BBSItem>>> &items() const { return m_items; }
    QList<std::shared_ptr<BBSItem>> topItems() const { return m_topItems; }
    QList<std::shared_ptr<BBSPicItem>> bbsPicItems() const { return m_bbsPicItems; }
    const std::optional<QList<PairedRow>> &cellArray() const { return m_cellArray; }
    QList<NativeRow> itemsNativeDataSource() const { return m_itemsNativeDataSource; }
    qint64 loadingPage() const { return m_loadingPage; }
    bool loadingMore() const { return m_loadingMore; }
    uint mRequestFlag() const { return m_mRequestFlag; }
    OrderedDictionary subTopicDict() const { return m_subTopicDict; }
    bool showTopItem() const { return m_showTopItem; }
    OrderedDictionary mTopicListDict() const { return m_mTopicListDict; }
    void setMTopicListDict(const OrderedDictionary &dict) { m_mTopicListDict = dict; }
    int mTopicSelectedIndex() const { return m_mTopicSelectedIndex; }
    NavigtionTitleButton *mNavTopicSwitchBtn() const { return m_mNavTopicSwitchBtn; }
    bool showTopicSwitch() const { return m_showTopicSwitch; }
    PopoverView *popSwitchView() const { return m_popSwitchView; }
    QPushButton *favorButton() const { return m_favorButton; }

    // ---- hooks
    virtual QString parserClass() { return QStringLiteral("BBSTopicParser"); }
    virtual void initParser(BBSHtmlParser *parser) { Q_UNUSED(parser); }
    virtual void doCustomParse(BBSTopicReading *parser) { Q_UNUSED(parser); }
    virtual void doSupTopicParse(BBSTopicReading *parser);
    virtual void willReloadItems() {}
    virtual bool isFilterSameItem() { return false; }
    virtual bool needCacheTopic() { return false; }
    virtual QString cacheTopicKey() { return title(); }
    virtual QString itemCellClass() { return QStringLiteral("ItemCell"); }
    virtual void configureCell(TableViewCell *cell) { Q_UNUSED(cell); }
    virtual bool needDoubleCell() { return false; }
    virtual QString topPicCellClass() { return QStringLiteral("PicItemCell"); }
    virtual void configurePicCell(PicItemCell *cell) { Q_UNUSED(cell); }
    virtual int normalCellHeight(const IndexPath &indexPath) { Q_UNUSED(indexPath); return 70; }
    virtual int normalCellHeightWithWidth(const IndexPath &indexPath, int width)
    {
        Q_UNUSED(width);
        return normalCellHeight(indexPath);
    }
    virtual int topCellHeight() { return 70; }
    virtual int moreCellHeight() { return 70; }
    virtual int normalMinCellHeight() { return 70; }
    virtual int topPicCellHeight() { return 180; }
    virtual bool hasTitleSwitchView() { return false; }
    // The login cookies while logged in; none of its own otherwise (the shared store is used).
    std::optional<QList<QNetworkCookie>> requestUseCustomCookies() override;
    bool isSetRequestAcceptEncodingSDCH() override { return true; }
    virtual void willPresendThreadWithItem(const std::shared_ptr<BBSItem> &item);
    // Saves the cache after a refresh that brought threads.
    virtual void downloadPaserDataState(bool success);
    virtual void initTopicList() {}
    virtual bool hasWeather() { return false; }
    // The weather item of the bar, made once and redrawn on every call.
    WeatherBarBtn *getWeatherItem();
    // The weather item's action: opens the weather screen as a sheet.
    void gotoWeatherController(QObject *sender = nullptr);
    // The weather screen's dismissal reports; other screens are left alone.
    void willDissModalViewController(ViewController *controller) override;
    void DidDissModalViewController(ViewController *controller) override;
    virtual bool needAddImagBackButton() { return true; }
    virtual bool hasPostThread() { return false; }
    virtual std::shared_ptr<BBSTopic> postThreadObject() { return nullptr; }
    virtual bool haveFavorBtn() { return false; }
    virtual bool isFavor() { return false; }
    virtual void favorChanged() {}
    virtual QString navTitleViewText();
    // The navigation stack the screen's pushes go on: its tab bar controller's, else its own.
    virtual NavigationController *getNavigationController();
    // Rebuilds the row data: the threads, with ad placeholders at the ad rows while the ad pool
    // has ads.
    virtual void resetItemsAdDataSource();
    // The list wants ads at all; ads may go between the threads; the screen goes away.
    virtual bool isRequestTopCellAd() { return true; }
    virtual bool enableItemsShowAd() { return true; }
    virtual void clearNativeAd() {}

    // ---- ad rows
    bool enableTopCellAd();
    // Rows between two ad rows: about two screens of rows, at least 15.
    int adCellSetoff();
    int adCellCount();
    int topAdsCellHeight();
    void initNavtivAd();
    void reloadNativeAd();
    void natvieAdsNotification(const Notification &notification);

    // ---- operations
    void refresh() override;
    void parseTopic();
    void parseNext();
    void loadMoreMessage(MoreCell *cell);
    void loadStop();
    void finishLoadMore(MoreCell *cell);
    bool moreMessage();
    int dataSourceNumberOfRows();
    int numberOfRows();
    bool needTopPicCell() const { return !m_bbsPicItems.isEmpty(); }
    bool needTopCell() { return hasTitleSwitchView() && m_showTopItem; }
    bool hasTopCell() { return needTopCell() && !m_topItems.isEmpty(); }
    void cleanContents();
    void updateListView();
    bool isReflushRequest() const { return m_mRequestFlag == 1; }
    bool isNextPageRequest() const { return m_mRequestFlag == 2; }
    // "_topic_cache_key_<key>_", or null when the list has no name to keep it under.
    QString inter_cacheTopicKey();
    QString subTopicCacheKey();
    void saveCacheTopic();
    void loadCacheTopic();
    void removeMessageFromItems(const std::shared_ptr<BBSItem> &item);
    void setupDoubleItem();
    static bool isExistItemAtList(const std::shared_ptr<BBSItem> &item, const QList<std::shared_ptr<BBSItem>> &list);
    QString selectedTopicTitle() const;
    void postThread();
    void addRightFavorItem();
    void updateFavorButtonState();
    void switchTopicAction();
    void dismissPopView(bool animated);
    void revertTitleSection();
    void switchTopTile();
    void updateBackground() override;
    // The size of the screen in a popover, as every master-pane list.
    QSize contentSizeForViewInPopover() const { return QSize(320, 660); }
    // A section header was tapped: the table reloads.
    void headerTap(QObject *sender)
    {
        Q_UNUSED(sender);
        updateListView();
    }
    // A button inside a row was clicked: the row under it is told as its accessory tap.
    void checkTableViewCellButtonTapped();

    // ---- page fetch
    void requestFinished(HttpRequest *request) override;
    void requestFailed(HttpRequest *request) override;

    // ---- table
    int numberOfSectionsInTableView(TableView *tableView) override;
    int tableViewNumberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    int tableViewHeightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    int tableViewHeightForHeaderInSection(TableView *tableView, int section) override;
    QWidget *tableViewViewForHeaderInSection(TableView *tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void onDoubleItemClick(const std::shared_ptr<BBSItem> &item, DoubleItemCell *cell) override;
    QStringList getSectionArray() override;
    void didSelecteChannel(ChannelView *channelView, int index) override;
    void popoverView(PopoverView *popoverView, qint64 index) override;
    void popoverViewDidDismiss(PopoverView *popoverView) override;
    void viewControllerTransformMakeRotation(int degrees) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void vl_viewWillAppear(bool animated) override;
    void addObservers() override;
    void removeObservers() override;
    OrderedDictionary &subTopicDictRef() { return m_subTopicDict; }
    QList<std::shared_ptr<BBSItem>> &mutableItems();

private:
    void viewDidLoad_Loading();
    // A first page that replaces the list shows from its top (with the refresh header while it
    // is still open), wherever the old list was scrolled: the rows below are other threads now.
    void showListTop();
    void setUpNavigationBar();
    int normalSection();
    TableViewCell *itemCell(TableView *tableView, const std::shared_ptr<BBSItem> &item);
    TableViewCell *defaultMoreCell(TableView *tableView);
    TableViewCell *nativeAdCell(TableView *tableView, const AdNull &placeholder);

    QString m_topicURL;
    std::shared_ptr<BBSLink> m_linkInfo;
    std::optional<QList<std::shared_ptr<BBSItem>>> m_items;
    QList<std::shared_ptr<BBSItem>> m_topItems;
    QList<std::shared_ptr<BBSPicItem>> m_bbsPicItems;
    std::optional<QList<PairedRow>> m_cellArray;
    QList<NativeRow> m_itemsNativeDataSource;
    qint64 m_loadingPage = 1;
    bool m_loadingMore = false;
    uint m_mRequestFlag = 0;
    OrderedDictionary m_subTopicDict;
    bool m_subTopicTaken = false;
    bool m_showTopItem = false;
    OrderedDictionary m_mTopicListDict;
    int m_mTopicSelectedIndex = 0;
    QPointer<NavigtionTitleButton> m_mNavTopicSwitchBtn;
    QPointer<NavigtionTitleButton> m_stickyTitleButton;
    bool m_showTopicSwitch = false;
    QPointer<PopoverView> m_popSwitchView;
    QPointer<QPushButton> m_favorButton;
    QPointer<WeatherBarBtn> m_mWeatherTitleItem;
};
