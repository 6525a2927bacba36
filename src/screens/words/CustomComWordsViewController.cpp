/*
 * Merges two phrase managers, both owned by the VLWordsView, into one list with the user's records
 * first and the defaults after. That order carries the rules: a row below customCount() is
 * editable, and its number is also its index in the user's manager. The merged list is a snapshot,
 * so an added phrase goes to the manager, is written out through the view, and then the list is
 * rebuilt.
 */
#include "screens/words/CustomComWordsViewController.h"

#include "forum/Model/BBSComWord.h"
#include "services/BBSComWordManager.h"
#include "screens/words/EditComWordsViewController.h"
#include "platform/NavigationController.h"
#include "platform/TableView.h"
#include "platform/UiClassRegistry.h"
#include "screens/words/VLWordsView.h"

#include <QPointer>

namespace {
// Runs as a static initialiser, so the class is registered by name without a call from elsewhere.
const bool registered = [] {
    UiClassRegistry::registerViewController<CustomComWordsViewController>(QStringLiteral("CustomComWordsViewController"));
    return true;
}();
} // namespace

CustomComWordsViewController::CustomComWordsViewController(QObject *parent)
    : WordListEditorViewController(QStringLiteral("CustomComWordsViewController"), parent)
{
    Q_UNUSED(registered)
}

VLWordsView *CustomComWordsViewController::wordsView()
{
    return qobject_cast<VLWordsView *>(view());
}

void CustomComWordsViewController::viewDidLoad()
{
    WordListEditorViewController::viewDidLoad();
    // The managers have to exist before reloadDataSource() collects from them, or the list would
    // start out empty.
    if (VLWordsView *words = wordsView())
        words->loadDataSource();
    reloadDataSource();
    setTitle(QStringLiteral("常用语列表"));
    installAddButton(36, QStringLiteral("nav_btn_add.png"));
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
    // With 3 user phrases and 5 defaults, rows 0 to 2 are editable and 3 to 7 are not; without a
    // user's manager the count is 0 and no row is.
    return index >= 0 && index < customCount();
}

void CustomComWordsViewController::selectedObject(const std::shared_ptr<BBSComWord> &word)
{
    gotoEditeViewController(word, false);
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

QString CustomComWordsViewController::rowText(int row) const
{
    const std::shared_ptr<BBSComWord> &word = m_mDataSource.at(row);
    return word ? word->des() : QString();
}

bool CustomComWordsViewController::removeRow(int row)
{
    VLWordsView *words = wordsView();
    BBSComWordManager *custom = words ? words->mCustomWM() : nullptr;
    // The manager deletes first: if it refuses, the merged list stays untouched and still matches
    // it.
    if (!custom || !custom->deleteWordAtIndex(row))
        return false;
    m_mDataSource.removeAt(row);
    updateDataSource();
    return true;
}

void CustomComWordsViewController::editorSaved(EditComWordsViewController *editor)
{
    VLWordsView *words = wordsView();
    BBSComWordManager *custom = words ? words->mCustomWM() : nullptr;
    // An edited record is the manager's own and is already changed.
    if (editor->isAdd() && custom)
        custom->addWord(editor->mItem());
    updateDataSource();
    reloadDataSource();
}
