/*
 * Drives a thread list from request to table rows. refresh() or loadMoreMessage() queues a
 * request; requestFinished() parses the answer into m_topItems, m_items and m_linkInfo, regroups
 * rows with setupDoubleItem(), and ends through loadStop(), which queues a reload. The table
 * methods then map a row index to a picture row, a thread, a pair, an ad or the closing "more"
 * row, and must agree on that mapping. When no threads are held, the list comes from the cache in
 * UserDefaults. Choosing a tab or a title entry swaps m_topicURL, empties the list and starts
 * loading again.
 */
#include "screens/browse/TopicViewController.h"

#include "screens/shell/AppContext.h"
#include "platform/AppLog.h"
#include "forum/parsers/BBSHtmlParser.h"
#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSLink.h"
#include "forum/parsers/BBSParserRegistry.h"
#include "forum/Model/BBSPicItem.h"
#include "forum/parsers/BBSTopicReading.h"
#include "screens/browse/BigItemCell.h"
#include "screens/browse/ChannelView.h"
#include "platform/DelayedPerform.h"
#include "screens/browse/DoubleItemCell.h"
#include "platform/HttpRequest.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "screens/browse/MoreCell.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "platform/NavigationItem.h"
#include "foundation/Common/NavigtionTitleButton.h"
#include "screens/browse/PicItemCell.h"
#include "foundation/Common/PopoverView.h"
#include "services/Settings.h"
#include "screens/browse/StandartHeader.h"
#include "platform/TabBarController.h"
#include "screens/browse/TopicCell.h"
#include "screens/shell/UIViewController+ImageBackButton.h"
#include "platform/UserDefaults.h"
#include "screens/Ad/VLAdNCBaseCell.h"
#include "foundation/Common/Utility.h"
#include "platform/AppPaths.h"
#include "platform/BarButtonItem.h"
#include "platform/UiClassRegistry.h"
#include "screens/VLWeather/WeatherBarBtn.h"
#include "platform/PopoverController.h"

#include <QDebug>
#include <QPushButton>

