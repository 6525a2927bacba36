#pragma once

#include "platform/NibAwakable.h"
#include "platform/TableViewCell.h"

#include <QPointer>

#include "platform/ActivityIndicatorView.h"
#include <QLabel>

class TableView;

// The row at the end of a list that loads the next page: a caption and a spinner that turns while
// the page loads. Made from the interface file "MoreCell".
class MoreCell : public TableViewCell, public NibAwakable {
    Q_OBJECT
public:
    explicit MoreCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = QString(),
                      QWidget *parent = nullptr);

    static MoreCell *loadFromNib();
    // The table's reusable "MoreCell" row, its maker registered first; null when the interface
    // file cannot be loaded.
    static MoreCell *dequeue(TableView *tableView);

    // The caption (the interface file's, or the screen's).
    QLabel *textLabel() const { return m_textLabel; }
    ActivityIndicatorView *activeView() const { return m_activeView; }

    void startLoad();
    void stopLoad();
    void updateBackground();
    void awakeFromNib() override;

protected:
    void layoutSubviews() override;

private:
    QPointer<QLabel> m_textLabel;
    QPointer<ActivityIndicatorView> m_activeView;
};
