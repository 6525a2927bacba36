#pragma once

#include "platform/NibAwakable.h"
#include "platform/Switch.h"
#include "screens/browse/StyleGroupCell.h"

#include <QPointer>

class QLabel;

// A settings card with a title and an on/off switch. The switch acts, not the row: the row never
// highlights. Made from the interface file "SwitchCell".
class SwitchCell : public StyleGroupCell, public NibAwakable {
    Q_OBJECT
public:
    explicit SwitchCell(QWidget *parent = nullptr) : StyleGroupCell(CellStyle::Default, QString(), parent) {}

    static SwitchCell *loadFromNib();

    QLabel *titleLabel() const { return m_titleLabel; }
    Switch *switchBtn() const { return m_switchBtn; }

    void refresh() override;
    void setHighlighted(bool highlighted, bool animated = false) override;
    void awakeFromNib() override;

protected:
    void layoutSubviews() override;

private:
    QPointer<QLabel> m_titleLabel;
    QPointer<Switch> m_switchBtn;
};