namespace {
const QString ReloadKey = QStringLiteral("Topic.reload");
const QString ParseTopicKey = QStringLiteral("Topic.parseTopic");
const QString ParseNextKey = QStringLiteral("Topic.parseNext");
const QString StartLoadingKey = QStringLiteral("Topic.startLoading");
const QString LoadMoreKey = QStringLiteral("Topic.loadMore");

// Reads the number as red, green, blue, alpha from the high byte down, unlike QRgb, which has
// alpha on top: 0x266273FF gives red 38, green 98, blue 115 and full opacity.
QColor rgba(quint32 value)
{
    return QColor((value >> 24) & 0xff, (value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
}

// The title switch's popover is light by day and at night: its chosen title takes the segment
// colour of a light ground.
QColor switchPopoverSelectedColor()
{
    return Theme::segmentSelectedColorFor(false);
}
} // namespace

TopicViewController::TopicViewController(QObject *parent) : PullRefreshTableViewController(parent)
{
}

// Queued callbacks are cancelled first because they would run on a dead object. The popover may
// still exist, so its delegate is cleared to stop it calling back here.
TopicViewController::~TopicViewController()
{
    DelayedPerform::cancelAll(this);
    clearNativeAd();
    if (m_popSwitchView)
        m_popSwitchView->setDelegate(nullptr);
    releaseRequest();
}

// m_items without a value means that nothing has been set up yet, which viewDidLoad_Loading()
// tells apart from an empty list. Code that adds rows comes through here so that the list exists.
QList<std::shared_ptr<BBSItem>> &TopicViewController::mutableItems()
{
    if (!m_items)
        m_items = QList<std::shared_ptr<BBSItem>>();
    return *m_items;
}

std::optional<QList<QNetworkCookie>> TopicViewController::requestUseCustomCookies()
{
    const Settings *settings = Settings::defaultSetting();
    if (!settings->isLogined())
        return std::nullopt;
    return settings->requestUseCustomCookies();
}

// ---- loading

void TopicViewController::viewDidLoad()
{
    m_loadingPage = 1;
    // The topic list must be filled before the title button is made, because the button takes the
    // first entry's name. With an empty list no button exists and setUpNavigationBar() takes
    // another kind of title.
    initTopicList();
    if (m_mTopicListDict.count() > 0) {
        m_mTopicSelectedIndex = 0;
        setTitle(selectedTopicTitle());
        m_mNavTopicSwitchBtn = NavigtionTitleButton::navigationTitleButtonWithString(
            selectedTopicTitle(), Settings::defaultSetting()->frontColor(), m_showTopicSwitch, this,
            [this](NavigtionTitleButton *) { switchTopicAction(); });
    }
    PullRefreshTableViewController::viewDidLoad();
    viewDidLoad_Loading();
}

void TopicViewController::viewDidLoad_Loading()
{
    if (m_items) {
        reloadData();
        return;
    }
    m_items = QList<std::shared_ptr<BBSItem>>();
    m_topItems.clear();
    startUserReflushEvent();
    DelayedPerform::perform(this, StartLoadingKey, 10, [this] { startLoading(); });
}

// Dropping m_linkInfo makes moreMessage() false, so the "more" row is gone from the next reload
// until an answer brings a new link. The request itself is queued, not started inside this call.
void TopicViewController::refresh()
{
    m_loadingPage = 1;
    removeErrorPage();
    if (m_loadingMore)
        stopLoading();
    m_linkInfo = nullptr;
    DelayedPerform::perform(this, ParseTopicKey, 0, [this] { parseTopic(); });
}

// Starts a first-page request. If there is no URL or the request cannot start, no answer will come
// to end the loading state, so it is ended here.
void TopicViewController::parseTopic()
{
    if (m_topicURL.isEmpty()) {
        stopLoading();
        return;
    }
    m_mRequestFlag = 1;
    if (!startURLRequest(requestURLFormat(m_topicURL)))
        stopLoading();
}

// m_loadingMore is raised before the call is queued, so a second tap in between is turned away
// here. A load in progress blocks it as well.
void TopicViewController::loadMoreMessage(MoreCell *)
{
    if (m_loadingMore || isLoading())
        return;
    m_loadingMore = true;
    qCInfo(lcMolan).noquote() << "loading more...";
    DelayedPerform::perform(this, ParseNextKey, 0, [this] { parseNext(); });
}

void TopicViewController::parseNext()
{
    if (m_linkInfo && !m_linkInfo->nextPageLink().isEmpty()) {
        // Flag 1 marks a first-page request and 2 a following page. An unusable link puts the
        // earlier value back, as no new request has taken over.
        const uint old = m_mRequestFlag;
        m_mRequestFlag = 2;
        const QUrl url = requestURLFormat(m_linkInfo->nextPageLink());
        if (url.isValid() && !url.isEmpty()) {
            startUserReflushEvent();
            if (!startURLRequest(url))
                stopLoading();
        } else {
            m_mRequestFlag = old;
        }
    }
    stopLoading();
    m_loadingMore = false;
}

void TopicViewController::loadStop()
{
    if (isLoading()) {
        stopLoading();
        updateLastRefresh();
    }
    m_loadingMore = false;
    updateListView();
}

void TopicViewController::finishLoadMore(MoreCell *cell)
{
    m_loadingMore = false;
    if (cell)
        cell->stopLoad();
}

// The row count is part of the test so that an emptied list does not show a lone "more" row.
bool TopicViewController::moreMessage()
{
    return m_linkInfo && !m_linkInfo->nextPageLink().isEmpty() && dataSourceNumberOfRows() > 0;
}

// Paired rows win when m_cellArray has a value, even an empty one; otherwise the count is that of
// the source that mixes threads and ads. Five plain threads in pairs count as three rows.
int TopicViewController::dataSourceNumberOfRows()
{
    if (!m_items)
        return 0;
    if (m_cellArray)
        return static_cast<int>(m_cellArray->size());
    return static_cast<int>(m_itemsNativeDataSource.size());
}

// With 20 threads, a next-page link and a picture row this gives 22: row 0 is the picture, rows 1
// to 20 the threads, row 21 the "more" row.
int TopicViewController::numberOfRows()
{
    return dataSourceNumberOfRows() + (moreMessage() ? 1 : 0) + (needTopPicCell() ? 1 : 0);
}

// Empties the row sources but leaves m_items and m_cellArray with a value if they had one, so the
// screen still counts as set up. The mixed source is cleared too, since row counts read it
// directly.
void TopicViewController::cleanContents()
{
    m_itemsNativeDataSource.clear();
    if (m_items)
        m_items->clear();
    m_topItems.clear();
    if (m_cellArray)
        m_cellArray->clear();
    m_bbsPicItems.clear();
}

void TopicViewController::updateListView()
{
    DelayedPerform::perform(this, ReloadKey, 0, [this] { reloadData(); });
}

// Compares by isEqual(), so two objects for the same thread can match; a null on either side does
// not.
bool TopicViewController::isExistItemAtList(const std::shared_ptr<BBSItem> &item, const QList<std::shared_ptr<BBSItem>> &list)
{
    for (const auto &other : list) {
        if (other && item && other->isEqual(item))
            return true;
    }
    return false;
}

void TopicViewController::requestFinished(HttpRequest *request)
{
    if (request != mURLRequest())
        return;
    // Only the answer to a first-page request replaces the list (a page-2 answer landing during a
    // pull must not).
    const bool refreshAnswer = isReflushRequest();
    const QByteArray body = NeedResponseData(request);
    std::shared_ptr<BBSHtmlParser> parser = BBSHtmlParser::initWithGBKDataOfClass(parserClass(), body);
    // One object is used through two interfaces: BBSHtmlParser to set it up and BBSTopicReading to
    // read the threads. A parser without the second one leaves the list as it was.
    BBSTopicReading *reading = dynamic_cast<BBSTopicReading *>(parser.get());
    std::optional<QList<std::shared_ptr<BBSItem>>> found;
    if (parser && reading) {
        parser->setCurrentPage(m_loadingPage);
        parser->setMHtmlUrl(request->url().toString());
        initParser(parser.get());
        if (refreshAnswer) {
            // Old rows are dropped once a readable answer is there, not when the request starts,
            // so the list stays visible during a pull.
            m_bbsPicItems.clear();
            mutableItems().clear();
            m_topItems.clear();
            willReloadItems();
            updateListView();
            showListTop();
            if (const auto pictures = reading->getAllPicItems(); pictures && !pictures->isEmpty())
                m_bbsPicItems << *pictures;
        }
        // Replaced by every readable answer, so the link moves on with the pages, and a null link
        // removes the "more" row.
        m_linkInfo = reading->getLinkInfo();
        found = reading->getAllItems();
        for (const auto &item : found.value_or(QList<std::shared_ptr<BBSItem>>())) {
            if (!item)
                continue;
            // Sticky threads and others go to separate lists, and the duplicate test looks just at
            // the list the thread would join. With the filter on, a thread that slid from page 1
            // to page 2 between requests is added once.
            QList<std::shared_ptr<BBSItem>> &target = item->isTopItem() ? m_topItems : mutableItems();
            if (isFilterSameItem() && isExistItemAtList(item, target))
                continue;
            target << item;
        }
        doSupTopicParse(reading);
        doCustomParse(reading);
    }
    const bool brought = found && !found->isEmpty();
    // Rows already held stay when a later page brings nothing; the pairs are rebuilt because
    // m_items may have grown. Without rows the cached list is put in place.
    if (m_items && !m_items->isEmpty()) {
        if (parser && !brought)
            showStatusBarMessage(QStringLiteral("无更新数据"));
        setupDoubleItem();
    } else {
        showStatusBarMessage(QStringLiteral("无更新数据"));
        loadCacheTopic();
    }
    // The page number moves on only after an answer with threads, so a page that brought none
    // keeps its number for the next try.
    if (brought)
        ++m_loadingPage;
    // A later page or an empty answer leaves the cache alone, so what is stored here is a fresh
    // first page.
    if (refreshAnswer && brought && needCacheTopic())
        saveCacheTopic();
    downloadPaserDataState(brought);
    loadStop();
}

void TopicViewController::showListTop()
{
    TableView *table = tableView();
    // A hand still dragging the list keeps it.
    if (!table || table->isDragging())
        return;
    table->setContentOffset(table->minimumOffset(), false);
}

void TopicViewController::downloadPaserDataState(bool)
{
    // The cache is written in requestFinished, right after a first page that brought threads.
}

// Rows on screen survive a failure; the cache is read only when there are none. loadErrorPage()
// comes last, after the reload is queued.
void TopicViewController::requestFailed(HttpRequest *request)
{
    if (request != mURLRequest())
        return;
    if (isLoading())
        stopLoading();
    m_loadingMore = false;
    if (!m_items || m_items->isEmpty())
        loadCacheTopic();
    downloadPaserDataState(false);
    updateListView();
    loadErrorPage();
}

// ---- cache

QString TopicViewController::inter_cacheTopicKey()
{
    // The screen's own key comes first, then the URL. A key of "news" gives
    // _topic_cache_key_news_. An empty result means there is nothing to store under, and both
    // cache methods then do nothing.
    QString name = cacheTopicKey();
    if (name.isEmpty())
        name = m_topicURL;
    if (name.isEmpty())
        return QString();
    return QStringLiteral("_topic_cache_key_%1_").arg(name);
}

QString TopicViewController::subTopicCacheKey()
{
    QString name = cacheTopicKey();
    if (name.isEmpty())
        name = m_topicURL;
    if (name.isEmpty())
        return QString();
    // The digest of the URL is part of the key, so boards that share one cacheTopicKey() keep
    // separate tabs.
    const QString digest = m_topicURL.isNull() ? QString() : NSString_filter::MD5String(m_topicURL);
    return QStringLiteral("_sub_topic_cache_key_%1_%2").arg(name, digest);
}

void TopicViewController::saveCacheTopic()
{
    const QString key = inter_cacheTopicKey();
    if (key.isEmpty() || !m_items || m_items->isEmpty())
        return;
    UserDefaults &defaults = UserDefaults::standard();
    QString error;
    const QByteArray data = KeyedArchiver::archivedData(*m_items, &error);
    // An archive that came out empty leaves the earlier cached list in place.
    if (!data.isEmpty())
        defaults.setObject(data, key);
    // Removing the entry when there are no tabs keeps loadCacheTopic() from bringing back old
    // ones.
    if (m_subTopicDict.count() > 0)
        defaults.setObject(m_subTopicDict.archivedData(), subTopicCacheKey());
    else
        defaults.removeObjectForKey(subTopicCacheKey());
    defaults.synchronize();
}

void TopicViewController::loadCacheTopic()
{
    const QString key = inter_cacheTopicKey();
    if (key.isEmpty())
        return;
    UserDefaults &defaults = UserDefaults::standard();
    // Tabs are restored before the list, and they stay even if the list turns out to be missing or
    // unreadable. An entry that is not a byte array is passed over.
    const QVariant tabs = defaults.objectForKey(subTopicCacheKey());
    if (tabs.metaType().id() == QMetaType::QByteArray) {
        if (auto dict = OrderedDictionary::OrderedDictionaryForUnarchivedData(tabs.toByteArray())) {
            m_subTopicDict = *dict;
            m_subTopicTaken = m_subTopicDict.count() > 0;
            loadSection();
        } else {
            qWarning().noquote() << QStringLiteral("%1: the stored tabs cannot be read").arg(QString::fromLatin1(metaObject()->className()));
        }
    }
    const QVariant stored = defaults.objectForKey(key);
    if (stored.metaType().id() != QMetaType::QByteArray)
        return;
    QString error;
    const auto list = KeyedUnarchiver::unarchiveObjects<BBSItem>(stored.toByteArray(), &error);
    // On an error the rows in memory are left as they are, because the assignment comes after this
    // check.
    if (!error.isEmpty())
        return;
    mutableItems() = list;
    // Two-per-row screens show cached rows too.
    setupDoubleItem();
    reloadData();
}

// contains() and removeAll() compare the shared pointers, so the caller must pass the very object
// held in the list, not an equal copy. Pairs are rebuilt before the reload because they hold the
// removed thread too.
void TopicViewController::removeMessageFromItems(const std::shared_ptr<BBSItem> &item)
{
    if (!m_items || !m_items->contains(item))
        return;
    m_items->removeAll(item);
    setupDoubleItem();
    reloadData();
    saveCacheTopic();
}

// ---- tabs

void TopicViewController::doSupTopicParse(BBSTopicReading *parser)
{
    // Tabs are taken once per screen: a later answer does not drop them.
    if (m_subTopicDict.count() > 0) {
        loadSection();
        return;
    }
    OrderedDictionary dict;
    if (parser) {
        // The name becomes the tab's key, so an entry without one is skipped. An empty link is
        // kept; didSelecteChannel() ignores a tap on it.
        for (const QVariant &entry : parser->getTopicSubItem().value_or(QVariantList())) {
            const QVariantMap map = entry.toMap();
            const QString name = map.value(QStringLiteral("name")).toString();
            if (!name.isEmpty())
                dict.setObject(map.value(QStringLiteral("link")), name);
        }
    }
    m_subTopicDict = dict;
    loadSection();
}

QStringList TopicViewController::getSectionArray()
{
    return m_subTopicDict.allKeys();
}

// m_topicURL now points at the tab's list, which later requests and cache keys read. The tabs
// themselves stay in m_subTopicDict, while the next-page link must go because it belongs to the
// previous list.
void TopicViewController::didSelecteChannel(ChannelView *, int index)
{
    const QVariant link = m_subTopicDict.objectAtIndex(index);
    if (!link.isValid() || link.toString().isEmpty())
        return;
    m_topicURL = link.toString();
    m_linkInfo = nullptr;
    cleanContents();
    reloadData();
    DelayedPerform::perform(this, StartLoadingKey, 10, [this] { startLoading(); });
}

// ---- paired rows

void TopicViewController::setupDoubleItem()
{
    // No value, rather than an empty list, tells the table methods to show one thread per row.
    if (!needDoubleCell()) {
        m_cellArray.reset();
        return;
    }
    QList<PairedRow> rows;
    const QList<std::shared_ptr<BBSItem>> list = m_items.value_or(QList<std::shared_ptr<BBSItem>>());
    // For threads H, a, b, c, where H has neither second text, date nor known reply count, the
    // rows are H alone, a with b, and c with an empty right side. The right-hand thread is taken
    // as it comes; the headline test applies to the first of a row.
    for (int i = 0; i < list.size();) {
        const auto &item = list.at(i);
        const bool headline = item && item->otherDes().isEmpty() && item->postDateString().isEmpty()
            && item->mReplyNumber() == BBSItem::ReplyNumberUnknown;
        if (headline) {
            rows << PairedRow{item, nullptr, true};
            ++i;
            continue;
        }
        rows << PairedRow{item, i + 1 < list.size() ? list.at(i + 1) : nullptr, false};
        i += 2;
    }
    m_cellArray = rows;
}

// ---- table

int TopicViewController::normalSection()
{
    return hasTopCell() ? 1 : 0;
}

int TopicViewController::numberOfSectionsInTableView(TableView *)
{
    // Runs before the count is returned; the row methods below read m_itemsNativeDataSource and do
    // not refresh it themselves.
    resetItemsAdDataSource();
    return hasTopCell() ? 2 : 1;
}

int TopicViewController::tableViewNumberOfRowsInSection(TableView *, int section)
{
    if (hasTopCell() && section == 0)
        return static_cast<int>(m_topItems.size());
    return numberOfRows();
}

int TopicViewController::tableViewHeightForHeaderInSection(TableView *, int)
{
    return hasTopCell() ? 22 : 0;
}

QWidget *TopicViewController::tableViewViewForHeaderInSection(TableView *, int section)
{
    // Headers exist only along with the sticky section, and the 22 here matches the height
    // returned above. White titles replace the theme's text colour on these coloured bands.
    if (!hasTopCell())
        return nullptr;
    const bool night = Settings::defaultSetting()->night();
    auto *header = new StandartHeader(QRect(0, 0, 320, 22));
    header->setTitleColor(Qt::white);
    if (section == 0) {
        header->setTitle(QStringLiteral("置顶主题"));
        header->setColor(night ? rgba(0x266273FF) : rgba(0xA54A00AA));
    } else {
        header->setTitle(QStringLiteral("普通主题"));
        header->setColor(night ? rgba(0x004084AA) : rgba(0x050940AA));
    }
    return header;
}

int TopicViewController::tableViewHeightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    if (hasTopCell() && indexPath.section == 0)
        return topCellHeight();
    // The order of tests must match tableViewCellForRowAtIndexPath(): picture, "more", then ad or
    // thread. The picture row shifts the rest by one, so table row 3 is entry 2 of the source.
    // value() gives a default entry for an index past the end.
    const int picture = needTopPicCell() ? 1 : 0;
    if (picture && indexPath.row == 0)
        return topPicCellHeight();
    if (moreMessage() && indexPath.row == numberOfRows() - 1)
        return moreCellHeight();
    if (!m_cellArray && m_itemsNativeDataSource.value(indexPath.row - picture).ad)
        return topAdsCellHeight();
    return normalCellHeightWithWidth(indexPath, tableView->width());
}

TableViewCell *TopicViewController::itemCell(TableView *tableView, const std::shared_ptr<BBSItem> &item)
{
    const QString identifier = itemCellClass();
    tableView->registerCellMaker(identifier, [identifier] {
        TableViewCell *cell = qobject_cast<TableViewCell *>(Utility::loadNib(identifier));
        if (cell)
            cell->setSelectionStyle(TableViewCell::SelectionStyle::Blue);
        return cell;
    });
    TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        return nullptr;
    configureCell(cell);
    // A reused cell still carries its former thread and colours, so both are set again. Cells that
    // are not an ItemCell get no thread here and depend on configureCell() for their content.
    if (auto *row = qobject_cast<ItemCell *>(cell))
        row->setItem(item);
    if (auto *vl = qobject_cast<VLTableViewCell *>(cell))
        vl->updateBackground();
    return cell;
}

TableViewCell *TopicViewController::defaultMoreCell(TableView *tableView)
{
    MoreCell *cell = MoreCell::dequeue(tableView);
    if (!cell)
        return nullptr;
    configureCell(cell);
    cell->updateBackground();
    // A reused cell may still show the other state, so it is set both ways.
    if (m_loadingMore)
        cell->startLoad();
    else
        cell->stopLoad();
    return cell;
}

TableViewCell *TopicViewController::tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    if (hasTopCell() && indexPath.section == 0) {
        TableViewCell *cell = itemCell(tableView, m_topItems.value(indexPath.row));
        return cell;
    }
    const int picture = needTopPicCell() ? 1 : 0;
    if (picture && indexPath.row == 0) {
        const QString identifier = topPicCellClass();
        tableView->registerCellMaker(identifier, [identifier] {
            auto *cell = qobject_cast<PicItemCell *>(Utility::loadNib(identifier));
            if (cell) {
                cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
                cell->resize(320, PicItemCell::RowHeight);
                cell->initCell();
            }
            return cell;
        });
        auto *cell = qobject_cast<PicItemCell *>(tableView->dequeueReusableCellWithIdentifier(identifier));
        if (!cell)
            return nullptr;
        // The pictures are handed over only when the list differs from what the cell holds, so a
        // plain reload does not set up the pages again.
        if (cell->bbsItemArray() != m_bbsPicItems) {
            cell->setBbsItemArray(m_bbsPicItems);
            configurePicCell(cell);
            cell->updateCell();
        }
        cell->updateBackground();
        return cell;
    }
    const int i = indexPath.row - picture;
    // Past the last thread or ad there is just the "more" row, so it needs no lookup in the
    // sources.
    if (i >= dataSourceNumberOfRows())
        return defaultMoreCell(tableView);
    if (m_cellArray) {
        const PairedRow &row = m_cellArray->at(i);
        if (row.single) {
            tableView->registerCellMaker(QStringLiteral("BigItemCell"), [] {
                BigItemCell *cell = BigItemCell::loadFromNib();
                if (cell)
                    cell->setSelectionStyle(TableViewCell::SelectionStyle::Blue);
                return cell;
            });
            auto *cell = qobject_cast<BigItemCell *>(tableView->dequeueReusableCellWithIdentifier(QStringLiteral("BigItemCell")));
            if (!cell)
                return nullptr;
            cell->setItem(row.left);
            cell->updateBackground();
            return cell;
        }
        // No selection colour: the row holds two threads, and a tap on one of them arrives through
        // onDoubleItemClick().
        tableView->registerCellMaker(QStringLiteral("DoubleItemCell"), [] {
            auto *cell = qobject_cast<DoubleItemCell *>(ItemCell::loadFromNib(QStringLiteral("DoubleItemCell")));
            if (cell)
                cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
            return cell;
        });
        auto *cell = qobject_cast<DoubleItemCell *>(tableView->dequeueReusableCellWithIdentifier(QStringLiteral("DoubleItemCell")));
        if (!cell)
            return nullptr;
        cell->setDoubleItemDelegate(this);
        cell->setLeftItem(row.left);
        // Set even when null, so a reused row does not keep the right-hand thread of its former
        // place.
        cell->setRightItem(row.right);
        cell->updateBackground();
        return cell;
    }
    const NativeRow row = m_itemsNativeDataSource.value(i);
    if (row.ad)
        return nativeAdCell(tableView, *row.ad);
    auto *cell = itemCell(tableView, row.item);
    // The flag counts table rows, not threads: with a picture row above, the first thread sits on
    // row 1 and gets false.
    if (auto *row = qobject_cast<ItemCell *>(cell))
        row->setRevert(indexPath.row % 2 == 0);
    return cell;
}

