/*
 * Shows the forum's boards in one table whose content depends on the mode kept in Settings as
 * filterOption: 0 is the board index with a foldable section for each area, 1 the favourites, 2
 * the hot boards. The index and the favourites live in Settings, the hot boards only in
 * m_hotArray. A reload sends a request and notes its mode; the answer is parsed only if that mode
 * is still current, and the refresh is then ended from a queued call. The table callbacks read the
 * mode afresh on each call, so data or mode must be changed first and the table reloaded after.
 * Stars are flags on the board objects, set again by comparing them with the favourites.
 */
#include "screens/browse/ListViewController.h"

#include "platform/AppLog.h"
#include "forum/Model/BBSArea.h"
#include "forum/parsers/BBSIndexParser.h"
#include "forum/parsers/BBSParserRegistry.h"
#include "forum/Model/BBSTopic.h"
#include "screens/browse/BankCell.h"
#include "screens/browse/CategoryController_iPad.h"
#include "screens/browse/CustomHeader.h"
#include "screens/browse/ChannelView.h"
#include "screens/shell/EmptyListNote.h"
#include "platform/HttpRequest.h"
#include "platform/NavigationController.h"
#include "services/Settings.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"
#include "platform/UiClassRegistry.h"

#include <QDebug>
#include <QPointer>
#include <QPushButton>

namespace {
const bool registered = [] {
    // The board lists a chosen board opens, by the names the board index looks them up under.
    if (!UiClassRegistry::hasViewController(QStringLiteral("CategoryController_iPad")))
        UiClassRegistry::registerViewController<CategoryController_iPad>(QStringLiteral("CategoryController_iPad"));
    // A class already registered under the name is kept, whichever source file's static
    // initialiser ran first.
    if (!UiClassRegistry::hasViewController(QStringLiteral("CategoryViewController")))
        UiClassRegistry::registerViewController<CategoryViewController>(QStringLiteral("CategoryViewController"));
    return true;
}();

// Turns a parser's untyped result into a list of one type. No result at all counts as an empty
// list, and null records or records of another type are dropped, so the callers need to test only
// for emptiness.
template <class T>
QList<std::shared_ptr<T>> recordsOf(const std::optional<QList<std::shared_ptr<Coding>>> &found)
{
    QList<std::shared_ptr<T>> records;
    for (const auto &record : found.value_or(QList<std::shared_ptr<Coding>>())) {
        if (auto typed = std::dynamic_pointer_cast<T>(record))
            records << typed;
    }
    return records;
}

// Each board's flag: set when an equal board is among the favourites.
void markFavourites(const QList<std::shared_ptr<BBSTopic>> &boards, const QList<std::shared_ptr<BBSTopic>> &favourites)
{
    for (const auto &board : boards) {
        if (!board)
            continue;
        // Cleared before the search, so that a board no longer among the favourites loses its
        // star. The match is by isEqual because a favourite may be a different object from the
        // board in the index.
        board->setFavor(false);
        for (const auto &favourite : favourites) {
            if (favourite && favourite->isEqual(board)) {
                board->setFavor(true);
                break;
            }
        }
    }
}
} // namespace

ListViewController::ListViewController(QObject *parent) : BBSPullRefreshTableViewController(parent)
{
    setTitle(QStringLiteral("版块"));
}

ListViewController::~ListViewController()
{
    releaseRequest();
}

int ListViewController::currentMode()
{
    return Settings::defaultSetting()->filterOption();
}

// Returns the stored mode after repairing it in Settings: with three channels a stored 3 or -1 is
// written back as 0. viewDidLoad calls it for that side effect alone.
int ListViewController::defaultTopSectionSelectedIndex()
{
    Settings *settings = Settings::defaultSetting();
    const int count = static_cast<int>(topSectionScrollViewItems().size());
    if (settings->filterOption() < 0 || settings->filterOption() >= count)
        settings->setFilterOption(0);
    return settings->filterOption();
}

// Only mode 0 is grouped into areas. Any other mode gets an empty list, which makes the section
// and header code below find nothing instead of failing.
QList<std::shared_ptr<BBSArea>> ListViewController::areasOfMode(int mode)
{
    return mode == 0 ? Settings::defaultSetting()->bbsArray() : QList<std::shared_ptr<BBSArea>>();
}

