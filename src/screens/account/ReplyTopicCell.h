#pragma once

#include "foundation/Common/Line.h"
#include "platform/NibAwakable.h"
#include "foundation/Common/VLTableViewCell.h"

#include <QPointer>

class QLabel;

// The reply composer's title row: a caption and the thread's title as text. Made from the
// interface file "ReplyTopicCell".
class ReplyTopicCell : public VLTableViewCell, public NibAwakable {
    Q_OBJECT
public:
    explicit ReplyTopicCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = QString(),
                            QWidget *parent = nullptr);
    explicit ReplyTopicCell(QWidget *parent) : ReplyTopicCell(CellStyle::Default, QString(), parent) {}

    static ReplyTopicCell *loadFromNib();

    QLabel *topicLabel() const { return m_topicLabel; }
    QLabel *name() const { return m_name; }

    // The title row takes no keyboard.
    void showKeyBoard() {}
    void hidKeyBoard() {}

    void awakeFromNib() override;

private:
    QPointer<QLabel> m_topicLabel;
    QPointer<QLabel> m_name;
};