// The class of the cell at the path decides what a tap does, so a new kind of row needs a branch
// here.
void TopicViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    TableViewCell *cell = tableView->cellForRowAtIndexPath(indexPath);
    if (auto *more = qobject_cast<MoreCell *>(cell)) {
        more->startLoad();
        // The cell may be gone by the time the queued call runs; the guarded pointer then passes
        // null, which loadMoreMessage() accepts as it ignores the cell.
        QPointer<MoreCell> guard(more);
        DelayedPerform::perform(this, LoadMoreKey, 0, [this, guard] { loadMoreMessage(guard); });
    } else if (auto *pictures = qobject_cast<PicItemCell *>(cell)) {
        const int index = pictures->currentPageIndex();
        if (index >= 0 && index < m_bbsPicItems.size())
            willPresendThreadWithItem(m_bbsPicItems.at(index));
    } else if (auto *row = qobject_cast<ItemCell *>(cell)) {
        willPresendThreadWithItem(row->item());
        row->setReaded();
    } else if (qobject_cast<TopicCell *>(cell)) {
        // A TopicCell holds a board, not a thread, so the thread is looked up by position, again
        // less the picture row.
        std::shared_ptr<BBSItem> item;
        if (hasTopCell() && indexPath.section == 0)
            item = m_topItems.value(indexPath.row);
        else
            item = m_itemsNativeDataSource.value(indexPath.row - (needTopPicCell() ? 1 : 0)).item;
        if (item)
            willPresendThreadWithItem(item);
    } else if (qobject_cast<VLAdNCBaseCell *>(cell)) {
        // The ad row's own button takes its taps.
    } else {
        qCInfo(lcMolan).noquote() << "should not come here!!!!";
    }
}

