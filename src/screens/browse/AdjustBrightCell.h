#pragma once

#include "platform/NibAwakable.h"
#include "platform/Slider.h"
#include "platform/TableViewCell.h"

#include <QPointer>

class QLabel;

// A row that sets the reading text's brightness with a slider (0 to 255). Made from the interface
// file "AdjustBrightCell".
class AdjustBrightCell : public TableViewCell, public NibAwakable {
    Q_OBJECT
public:
    explicit AdjustBrightCell(QWidget *parent = nullptr) : TableViewCell(CellStyle::Default, QString(), parent) {}

    static AdjustBrightCell *loadFromNib();

    QLabel *title() const { return m_title; }
    Slider *slider() const { return m_slider; }
    // When set, the title keeps the theme's colour instead of showing the brightness it sets.
    bool isSystemBrightness() const { return m_isSystemBrightness; }
    void setIsSystemBrightness(bool system) { m_isSystemBrightness = system; }

    // The slider moved: its value, cut to a whole number, becomes the theme's brightness.
    void onBirightChanged();
    // Moves the slider to `brightness`; the title shows that grey unless this is the system's.
    void setBrightness(int brightness);
    void updateBackground();
    void awakeFromNib() override;

private:
    QPointer<QLabel> m_title;
    QPointer<Slider> m_slider;
    bool m_isSystemBrightness = false;
};
