/*
 * Searches a table of cities while the user types and lists the matches. A text change runs
 * filterContentForSearchText, which replaces m_filteredListContent with the rows of a prefix query
 * and reloads the table; the data-source methods read the same list, so the two must change
 * together. A picked row or a cancel ends in disVisable, which passes it to the delegate or,
 * without one, closes the screen. The event filter moves the keys between the field and the list.
 */
#include "screens/VLWeather/AddSearchViewController.h"

#include "foundation/Common/WidgetBackgroundFill.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "platform/NavigationController.h"
#include "screens/shell/EmptyListNote.h"
#include "screens/shell/NavigationPopedViewControllerDelegate.h"
#include "services/Settings.h"
#include "platform/StatusBar.h"
#include "platform/TableViewCell.h"
#include "platform/UiClassRegistry.h"
#include "screens/VLWeather/WeatherCityListDB.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QTimer>

namespace {
const bool registered = [] {
    UiClassRegistry::registerViewController<AddSearchViewController>(QStringLiteral("AddSearchViewController"));
    // The check leaves a "TableView" registered elsewhere as it is.
    if (!UiClassRegistry::hasWidget(QStringLiteral("TableView")))
        UiClassRegistry::registerWidget(QStringLiteral("TableView"),
                                        [](QWidget *parent) -> QWidget * { return new TableView(parent); });
    return true;
}();

const QString kCellIdentifier = QStringLiteral("_SearchTableCell_");
// The three placeholders take the same pattern, one for each column, so a single typed text can
// match a name, its romanised form or an area code.
const QString kQuery = QStringLiteral("SELECT * FROM china_city_list WHERE city_name LIKE ? OR city_e_name LIKE ? "
                                      "OR tel_code LIKE ? ORDER BY tel_code");

// Sets the text colour for labels, fields and buttons alike, since these draw with different
// palette roles: WindowText, Text and ButtonText. An invalid background, as in QColor(), leaves
// the background roles alone, which is how callers change the text colour by itself.
void setTextColors(QWidget *widget, const QColor &background, const QColor &text)
{
    QPalette palette = widget->palette();
    if (background.isValid()) {
        palette.setColor(QPalette::Base, background);
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::Button, background);
    }
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    widget->setPalette(palette);
}
} // namespace

AddSearchViewController::AddSearchViewController(QObject *parent)
    : BaseModalViewController(QStringLiteral("AddSearchViewController"), parent)
{
    Q_UNUSED(registered)
}

AddSearchViewController::~AddSearchViewController()
{
    // The table was given a pointer to this object in viewDidLoad and may outlive it, so both
    // links are cut. The QPointer is null when the table went first.
    if (m_listTable) {
        m_listTable->setDataSource(nullptr);
        m_listTable->setDelegate(nullptr);
    }
}

void AddSearchViewController::viewDidLoad()
{
    // The outlets are looked up by name and may be missing, so later uses check them. They are set
    // before the base class gets its turn, because handleCustomTopViewAtViewDidLoad works on them.
    m_pSearchBar = outlet<QLineEdit>(QStringLiteral("pSearchBar"));
    m_cancelButton = outlet<QPushButton>(QStringLiteral("cancelButton"));
    m_listTable = outlet<TableView>(QStringLiteral("listTable"));
    m_searchBarTitleLabel = outlet<QLabel>(QStringLiteral("searchBarTitleLabel"));
    const Settings *settings = Settings::defaultSetting();
    if (m_listTable) {
        m_listTable->setBackgroundColor(settings->backgroundColor());
        m_listTable->setSeparatorColor(settings->seperateColor());
        m_listTable->setDataSource(this);
        m_listTable->setDelegate(this);
        // The table is filtered as well as the field, so that ↑ on the first city can be caught in
        // eventFilter.
        m_listTable->installEventFilter(this);
    }
    if (m_pSearchBar) {
        m_pSearchBar->setPlaceholderText(QStringLiteral("    "));
        m_pSearchBar->installEventFilter(this);
        connect(m_pSearchBar, &QLineEdit::textChanged, this,
                [this](const QString &text) { searchBarTextDidChange(m_pSearchBar, text); });
        connect(m_pSearchBar, &QLineEdit::returnPressed, this, [this] { searchBarSearchButtonClicked(m_pSearchBar); });
    }
    if (m_cancelButton)
        connect(m_cancelButton, &QPushButton::clicked, this, [this] { searchBarCancelButtonClicked(m_pSearchBar); });
    if (m_searchBarTitleLabel) {
        m_searchBarTitleLabel->setText(QStringLiteral("通过名称、拼音、区号检索并添加城市"));
        setTextColors(m_searchBarTitleLabel, QColor(), settings->frontColor());
    }
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, settings->backgroundColor());
    view()->setPalette(palette);
    // A plain widget does not paint its palette's window colour by itself; without this the
    // background set above would not show.
    view()->setAutoFillBackground(true);
    BaseModalViewController::viewDidLoad();
    configureSearchBar(m_pSearchBar);
    if (m_listTable)
        m_listTable->reloadData();
}