void TopicViewController::onDoubleItemClick(const std::shared_ptr<BBSItem> &item, DoubleItemCell *cell)
{
    willPresendThreadWithItem(item);
    if (cell)
        cell->setVisit(item);
}

void TopicViewController::willPresendThreadWithItem(const std::shared_ptr<BBSItem> &item)
{
    AppContext::presentThread(item);
}

// ---- navigation bar

NavigationController *TopicViewController::getNavigationController()
{
    if (TabBarController *tabs = tabBarController(); tabs && tabs->navigationController())
        return tabs->navigationController();
    return navigationController();
}

void TopicViewController::checkTableViewCellButtonTapped()
{
    // sender() is set only while a signal is being delivered, so this has to run as a connected
    // slot; outside a signal it returns here.
    auto *button = qobject_cast<QWidget *>(sender());
    if (!button || !tableView())
        return;
    const IndexPath path = tableView()->indexPathForWidget(button);
    if (path.isValid())
        tableViewAccessoryButtonTappedForRowWithIndexPath(tableView(), path);
}

QString TopicViewController::selectedTopicTitle() const
{
    return m_mTopicListDict.keyAtIndex(m_mTopicSelectedIndex);
}

QString TopicViewController::navTitleViewText()
{
    const QString selected = selectedTopicTitle();
    return selected.isEmpty() ? title() : selected;
}

