/*
 * Extends the board index with a fourth channel, mode 3, and with a search whose results fill the
 * search display's own table. Choosing a channel stores the mode, puts the search bar into the
 * table's header or takes it out, and shows a list already held or fetches one; index answers come
 * back through readIndexAnswer with the mode that sent them. Index pages and searches report to
 * the same request callbacks, and m_selfSearch tells which of the two is running. The table
 * methods serve both tables: isResultsTable picks m_searchArray for the results and leaves the
 * rest to the base class.
 */
#include "screens/browse/ListViewController_iPhone.h"

#include "forum/Model/BBSArea.h"
#include "forum/parsers/BBSIndexParser.h"
#include "forum/parsers/BBSJSONParser.h"
#include "forum/Model/BBSTopic.h"
#include "platform/HttpRequest.h"
#include "platform/IcuRegex.h"
#include "platform/SearchBar.h"
#include "platform/SearchDisplayController.h"
#include "screens/browse/SearchResultsTable.h"
#include "screens/shell/EmptyListNote.h"
#include "services/Settings.h"
#include "foundation/Common/SearchFieldLook.h"
#include "platform/Sites.h"
#include "platform/TableView.h"
#include "screens/browse/TopicCell.h"

#include <QDebug>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace {
// Keeps the alpha in the style sheet text: opaque black becomes "#ff000000".
QString colorName(const QColor &color)
{
    return color.name(QColor::HexArgb);
}
} // namespace

ListViewController_iPhone::ListViewController_iPhone(QObject *parent) : ListViewController(parent) {}

ListViewController_iPhone::~ListViewController_iPhone()
{
    // The search objects point back here: they go first.
    if (m_searchDisplayController) {
        m_searchDisplayController->setDelegate(nullptr);
        m_searchDisplayController->setSearchResultsDataSource(nullptr);
        m_searchDisplayController->setSearchResultsDelegate(nullptr);
        delete m_searchDisplayController.data();
    }
    // The bar is not deleted here, so its delegate is cut: it could outlive this screen and must
    // not call back into it.
    if (m_searchBar)
        m_searchBar->setDelegate(nullptr);
    releaseRequest();
}

// The position of a title is its mode number, as stored in Settings::filterOption and tested in
// didSelecteChannel. Reordering the titles without changing those tests would show the wrong list
// under a title.
QVariantList ListViewController_iPhone::topSectionScrollViewItems()
{
    return {QStringLiteral("所有"), QStringLiteral("收藏"), QStringLiteral("热门"), QStringLiteral("微论")};
}

QString ListViewController_iPhone::indexPageURL()
{
    return Sites::url(QStringLiteral("forumServer"), QStringLiteral("/"));
}

// Same address as indexPageURL: hotParserClass reads the ranking out of the page where parserClass
// reads the areas.
QString ListViewController_iPhone::hotPageURL()
{
    return Sites::url(QStringLiteral("forumServer"), QStringLiteral("/"));
}

QString ListViewController_iPhone::selfIndexURL()
{
    return Sites::url(QStringLiteral("forumServer"), QStringLiteral("/index_self.jsp"));
}

// Lets the base class show mode 3 in the same folding sections as the board index.
QList<std::shared_ptr<BBSArea>> ListViewController_iPhone::areasOfMode(int mode)
{
    return mode == 3 ? m_weilunArray : ListViewController::areasOfMode(mode);
}

// ---- view

void ListViewController_iPhone::loadView()
{
    ListViewController::loadView();
    // The bar waits hidden under the main view until showSearchBar moves it into the table's
    // header.
    m_searchBar = new SearchBar(view());
    m_searchBar->setObjectName(QStringLiteral("searchBar"));
    m_searchBar->resize(view()->width(), SearchBar::BarHeight);
    m_searchBar->setDelegate(this);
    m_searchBar->setPlaceholder(QStringLiteral("微论搜索"));
    m_searchBar->hide();
    m_searchDisplayController = new SearchDisplayController(m_searchBar, this);
    m_searchDisplayController->setDelegate(this);
    // This screen serves the results table as well as the main one, so each table method has to
    // ask isResultsTable which of them is calling.
    m_searchDisplayController->setSearchResultsDataSource(this);
    m_searchDisplayController->setSearchResultsDelegate(this);
}

