/*
 * Shows a themed list of choices and hands a tapped row either to the delegate or to a sub-screen
 * hook. The rows come straight from m_dataSource, and m_selectedIndex decides which of them
 * configCell marks. The screen is its own table's data source and delegate: viewDidLoad connects
 * the two and the destructor parts them. It also holds at most one request, and setting another
 * cancels the one before.
 */
#include "screens/browse/BBSBaseSelectController.h"

#include "forum/Model/BBSArea.h"
#include "forum/Model/BBSTopic.h"
#include "foundation/Common/WidgetBackgroundFill.h"
#include "platform/Coding.h"
#include "platform/HttpRequest.h"
#include "platform/NavigationItem.h"
#include "services/Settings.h"
#include "screens/shell/UIViewController+ImageBackButton.h"

#include <QLabel>

namespace {
const QString CellIdentifier = QStringLiteral("Cell");
} // namespace

BBSBaseSelectController::BBSBaseSelectController(QObject *parent) : BaseModalViewController(parent) {}

BBSBaseSelectController::BBSBaseSelectController(TableView::Style style, QObject *parent)
    : BaseModalViewController(parent), m_style(style), m_selectedIndex(-1)
{
}

// A running request is cancelled and the table is cut off, so that neither calls back into a
// screen that is being destroyed.
BBSBaseSelectController::~BBSBaseSelectController()
{
    setRequest(nullptr);
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void BBSBaseSelectController::setRequest(HttpRequest *request)
{
    // Without this check, setting the current request again would cancel and delete the very
    // object that is to be kept.
    if (m_request == request)
        return;
    if (m_request) {
        // Cancelled at once but deleted later, so that a request may be replaced from within its
        // own callback without being destroyed under the running call.
        m_request->clearDelegatesAndCancel();
        m_request->deleteLater();
    }
    m_request = request;
}

void BBSBaseSelectController::loadView()
{
    auto *root = new QWidget;
    // Only a starting size; viewWillAppear fits the table to the view's size at that time.
    root->resize(320, 660);
    m_tableView = new TableView(m_style, root);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setGeometry(root->rect());
    m_tableView->setAutoFillBackground(true);
    setView(root);
}

void BBSBaseSelectController::viewDidLoad()
{
    BaseModalViewController::viewDidLoad();
    navigationItem()->setTitle(m_navTitle);
    const Settings *settings = Settings::defaultSetting();
    setFilledBackground(view(), settings->backgroundColor());
    if (m_tableView) {
        m_tableView->setBackgroundColor(settings->backgroundColor());
        m_tableView->setSeparatorColor(settings->seperateColor());
        m_tableView->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
        m_tableView->setDataSource(this);
        m_tableView->setDelegate(this);
    }
}

void BBSBaseSelectController::viewWillAppear(bool animated)
{
    BaseModalViewController::viewWillAppear(animated);
    UIViewController_ImageBackButton::setUpImageBackButton(this);
    if (m_tableView)
        m_tableView->setGeometry(view()->rect());
}

// Does nothing, so a list that is set as another list's delegate ignores that list's choices
// unless a subclass overrides this.
void BBSBaseSelectController::BBSBaseSelectControllerDidSelectedTypeAndIndex(BBSBaseSelectController *,
                                                                             const QVariant &, int)
{
}

// A null string tells configCell to leave the label alone, as opposed to an empty name, which
// clears it.
QString BBSBaseSelectController::rowText(const QVariant &object)
{
    if (Coding::holdsObject(object)) {
        const auto record = Coding::objectFromVariant(object);
        if (const auto area = std::dynamic_pointer_cast<BBSArea>(record))
            return area->name();
        if (const auto topic = std::dynamic_pointer_cast<BBSTopic>(record))
            return topic->name();
        return QString();
    }
    // The map is sorted by key, so the first key is the smallest and not the one put in first: a
    // map with the keys "b" and "a" shows "a". An empty map has no first key to read and gives
    // null.
    if (object.metaType().id() == QMetaType::QVariantMap) {
        const QVariantMap map = object.toMap();
        return map.isEmpty() ? QString() : map.firstKey();
    }
    return QString();
}

TableViewCell *BBSBaseSelectController::configCell(TableViewCell *cell, const IndexPath &indexPath)
{
    if (!cell)
        return cell;
    const Settings *settings = Settings::defaultSetting();
    const bool current = indexPath.row == m_selectedIndex;
    QLabel *label = cell->textLabel();
    QPalette palette = label->palette();
    // Rows that lead to a sub-screen need the accessory for their arrow, so red text marks the
    // current one there. Both branches set the colour and the accessory for every row, because a
    // reused cell would otherwise keep the mark of the row it showed before.
    if (selectedNeedGotoSubSlectController()) {
        palette.setColor(QPalette::WindowText, current ? QColor(Qt::red) : settings->frontColor());
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    } else {
        palette.setColor(QPalette::WindowText, settings->frontColor());
        cell->setAccessoryType(current ? TableViewCell::AccessoryType::Checkmark : TableViewCell::AccessoryType::None);
    }
    label->setPalette(palette);
    // An object of another kind leaves the text as it was.
    const QVariant object = m_dataSource.value(indexPath.row);
    // A row outside the data gives an invalid value above, which ends here as null text.
    const QString text = rowText(object);
    if (!text.isNull())
        label->setText(text);
    return cell;
}

int BBSBaseSelectController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return static_cast<int>(m_dataSource.size());
}

TableViewCell *BBSBaseSelectController::tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    tableView->registerCellMaker(CellIdentifier, [] {
        return new TableViewCell(TableViewCell::CellStyle::Default, CellIdentifier);
    });
    TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(CellIdentifier);
    if (!cell)
        return nullptr;
    // The cell's fill shows through its content view, so the row's separator line stays visible.
    setFilledBackground(cell, Settings::defaultSetting()->backgroundColor());
    return configCell(cell, indexPath);
}

void BBSBaseSelectController::tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    BBSBaseTypeSelectDelegate *delegate = m_selectDelegate.get();
    if (!delegate || indexPath.row < 0 || indexPath.row >= m_dataSource.size())
        return;
    // Set before either call below, since the sub-screen hook gets no arguments and can learn the
    // tapped row only from the index. When the hook is used, the delegate is not told here.
    m_selectedIndex = indexPath.row;
    if (selectedNeedGotoSubSlectController())
        gotoSubSelectController();
    else
        delegate->BBSBaseSelectControllerDidSelectedTypeAndIndex(this, m_dataSource.at(indexPath.row), indexPath.row);
    // The mark moves by filling the rows again: configCell takes it from the old row and gives it
    // to the new one.
    tableView->reloadData();
}