// The bar is filled again on each appearance: inside tabs the navigation item belongs to the tab
// bar controller, and another screen may have changed it in between.
void TopicViewController::viewWillAppear(bool animated)
{
    PullRefreshTableViewController::viewWillAppear(animated);
    initNavtivAd();
    setUpNavigationBar();
    updateListView();
}

void TopicViewController::setUpNavigationBar()
{
    NavigationItem *item = tabBarController() ? tabBarController()->navigationItem() : navigationItem();
    // The topic switch wins over the sticky switch. A plain title has to clear the title view, or
    // the one left earlier would stay.
    if (m_mNavTopicSwitchBtn) {
        item->setTitleView(m_mNavTopicSwitchBtn);
        item->setTitle(navTitleViewText());
    } else if (hasTitleSwitchView()) {
        if (!m_stickyTitleButton)
            m_stickyTitleButton = NavigtionTitleButton::navigationTitleButtonWithString(
                navTitleViewText(), Settings::defaultSetting()->frontColor(), m_showTopItem, this,
                [this](NavigtionTitleButton *) { revertTitleSection(); });
        item->setTitleView(m_stickyTitleButton);
        item->setTitle(navTitleViewText());
    } else {
        item->setTitleView(nullptr);
        item->setTitle(navTitleViewText());
    }
    // The favourite button is made once and stays on the screen's own item; clearing it here
    // would release it before addRightFavorItem could show it again.
    const bool favorShown = !hasPostThread() && haveFavorBtn() && m_favorButton && item->rightBarButtonItem()
        && item->rightBarButtonItem()->customView() == m_favorButton;
    item->setLeftBarButtonItems({});
    if (!favorShown)
        item->setRightBarButtonItems({});
    if (hasWeather()) {
        if (WeatherBarBtn *weather = getWeatherItem())
            item->setLeftBarButtonItem(weather);
    } else if (needAddImagBackButton()) {
        UIViewController_ImageBackButton::setUpImageBackButton(this);
    }
    // The right side holds one button, and posting goes before the favourite star. The write
    // button is made anew at each setup, as the clearing above dropped the last one.
    if (hasPostThread()) {
        auto *button = new QPushButton;
        button->setObjectName(QStringLiteral("writeButton"));
        button->setFixedSize(40, 40);
        button->setFlat(true);
        button->setIcon(QIcon(AppPaths::resourceFile(QStringLiteral("nav_btn_write.png"))));
        button->setIconSize(QSize(28, 28));
        connect(button, &QPushButton::clicked, this, [this] { postThread(); });
        item->setRightBarButtonItem(BarButtonItem::withCustomView(button));
    } else if (haveFavorBtn()) {
        addRightFavorItem();
    }
}

