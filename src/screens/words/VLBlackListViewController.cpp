#include "screens/words/VLBlackListViewController.h"

#include "platform/AppPaths.h"
#include "forum/Model/BBSComWord.h"
#include "platform/BarButtonItem.h"
#include "screens/words/EditComWordsViewController.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/NotificationCenter.h"
#include "services/Settings.h"
#include "platform/TableView.h"
#include "screens/shell/UIViewController+ImageBackButton.h"
#include "platform/UiClassRegistry.h"
#include "screens/words/VLWordsView.h"
#include "foundation/Common/WidgetBackgroundFill.h"
#include "screens/words/WordCell.h"

#include <QLabel>
#include <QTimer>
#include <QToolButton>

namespace {
const bool registered = [] {
    UiClassRegistry::registerViewController<VLBlackListViewController>(QStringLiteral("VLBlackListViewController"));
    return true;
}();

const QString kBlackListChanged = QStringLiteral("__VL_BL_VC_CHANGED__");
} // namespace

VLBlackListViewController::VLBlackListViewController(QObject *parent)
    : BaseModalViewController(QStringLiteral("VLBlackListViewController"), parent)
{
    Q_UNUSED(registered)
}

VLBlackListViewController::~VLBlackListViewController()
{
    if (m_mTableView) {
        m_mTableView->setDataSource(nullptr);
        m_mTableView->setDelegate(nullptr);
    }
}

void VLBlackListViewController::viewDidLoad()
{
    BaseModalViewController::viewDidLoad();
    const Settings *settings = Settings::defaultSetting();
    m_mTableView = outlet<TableView>(QStringLiteral("mTableView"));
    if (m_mTableView) {
        m_mTableView->setDataSource(this);
        m_mTableView->setDelegate(this);
        m_mTableView->setBackgroundColor(settings->backgroundColor2());
    }
    setFilledBackground(view(), settings->backgroundColor2());

    auto *add = new QToolButton;
    add->setObjectName(QStringLiteral("addButton"));
    add->setFixedSize(32, 32);
    add->setAutoRaise(true);
    add->setIconSize(QSize(32, 32));
    add->setIcon(QIcon(AppPaths::resourceFile(settings->night() ? QStringLiteral("nav_btn_add_nt.png")
                                                                : QStringLiteral("nav_btn_add.png"))));
    connect(add, &QToolButton::clicked, this, &VLBlackListViewController::addWord);
    navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(add));
    setTitle(m_mTitle);
    if (m_mTableView)
        m_mTableView->reloadData();
}

void VLBlackListViewController::viewWillAppear(bool animated)
{
    BaseModalViewController::viewWillAppear(animated);
    showNavigationBarWithImageBackButton(animated);
}

void VLBlackListViewController::viewDidAppear(bool animated)
{
    BaseModalViewController::viewDidAppear(animated);
    setDismissBackItem([this] { back(); });
    if (m_mTableView)
        m_mTableView->reloadData();
}

void VLBlackListViewController::addWord()
{
    gotoEditeViewController(std::make_shared<BBSComWord>(), true);
}

void VLBlackListViewController::selectedObject(const QString &name)
{
    auto word = std::make_shared<BBSComWord>();
    word->setDes(name);
    word->setContent(name);
    gotoEditeViewController(word, false);
}

void VLBlackListViewController::gotoEditeViewController(const std::shared_ptr<BBSComWord> &word, bool isAdd)
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    auto *editor = new EditComWordsViewController;
    editor->setIsAdd(isAdd);
    editor->setNavDelegate(this);
    editor->setMItem(word);
    editor->setMTitle(isAdd ? QStringLiteral("增加黑名单") : QStringLiteral("修改黑名单"));
    nav->pushViewController(editor, true);
}

void VLBlackListViewController::back()
{
    NavigationController *nav = navigationController();
    if (dissDelegate()) {
        if (nav && nav->viewControllers().size() == 1 && nav->viewControllers().constFirst() == this)
            nav->dismissViewControllerAnimated(true);
        else
            vlDismissModalViewControllerAnimated(true);
    } else if (nav) {
        nav->popViewControllerAnimated(true);
    }
}

void VLBlackListViewController::postChange()
{
    NotificationCenter::defaultCenter().postNotification(kBlackListChanged, QVariant(QStringList(m_mDataSource)));
}

int VLBlackListViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_mDataSource.size());
}

TableViewCell *VLBlackListViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                         const IndexPath &indexPath)
{
    TableViewCell *cell = VLWordsView::wordCell(tableView);
    auto *row = qobject_cast<WordCell *>(cell);
    if (row && row->mTextLabel() && indexPath.row >= 0 && indexPath.row < m_mDataSource.size())
        row->mTextLabel()->setText(m_mDataSource.at(indexPath.row));
    cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    if (row)
        row->updateBackground();
    return cell;
}

bool VLBlackListViewController::tableViewCanEditRowAtIndexPath(TableView *, const IndexPath &)
{
    return true;
}

void VLBlackListViewController::tableViewCommitEditingStyleForRowAtIndexPath(TableView *tableView, int editingStyle,
                                                                            const IndexPath &indexPath)
{
    if (editingStyle != TableView::EditingStyleDelete || indexPath.row < 0 || indexPath.row >= m_mDataSource.size())
        return;
    tableView->beginUpdates();
    m_mDataSource.removeAt(indexPath.row);
    tableView->deleteRowsAtIndexPaths({indexPath}, TableView::RowAnimation::Fade);
    tableView->endUpdates();
    postChange();
}

void VLBlackListViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    if (indexPath.row >= 0 && indexPath.row < m_mDataSource.size()) {
        QPointer<VLBlackListViewController> self(this);
        const QString name = m_mDataSource.at(indexPath.row);
        QTimer::singleShot(0, this, [self, name] {
            if (self)
                self->selectedObject(name);
        });
        m_editorRow = indexPath.row;
    }
    tableView->deselectRowAtIndexPath(indexPath, true);
}

void VLBlackListViewController::willPopNavViewControllerPopStatus(ViewController *controller, bool status)
{
    if (!status)
        return;
    auto *editor = qobject_cast<EditComWordsViewController *>(controller);
    if (!editor || !editor->mItem())
        return;
    const QString name = editor->mItem()->content();
    if (editor->isAdd())
        m_mDataSource.append(name);
    else if (m_editorRow >= 0 && m_editorRow < m_mDataSource.size())
        m_mDataSource[m_editorRow] = name;
    else
        return;
    postChange();
    if (m_mTableView)
        m_mTableView->reloadData();
}
