/*
 * Keeps the blacklist as plain strings, while the phrase editor works on records. A name is
 * therefore wrapped in a temporary record for editing, and editorSaved() copies the result back
 * into the row remembered in m_editorRow. Changes go out through postChange(), which sends the
 * complete list rather than the difference.
 */
#include "screens/words/VLBlackListViewController.h"

#include "forum/Model/BBSComWord.h"
#include "screens/words/EditComWordsViewController.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "services/Settings.h"
#include "platform/TableView.h"
#include "platform/UiClassRegistry.h"

namespace {
const bool registered = [] {
    UiClassRegistry::registerViewController<VLBlackListViewController>(QStringLiteral("VLBlackListViewController"));
    return true;
}();

const QString kBlackListChanged = QStringLiteral("__VL_BL_VC_CHANGED__");
} // namespace

VLBlackListViewController::VLBlackListViewController(QObject *parent)
    : WordListEditorViewController(QStringLiteral("VLBlackListViewController"), parent)
{
    Q_UNUSED(registered)
}

void VLBlackListViewController::viewDidLoad()
{
    WordListEditorViewController::viewDidLoad();
    installAddButton(32, Settings::defaultSetting()->night() ? QStringLiteral("nav_btn_add_nt.png")
                                                             : QStringLiteral("nav_btn_add.png"));
    setTitle(m_mTitle);
    if (mTableView())
        mTableView()->reloadData();
    refreshEmptyListNote();
}

std::shared_ptr<BBSComWord> VLBlackListViewController::recordOfName(const QString &name)
{
    auto word = std::make_shared<BBSComWord>();
    word->setDes(name);
    word->setContent(name);
    return word;
}

void VLBlackListViewController::selectedObject(const QString &name)
{
    gotoEditeViewController(recordOfName(name), false);
}

std::shared_ptr<BBSComWord> VLBlackListViewController::recordToEditAtRow(int row)
{
    // The temporary record has no tie to the list, so the row number is what leads back to the
    // entry; a search by name could hit a duplicate.
    m_editorRow = row;
    return recordOfName(m_mDataSource.at(row));
}

void VLBlackListViewController::prepareEditor(EditComWordsViewController *editor, bool isAdd)
{
    editor->setMTitle(isAdd ? QStringLiteral("增加黑名单") : QStringLiteral("修改黑名单"));
    editor->setHint(QStringLiteral("输入要屏蔽的用户名"));
}

void VLBlackListViewController::back()
{
    NavigationController *nav = navigationController();
    if (dissDelegate()) {
        // As the sole screen of its navigation controller it has nothing to go back to, so the
        // dismissal goes through the controller itself. With neither a delegate nor a controller,
        // nothing happens.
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

bool VLBlackListViewController::removeRow(int row)
{
    // No notification is posted here; rowRemoved() does that.
    m_mDataSource.removeAt(row);
    return true;
}

void VLBlackListViewController::editorSaved(EditComWordsViewController *editor)
{
    if (!editor->mItem())
        return;
    const QString name = editor->mItem()->content();
    // With A, B, C and m_editorRow 1, saving D gives A, D, C. A row outside the list changes
    // nothing and posts nothing; mDataSource() hands out a reference, so the list can shrink while
    // the editor is open.
    if (editor->isAdd())
        m_mDataSource.append(name);
    else if (m_editorRow >= 0 && m_editorRow < m_mDataSource.size())
        m_mDataSource[m_editorRow] = name;
    else
        return;
    postChange();
    if (mTableView())
        mTableView()->reloadData();
}