// Never returns null: a registered class that turns out not to be a CategoryViewController is
// deleted, and a plain one is made in its place.
CategoryViewController *ListViewController::getCategoryController()
{
    const QString name = UiClassRegistry::firstViewControllerClass(
        {QStringLiteral("CategoryViewController_iPhone"), QStringLiteral("CategoryController_iPad")});
    if (!name.isEmpty()) {
        ViewController *made = UiClassRegistry::createViewController(name);
        if (auto *list = qobject_cast<CategoryViewController *>(made))
            return list;
        delete made;
    }
    return new CategoryViewController;
}

// ---- life cycle

void ListViewController::viewDidLoad()
{
    BBSPullRefreshTableViewController::viewDidLoad();
    if (tableView())
        tableView()->setRowHeight(BoardRowHeight);
    // Set before any loading starts, because the first mode 0 pass through reloadTopicList uses it
    // up.
    m_firstLoadArea = true;
    // A stored mode past the channels reads as 0 before it picks the first load.
    defaultTopSectionSelectedIndex();
    // A stored index can be shown without a request. The hot boards are not stored, so a view that
    // opens in mode 2 has to load them.
    if (Settings::defaultSetting()->bbsArray().isEmpty() || currentMode() == 2)
        startLoading();
}

void ListViewController::viewWillAppear(bool animated)
{
    // The flags first: the base reloads the table as it appears.
    updateFavorList();
    BBSPullRefreshTableViewController::viewWillAppear(animated);
}

// ---- loading

void ListViewController::refresh()
{
    reloadTopicList();
}

void ListViewController::reloadTopicList()
{
    Settings *settings = Settings::defaultSetting();
    switch (currentMode()) {
    case 2:
        // Hot boards already held are not fetched again; the refresh just ends.
        if (!m_hotArray.isEmpty())
            stopLoading();
        else
            doReloadHot();
        break;
    case 1:
        stopLoading();
        break;
    case 0: {
        // With a stored index, the first pass ends at once unless needReloadTopic() asks for more.
        // The flag is cleared either way, so the next refresh in this mode does the full reload.
        const bool first = m_firstLoadArea;
        m_firstLoadArea = false;
        if (first && !settings->bbsArray().isEmpty() && !needReloadTopic())
            stopLoading();
        else
            doReloadTopic();
        break;
    }
    default:
        // No list of this mode here: the refresh ends rather than spinning on.
        stopLoading();
        break;
    }
}

// Has two ways to an index. With a page address the work goes on in requestFinished and
// readIndexAnswer; without one the parser is asked directly, and the refresh ends here.
void ListViewController::doReloadTopic()
{
    const QString url = indexPageURL();
    if (!url.isEmpty()) {
        startModeRequest(url);
        return;
    }
    auto parser = std::dynamic_pointer_cast<BBSIndexParser>(BBSParserRegistry::create(parserClass()));
    if (parser) {
        const auto areas = recordsOf<BBSArea>(parser->getAllAreas());
        Settings *settings = Settings::defaultSetting();
        // The built-in index only fills an empty one: a stored index keeps its folds.
        if (!areas.isEmpty() && !(parser->areasAreBuiltIn() && !settings->bbsArray().isEmpty()))
            settings->setBbsArray(areas);
    }
    stopLoading();
    reloadData();
}

void ListViewController::doReloadHot()
{
    const QString url = hotPageURL();
    if (url.isEmpty()) {
        stopLoading();
        return;
    }
    startModeRequest(url);
}

// Starts the request and remembers which mode it serves, for requestFinished to compare. If it
// cannot start, no callback will end the refresh, so that is done here.
bool ListViewController::startModeRequest(const QString &urlText)
{
    const int mode = currentMode();
    if (!startURLRequest(requestURLFormat(urlText))) {
        stopLoading();
        return false;
    }
    m_requestMode = mode;
    return true;
}

// Ends a successful load. The refresh time is updated only while a refresh is still showing, but
// the table is reloaded in any case, since the answer may have changed its rows.
void ListViewController::loadStop()
{
    if (isLoading()) {
        stopLoading();
        updateLastRefresh();
    }
    reloadData();
}

