#pragma once

#include "platform/NibAwakable.h"
#include "foundation/Common/Line.h"
#include "foundation/Common/VLTableViewCell.h"

#include <QColor>
#include <QFont>
#include <QPointer>

#include <functional>
#include <memory>

class BBSItem;
class TableView;
#include <QLabel>

// One thread of a list: title, author, a description or date line and a reply line. A thread
// the user read has a regular title, an unread one a bold title; the thread open in the reader
// has a blue title. Made from the interface file "ItemCell". Each use gives the cell its thread
// anew, and the cell then shows nothing of the thread it showed before.
class ItemCell : public VLTableViewCell, public NibAwakable {
    Q_OBJECT
public:
    static constexpr int RowHeight = 70;

    explicit ItemCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = QString(),
                      QWidget *parent = nullptr);
    ~ItemCell() override;

    // A cell from the interface file named after the class, or nullptr.
    static ItemCell *loadFromNib(const QString &className = QStringLiteral("ItemCell"));
    // The table's reusable row of the interface file `className`; a new one selects in blue and
    // is handed to `configure` once. Null when the file cannot be loaded.
    static ItemCell *dequeue(TableView *tableView, const QString &className,
                             const std::function<void(ItemCell *)> &configure = {});

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *writterLabel() const { return m_writterLabel; }
    QLabel *dateLabel() const { return m_dateLabel; }
    QLabel *replyLabel() const { return m_replyLabel; }
    QLabel *indicatorView() const { return m_indicatorView; }

    std::shared_ptr<BBSItem> item() const { return m_item; }
    void setItem(const std::shared_ptr<BBSItem> &item);
    bool revert() const { return m_revert; }
    void setRevert(bool revert) { m_revert = revert; }
    // Shows `item` as row `row` of a list, every other row shaded the other way.
    void showAtRow(const std::shared_ptr<BBSItem> &item, int row);

    virtual void updateUI();
    void updateBackground() override;
    // The read look at once (right after a tap, before the history knows the thread).
    void setReaded();
    bool isVisited() const { return isVisited(m_item.get()); }
    // Whether the read history holds a thread of the item's URL.
    static bool isVisited(const BBSItem *item);
    static bool isNight();
    // Whether the item is the thread open in the reader (the same object or an equal URL).
    static bool isCurrentThread(const BBSItem *item);
    // "N回复", or a null text for a count the page did not give.
    static QString replyText(quint64 count, const QString &separator = QString());
    static QFont titleFont(bool read);
    // The title colour of the thread open in the reader: blue, lighter at night.
    static QColor currentThreadColor();

    // ---- hooks
    virtual void itemWillChanged() {}
    virtual void itemDidChanged() {}
    virtual QColor cellColor1() const { return QColor(); }
    virtual QColor cellColor2() const { return QColor(); }
    virtual QColor cellTitleTextAtNightVisitedColor() const { return QColor(); }
    virtual QColor nightBrightGrayColor() const { return QColor(); }
    virtual void uiNightFor(QWidget *view) { Q_UNUSED(view); }
    virtual void uiDayFor(QWidget *view) { Q_UNUSED(view); }

    void awakeFromNib() override;

protected:
    void layoutSubviews() override;

private:
    // Gives the title room for two whole lines of its font inside the row's height.
    void fitTwoTitleLines();
    // Places author, date and reply side by side at the widths their texts need.
    void layoutBottomLine();
    // Fits every label's text to its label again, eliding what does not fit.
    void refitTexts();

    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_writterLabel;
    QPointer<QLabel> m_dateLabel;
    QPointer<QLabel> m_replyLabel;
    QPointer<QLabel> m_indicatorView;
    std::shared_ptr<BBSItem> m_item;
    bool m_revert = false;
    int m_dateColumn = -1;  // where the interface file starts the date
};
