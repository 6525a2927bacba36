#pragma once

#include "screens/shell/BaseModalViewController.h"
#include "screens/shell/NavigationPopedViewControllerDelegate.h"
#include "platform/TableViewDataSource.h"
#include "platform/TableViewDelegate.h"

#include <QPointer>

#include <memory>

class BBSComWord;
class EditComWordsViewController;
class TableView;

// A list of short texts in word cells, each opened in the one-text editor: the phrase list and the
// poster blacklist. The list screen wires its table, the "+" button, the editor round trip and
// row deletion; a subclass says what its rows are, what it keeps, and how it closes.
class WordListEditorViewController : public BaseModalViewController,
                                     public TableViewDataSource,
                                     public TableViewDelegate,
                                     public NavigationPopedViewControllerDelegate {
    Q_OBJECT
public:
    ~WordListEditorViewController() override;

    TableView *mTableView() const;

    // The add button: the editor on a new, empty record.
    void addWord();
    void gotoEditeViewController(const std::shared_ptr<BBSComWord> &word, bool isAdd);
    virtual void back() = 0;

    QSize popPreferredContentSize() const override { return QSize(320, 480); }

    // ---- table
    int tableViewNumberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    bool tableViewCanEditRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void tableViewCommitEditingStyleForRowAtIndexPath(TableView *tableView, int editingStyle,
                                                      const IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

    // ---- the editor's report
    void willPopNavViewControllerPopStatus(ViewController *controller, bool status) override;

    // The keyboard on the list: Up and Down choose a row, Enter opens it, Delete removes it;
    // Backspace goes back one level, as everywhere.
    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    // `nibName` names the interface file; its table is the outlet "mTableView".
    explicit WordListEditorViewController(const QString &nibName, QObject *parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // The "+" button on the right of the bar, `side` pixels square.
    void installAddButton(int side, const QString &iconFile);

    virtual int rowCount() const = 0;
    virtual QString rowText(int row) const = 0;
    // Whether a row opens in the editor and may be deleted.
    virtual bool isRowEditable(int row) const = 0;
    // The record the editor opens on for a clicked row; taken at the click.
    virtual std::shared_ptr<BBSComWord> recordToEditAtRow(int row) = 0;
    // Forgets the row in what the list keeps; false leaves the table as it is.
    virtual bool removeRow(int row) = 0;
    // After a removed row has left the table.
    virtual void rowRemoved() {}
    virtual void prepareEditor(EditComWordsViewController *editor, bool isAdd) { Q_UNUSED(editor) Q_UNUSED(isAdd) }
    // The editor saved: take in its record.
    virtual void editorSaved(EditComWordsViewController *editor) = 0;
    // The line an empty list shows; none by default.
    virtual QString emptyListNote() const { return QString(); }
    void refreshEmptyListNote();

private:
    void chooseRow(int row);
    void removeChosenRow();

    QPointer<TableView> m_mTableView;
};