// Called from the request's own callbacks, so the release waits for the event loop instead of
// dropping the request while it is still reporting.
void ListViewController::releaseRequestLater(HttpRequest *request)
{
    QPointer<ListViewController> guard(this);
    QPointer<HttpRequest> sent(request);
    QMetaObject::invokeMethod(
        this,
        [guard, sent] {
            // Only the request that ended: a newer one may have started meanwhile.
            if (guard && sent && guard->mURLRequest() == sent)
                guard->releaseRequest();
        },
        Qt::QueuedConnection);
}

// Takes the answer of the current request only; a late one from a replaced request is ignored. The
// body is read at once, while ending the refresh and releasing the request are queued.
void ListViewController::requestFinished(HttpRequest *request)
{
    if (request != mURLRequest())
        return;
    const int sentMode = m_requestMode;
    // -1 matches none of the modes, so it stands for no request under way.
    m_requestMode = -1;
    const int mode = currentMode();
    const QByteArray body = NeedResponseData(request);
    // The user may have changed channel while the page loaded. A request sent in mode 0 and
    // answered in mode 2 would otherwise have its index page read by the hot board parser.
    if (sentMode != mode)
        qCInfo(lcMolan).noquote() << QStringLiteral("board index: answer of mode %1 dropped in mode %2").arg(sentMode).arg(mode);
    else if (!body.isEmpty())
        readIndexAnswer(mode, body);
    // Queued before the release below. Both calls go to this object, so they run in that order:
    // first the refresh ends, then the request goes.
    QPointer<ListViewController> guard(this);
    QMetaObject::invokeMethod(
        this,
        [guard] {
            if (guard)
                guard->loadStop();
        },
        Qt::QueuedConnection);
    releaseRequestLater(request);
}

// Puts a parsed page in place of what is shown in the given mode. A page that yields no parser or
// no records leaves the present boards standing.
void ListViewController::readIndexAnswer(int mode, const QByteArray &body)
{
    Settings *settings = Settings::defaultSetting();
    if (mode == 0) {
        auto parser = std::dynamic_pointer_cast<BBSIndexParser>(BBSHtmlParser::initWithGBKDataOfClass(parserClass(), body));
        if (!parser)
            return;
        parser->setMHtmlUrl(indexPageURL());
        const auto areas = recordsOf<BBSArea>(parser->getAllAreas());
        if (areas.isEmpty())
            return;
        // A page without board groups gives the built-in index: it must not replace a stored one
        // (and with it the user's folds).
        if (parser->areasAreBuiltIn() && !settings->bbsArray().isEmpty()) {
            qCInfo(lcMolan).noquote() << "board index: the page has no board groups; the stored index stays";
            return;
        }
        settings->setBbsArray(areas);
        // Has to follow setBbsArray, since it marks the boards Settings holds at that moment, and
        // to precede the save, so that the new index is stored with its stars.
        updateFavorList();
        settings->saveSetting();
    } else if (mode == 2) {
        auto parser =
            std::dynamic_pointer_cast<BBSIndexParser>(BBSHtmlParser::initWithGBKDataOfClass(hotParserClass(), body));
        if (!parser)
            return;
        parser->setMHtmlUrl(indexPageURL());
        const auto boards = recordsOf<BBSTopic>(parser->getAllAreas());
        // An empty result keeps the earlier hot boards, whose stars are still brought up to date
        // below.
        if (!boards.isEmpty())
            m_hotArray = boards;
        updateHotList();
        settings->saveSetting();
    }
}

// Unlike loadStop, this leaves the last refresh time alone. The lists are not touched either, so
// the boards shown before stay.
void ListViewController::requestFailed(HttpRequest *request)
{
    if (request != mURLRequest())
        return;
    m_requestMode = -1;
    if (isLoading())
        stopLoading();
    reloadData();
    releaseRequestLater(request);
    loadErrorPage();
}

void ListViewController::requestCancel(HttpRequest *request)
{
    BBSPullRefreshTableViewController::requestCancel(request);
    m_requestMode = -1;
}

// ---- favourites

void ListViewController::updateFavorList()
{
    // The flags sit on the boards inside the areas while the favourites are a list of their own,
    // so this has to run again when either side has been replaced.
    Settings *settings = Settings::defaultSetting();
    const auto favourites = settings->favorTopics();
    for (const auto &area : settings->bbsArray()) {
        if (area)
            markFavourites(area->list(), favourites);
    }
}

