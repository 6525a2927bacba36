#include "screens/words/CustomComWordsViewController.h"

#include "platform/AppPaths.h"
#include "forum/Model/BBSComWord.h"
#include "services/BBSComWordManager.h"
#include "platform/BarButtonItem.h"
#include "screens/words/EditComWordsViewController.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "services/Settings.h"
#include "platform/TableView.h"
#include "screens/shell/UIViewController+ImageBackButton.h"
#include "platform/UiClassRegistry.h"
#include "screens/words/VLWordsView.h"
#include "foundation/Common/WidgetBackgroundFill.h"
#include "screens/words/WordCell.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {
const bool registered = [] {
    UiClassRegistry::registerViewController<CustomComWordsViewController>(QStringLiteral("CustomComWordsViewController"));
    return true;
}();
} // namespace

CustomComWordsViewController::CustomComWordsViewController(QObject *parent)
    : BaseModalViewController(QStringLiteral("CustomComWordsViewController"), parent)
{
    Q_UNUSED(registered)
}

CustomComWordsViewController::~CustomComWordsViewController()
{
    if (m_mTableView) {
        m_mTableView->setDataSource(nullptr);
        m_mTableView->setDelegate(nullptr);
    }
}

VLWordsView *CustomComWordsViewController::wordsView()
{
    return qobject_cast<VLWordsView *>(view());
}

void CustomComWordsViewController::viewDidLoad()
{
    BaseModalViewController::viewDidLoad();
    const QColor background = Settings::defaultSetting()->backgroundColor2();
    m_mTableView = outlet<TableView>(QStringLiteral("mTableView"));
    if (m_mTableView) {
        m_mTableView->setDataSource(this);
        m_mTableView->setDelegate(this);
        m_mTableView->setBackgroundColor(background);
    }
    setFilledBackground(view(), background);
    if (VLWordsView *words = wordsView())
        words->loadDataSource();
    reloadDataSource();
    setTitle(QStringLiteral("常用语列表"));

    auto *add = new QToolButton;
    add->setObjectName(QStringLiteral("addButton"));
    add->setFixedSize(36, 36);
    add->setAutoRaise(true);
    add->setIconSize(QSize(36, 36));
    add->setIcon(QIcon(AppPaths::resourceFile(QStringLiteral("nav_btn_add.png"))));
    connect(add, &QToolButton::clicked, this, &CustomComWordsViewController::addWord);
    navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(add));
}

void CustomComWordsViewController::viewWillAppear(bool animated)
{
    BaseModalViewController::viewWillAppear(animated);
    showNavigationBarWithImageBackButton(animated);
}

void CustomComWordsViewController::viewDidAppear(bool animated)
{
    BaseModalViewController::viewDidAppear(animated);
    setDismissBackItem([this] { back(); });
    if (m_mTableView)
        m_mTableView->reloadData();
}

int CustomComWordsViewController::customCount() const
{
    VLWordsView *words = const_cast<CustomComWordsViewController *>(this)->wordsView();
    BBSComWordManager *custom = words ? words->mCustomWM() : nullptr;
    return custom ? int(custom->getWords().size()) : 0;
}

void CustomComWordsViewController::reloadDataSource()
{
    m_mDataSource.clear();
    VLWordsView *words = wordsView();
    if (!words)
        return;
    if (BBSComWordManager *custom = words->mCustomWM())
        m_mDataSource += custom->getWords();
    if (BBSComWordManager *defaults = words->mCWM())
        m_mDataSource += defaults->getWords();
}

bool CustomComWordsViewController::isCanEidtOfCellIndex(int index) const
{
    return index >= 0 && index < customCount();
}

void CustomComWordsViewController::selectedObject(const std::shared_ptr<BBSComWord> &word)
{
    gotoEditeViewController(word, false);
}

void CustomComWordsViewController::addWord()
{
    gotoEditeViewController(std::make_shared<BBSComWord>(), true);
}

void CustomComWordsViewController::gotoEditeViewController(const std::shared_ptr<BBSComWord> &word, bool isAdd)
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    auto *editor = new EditComWordsViewController;
    editor->setIsAdd(isAdd);
    editor->setNavDelegate(this);
    editor->setMItem(word);
    nav->pushViewController(editor, true);
}

bool CustomComWordsViewController::updateDataSource()
{
    VLWordsView *words = wordsView();
    return words && words->updateCuostomDataSource();
}

void CustomComWordsViewController::back()
{
    QPointer<CustomComWordsViewController> self(this);
    if (dissDelegate())
        ZCDismissModalViewControllerAnimated(true);
    // The dismiss delegate may have let go of this screen.
    if (!self)
        return;
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}

int CustomComWordsViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_mDataSource.size());
}

TableViewCell *CustomComWordsViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                            const IndexPath &indexPath)
{
    TableViewCell *cell = VLWordsView::wordCell(tableView);
    auto *row = qobject_cast<WordCell *>(cell);
    if (row && indexPath.row >= 0 && indexPath.row < m_mDataSource.size() && m_mDataSource.at(indexPath.row)
        && row->mTextLabel())
        row->mTextLabel()->setText(m_mDataSource.at(indexPath.row)->des());
    cell->setAccessoryType(isCanEidtOfCellIndex(indexPath.row) ? TableViewCell::AccessoryType::DisclosureIndicator
                                                               : TableViewCell::AccessoryType::None);
    if (row)
        row->updateBackground();
    return cell;
}

bool CustomComWordsViewController::tableViewCanEditRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    return isCanEidtOfCellIndex(indexPath.row);
}

void CustomComWordsViewController::tableViewCommitEditingStyleForRowAtIndexPath(TableView *tableView, int editingStyle,
                                                                               const IndexPath &indexPath)
{
    if (editingStyle != TableView::EditingStyleDelete)
        return;
    VLWordsView *words = wordsView();
    BBSComWordManager *custom = words ? words->mCustomWM() : nullptr;
    if (!custom || !isCanEidtOfCellIndex(indexPath.row))
        return;
    tableView->beginUpdates();
    if (custom->deleteWordAtIndex(indexPath.row)) {
        m_mDataSource.removeAt(indexPath.row);
        updateDataSource();
        tableView->deleteRowsAtIndexPaths({indexPath}, TableView::RowAnimation::Fade);
    }
    tableView->endUpdates();
}

void CustomComWordsViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    if (indexPath.row >= 0 && indexPath.row < m_mDataSource.size() && isCanEidtOfCellIndex(indexPath.row)) {
        QPointer<CustomComWordsViewController> self(this);
        const std::shared_ptr<BBSComWord> word = m_mDataSource.at(indexPath.row);
        QTimer::singleShot(0, this, [self, word] {
            if (self)
                self->selectedObject(word);
        });
    }
    tableView->deselectRowAtIndexPath(indexPath, true);
}

void CustomComWordsViewController::willPopNavViewControllerPopStatus(ViewController *controller, bool status)
{
    if (!status)
        return;
    auto *editor = qobject_cast<EditComWordsViewController *>(controller);
    if (!editor)
        return;
    VLWordsView *words = wordsView();
    BBSComWordManager *custom = words ? words->mCustomWM() : nullptr;
    // An edited record is the manager's own and is already changed.
    if (editor->isAdd() && custom)
        custom->addWord(editor->mItem());
    updateDataSource();
    reloadDataSource();
}
