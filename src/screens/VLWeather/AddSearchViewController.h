#pragma once

#include "screens/VLWeather/AddSearchViewControllerResultDelegate.h"
#include "screens/shell/BaseModalViewController.h"
#include "platform/TableView.h"
#include "platform/TableViewDataSource.h"
#include "platform/TableViewDelegate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVariantList>

// The city search: as the user types, the cities of the city list whose name, pinyin or area
// code begins with the text; the chosen row goes to the delegate, which closes the screen.
class AddSearchViewController : public BaseModalViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit AddSearchViewController(QObject *parent = nullptr);
    ~AddSearchViewController() override;

    QLineEdit *pSearchBar() const { return m_pSearchBar; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    TableView *listTable() const { return m_listTable; }
    QLabel *searchBarTitleLabel() const { return m_searchBarTitleLabel; }
    QVariantList filteredListContent() const { return m_filteredListContent; }
    // Held without ownership; the owner clears it before it goes.
    AddSearchViewControllerResultDelegate *delegate() const { return m_delegate; }
    void setDelegate(AddSearchViewControllerResultDelegate *delegate) { m_delegate = delegate; }

    QSize contentSizeForViewInPopover() const { return QSize(320, 530); }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void configureSearchBar(QLineEdit *searchBar);
    void configureSearchBarCancelButton(QPushButton *button);
    void configureSearchBarTextField(QLineEdit *field);
    bool searchBarShouldBeginEditing(QLineEdit *searchBar);
    void searchBarTextDidChange(QLineEdit *searchBar, const QString &searchText);
    void filterContentForSearchText(const QString &searchText, const QString &scope = QString());
    void searchBarSearchButtonClicked(QLineEdit *searchBar);
    void searchBarCancelButtonClicked(QLineEdit *searchBar);
    // Hands the row (invalid on cancel) to the delegate, or closes the screen without one.
    void disVisable(const QVariant &row);

    int numberOfSectionsInTableView(TableView *) override { return 1; }
    int tableViewNumberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    IndexPath tableViewWillSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

    bool lightStatusBar() const override;
    QColor statusBarBackgroundColor() const override;
    void handleCustomTopViewAtViewDidLoad() override;
    Q_INVOKABLE void updateStatusBarFinished() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QLineEdit> m_pSearchBar;
    QPointer<QPushButton> m_cancelButton;
    QPointer<TableView> m_listTable;
    QPointer<QLabel> m_searchBarTitleLabel;
    QVariantList m_filteredListContent;
    AddSearchViewControllerResultDelegate *m_delegate = nullptr;
};
