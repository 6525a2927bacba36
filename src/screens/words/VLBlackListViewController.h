#pragma once

#include "screens/shell/BaseModalViewController.h"
#include "screens/shell/NavigationPopedViewControllerDelegate.h"
#include "platform/TableViewDataSource.h"
#include "platform/TableViewDelegate.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class BBSComWord;
class TableView;

// The poster blacklist: the authors whose posts the reader hides while the filter is on. The
// screen edits its own copy of the list (the opener fills it from Settings) and hands every change
// back as the whole new list in the notification "__VL_BL_VC_CHANGED__", which Settings takes in
// and saves. "+" adds a name, a click edits one, Delete or the context menu removes one. Its view
// is the interface file "VLBlackListViewController".
class VLBlackListViewController : public BaseModalViewController,
                                  public TableViewDataSource,
                                  public TableViewDelegate,
                                  public NavigationPopedViewControllerDelegate {
    Q_OBJECT
public:
    explicit VLBlackListViewController(QObject *parent = nullptr);
    ~VLBlackListViewController() override;

    // The names shown and edited.
    QStringList &mDataSource() { return m_mDataSource; }
    QStringList dataSources() const { return m_mDataSource; }
    int editorRow() const { return m_editorRow; }
    QString mTitle() const { return m_mTitle; }
    void setMTitle(const QString &title) { m_mTitle = title; }
    TableView *mTableView() const { return m_mTableView; }
    QWidget *wordsView() { return view(); }

    void addWord();
    void selectedObject(const QString &name);
    void gotoEditeViewController(const std::shared_ptr<BBSComWord> &word, bool isAdd);
    void back();
    void popCurrentViewController() { back(); }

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
    // Hands the whole list to whoever keeps it.
    void postChange();

    QPointer<TableView> m_mTableView;
    QStringList m_mDataSource;
    int m_editorRow = 0;
    QString m_mTitle;
};