void ListViewController_iPhone::vl_viewDidLoad()
{
    ListViewController::vl_viewDidLoad();
    // The stored mode may already be 3 when the screen opens, so the bar and the first load cannot
    // wait for a tap on the channel.
    if (currentMode() == 3) {
        showSearchBar();
        startLoading();
    }
}

void ListViewController_iPhone::viewWillDisappear(bool animated)
{
    ListViewController::viewWillDisappear(animated);
    // Leaving the screen ends the search, so the user does not come back to an open results table.
    if (m_searchDisplayController)
        m_searchDisplayController->setActive(false, true);
}

// Does nothing until both the bar and the table exist. The bar takes the table's width here
// because loadView sized it by the main view.
void ListViewController_iPhone::showSearchBar()
{
    if (!m_searchBar || !tableView())
        return;
    m_searchBar->resize(tableView()->width(), SearchBar::BarHeight);
    tableView()->setTableHeaderView(m_searchBar);
    refreshSearchBar();
}

// Acts only while the bar is the table's header, so a different header stays in place and a second
// call changes nothing.
void ListViewController_iPhone::hideSearchBar()
{
    if (!m_searchBar || !tableView() || tableView()->tableHeaderView() != m_searchBar)
        return;
    // Taken out of the table first, so the table does not delete it.
    m_searchBar->setParent(view());
    m_searchBar->hide();
    tableView()->setTableHeaderView(nullptr);
}

// ---- loading

void ListViewController_iPhone::reloadTopicList()
{
    if (currentMode() != 3) {
        ListViewController::reloadTopicList();
        return;
    }
    // Mode 3 goes to the network only while its list is empty; with a list in hand the refresh
    // state is simply ended.
    if (!m_weilunArray.isEmpty())
        stopLoading();
    else
        startModeRequest(selfIndexURL());
}

void ListViewController_iPhone::readIndexAnswer(int mode, const QByteArray &body)
{
    // Goes by the mode that sent the request, not by currentMode(), which may have changed since.
    if (mode != 3) {
        ListViewController::readIndexAnswer(mode, body);
        return;
    }
    // The parser is made from its class name, so the result may be null or of another type; either
    // way the list held so far stays.
    auto parser = std::dynamic_pointer_cast<BBSIndexParser>(
        BBSHtmlParser::initWithGBKDataOfClass(QStringLiteral("morlanSelfIndexParser"), body));
    if (!parser)
        return;
    parser->setMHtmlUrl(indexPageURL());
    QList<std::shared_ptr<BBSArea>> areas;
    // A missing area list counts as empty, and records that are not areas are skipped.
    for (const auto &record : parser->getAllAreas().value_or(QList<std::shared_ptr<Coding>>())) {
        if (auto area = std::dynamic_pointer_cast<BBSArea>(record))
            areas << area;
    }
    // A page without areas does not wipe a list that was read earlier.
    if (!areas.isEmpty())
        m_weilunArray = areas;
}

// ---- channels

