/*
 * Shows the phrases of both managers in one table and passes a tapped phrase to its delegate.
 * awakeFromNib() finds the table by name, makes this view its data source and delegate, and has
 * the base class load the managers. Rows come from dataSources(), which joins the user's phrases
 * and the defaults anew at each call, so a row number holds only until the managers change; after
 * a change, update() makes the table ask again.
 */
#include "screens/words/VLWordsView.h"

#include "forum/Model/BBSComWord.h"
#include "services/BBSComWordManager.h"
#include "services/Settings.h"
#include "platform/TableView.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"
#include "foundation/Common/WidgetBackgroundFill.h"
#include "screens/words/WordCell.h"

#include <QLabel>
#include <QTimer>

namespace {
// A TableView entry made elsewhere is kept, since the check comes before the registration.
const bool registered = [] {
    UiClassRegistry::registerWidget<VLWordsView>(QStringLiteral("VLWordsView"));
    // The phrase interface files hold plain tables.
    if (!UiClassRegistry::hasWidget(QStringLiteral("TableView")))
        UiClassRegistry::registerWidget(QStringLiteral("TableView"),
                                        [](QWidget *parent) -> QWidget * { return new TableView(parent); });
    return true;
}();

const QString kWordCell = QStringLiteral("WordCell");
} // namespace

VLWordsView::VLWordsView(QWidget *parent)
    : VLWordsBaseView(parent)
{
}

VLWordsView::~VLWordsView()
{
    // The table, a child, goes only after this part of the object is gone: it must not call back.
    if (m_mTableView) {
        // Cuts just the links that point here; one set to another object stays.
        if (m_mTableView->dataSource() == this)
            m_mTableView->setDataSource(nullptr);
        if (m_mTableView->delegate() == this)
            m_mTableView->setDelegate(nullptr);
    }
}

VLWordsView *VLWordsView::loadFromNib()
{
    Q_UNUSED(registered)
    return qobject_cast<VLWordsView *>(Utility::loadNib(QStringLiteral("VLWordsView")));
}

void VLWordsView::awakeFromNib()
{
    m_mTableView = findChild<TableView *>(QStringLiteral("mTableView"));
    if (m_mTableView) {
        m_mTableView->setBackgroundColor(Qt::transparent);
        // Phrase rows draw their own dashed separators.
        m_mTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
        m_mTableView->setDataSource(this);
        m_mTableView->setDelegate(this);
    }
    loadDataSource();
}

void VLWordsView::layoutSubviews()
{
    VLWordsBaseView::layoutSubviews();
    // Layout follows each resize, so the theme's background colour is read again then.
    setFilledBackground(this, Settings::defaultSetting()->backgroundColor());
}

QList<std::shared_ptr<BBSComWord>> VLWordsView::dataSources() const
{
    QList<std::shared_ptr<BBSComWord>> words;
    if (BBSComWordManager *custom = mCustomWM())
        words += custom->getWords();
    if (BBSComWordManager *defaults = mCWM())
        words += defaults->getWords();
    return words;
}

// Hides QWidget::update(), which is not virtual: a call through VLWordsView reloads the table,
// while one through a QWidget pointer still repaints.
void VLWordsView::update()
{
    if (m_mTableView)
        m_mTableView->reloadData();
}

void VLWordsView::selectedObject(const std::shared_ptr<BBSComWord> &word)
{
    if (VLWordsViewInputDelegate *d = m_delegate.get())
        d->VLWordsViewInputObject(this, word);
}

TableViewCell *VLWordsView::wordCell(TableView *tableView)
{
    TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(kWordCell);
    if (auto *word = qobject_cast<WordCell *>(cell)) {
        // A reused cell still carries its last phrase, which would stay on show if no new text
        // were set.
        if (word->mTextLabel())
            word->mTextLabel()->clear();
        return word;
    }
    WordCell *made = WordCell::loadFromNib();
    // When no phrase cell can be loaded the row gets a plain cell, which
    // tableViewCellForRowAtIndexPath() leaves without text.
    if (!made)
        return new TableViewCell(TableViewCell::CellStyle::Default, kWordCell);
    made->setBackgroundColor(Qt::transparent);
    return made;
}

int VLWordsView::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(dataSources().size());
}

TableViewCell *VLWordsView::tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    TableViewCell *cell = wordCell(tableView);
    const auto words = dataSources();
    auto *word = qobject_cast<WordCell *>(cell);
    if (word && indexPath.row >= 0 && indexPath.row < words.size() && words.at(indexPath.row) && word->mTextLabel())
        word->mTextLabel()->setText(words.at(indexPath.row)->des());
    if (word)
        word->updateBackground();
    return cell;
}

void VLWordsView::tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    const auto words = dataSources();
    if (indexPath.row >= 0 && indexPath.row < words.size()) {
        // Handed over after the tap has been dealt with, as the composer may change its views.
        QPointer<VLWordsView> self(this);
        // The phrase is picked now, because the row could mean another one when the timer fires;
        // the shared pointer keeps the record alive until then.
        const std::shared_ptr<BBSComWord> word = words.at(indexPath.row);
        QTimer::singleShot(0, this, [self, word] {
            if (self)
                self->selectedObject(word);
        });
    }
    tableView->deselectRowAtIndexPath(indexPath, true);
}
