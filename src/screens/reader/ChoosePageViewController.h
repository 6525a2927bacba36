#pragma once

#include "platform/DelegateRef.h"
#include "screens/reader/SelectLinkDelegate.h"
#include "platform/TableView.h"
#include "platform/TableViewDataSource.h"
#include "platform/TableViewDelegate.h"
#include "platform/ViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <memory>

class BBSLink;

// The page chooser shown in a popover: the pages of the current paging record as a list and a
// number field. The chosen page's index goes to the SelectLinkDelegate. Made from the interface
// file "ChoosePageViewController".
class ChoosePageViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit ChoosePageViewController(QObject *parent = nullptr);
    ~ChoosePageViewController() override;

    // The popover's size.
    QSize preferredContentSize() const override { return QSize(200, 300); }

    std::shared_ptr<BBSLink> links() const { return m_links; }
    void setLinks(const std::shared_ptr<BBSLink> &links) { m_links = links; }
    SelectLinkDelegate *linkDelegate() const { return m_linkDelegate.get(); }
    // Not owned.
    void setLinkDelegate(SelectLinkDelegate *delegate) { m_linkDelegate = delegate; }

    QLineEdit *pageField() const { return m_pageField; }
    QPushButton *btnPage() const { return m_btnPage; }
    TableView *pageTable() const { return m_pageTable; }
    QLabel *pageLabel() const { return m_pageLabel; }

    // The typed page: its index, or −1 when it is no page of the record.
    void goToPage();
    // Return in the field goes to the typed page.
    bool textFieldShouldReturn();

    int numberOfSectionsInTableView(TableView *) override { return 1; }
    int tableViewNumberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    QPointer<QLineEdit> m_pageField;
    QPointer<QPushButton> m_btnPage;
    QPointer<TableView> m_pageTable;
    QPointer<QLabel> m_pageLabel;
    DelegateRef<SelectLinkDelegate> m_linkDelegate;
    std::shared_ptr<BBSLink> m_links;
};