void AddSearchViewController::viewWillAppear(bool animated)
{
    // viewWillDisappear brings the bar back under the same two conditions. Change both together,
    // or the bar may stay hidden on the screen that follows.
    if (navigationController() && navDelegate())
        navigationController()->setNavigationBarHidden(true, true);
    BaseModalViewController::viewWillAppear(animated);
    if (m_pSearchBar)
        m_pSearchBar->setFocus();
}

void AddSearchViewController::viewDidAppear(bool animated)
{
    BaseModalViewController::viewDidAppear(animated);
    // Typing is what the screen is for: the field has the keys once the screen is in place, also
    // when the sheet that opened it gave the keys back to the screen below as it closed.
    if (m_pSearchBar && !m_pSearchBar->hasFocus())
        m_pSearchBar->setFocus(Qt::OtherFocusReason);
}

void AddSearchViewController::viewWillDisappear(bool animated)
{
    if (navigationController() && navDelegate())
        navigationController()->setNavigationBarHidden(false, true);
    BaseModalViewController::viewWillDisappear(animated);
}

void AddSearchViewController::configureSearchBar(QLineEdit *searchBar)
{
    if (!searchBar)
        return;
    configureSearchBarTextField(searchBar);
}

void AddSearchViewController::configureSearchBarCancelButton(QPushButton *button)
{
    if (!button)
        return;
    button->setText(QStringLiteral("取消"));
    button->setFlat(true);
    setTextColors(button, QColor(), Settings::defaultSetting()->frontColor());
}

void AddSearchViewController::configureSearchBarTextField(QLineEdit *field)
{
    if (!field)
        return;
    const Settings *settings = Settings::defaultSetting();
    setTextColors(field, settings->blockColor(), settings->frontColor());
}

bool AddSearchViewController::searchBarShouldBeginEditing(QLineEdit *searchBar)
{
    // Runs when the field gets the focus. The colours of the button and the field are read again
    // from the settings here, so a theme changed since viewDidLoad is picked up.
    if (m_cancelButton) {
        m_cancelButton->show();
        configureSearchBarCancelButton(m_cancelButton);
    }
    configureSearchBarTextField(searchBar);
    return true;
}

bool AddSearchViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: a field being destroyed is no QLineEdit any more.
    if (event->type() == QEvent::FocusIn && watched == m_pSearchBar)
        searchBarShouldBeginEditing(m_pSearchBar);
    // With an empty list the keys go on to the field itself, so Return then arrives through the
    // returnPressed connection.
    if (event->type() == QEvent::KeyPress && m_listTable) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // ↓ (and Return) in the field go on to the cities found: the first is the keys' place, and
        // Return picks it. ↑ on the first city goes back to the field.
        if (watched == m_pSearchBar && (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter)
            && !m_filteredListContent.isEmpty()) {
            // The key is swallowed below, so the field does not emit returnPressed for it; the
            // same handler is called here by hand. ↓ goes straight to the list.
            if (key != Qt::Key_Down)
                searchBarSearchButtonClicked(m_pSearchBar);
            m_listTable->setFocus(Qt::OtherFocusReason);
            // The event can live on the stack because sendEvent delivers it before returning;
            // postEvent would need one on the heap.
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            // Any earlier position is dropped first, so that the ↓ sent next begins at the top of
            // the new results. That ↓ passes through this filter again with the table as its
            // target: the branch above wants the field and the one below wants ↑, so it reaches
            // the table.
            m_listTable->setCurrentIndexPath(IndexPath());
            QCoreApplication::sendEvent(m_listTable, &down);
            return true;
        }
        // On a lower row ↑ is left to the table, which moves up by itself.
        if (watched == m_listTable && key == Qt::Key_Up && m_pSearchBar && m_listTable->currentIndexPath() == IndexPath(0, 0)) {
            m_pSearchBar->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return BaseModalViewController::eventFilter(watched, event);
}

void AddSearchViewController::searchBarTextDidChange(QLineEdit *, const QString &searchText)
{
    filterContentForSearchText(searchText);
}

void AddSearchViewController::filterContentForSearchText(const QString &typed, const QString &)
{
    // Blanks around the words (a space the input method left after them, say) are no part of a
    // name, as in the thread search.
    const QString searchText = NSString_filter::filterControlString(typed);
    // An area code is searched from its third character on.
    const bool searched = !searchText.isEmpty() && !(searchText.startsWith(QLatin1Char('0')) && searchText.size() <= 2);
    // The old rows go before the query, so a text too short to search or a failed query leaves an
    // empty list and not the matches of the text before.
    m_filteredListContent.clear();
    if (searched) {
        // The closing % makes it a prefix search: "010" becomes "010%". "0" and "01" do not get
        // this far, while "10" does, as it does not begin with 0.
        const QString pattern = searchText + QLatin1Char('%');
        const std::optional<QVariantList> rows =
            WeatherCityListDB::defaultDB()->resultsOfQuery(kQuery, {pattern, pattern, pattern});
        if (rows)
            m_filteredListContent.append(*rows);
    }
    if (m_listTable) {
        // The reload comes after the list is complete, because the row count and the cells are
        // read from it.
        m_listTable->reloadData();
        // The note gets an empty text when nothing was searched, so a blank field or a lone "0" is
        // not reported as a city that was not found.
        EmptyListNote::update(m_listTable, searched ? QStringLiteral("没有找到相关的城市") : QString());
    }
}

