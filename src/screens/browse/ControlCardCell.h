#pragma once

#include "platform/NibAwakable.h"
#include "screens/browse/StyleGroupCell.h"

#include <QLabel>
#include <QPointer>

// A settings card with a title and one control against its right side. The control acts, not the
// row: the row never highlights. The interface file names the title "titleLabel"; the subclass
// names its control.
class ControlCardCell : public StyleGroupCell, public NibAwakable {
    Q_OBJECT
public:
    QLabel *titleLabel() const { return m_titleLabel; }

    void refresh() override;
    void setHighlighted(bool highlighted, bool animated = false) override;
    void awakeFromNib() override;

protected:
    ControlCardCell(const QString &controlName, QWidget *parent);

    QWidget *control() const { return m_control; }
    void layoutSubviews() override;

private:
    QString m_controlName;
    QPointer<QLabel> m_titleLabel;
    QPointer<QWidget> m_control;
};
