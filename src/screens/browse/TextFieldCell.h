#pragma once

#include "platform/NibAwakable.h"
#include "platform/TableViewCell.h"

#include <QPointer>

class QLabel;
class QLineEdit;

// A row with a name and a one-line text field. Made from the interface file "TextFieldCell".
class TextFieldCell : public TableViewCell, public NibAwakable {
    Q_OBJECT
public:
    explicit TextFieldCell(QWidget *parent = nullptr) : TableViewCell(CellStyle::Default, QString(), parent) {}

    static TextFieldCell *loadFromNib();

    QLabel *name() const { return m_name; }
    QLineEdit *textField() const { return m_textField; }

    // The row in the theme's background, the name and the typed text in its text colour.
    void updateBackground();
    // Whether the text field has the keyboard focus.
    bool isFirstResponder() const;
    void awakeFromNib() override;

private:
    QPointer<QLabel> m_name;
    QPointer<QLineEdit> m_textField;
};
