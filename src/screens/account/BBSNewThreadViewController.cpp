/*
 * Adds a destination to the new-thread composer: a board group and a board, kept in two members
 * that the poster row shows and selectAreaStr() turns into an id. needReloadTopicList() fills the
 * pair from the settings' groups. After that the row's buttons open a list in a popover, and the
 * chosen object comes back through the select delegate, which updates the pair and the button
 * texts. Picking another group there also replaces the board, so that the two keep matching.
 */
#include "screens/account/BBSNewThreadViewController.h"

#include "forum/Model/BBSArea.h"
#include "screens/browse/BBSBaseSelectController.h"
#include "forum/Model/BBSTopic.h"
#include "platform/Coding.h"
#include "platform/IcuRegex.h"
#include "screens/account/OwnerAndTopicCell.h"
#include "platform/PopoverController.h"
#include "services/Settings.h"
#include "platform/TableView.h"
#include "platform/UiClassRegistry.h"

#include <QAbstractButton>
#include <QLabel>

namespace {
// Runs during static initialisation, so the class can be looked up by its name before a screen is
// made.
const bool registered = [] {
    UiClassRegistry::registerViewController<BBSNewThreadViewController>(QStringLiteral("BBSNewThreadViewController"));
    return true;
}();
} // namespace

BBSNewThreadViewController::BBSNewThreadViewController(QObject *parent) : NewThreadViewController(parent)
{
    Q_UNUSED(registered)
}

BBSNewThreadViewController::~BBSNewThreadViewController()
{
    // The delegate is cleared first, so that the dismissal cannot call back into an object that is
    // being destroyed.
    if (m_subTopicPop) {
        m_subTopicPop->setDelegate(nullptr);
        m_subTopicPop->dismissPopoverAnimated(false);
        delete m_subTopicPop;
    }
}

std::shared_ptr<BBSTopic> BBSNewThreadViewController::defaultTopicOf(const std::shared_ptr<BBSArea> &area)
{
    if (!area)
        return nullptr;
    // With boards A, B and C this gives B, with A alone it gives A, and an empty list gives null.
    const BBSArea::Topics boards = area->list();
    if (boards.size() >= 2)
        return boards.at(1);
    return boards.size() == 1 ? boards.first() : nullptr;
}

bool BBSNewThreadViewController::needReloadTopicList()
{
    const QList<std::shared_ptr<BBSArea>> groups = Settings::defaultSetting()->bbsArray();
    if (groups.isEmpty()) {
        showMBActive();
        return true;
    }
    // Replaces a group or board set earlier through the setters.
    m_selectArea = groups.first();
    m_selectTopic = defaultTopicOf(m_selectArea);
    return false;
}

QString BBSNewThreadViewController::selectAreaStr() const
{
    if (!m_selectTopic)
        return QString();
    if (!m_selectTopic->index().isEmpty())
        return m_selectTopic->index();
    // The group in the pattern is greedy and runs to the last hyphen it can reach without crossing
    // white space: "list-12-1.html" gives "12", and "list-12-3-1.html" gives "12-3". An address
    // that does not match gives a null string.
    const IcuRegex::Match match = IcuRegex(QStringLiteral("list-(\\S+)-")).match(m_selectTopic->link());
    return match.hasMatch ? match.captured(1) : QString();
}

QString BBSNewThreadViewController::currentAreaName() const
{
    return m_selectArea ? m_selectArea->name() : QString();
}

QString BBSNewThreadViewController::currentTopicName() const
{
    return m_selectTopic ? m_selectTopic->name() : QString();
}

TableViewCell *BBSNewThreadViewController::configurePosterCell(TableView *tableView)
{
    auto *cell = qobject_cast<OwnerAndTopicCell *>(reusedCell(tableView, OwnerCellClass()));
    if (!cell)
        return nullptr;
    // The property marks a cell whose buttons are already connected. Without it a reused cell
    // would be connected again, and one click would open several lists.
    if (!cell->property("newThreadActions").toBool()) {
        // Newly made: the buttons open their lists.
        cell->setProperty("newThreadActions", true);
        // The call is virtual, so a subclass that overrides selectArea(QObject *) changes what
        // this button opens without touching the cell.
        if (QAbstractButton *area = cell->areaBtn())
            connect(area, &QAbstractButton::clicked, this, [this, area] { selectArea(area); });
        if (QAbstractButton *topic = cell->topicBtn())
            connect(topic, &QAbstractButton::clicked, this, [this, topic] { selectTopic(topic); });
    }
    // The texts are set on every call, because a reused cell may still show an earlier choice.
    if (cell->areaBtn())
        cell->areaBtn()->setText(currentAreaName());
    if (cell->topicBtn())
        cell->topicBtn()->setText(currentTopicName());
    if (cell->ownerLabel())
        cell->ownerLabel()->setText(Settings::defaultSetting()->username());
    cell->updateBackground();
    return cell;
}

OwnerAndTopicCell *BBSNewThreadViewController::getOwnerAndTopicCell() const
{
    if (!showUser() || !mTableView())
        return nullptr;
    // The cast gives null when the row has no cell or one of another class, so callers must check
    // the result.
    return qobject_cast<OwnerAndTopicCell *>(mTableView()->cellForRowAtIndexPath(IndexPath(0, 1)));
}

