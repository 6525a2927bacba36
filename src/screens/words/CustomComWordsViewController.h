#pragma once

#include "screens/shell/BaseModalViewController.h"
#include "screens/shell/NavigationPopedViewControllerDelegate.h"
#include "platform/TableViewDataSource.h"
#include "platform/TableViewDelegate.h"

#include <QList>
#include <QPointer>

#include <memory>

class BBSComWord;
class TableView;
class VLWordsView;

// The phrase list: the user's phrases (which can be opened in the editor and deleted) above the
// shipped ones (which cannot). "+" adds a phrase through the editor. The user's file is written
// after every add, edit and delete. Its view, from the interface file
// "CustomComWordsViewController", is a VLWordsView that holds the two lists.
class CustomComWordsViewController : public BaseModalViewController,
                                     public TableViewDataSource,
                                     public TableViewDelegate,
                                     public NavigationPopedViewControllerDelegate {
    Q_OBJECT
public:
    explicit CustomComWordsViewController(QObject *parent = nullptr);
    ~CustomComWordsViewController() override;

    VLWordsView *wordsView();
    TableView *mTableView() const { return m_mTableView; }
    // The managers' own records: the user's, then the defaults.
    QList<std::shared_ptr<BBSComWord>> dataSources() const { return m_mDataSource; }

    void reloadDataSource();
    // Only the user's own phrases (the first rows) can be edited or deleted.
    bool isCanEidtOfCellIndex(int index) const;
    void selectedObject(const std::shared_ptr<BBSComWord> &word);
    // The add button: the editor on a new, empty record.
    void addWord();
    void gotoEditeViewController(const std::shared_ptr<BBSComWord> &word, bool isAdd);
    bool updateDataSource();
    void back();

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

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    int customCount() const;

    QPointer<TableView> m_mTableView;
    QList<std::shared_ptr<BBSComWord>> m_mDataSource;
};
