#pragma once

#include "foundation/Common/Line.h"
#include "platform/NibAwakable.h"
#include "foundation/Common/VLTableViewCell.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>

// The new-thread composer's poster row: the login name, and buttons that show (and change) the
// board group and the board the thread goes to. Made from the interface file "OwnerAndTopicCell".
class OwnerAndTopicCell : public VLTableViewCell, public NibAwakable {
    Q_OBJECT
public:
    explicit OwnerAndTopicCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = QString(),
                               QWidget *parent = nullptr);
    explicit OwnerAndTopicCell(QWidget *parent) : OwnerAndTopicCell(CellStyle::Default, QString(), parent) {}

    // A cell of this class or a subclass made from the interface file named after the class, with
    // that name as its reuse identifier; nullptr when the file does not make one.
    static OwnerAndTopicCell *cellFromNib(const QString &className = QStringLiteral("OwnerAndTopicCell"));

    QLabel *ownerLabel() const { return m_ownerLabel; }
    QLabel *ownerHeaderLabel() const { return m_ownerHeaderLabel; }
    QLabel *rightNameLabel() const { return m_rightNameLabel; }
    QAbstractButton *areaBtn() const { return m_areaBtn; }
    QAbstractButton *topicBtn() const { return m_topicBtn; }
    QLabel *rightImageView() const { return m_rightImageView; }

    // The look of the row once its interface file has been read: grey texts, and the arrow on the
    // buttons that open a choice.
    virtual void loadFromNib();
    void updateBackground() override;

    void awakeFromNib() override;

protected:
    // Grey texts for labels and buttons; buttons that are there get `image` (none when empty).
    void paintTexts();
    static void setButtonImage(QAbstractButton *button, const QString &imageName);

private:
    QPointer<QLabel> m_ownerLabel;
    QPointer<QLabel> m_ownerHeaderLabel;
    QPointer<QLabel> m_rightNameLabel;
    QPointer<QAbstractButton> m_areaBtn;
    QPointer<QAbstractButton> m_topicBtn;
    QPointer<QLabel> m_rightImageView;
};
