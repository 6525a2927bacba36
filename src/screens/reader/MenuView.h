#pragma once

#include "platform/NibAwakable.h"
#include "platform/TableView.h"
#include "platform/TableViewDataSource.h"
#include "platform/TableViewDelegate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>

class OutsidePressWatcher;

// The reader's page menu: a speech-bubble panel listing every page of the thread as a row, with a
// number field and an OK button. A chosen row, a typed page (from 1) or a press outside the panel
// (−1) goes to one block. Row choices are sent every time; a typed page or the outside press only
// once per panel. Made from the interface file "MenuView".
class MenuView : public QWidget, public NibAwakable, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    using MenuBlock = std::function<void(int)>;

    explicit MenuView(QWidget *parent = nullptr);
    ~MenuView() override;

    // A new panel from the interface file, or nullptr when the file is missing.
    static MenuView *loadFromNib();

    bool fireBlock() const { return m_fireBlock; }
    void setFireBlock(bool fired) { m_fireBlock = fired; }
    int totalRow() const { return m_totalRow; }
    // Stores the page count and reloads the list.
    void setTotalRow(int rows);
    MenuBlock menuBlock() const { return m_menuBlock; }
    void setMenuBlock(MenuBlock block) { m_menuBlock = std::move(block); }
    QString rowFormat() const { return m_rowFormat; }
    // The format filled with the page number.
    QString rowText(int page) const;
    void setRowFormat(const QString &format) { m_rowFormat = format; }
    // x of the bubble's pointer within the panel.
    int touchX() const { return m_touchX; }
    void setTouchX(int x);

    QWidget *line1() const { return m_line1; }
    QWidget *line2() const { return m_line2; }
    QLabel *labelDesc() const { return m_labelDesc; }
    QLineEdit *pageField() const { return m_pageField; }
    TableView *tableView() const { return m_tableView; }
    QPushButton *btnOk() const { return m_btnOk; }

    void awakeFromNib() override;
    // The page typed into the field, when it is one of the thread's pages.
    void goToPage();
    // A press elsewhere in the panel's window: −1, once.
    void outsideTouched();

    int tableViewNumberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

    // The bubble's outline in a rectangle of the given size: the body above, the pointer
    // reaching down to y 200 at touchX.
    QPainterPath bubblePath(const QSizeF &size) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_fireBlock = false;
    int m_totalRow = 0;
    MenuBlock m_menuBlock;
    QString m_rowFormat;
    int m_touchX = 0;
    QPointer<QWidget> m_line1;
    QPointer<QWidget> m_line2;
    QPointer<QLabel> m_labelDesc;
    QPointer<QLineEdit> m_pageField;
    QPointer<TableView> m_tableView;
    QPointer<QPushButton> m_btnOk;
    OutsidePressWatcher *m_outsideWatcher = nullptr;
};