void AddSearchViewController::searchBarSearchButtonClicked(QLineEdit *searchBar)
{
    if (searchBar)
        searchBar->clearFocus();
    if (m_cancelButton && !m_cancelButton->isEnabled())
        m_cancelButton->setEnabled(true);
}

void AddSearchViewController::searchBarCancelButtonClicked(QLineEdit *)
{
    // The invalid QVariant tells the delegate that no city was chosen.
    disVisable(QVariant());
}

void AddSearchViewController::disVisable(const QVariant &row)
{
    if (m_delegate) {
        m_delegate->SearchViewController(this, row);
        return;
    }
    dismissViewControllerAnimated(true);
}

int AddSearchViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    // The section is ignored, as the table has just one.
    return static_cast<int>(m_filteredListContent.size());
}

TableViewCell *AddSearchViewController::tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    // A reused cell still carries the text and colours of its last row, so everything set below is
    // set for new and reused cells alike.
    TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell)
        cell = new TableViewCell(TableViewCell::CellStyle::Default, kCellIdentifier);
    cell->setBackgroundColor(Qt::transparent);
    // The city marked by the keys (or pressed) lies on the theme's highlight, under the theme's
    // text: it reads by day and at night (the table's own grey is a day colour).
    QWidget *marked = cell->selectedBackgroundView();
    // The highlight view is made once per cell and kept for reuse; its colour is set again below,
    // so it follows a theme change. It lets mouse events through to the cell.
    if (!marked) {
        marked = new QWidget;
        marked->setAttribute(Qt::WA_TransparentForMouseEvents);
        cell->setSelectedBackgroundView(marked);
    }
    setFilledBackground(marked, Settings::defaultSetting()->hightLightColor());
    QLabel *text = cell->textLabel();
    setTextColors(text, QColor(), Settings::defaultSetting()->frontColor());
    const int row = indexPath.row;
    // A row outside the list gives an empty text, since at() must not be called with such an
    // index.
    text->setText(row >= 0 && row < m_filteredListContent.size()
                      ? m_filteredListContent.at(row).toMap().value(QStringLiteral("city_name")).toString()
                      : QString());
    return cell;
}

IndexPath AddSearchViewController::tableViewWillSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    if (m_pSearchBar)
        m_pSearchBar->clearFocus();
    // The path is returned unchanged, so the selection goes ahead on the row that was pressed.
    return indexPath;
}

void AddSearchViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    const int row = indexPath.row;
    if (row >= 0 && row < m_filteredListContent.size()) {
        // The row is copied now, because the list may have been filtered again by the time the
        // timer fires. With this as the timer's context, the call is dropped if the screen is
        // destroyed first.
        const QVariant chosen = m_filteredListContent.at(row);
        // The delegate runs after the table has finished the selection.
        QTimer::singleShot(0, this, [this, chosen] { disVisable(chosen); });
    }
    // This runs before the delegate does, since the zero timer waits for the event loop.
    tableView->deselectRowAtIndexPath(indexPath, true);
}

bool AddSearchViewController::lightStatusBar() const
{
    return Settings::defaultSetting()->night();
}

QColor AddSearchViewController::statusBarBackgroundColor() const
{
    return Settings::defaultSetting()->backgroundColor();
}

void AddSearchViewController::handleCustomTopViewAtViewDidLoad()
{
    // The status-bar strip covers the top of the screen. The hint, the bar and the list sit in the
    // screen's layout, which would put back any widget moved by hand: the layout starts below it.
    if (QLayout *column = view()->layout()) {
        QMargins margins = column->contentsMargins();
        // The strip's height is added to the margin already there, so this must run once per view:
        // a second call would push the content down again.
        margins.setTop(margins.top() + StatusBar::kHeight);
        column->setContentsMargins(margins);
        return;
    }
    // Without a layout nothing puts the widgets back, so they can be moved by hand.
    for (QWidget *widget : {static_cast<QWidget *>(m_pSearchBar), static_cast<QWidget *>(m_searchBarTitleLabel)})
        if (widget)
            widget->move(widget->x(), widget->y() + 20);
    if (m_listTable)
        resetView(m_listTable, 20, -20);
}

void AddSearchViewController::updateStatusBarFinished()
{
    // The strip is found by its object name and may not exist, in which case there is nothing to
    // show or hide.
    QWidget *strip = view()->findChild<QWidget *>(QStringLiteral("statusBarBackgroundView"));
    if (strip)
        strip->setVisible(!prefersStatusBarHidden());
}
