/*
 * Runs an editable list of short texts whose rows belong to a subclass and are addressed here by
 * index. viewDidLoad makes this object the table's data source, delegate and key filter, so clicks
 * and keys both arrive here. Opening a row and adding a new one meet in gotoEditeViewController,
 * which pushes the editor; the result comes back through willPopNavViewControllerPopStatus, and
 * viewDidAppear then rereads the rows. A removal changes the subclass's records first and the
 * table second, so the two agree on the row count.
 */
#include "screens/words/WordListEditorViewController.h"

#include "platform/AppPaths.h"
#include "forum/Model/BBSComWord.h"
#include "platform/BarButtonItem.h"
#include "screens/words/EditComWordsViewController.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "services/Settings.h"
#include "platform/TableView.h"
#include "screens/shell/EmptyListNote.h"
#include "screens/shell/UIViewController+ImageBackButton.h"
#include "screens/words/FocusWhenShown.h"
#include "screens/words/VLWordsView.h"
#include "foundation/Common/WidgetBackgroundFill.h"
#include "screens/words/WordCell.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

WordListEditorViewController::WordListEditorViewController(const QString &nibName, QObject *parent)
    : BaseModalViewController(nibName, parent)
{
}

WordListEditorViewController::~WordListEditorViewController()
{
    // A table that still exists must stop pointing at this object; if it was destroyed first, the
    // QPointer is null and there is nothing to undo.
    if (m_mTableView) {
        m_mTableView->setDataSource(nullptr);
        m_mTableView->setDelegate(nullptr);
    }
}

TableView *WordListEditorViewController::mTableView() const
{
    return m_mTableView;
}

void WordListEditorViewController::viewDidLoad()
{
    BaseModalViewController::viewDidLoad();
    const QColor background = Settings::defaultSetting()->backgroundColor2();
    m_mTableView = outlet<TableView>(QStringLiteral("mTableView"));
    if (m_mTableView) {
        m_mTableView->setDataSource(this);
        m_mTableView->setDelegate(this);
        m_mTableView->setBackgroundColor(background);
        // Key presses pass through eventFilter before the table handles them itself.
        m_mTableView->installEventFilter(this);
        FocusWhenShown::install(m_mTableView);
    }
    setFilledBackground(view(), background);
}

void WordListEditorViewController::viewWillAppear(bool animated)
{
    BaseModalViewController::viewWillAppear(animated);
    showNavigationBarWithImageBackButton(animated);
}

void WordListEditorViewController::viewDidAppear(bool animated)
{
    BaseModalViewController::viewDidAppear(animated);
    setDismissBackItem([this] { back(); });
    // Each appearance rereads the rows, so what changed while the editor lay on top shows on
    // return.
    if (m_mTableView)
        m_mTableView->reloadData();
    refreshEmptyListNote();
}

void WordListEditorViewController::refreshEmptyListNote()
{
    // Called wherever the row count may have changed: on appearing, after a removal and after a
    // save.
    EmptyListNote::update(m_mTableView, emptyListNote());
}

bool WordListEditorViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: the table sends focus events while it is being destroyed.
    if (event->type() != QEvent::KeyPress || watched != m_mTableView)
        return BaseModalViewController::eventFilter(watched, event);
    // Returning true below keeps the key from the table, false lets the table handle it.
    const IndexPath chosen = m_mTableView->indexPathForSelectedRow();
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Up:
        // With five rows and none chosen, Up starts at row 4 and Down at row 0. From row 0, Up
        // asks for row -1, which chooseRow ignores, so the choice stops at the ends and does not
        // wrap.
        chooseRow(chosen.isValid() ? chosen.row - 1 : rowCount() - 1);
        return true;
    case Qt::Key_Down:
        chooseRow(chosen.isValid() ? chosen.row + 1 : 0);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (chosen.isValid())
            tableViewDidSelectRowAtIndexPath(m_mTableView, chosen);
        return chosen.isValid();
    case Qt::Key_Delete:
        removeChosenRow();
        return true;
    case Qt::Key_Backspace:
        // Backspace goes back one level, as on every screen: the key travels on to the window
        // (ignored), past the table, which would take it for Delete.
        event->ignore();
        return true;
    default:
        return false;
    }
}

void WordListEditorViewController::chooseRow(int row)
{
    // Covers the empty list too: Down asks for row 0 and Up for row -1, and neither exists.
    if (row < 0 || row >= rowCount())
        return;
    const IndexPath path(0, row);
    m_mTableView->selectRowAtIndexPath(path, false, TableView::ScrollPosition::None);
    m_mTableView->scrollToRowAtIndexPath(path, TableView::ScrollPosition::None, false);
    // The current row follows the chosen one, because removeChosenRow falls back on it when
    // nothing is selected.
    m_mTableView->setCurrentIndexPath(path);
}

