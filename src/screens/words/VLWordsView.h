#pragma once

#include "platform/DelegateRef.h"
#include "platform/NibAwakable.h"
#include "platform/TableViewDataSource.h"
#include "platform/TableViewDelegate.h"
#include "screens/words/VLWordsBaseView.h"
#include "screens/words/VLWordsViewInputDelegate.h"

#include <QPointer>

class TableView;

// The phrase panel of the composer: the user's phrases, then the defaults, one row each. A tap hands
// the phrase to the delegate on a later turn of the event loop. Made from the interface file
// "VLWordsView"; the phrase list screen uses it as its view too.
class VLWordsView : public VLWordsBaseView,
                    public TableViewDataSource,
                    public TableViewDelegate,
                    public NibAwakable {
    Q_OBJECT
public:
    explicit VLWordsView(QWidget *parent = nullptr);
    ~VLWordsView() override;

    static VLWordsView *loadFromNib();

    TableView *mTableView() const { return m_mTableView; }
    VLWordsViewInputDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(VLWordsViewInputDelegate *delegate) { m_delegate = delegate; }

    // A new list: the user's phrases, then the defaults.
    QList<std::shared_ptr<BBSComWord>> dataSources() const override;
    void update();
    void autoUpdate() { update(); }
    void selectedObject(const std::shared_ptr<BBSComWord> &word);

    void awakeFromNib() override;

    // ---- table
    int tableViewNumberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

    // A phrase row: a reused one with its text cleared, or a new one from the interface file.
    static TableViewCell *wordCell(TableView *tableView);

protected:
    void layoutSubviews() override;

private:
    QPointer<TableView> m_mTableView;
    DelegateRef<VLWordsViewInputDelegate> m_delegate;
};