WeatherBarBtn *TopicViewController::getWeatherItem()
{
    if (!m_mWeatherTitleItem)
        m_mWeatherTitleItem = WeatherBarBtn::initWithActionTarget(
            this, [this](WeatherBarBtn *sender) { gotoWeatherController(sender); }, this);
    if (m_mWeatherTitleItem)
        m_mWeatherTitleItem->update();
    return m_mWeatherTitleItem;
}

void TopicViewController::gotoWeatherController(QObject *sender)
{
    Q_UNUSED(sender)
    ViewController *screen = UiClassRegistry::createViewController(QStringLiteral("VLWeatherViewController"));
    // If the screen made by name is of another kind, the cast gives null and the object is deleted
    // here, as nothing else has taken it over. Deleting a null screen does nothing.
    auto *weather = qobject_cast<BaseModalViewController *>(screen);
    if (!weather) {
        delete screen;
        return;
    }
    weather->setDissDelegate(this);
    weather->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    // From the lists in their popover the sheet goes above them, and its back button uncovers
    // them as they were: one step back, not out of the lists altogether.
    const PopoverController *popover = PopoverController::current();
    ViewController *lists = popover ? popover->contentViewController() : nullptr;
    const bool inPopover = lists && lists->isViewLoaded() && isViewLoaded() && lists->view()->isAncestorOf(view());
    viewControllerPresentViewController(inPopover ? this : windowSheetPresenter(), weather);
}