// The hot boards are separate objects from the hot page, which updateFavorList does not reach.
void ListViewController::updateHotList()
{
    markFavourites(m_hotArray, Settings::defaultSetting()->favorTopics());
}

// Toggles the star of one board. Returns false, with nothing changed, if the object is not a
// board. needReload may be null; it is written only when a star is taken away, so the caller must
// set it to false beforehand.
bool ListViewController::activeRowButtonObject(const std::shared_ptr<Coding> &object,
                                               const std::shared_ptr<BBSArea> &area, bool *needReload)
{
    const auto board = std::dynamic_pointer_cast<BBSTopic>(object);
    if (!board)
        return false;
    Settings *settings = Settings::defaultSetting();
    // Flipped first: the calls below get the board in its new state, and the branch after them
    // tests that state.
    board->setFavor(!board->favor());
    settings->updateTopic(board);
    if (board->favor()) {
        settings->saveSetting();
        return true;
    }
    // True means that the board has left its area, so the rows on screen no longer match the data
    // and starTapped must reload the table.
    const bool left = setFavorTopic(board, area);
    if (needReload)
        *needReload = left;
    // A board that left no own area is saved now too: a desktop may never go to the background.
    if (!left)
        settings->saveSetting();
    return true;
}

bool ListViewController::setFavorTopic(const std::shared_ptr<BBSTopic> &topic, const std::shared_ptr<BBSArea> &area)
{
    return Settings::defaultSetting()->setFavorTopic(topic, area);
}

TableView *ListViewController::tableContaining(QWidget *widget)
{
    return tableView() && tableView()->isAncestorOf(widget) ? tableView() : nullptr;
}

void ListViewController::checkTableViewCellButtonTapped(QWidget *button)
{
    TableView *table = button ? tableContaining(button) : nullptr;
    if (!table)
        return;
    // The row is looked up at the moment of the tap. A cell is reused for different boards, so a
    // row remembered when the cell was made would soon be wrong.
    const IndexPath path = table->indexPathForWidget(button);
    if (path.isValid())
        tableViewAccessoryButtonTappedForRowWithIndexPath(table, path);
}

void ListViewController::tableViewAccessoryButtonTappedForRowWithIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    starTapped(tableView, indexPath);
}

// Handles a star by what the row stands for. In the favourites the row itself is removed;
// elsewhere the board's flag is toggled and only its cell redrawn, unless the board left its area.
void ListViewController::starTapped(TableView *table, const IndexPath &indexPath)
{
    if (table != tableView())
        return;
    Settings *settings = Settings::defaultSetting();
    std::shared_ptr<Coding> object;
    std::shared_ptr<BBSArea> area;
    if (showAreaOnly()) {
        // An index outside the list gives a null pointer here, which the test further down
        // catches.
        object = settings->bbsArray().value(indexPath.row);
    } else if (currentMode() == 1) {
        QList<std::shared_ptr<BBSTopic>> favourites = settings->favorTopics();
        if (indexPath.row < 0 || indexPath.row >= favourites.size())
            return;
        // The later rows move up: with three favourites, removing row 1 makes the old row 2 the
        // new row 1. The whole table is therefore reloaded rather than one cell redrawn.
        favourites.removeAt(indexPath.row);
        settings->setFavorTopics(favourites);
        settings->saveSetting();
        reloadData();
        return;
    } else {
        object = boardAtIndexPath(indexPath, &area);
    }
    if (!object)
        return;
    bool leftOwnArea = false;
    if (activeRowButtonObject(object, area, &leftOwnArea)) {
        if (auto *cell = qobject_cast<TopicCell *>(table->cellForRowAtIndexPath(indexPath)))
            cell->updatIndicator(true);
    }
    if (leftOwnArea)
        reloadData();
}

// ---- folding