void ListViewController_iPhone::didSelecteChannel(ChannelView *, int index)
{
    // Stored before anything else, because currentMode() reads this setting and the loading and
    // table code below depends on it.
    Settings::defaultSetting()->setFilterOption(index);
    switch (index) {
    case 0:
        updateFavorList();
        hideSearchBar();
        if (m_searchDisplayController)
            m_searchDisplayController->setActive(false, true);
        break;
    case 1:
    case 2:
        hideSearchBar();
        if (m_searchDisplayController)
            m_searchDisplayController->setActive(false, true);
        // The ranking is fetched once and then reused from hotArray(). Mode 1 needs no request
        // here.
        if (index == 2) {
            if (!hotArray().isEmpty())
                updateHotList();
            else
                startLoading();
        }
        break;
    case 3:
        showSearchBar();
        // updateWeilun is an empty hook in this class; the reloadData below is what shows a list
        // already held.
        if (!m_weilunArray.isEmpty())
            updateWeilun();
        else
            startLoading();
        break;
    default:
        break;
    }
    // Runs for each channel, also when a request has just started, so the rows of the previous
    // mode do not stay on screen.
    reloadData();
}

// ---- micro-forum search

QString ListViewController_iPhone::selfSearchURLText(const QString &words)
{
    const QString trimmed = words.trimmed();
    if (trimmed.isEmpty())
        return QString();
    // Escaping the words keeps them inside the one parameter: "a&b" is sent as "a%26b" and does
    // not start a new parameter.
    return Sites::url(QStringLiteral("forumServer"),
                      QStringLiteral("/api?method=bbs.ice.itemSearch&params.bOnlyReadWei=true&params.key="))
        + QString::fromLatin1(QUrl::toPercentEncoding(trimmed));
}

// Walks down from the answer's map to "data" and then "rows", checking the type at each step, so
// an unexpected shape ends in an empty list. Rows that are not texts, or do not have the "id/name"
// form, are left out one by one.
QList<std::shared_ptr<BBSTopic>> ListViewController_iPhone::boardsOfSearchAnswer(const QByteArray &body)
{
    QList<std::shared_ptr<BBSTopic>> boards;
    const auto parser = BBSJSONParser::initWithGBKData(body);
    if (!parser)
        return boards;
    const QVariant result = parser->jsonResultObject();
    if (result.metaType().id() != QMetaType::QVariantMap)
        return boards;
    const QVariant data = result.toMap().value(QStringLiteral("data"));
    if (data.metaType().id() != QMetaType::QVariantMap)
        return boards;
    const QVariant rows = data.toMap().value(QStringLiteral("rows"));
    if (rows.metaType().id() != QMetaType::QVariantList)
        return boards;
    // Static, so both patterns are built on the first call and shared by later ones.
    static const IcuRegex shape(QStringLiteral("\\S+/\\S+"));
    static const IcuRegex parts(QStringLiteral("(\\S+)/(\\S+)"));
    for (const QVariant &row : rows.toList()) {
        if (row.metaType().id() != QMetaType::QString)
            continue;
        const QString text = row.toString();
        if (!shape.contains(text))
            continue;
        // The first group is greedy and the split falls at the last slash: "12/Cats" gives id "12"
        // and name "Cats", while "a/b/c" gives "a/b" and "c".
        const IcuRegex::Match match = parts.match(text);
        const QString id = match.captured(1);
        const QString name = match.captured(2);
        if (id.isEmpty() || name.isEmpty())
            continue;
        // Id "12" links to "/list-12-1.shtml" on the forum server.
        boards << BBSTopic::initWithValueLink(
            name, Sites::url(QStringLiteral("forumServer"), QStringLiteral("/list-%1-1.shtml").arg(id)));
    }
    return boards;
}

bool ListViewController_iPhone::startSelfSearch()
{
    const QString urlText = selfSearchURLText(m_searchBar ? m_searchBar->text() : QString());
    // Blank words send nothing, and a list that is loading keeps its request.
    if (urlText.isEmpty() || isLoading())
        return false;
    // Set before the request starts, since requestStarted reads it to decide whether to show the
    // activity display.
    m_selfSearch = true;
    // The text is already escaped; fromEncoded takes it as it is, where escaping again would turn
    // "%26" into "%2526".
    if (!startURLRequest(QUrl::fromEncoded(urlText.toUtf8(), QUrl::StrictMode))) {
        // Without this reset the next index answer would be read as a search answer.
        m_selfSearch = false;
        return false;
    }
    if (m_searchBar)
        m_searchBar->resignFirstResponder();
    return true;
}