void WordListEditorViewController::removeChosenRow()
{
    // Without a chosen row the right-click's row (the table's current one) is meant.
    IndexPath path = m_mTableView->indexPathForSelectedRow();
    if (!path.isValid())
        path = m_mTableView->currentIndexPath();
    // When the table refuses the deletion the choice stays where it was. After a deletion the same
    // index is chosen again, capped at the end: removing row 4 of five gives min(4, 3) = 3, and
    // removing the only row gives -1, which chooses nothing.
    if (!path.isValid() || !m_mTableView->deleteRowByUser(path))
        return;
    // The next row (or the new last one) is chosen, so Delete can go on.
    chooseRow(qMin(path.row, rowCount() - 1));
}

void WordListEditorViewController::installAddButton(int side, const QString &iconFile)
{
    auto *add = new QToolButton;
    add->setObjectName(QStringLiteral("addButton"));
    add->setFixedSize(side, side);
    add->setAutoRaise(true);
    add->setIconSize(QSize(side, side));
    add->setIcon(QIcon(AppPaths::resourceFile(iconFile)));
    connect(add, &QToolButton::clicked, this, &WordListEditorViewController::addWord);
    navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(add));
}

void WordListEditorViewController::addWord()
{
    // The empty record does not join the list here; that is left to editorSaved.
    gotoEditeViewController(std::make_shared<BBSComWord>(), true);
}

void WordListEditorViewController::gotoEditeViewController(const std::shared_ptr<BBSComWord> &word, bool isAdd)
{
    // Checked before the editor is made, so none is left over without a stack to push it on.
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    auto *editor = new EditComWordsViewController;
    editor->setIsAdd(isAdd);
    editor->setNavDelegate(this);
    editor->setMItem(word);
    // Comes after the common setup, so a subclass can adjust any of it, and before the push, so
    // the editor is complete when it appears.
    prepareEditor(editor, isAdd);
    nav->pushViewController(editor, true);
}

int WordListEditorViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return rowCount();
}

TableViewCell *WordListEditorViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                            const IndexPath &indexPath)
{
    TableViewCell *cell = VLWordsView::wordCell(tableView);
    auto *row = qobject_cast<WordCell *>(cell);
    // The text is set only for a row that exists; otherwise the cell keeps the cleared text
    // wordCell gave it.
    if (row && row->mTextLabel() && indexPath.row >= 0 && indexPath.row < rowCount())
        row->mTextLabel()->setText(rowText(indexPath.row));
    // Set in both cases, since a reused cell may still carry the arrow of an editable row.
    cell->setAccessoryType(isRowEditable(indexPath.row) ? TableViewCell::AccessoryType::DisclosureIndicator
                                                        : TableViewCell::AccessoryType::None);
    if (row)
        row->updateBackground();
    // A chosen row lies on the theme's highlight, under the theme's text: it reads by day and at
    // night (the table's own grey is a day colour).
    auto *chosen = new QWidget;
    setFilledBackground(chosen, Settings::defaultSetting()->hightLightColor());
    cell->setSelectedBackgroundView(chosen);
    return cell;
}

bool WordListEditorViewController::tableViewCanEditRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // The same answer decides the arrow, the click and the deletion, so a row without an arrow
    // neither opens nor goes away.
    return isRowEditable(indexPath.row);
}

void WordListEditorViewController::tableViewCommitEditingStyleForRowAtIndexPath(TableView *tableView, int editingStyle,
                                                                               const IndexPath &indexPath)
{
    if (editingStyle != TableView::EditingStyleDelete || indexPath.row < 0 || indexPath.row >= rowCount()
        || !isRowEditable(indexPath.row))
        return;
    tableView->beginUpdates();
    // The record goes before the table row, inside one update: of five records four are left when
    // the table drops its row. If removeRow refuses, the table keeps its row, and endUpdates still
    // closes the update.
    const bool removed = removeRow(indexPath.row);
    if (removed)
        tableView->deleteRowsAtIndexPaths({indexPath}, TableView::RowAnimation::Fade);
    tableView->endUpdates();
    if (removed) {
        rowRemoved();
        refreshEmptyListNote();
    }
}

void WordListEditorViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    if (indexPath.row >= 0 && indexPath.row < rowCount() && isRowEditable(indexPath.row)) {
        QPointer<WordListEditorViewController> self(this);
        // Taken now and not in the timer, so a list that changes in between cannot make the index
        // mean another record.
        const std::shared_ptr<BBSComWord> word = recordToEditAtRow(indexPath.row);
        // The click ends before the editor slides in.
        QTimer::singleShot(0, this, [self, word] {
            if (self)
                self->gotoEditeViewController(word, false);
        });
    }
    // Runs for rows that do not open as well, so a click leaves no row highlighted.
    tableView->deselectRowAtIndexPath(indexPath, true);
}

void WordListEditorViewController::willPopNavViewControllerPopStatus(ViewController *controller, bool status)
{
    if (!status)
        return;
    // Other controllers leaving the stack are ignored. The note is refreshed after editorSaved, as
    // a first saved record ends the empty state.
    if (auto *editor = qobject_cast<EditComWordsViewController *>(controller)) {
        editorSaved(editor);
        refreshEmptyListNote();
    }
}