void ListViewController::headerTap(CustomHeader *header)
{
    if (!header || !tableView())
        return;
    const int mode = currentMode();
    const auto areas = areasOfMode(mode);
    const int section = header->section();
    if (section < 0 || section >= areas.size() || !areas.at(section))
        return;
    const auto &area = areas.at(section);
    // An area without boards has nothing to fold: its header says so instead.
    if (area->list().isEmpty())
        return;
    // Flipped before the table update, because the row count is read from this flag. Folding an
    // area of four boards takes the count from 4 to 0, which has to agree with the four rows
    // deleted below; unfolding is the same in reverse.
    area->setCollapse(!area->collapse());
    header->setCollapse(area->collapse());
    QList<IndexPath> rows;
    for (int row = 0; row < area->list().size(); ++row)
        rows << IndexPath(section, row);
    tableView()->beginUpdates();
    if (area->collapse())
        tableView()->deleteRowsAtIndexPaths(rows, TableView::RowAnimation::Fade);
    else
        tableView()->insertRowsAtIndexPaths(rows, TableView::RowAnimation::Fade);
    tableView()->endUpdates();
    // The folds of the board index are kept with the settings.
    if (mode == 0)
        Settings::defaultSetting()->saveSetting();
}

// Prefers the navigation controller that holds the tab bar over the tab's own. The result can be
// null, which chooseBoard handles.
NavigationController *ListViewController::getNavigationController()
{
    if (TabBarController *tabs = tabBarController(); tabs && tabs->navigationController())
        return tabs->navigationController();
    return navigationController();
}

// ---- table

std::shared_ptr<BBSTopic> ListViewController::boardAtIndexPath(const IndexPath &indexPath, std::shared_ptr<BBSArea> *area)
{
    // Finds the board behind a row, or null when the row is out of range. The area is filled in
    // for mode 0 only, so callers start with a null area and find it still null for favourites and
    // hot boards.
    const int mode = currentMode();
    if (mode == 1)
        return Settings::defaultSetting()->favorTopics().value(indexPath.row);
    if (mode == 2)
        return m_hotArray.value(indexPath.row);
    const auto areas = areasOfMode(mode);
    const auto group = areas.value(indexPath.section);
    if (!group || indexPath.row < 0 || indexPath.row >= group->list().size())
        return nullptr;
    if (area)
        *area = group;
    return group->list().at(indexPath.row);
}

int ListViewController::numberOfSectionsInTableView(TableView *table)
{
    // The area-only list, the favourites and the hot boards are flat lists in a single section;
    // the index has a section for each area.
    if (table != tableView() || showAreaOnly())
        return 1;
    const int mode = currentMode();
    if (mode == 1 || mode == 2)
        return 1;
    return static_cast<int>(areasOfMode(mode).size());
}

int ListViewController::tableViewNumberOfRowsInSection(TableView *table, int section)
{
    if (table != tableView())
        return 0;
    if (showAreaOnly())
        return static_cast<int>(Settings::defaultSetting()->bbsArray().size());
    const int mode = currentMode();
    if (mode == 1)
        return static_cast<int>(Settings::defaultSetting()->favorTopics().size());
    if (mode == 2)
        return static_cast<int>(m_hotArray.size());
    // A folded area keeps its section and header but reports no rows.
    const auto area = areasOfMode(mode).value(section);
    return !area || area->collapse() ? 0 : static_cast<int>(area->list().size());
}

// Meant to run once for each new cell, from the cell maker. Connecting again on every reuse would
// toggle the star twice on one tap and so leave it as it was.
void ListViewController::configureCell(TopicCell *cell)
{
    QPushButton *button = cell ? cell->button() : nullptr;
    if (!button)
        return;
    QPointer<QPushButton> star(button);
    connect(button, &QPushButton::clicked, this, [this, star] {
        if (star)
            checkTableViewCellButtonTapped(star);
    });
}