// ---- the lists

BBSBaseSelectController *BBSNewThreadViewController::selectAreaViewController()
{
    auto *list = new BBSBaseSelectController;
    list->setMSelectDelegate(this);
    list->setMNavTitle(QStringLiteral("选择分类"));
    const QList<std::shared_ptr<BBSArea>> groups = Settings::defaultSetting()->bbsArray();
    QVariantList rows;
    // Each row carries the model object itself, which the selection handler later unpacks from the
    // variant.
    for (const std::shared_ptr<BBSArea> &group : groups)
        rows << Coding::toVariant(group);
    list->setMDataSource(rows);
    // indexOf() compares pointers, not names: a group object that is no longer in the settings'
    // list gives -1, even if an equal one is there.
    if (m_selectArea)
        list->setNSelectedIndex(int(groups.indexOf(m_selectArea)));
    return list;
}

BBSBaseSelectController *BBSNewThreadViewController::selectAreaTopicViewController()
{
    auto *list = new BBSBaseSelectController;
    list->setMSelectDelegate(this);
    list->setMNavTitle(QStringLiteral("选择主题"));
    const BBSArea::Topics boards = m_selectArea ? m_selectArea->list() : BBSArea::Topics();
    QVariantList rows;
    for (const std::shared_ptr<BBSTopic> &board : boards)
        rows << Coding::toVariant(board);
    list->setMDataSource(rows);
    // -1 stands for no selection, and is also what indexOf() gives for a board outside this group.
    list->setNSelectedIndex(m_selectTopic ? int(boards.indexOf(m_selectTopic)) : -1);
    return list;
}

void BBSNewThreadViewController::showListFrom(BBSBaseSelectController *list, QObject *button)
{
    auto *popover = new PopoverController(list);
    setPopover(popover);
    popover->setDelegate(this);
    QRect anchor;
    // mapTo() needs the target to be an ancestor of the widget, hence the check. A button at (10,
    // 5) in a cell at (0, 44) of the view is anchored at (10, 49). Any other sender gets a
    // one-pixel anchor in the middle of the view.
    if (auto *widget = qobject_cast<QWidget *>(button); widget && view()->isAncestorOf(widget))
        anchor = QRect(widget->mapTo(view(), QPoint(0, 0)), widget->size());
    else
        anchor = QRect(view()->rect().center(), QSize(1, 1));
    popover->presentPopoverFromRect(anchor, view(), PopoverController::ArrowAny, true);
}

void BBSNewThreadViewController::selectArea(QObject *sender)
{
    showListFrom(selectAreaViewController(), sender);
}

void BBSNewThreadViewController::selectTopic(QObject *sender)
{
    showListFrom(selectAreaTopicViewController(), sender);
}

void BBSNewThreadViewController::dismissPopView()
{
    if (PopoverController *own = popover())
        own->dismissPopoverAnimated(true);
    if (m_subTopicPop) {
        m_subTopicPop->dismissPopoverAnimated(true);
        m_subTopicPop->deleteLater();
        m_subTopicPop = nullptr;
    }
}

void BBSNewThreadViewController::BBSBaseSelectControllerDidSelectedTypeAndIndex(BBSBaseSelectController *,
                                                                                const QVariant &type, int)
{
    // Both lists report here, and the type of the unpacked object tells which one it was. Anything
    // that is neither a group nor a board is ignored.
    const std::shared_ptr<Coding> object = Coding::objectFromVariant(type);
    if (auto area = std::dynamic_pointer_cast<BBSArea>(object)) {
        // Picking the current group again must not reset a board the user has already chosen.
        if (area == m_selectArea)
            return;
        m_selectArea = area;
        m_selectTopic = defaultTopicOf(area);
        // Without a cell nothing is lost, since configurePosterCell() reads the names from the
        // members when the row is built.
        if (OwnerAndTopicCell *cell = getOwnerAndTopicCell()) {
            if (cell->areaBtn())
                cell->areaBtn()->setText(currentAreaName());
            if (cell->topicBtn())
                cell->topicBtn()->setText(currentTopicName());
        }
    } else if (auto topic = std::dynamic_pointer_cast<BBSTopic>(object)) {
        m_selectTopic = topic;
        if (OwnerAndTopicCell *cell = getOwnerAndTopicCell(); cell && cell->topicBtn())
            cell->topicBtn()->setText(currentTopicName());
    }
}

bool BBSNewThreadViewController::popoverControllerShouldDismissPopover(PopoverController *popover)
{
    // The parameter hides the member function of the same name, so this-> is required.
    return popover == this->popover() || popover == m_subTopicPop;
}

void BBSNewThreadViewController::popoverControllerDidDismissPopover(PopoverController *popover)
{
    // The null test matters: a null argument would equal an empty m_subTopicPop, which is then
    // dereferenced.
    if (popover && popover == m_subTopicPop) {
        // Deletion waits for the event loop, because the popover may still be on the call stack
        // while it reports its dismissal.
        m_subTopicPop->deleteLater();
        m_subTopicPop = nullptr;
        return;
    }
    NewThreadViewController::popoverControllerDidDismissPopover(popover);
}