bool ListViewController_iPhone::searchBarShouldBeginEditing(SearchBar *searchBar)
{
    // No typing while a request runs, as startSelfSearch would refuse to send the words anyway.
    if (isLoading())
        return false;
    m_searchArray.clear();
    // Must come before refreshSearchBar, which styles the cancel button only while it is shown.
    searchBar->setShowsCancelButton(true, true);
    refreshSearchBar();
    return true;
}

void ListViewController_iPhone::searchBarSearchButtonClicked(SearchBar *)
{
    startSelfSearch();
}

void ListViewController_iPhone::searchDisplayControllerWillBeginSearch(SearchDisplayController *controller)
{
    TableView *results = controller->searchResultsTableView();
    // The results table takes its look from the main list, so both read as one screen.
    SearchResultsTable::dressLikeList(results, tableView());
    // The results cover the list while the field has the keyboard: say what they are for.
    results->reloadData();
    EmptyListNote::update(results, QStringLiteral("输入微论名称，按回车键搜索"));
}

void ListViewController_iPhone::requestStarted(HttpRequest *request)
{
    ListViewController::requestStarted(request);
    if (m_selfSearch)
        showMBActive();
}

void ListViewController_iPhone::requestFinished(HttpRequest *request)
{
    if (!m_selfSearch) {
        ListViewController::requestFinished(request);
        return;
    }
    // An answer from a request that is no longer the current one is ignored and leaves the search
    // state to the current request.
    if (request != mURLRequest())
        return;
    hideMBActive();
    m_selfSearch = false;
    const QByteArray body = NeedResponseData(request);
    // An empty body keeps the earlier results; a body that yields no boards replaces them with an
    // empty list.
    if (!body.isEmpty()) {
        m_searchArray = boardsOfSearchAnswer(body);
        if (m_searchDisplayController) {
            TableView *results = m_searchDisplayController->searchResultsTableView();
            results->reloadData();
            EmptyListNote::update(results, QStringLiteral("没有找到相关的微论"));
        }
    }
    releaseRequestLater(request);
}

void ListViewController_iPhone::requestFailed(HttpRequest *request)
{
    // Copied before the base call, so the cleanup below depends on what was running when the
    // failure arrived.
    const bool search = m_selfSearch;
    ListViewController::requestFailed(request);
    if (search) {
        hideMBActive();
        m_selfSearch = false;
    }
}

void ListViewController_iPhone::requestCancel(HttpRequest *request)
{
    // Same order as in requestFailed: a cancelled search must also clear the flag, or the next
    // index answer would go to the search branch.
    const bool search = m_selfSearch;
    ListViewController::requestCancel(request);
    if (search) {
        hideMBActive();
        m_selfSearch = false;
    }
}

// ---- look

QLineEdit *ListViewController_iPhone::searchTextField() const
{
    return m_searchBar ? m_searchBar->textField() : nullptr;
}

void ListViewController_iPhone::updateBackground()
{
    ListViewController::updateBackground();
    refreshSearchBar();
}

// Brings the bar, its buttons and its field to the current colours. It runs on each theme update,
// when the bar is shown and when editing begins, and returns early while there is no bar.
void ListViewController_iPhone::refreshSearchBar()
{
    if (!m_searchBar)
        return;
    const Settings *settings = Settings::defaultSetting();
    m_searchBar->setBackgroundColor(settings->backgroundColor2());
    const QString scopeStyle = QStringLiteral(
        "QPushButton { border: none; background: transparent; color: #585858; font-size: 17px; font-weight: normal; }"
        "QPushButton:checked { color: #A54A00; font-weight: bold; }"
        "QPushButton:disabled { background: transparent; }");
    for (QPushButton *button : m_searchBar->scopeButtons())
        button->setStyleSheet(scopeStyle);
    if (QLineEdit *field = searchTextField()) {
        SearchFieldLook::apply(field, settings->backgroundColor(), settings->frontColor(), settings->night());
    }
    if (m_searchBar->showsCancelButton())
        configureCancelButton(m_searchBar->cancelButton());
    // An inactive results table is skipped; it is dressed again when the next search begins.
    if (m_searchDisplayController && tableView() && m_searchDisplayController->isActive())
        m_searchDisplayController->searchResultsTableView()->setBackgroundColor(tableView()->backgroundColor());
}

