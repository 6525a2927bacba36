#pragma once

#include "platform/TableViewCell.h"

#include <QPointer>

class QLabel;

// A row with a count in a badge at its right end; no count, no badge. Made from the interface
// file "BadgedCell" or in code.
class BadgedCell : public TableViewCell {
    Q_OBJECT
public:
    explicit BadgedCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = QString(),
                        QWidget *parent = nullptr);
    explicit BadgedCell(QWidget *parent) : BadgedCell(CellStyle::Default, QString(), parent) {}

    QLabel *badgeView() const { return m_badgeView; }
    QLabel *badgeLabel() const { return m_badgeLabel; }
    qint64 badgeCount() const { return m_badgeCount; }
    void setBadgeCount(qint64 count);

protected:
    void layoutSubviews() override;

private:
    QPointer<QLabel> m_badgeView;
    QPointer<QLabel> m_badgeLabel;
    qint64 m_badgeCount = 0;
};