TopicCell *ListViewController::boardCell(TableView *table, const std::shared_ptr<BBSTopic> &board)
{
    const QString identifier = itemCellClass();
    table->registerCellMaker(identifier, [this] {
        BankCell *cell = BankCell::loadFromNib();
        if (!cell)
            return static_cast<TableViewCell *>(nullptr);
        // The selected background is an empty widget that lets mouse events through, so it cannot
        // catch a tap meant for the star.
        auto *selected = new QWidget;
        selected->setAttribute(Qt::WA_TransparentForMouseEvents);
        cell->setSelectedBackgroundView(selected);
        configureCell(cell);
        return static_cast<TableViewCell *>(cell);
    });
    auto *cell = qobject_cast<TopicCell *>(table->dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        return nullptr;
    // The board is null in the area-only list; the caller then writes the title itself.
    cell->setItem(board);
    cell->updateBackground();
    return cell;
}

TableViewCell *ListViewController::tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    if (table != tableView())
        return nullptr;
    if (showAreaOnly()) {
        TopicCell *cell = boardCell(table, nullptr);
        // An area is not a BBSTopic, so the cell was made without a board, and the area's name
        // goes in afterwards.
        const auto area = Settings::defaultSetting()->bbsArray().value(indexPath.row);
        if (cell && cell->titleLabel())
            cell->titleLabel()->setText(area ? area->name() : QString());
        return cell;
    }
    return boardCell(table, boardAtIndexPath(indexPath));
}

int ListViewController::tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return BoardRowHeight;
}

int ListViewController::tableViewHeightForHeaderInSection(TableView *table, int section)
{
    if (table != tableView() || showAreaOnly())
        return 0;
    const int mode = currentMode();
    if (mode == 1 || mode == 2)
        return 0;
    return section < areasOfMode(mode).size() ? AreaHeaderHeight : 0;
}

QWidget *ListViewController::tableViewViewForHeaderInSection(TableView *table, int section)
{
    if (table != tableView() || showAreaOnly())
        return nullptr;
    const int mode = currentMode();
    if (mode == 1 || mode == 2)
        return nullptr;
    const auto area = areasOfMode(mode).value(section);
    if (!area)
        return nullptr;
    // At least 320 wide even if the table is narrower: a table of 200 gives 320, one of 768 gives
    // 768.
    auto *header = new CustomHeader(QRect(0, 0, qMax(320, table->width()), AreaHeaderHeight));
    // headerTap finds the area again by this number alone, so it must be the index in areasOfMode.
    header->setSection(section);
    header->setDelegate(this);
    if (area->list().isEmpty()) {
        // Nothing to unfold: no arrow, and the header tells why.
        header->setTitle(QStringLiteral("%1（本区暂无版块）").arg(area->name()));
        header->arrowView()->hide();
        return header;
    }
    header->setTitle(QStringLiteral("%1").arg(area->name()));
    header->setCollapse(area->collapse());
    return header;
}

void ListViewController::tableViewDidSelectRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    if (table != tableView() || showAreaOnly())
        return;
    std::shared_ptr<BBSArea> area;
    const auto board = boardAtIndexPath(indexPath, &area);
    if (!board)
        return;
    chooseBoard(board, area, currentMode() == 2);
}

// Opens the board's list. Without a navigation controller no list is made, so none is left over,
// and didSelectTopic takes the board instead.
void ListViewController::chooseBoard(const std::shared_ptr<BBSTopic> &board, const std::shared_ptr<BBSArea> &area, bool hot)
{
    NavigationController *navigation = getNavigationController();
    CategoryViewController *list = navigation ? getCategoryController() : nullptr;
    if (!navigation || !list) {
        didSelectTopic(board);
        return;
    }
    // Area, board and hot mark are all set before the push, so the list has them by the time it
    // appears. The area is null for a favourite or a hot board.
    list->setArea(area);
    list->setTopic(board);
    list->setHotTopic(hot);
    willPushViewController(list);
    navigation->pushViewController(list, true);
}

// Ended loads, channel changes and removed favourites all come through here, so the note about
// missing favourites keeps up with the rows.
void ListViewController::reloadData()
{
    BBSPullRefreshTableViewController::reloadData();
    // The other modes fill from the forum; the favourites only from the user's stars.
    EmptyListNote::update(tableView(), currentMode() == 1 ? QStringLiteral("还没有收藏的版块，点星号收藏") : QString());
}

// ---- channels

void ListViewController::didSelecteChannel(ChannelView *, int index)
{
    // Comes first, since this is the mode that loading and the table callbacks read. From here on,
    // an answer still on its way for the old channel is dropped.
    Settings::defaultSetting()->setFilterOption(index);
    if (index == 2) {
        // Stars may have changed while another channel was showing, so boards already held are
        // marked again instead of fetched.
        if (!m_hotArray.isEmpty())
            updateHotList();
        else
            startLoading();
    }
    reloadData();
}
