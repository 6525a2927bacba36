#pragma once

#include "platform/DelegateRef.h"
#include "screens/browse/ItemCell.h"

#include "screens/browse/DoubleItemCellDelegate.h"

// Two threads side by side, each half clickable on its own: a press lights the half under it, a
// release inside it tells the delegate of that half's thread. The cell takes the clicks itself,
// so the table never chooses these rows. The right half may be empty; then it ignores clicks.
class DoubleItemCell : public ItemCell {
    Q_OBJECT
public:
    using ItemCell::ItemCell;

    QLabel *leftTitle() const { return m_leftTitle; }
    QLabel *leftInfo() const { return m_leftInfo; }
    QLabel *rightTitle() const { return m_rightTitle; }
    QLabel *rightInfo() const { return m_rightInfo; }
    QWidget *b1() const { return m_b1; }
    QWidget *b2() const { return m_b2; }

    std::shared_ptr<BBSItem> leftItem() const { return m_leftItem; }
    void setLeftItem(const std::shared_ptr<BBSItem> &item);
    std::shared_ptr<BBSItem> rightItem() const { return m_rightItem; }
    void setRightItem(const std::shared_ptr<BBSItem> &item);
    DoubleItemCellDelegate *doubleItemDelegate() const { return m_delegate.get(); }
    void setDoubleItemDelegate(DoubleItemCellDelegate *delegate) { m_delegate = delegate; }

    // The half showing the item takes the read look.
    void setVisit(const std::shared_ptr<BBSItem> &item);
    // Hides both highlights.
    void resetBk();
    void updateBackground() override;
    void customDraw(QPainter *painter, const QRectF &rect) override;
    void awakeFromNib() override;

protected:
    void layoutSubviews() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class ZeroReplies { Shown, Hidden };
    static QString infoText(const BBSItem *item, ZeroReplies zeroReplies);
    void placeHalves();

    QPointer<QLabel> m_leftTitle;
    QPointer<QLabel> m_leftInfo;
    QPointer<QLabel> m_rightTitle;
    QPointer<QLabel> m_rightInfo;
    QPointer<QWidget> m_b1;
    QPointer<QWidget> m_b2;
    std::shared_ptr<BBSItem> m_leftItem;
    std::shared_ptr<BBSItem> m_rightItem;
    DelegateRef<DoubleItemCellDelegate> m_delegate;
    bool m_pressed = false;
};
