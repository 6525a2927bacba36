#pragma once

#include "foundation/Common/Line.h"
#include "platform/NibAwakable.h"
#include "foundation/Common/VLTableViewCell.h"

#include <QPointer>

class QLabel;

// The composers' poster row: a caption and the login name. Made from the interface file
// "ReplyOwnerCell".
class ReplyOwnerCell : public VLTableViewCell, public NibAwakable {
    Q_OBJECT
public:
    explicit ReplyOwnerCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = QString(),
                            QWidget *parent = nullptr);
    explicit ReplyOwnerCell(QWidget *parent) : ReplyOwnerCell(CellStyle::Default, QString(), parent) {}

    static ReplyOwnerCell *loadFromNib();

    QLabel *name() const { return m_name; }
    QLabel *ownerLabel() const { return m_ownerLabel; }

    // The poster row takes no keyboard.
    void showKeyBoard() {}
    void hidKeyBoard() {}

    void awakeFromNib() override;

private:
    QPointer<QLabel> m_name;
    QPointer<QLabel> m_ownerLabel;
};