void TopicViewController::willDissModalViewController(ViewController *controller)
{
    Q_UNUSED(controller)
}

// Dismissal goes to the controller that presented the sheet, which gotoWeatherController() chose
// as either this screen or the window's presenter.
void TopicViewController::DidDissModalViewController(ViewController *controller)
{
    if (controller && controller->inherits("VLWeatherViewController"))
        viewControllerDismissViewController(controller->presentingViewController());
}

void TopicViewController::postThread()
{
    if (AppContext *app = AppContext::current())
        app->postNewThread(postThreadObject());
}

void TopicViewController::addRightFavorItem()
{
    if (m_favorButton)
        return;
    auto *button = new QPushButton;
    button->setObjectName(QStringLiteral("favorButton"));
    button->setFixedSize(40, 40);
    button->setFlat(true);
    button->setIconSize(QSize(28, 28));
    connect(button, &QPushButton::clicked, this, [this] { favorChanged(); });
    // Stored before the icon is set, because updateFavorButtonState() does nothing without
    // m_favorButton.
    m_favorButton = button;
    updateFavorButtonState();
    navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(button));
}

void TopicViewController::updateFavorButtonState()
{
    if (m_favorButton)
        m_favorButton->setIcon(QIcon(AppPaths::resourceFile(TopicCell::indicatorImageName(isFavor(), Settings::defaultSetting()->night()))));
}

