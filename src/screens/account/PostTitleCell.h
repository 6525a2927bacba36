#pragma once

#include "foundation/Common/Line.h"
#include "platform/NibAwakable.h"
#include "foundation/Common/VLTableViewCell.h"

#include <QPointer>

class QLabel;
class QLineEdit;

// The new-thread composer's title row: a caption and an editable title. Made from the interface
// file "PostTitleCell".
class PostTitleCell : public VLTableViewCell, public NibAwakable {
    Q_OBJECT
public:
    explicit PostTitleCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = QString(),
                           QWidget *parent = nullptr);
    explicit PostTitleCell(QWidget *parent) : PostTitleCell(CellStyle::Default, QString(), parent) {}

    static PostTitleCell *loadFromNib();

    QLabel *name() const { return m_name; }
    QLineEdit *mTextFiled() const { return m_mTextFiled; }

    virtual QString textString() const;
    virtual void clearText();
    // The title field takes or gives up the text focus, when it can.
    virtual void showKeyBoard();
    virtual void hidKeyBoard();
    virtual bool isFirstResponder() const;

    void awakeFromNib() override;

protected:
    // Finds the outlets of the interface file among the content view's children.
    void takeOutlets();

private:
    QPointer<QLabel> m_name;
    QPointer<QLineEdit> m_mTextFiled;
};
