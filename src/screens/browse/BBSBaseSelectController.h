#pragma once

#include "screens/browse/BBSBaseTypeSelectDelegate.h"
#include "screens/shell/BaseModalViewController.h"
#include "platform/DelegateRef.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"

#include <QPointer>
#include <QVariantList>

#include "platform/HttpRequest.h"

// A single-choice list over boards, areas (shown by name) or one-key dictionaries (shown by their
// first key), with a checkmark on the current choice. A tap moves the checkmark and tells the
// delegate once; without a delegate taps do nothing. The list never closes itself.
class BBSBaseSelectController : public BaseModalViewController,
                                public BBSBaseTypeSelectDelegate,
                                public TableViewDataSource,
                                public TableViewDelegate {
    Q_OBJECT
public:
    // Made without a table style the list starts at row 0, with one at no row (-1).
    explicit BBSBaseSelectController(QObject *parent = nullptr);
    explicit BBSBaseSelectController(TableView::Style style, QObject *parent = nullptr);
    ~BBSBaseSelectController() override;

    BBSBaseTypeSelectDelegate *mSelectDelegate() const { return m_selectDelegate.get(); }
    void setMSelectDelegate(BBSBaseTypeSelectDelegate *delegate) { m_selectDelegate = delegate; }
    int nSelectedIndex() const { return m_selectedIndex; }
    void setNSelectedIndex(int index) { m_selectedIndex = index; }
    QString mNavTitle() const { return m_navTitle; }
    void setMNavTitle(const QString &title) { m_navTitle = title; }
    QVariantList mDataSource() const { return m_dataSource; }
    void setMDataSource(const QVariantList &rows) { m_dataSource = rows; }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    HttpRequest *request() const { return m_request; }
    void setRequest(HttpRequest *request);
    TableView *tableView() const { return m_tableView; }

    // ---- hooks
    virtual bool selectedNeedGotoSubSlectController() { return false; }
    virtual void gotoSubSelectController() {}
    virtual void startRequest() {}
    void BBSBaseSelectControllerDidSelectedTypeAndIndex(BBSBaseSelectController *controller, const QVariant &type,
                                                        int index) override;

    // Styles and fills one row.
    TableViewCell *configCell(TableViewCell *cell, const IndexPath &indexPath);
    // The text a row object shows: a board's or area's name, a dictionary's first key; null else.
    static QString rowText(const QVariant &object);

    int tableViewNumberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    TableView::Style m_style = TableView::Style::Plain;
    DelegateRef<BBSBaseTypeSelectDelegate> m_selectDelegate;
    int m_selectedIndex = 0;
    QString m_navTitle;
    QVariantList m_dataSource;
    int m_type = 0;
    QPointer<HttpRequest> m_request;
    QPointer<TableView> m_tableView;
};
