#pragma once

#include "platform/NibAwakable.h"
#include "platform/Slider.h"
#include "screens/browse/StyleGroupCell.h"

#include <QPointer>

class QLabel;

// A settings card with a title and a slider. The slider acts, not the row: the row never
// highlights. Made from the interface file "SliderCell".
class SliderCell : public StyleGroupCell, public NibAwakable {
    Q_OBJECT
public:
    explicit SliderCell(QWidget *parent = nullptr) : StyleGroupCell(CellStyle::Default, QString(), parent) {}

    static SliderCell *loadFromNib();

    QLabel *titleLabel() const { return m_titleLabel; }
    Slider *valueSlider() const { return m_valueSlider; }

    void refresh() override;
    void setHighlighted(bool highlighted, bool animated = false) override;
    void awakeFromNib() override;

protected:
    void layoutSubviews() override;

private:
    QPointer<QLabel> m_titleLabel;
    QPointer<Slider> m_valueSlider;
};