void TopicViewController::switchTopicAction()
{
    // A second tap on the title closes the open popover instead of stacking another.
    if (m_popSwitchView) {
        m_popSwitchView->dismiss(true);
        return;
    }
    if (m_mTopicListDict.count() == 0 || !m_mNavTopicSwitchBtn || !isViewLoaded())
        return;
    // The button sits in the navigation bar, outside this view, so its bottom centre goes through
    // window coordinates. A button 100 wide and 30 high at (110, 5) gives (160, 35) in the window;
    // in a view that starts at (0, 44) this is (160, -9). Both must be in the same window.
    const QPoint bottom = m_mNavTopicSwitchBtn->mapTo(m_mNavTopicSwitchBtn->window(),
                                                      QPoint(m_mNavTopicSwitchBtn->width() / 2, m_mNavTopicSwitchBtn->height()));
    const QPoint at = view()->mapFrom(view()->window(), bottom);
    PopoverView *popover = PopoverView::showPopoverAtPointInViewWithStringArrayDelegate(at, view(), m_mTopicListDict.allKeys(), this);
    m_popSwitchView = popover;
    if (popover) {
        popover->setMSelectedTitleColor(switchPopoverSelectedColor());
        popover->setSelectedIndex(m_mTopicSelectedIndex);
    }
    m_showTopicSwitch = true;
    m_mNavTopicSwitchBtn->setMenuDown(true);
    m_mNavTopicSwitchBtn->updateTitle(navTitleViewText());
}

void TopicViewController::popoverView(PopoverView *popoverView, qint64 index)
{
    // The index is stored even when the entry has no URL; then the list stays as it is and the
    // popover just closes.
    m_mTopicSelectedIndex = static_cast<int>(index);
    const QVariant url = m_mTopicListDict.objectAtIndex(index);
    if (url.isValid() && !url.toString().isEmpty()) {
        m_topicURL = url.toString();
        m_linkInfo = nullptr;
        // The old tabs must go before the load, because doSupTopicParse() keeps tabs it already
        // has and the new board would show those of the last one.
        m_subTopicDict.removeAllObjects();
        cleanContents();
        loadSection();
        reloadData();
        DelayedPerform::perform(this, StartLoadingKey, 10, [this] { startLoading(); });
    }
    if (popoverView)
        popoverView->dismiss(true);
}

void TopicViewController::popoverViewDidDismiss(PopoverView *)
{
    m_showTopicSwitch = false;
    if (m_mNavTopicSwitchBtn) {
        m_mNavTopicSwitchBtn->setMenuDown(false);
        m_mNavTopicSwitchBtn->updateTitle(navTitleViewText());
    }
    // Until this is cleared, a tap on the title counts as closing the popover rather than opening
    // one.
    m_popSwitchView = nullptr;
}

void TopicViewController::dismissPopView(bool animated)
{
    if (!m_popSwitchView)
        return;
    // dismiss() may report back and clear m_popSwitchView, so a local copy is kept. The end state
    // is then set directly, without waiting for that report; setting it twice gives the same
    // result.
    PopoverView *popover = m_popSwitchView;
    popover->dismiss(animated);
    popoverViewDidDismiss(popover);
}

void TopicViewController::viewControllerTransformMakeRotation(int)
{
    // A turn of the window closes the title switch, as a rotation does.
    dismissPopView(false);
}

void TopicViewController::revertTitleSection()
{
    switchTopTile();
}

void TopicViewController::switchTopTile()
{
    // Does nothing without sticky threads, while loading, or when the list has no rows.
    if (m_topItems.isEmpty() || isLoading() || !m_items || m_items->isEmpty())
        return;
    m_showTopItem = !m_showTopItem;
    if (m_stickyTitleButton)
        m_stickyTitleButton->setMenuDown(m_showTopItem);
    reloadData();
    // Row 0 must exist to scroll to it, so the count is asked for after the reload.
    if (tableView() && tableView()->numberOfRowsInSection(0) > 0)
        tableView()->scrollToRowAtIndexPath(IndexPath(0, 0), TableView::ScrollPosition::Top, true);
}

void TopicViewController::updateBackground()
{
    PullRefreshTableViewController::updateBackground();
    if (tableView()) {
        if (auto *pictures = qobject_cast<PicItemCell *>(tableView()->cellForRowAtIndexPath(IndexPath(0, 0))))
            pictures->updateBackground();
    }
    // The title button keeps the colour it was given when made, so a change of theme has to pass
    // the new one.
    if (m_mNavTopicSwitchBtn)
        m_mNavTopicSwitchBtn->updateTitleColor(Settings::defaultSetting()->frontColor());
    if (m_popSwitchView)
        m_popSwitchView->setMSelectedTitleColor(switchPopoverSelectedColor());
}
