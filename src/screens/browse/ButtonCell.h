#pragma once

#include "platform/NibAwakable.h"
#include "screens/browse/StyleGroupCell.h"

#include <QPointer>

class QLabel;

// A settings card that acts when clicked: a title on the left, the current choice on the right.
// Made from the interface file "ButtonCell".
class ButtonCell : public StyleGroupCell, public NibAwakable {
    Q_OBJECT
public:
    explicit ButtonCell(QWidget *parent = nullptr) : StyleGroupCell(CellStyle::Default, QString(), parent) {}

    static ButtonCell *loadFromNib();

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *valueLabel() const { return m_valueLabel; }
    // The row's number (the settings screen dispatches clicks on it).
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Both labels in the theme's text colour.
    void refresh() override;
    void awakeFromNib() override;

protected:
    void layoutSubviews() override;

private:
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_valueLabel;
    int m_tag = 0;
};