void ListViewController_iPhone::configureCancelButton(QPushButton *button)
{
    if (!button)
        return;
    button->setText(QStringLiteral("取消"));
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
                              .arg(colorName(Settings::defaultSetting()->frontColor())));
}

// ---- tables

bool ListViewController_iPhone::isResultsTable(const TableView *table) const
{
    // False for a null table and for the main table, so in doubt a call goes to the base class.
    return table && m_searchDisplayController && table != tableView()
           && table == m_searchDisplayController->searchResultsTableView();
}

TableView *ListViewController_iPhone::tableContaining(QWidget *widget)
{
    // The results table is asked first, and only while the search is active; a button outside it
    // is looked up by the base class.
    if (m_searchDisplayController && m_searchDisplayController->isActive()) {
        TableView *results = m_searchDisplayController->searchResultsTableView();
        if (results->isAncestorOf(widget))
            return results;
    }
    return ListViewController::tableContaining(widget);
}

int ListViewController_iPhone::numberOfSectionsInTableView(TableView *table)
{
    return isResultsTable(table) ? 1 : ListViewController::numberOfSectionsInTableView(table);
}

int ListViewController_iPhone::tableViewNumberOfRowsInSection(TableView *table, int section)
{
    if (isResultsTable(table))
        return static_cast<int>(m_searchArray.size());
    return ListViewController::tableViewNumberOfRowsInSection(table, section);
}

TableViewCell *ListViewController_iPhone::tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    // value() gives a null board for a row past the end instead of failing.
    if (isResultsTable(table))
        return boardCell(table, m_searchArray.value(indexPath.row));
    return ListViewController::tableViewCellForRowAtIndexPath(table, indexPath);
}

int ListViewController_iPhone::tableViewHeightForHeaderInSection(TableView *table, int section)
{
    // Results have no area, hence one section with a header of height 0 and no header view.
    return isResultsTable(table) ? 0 : ListViewController::tableViewHeightForHeaderInSection(table, section);
}

QWidget *ListViewController_iPhone::tableViewViewForHeaderInSection(TableView *table, int section)
{
    return isResultsTable(table) ? nullptr : ListViewController::tableViewViewForHeaderInSection(table, section);
}

void ListViewController_iPhone::tableViewDidSelectRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    if (!isResultsTable(table)) {
        ListViewController::tableViewDidSelectRowAtIndexPath(table, indexPath);
        return;
    }
    table->deselectRowAtIndexPath(indexPath, true);
    // A result belongs to no area and is not a hot board, hence the null area and false.
    if (const auto board = m_searchArray.value(indexPath.row))
        chooseBoard(board, nullptr, false);
}

void ListViewController_iPhone::starTapped(TableView *table, const IndexPath &indexPath)
{
    if (!isResultsTable(table)) {
        ListViewController::starTapped(table, indexPath);
        return;
    }
    const auto board = m_searchArray.value(indexPath.row);
    // False means that nothing was toggled, and then the star keeps its look.
    if (board && activeRowButtonObject(board, nullptr)) {
        // The cast gives null when the table has no cell for the row; the favourite flag has
        // changed all the same.
        if (auto *cell = qobject_cast<TopicCell *>(table->cellForRowAtIndexPath(indexPath)))
            cell->updatIndicator(true);
    }
}
