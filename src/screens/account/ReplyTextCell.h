#pragma once

#include "platform/NibAwakable.h"
#include "platform/TableViewCell.h"

#include <QPointer>

class QPlainTextEdit;

// The composers' text row: one text view filling the row. Made from the interface file
// "ReplyTextCell".
class ReplyTextCell : public TableViewCell, public NibAwakable {
    Q_OBJECT
public:
    explicit ReplyTextCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = QString(),
                           QWidget *parent = nullptr);
    explicit ReplyTextCell(QWidget *parent) : ReplyTextCell(CellStyle::Default, QString(), parent) {}

    static ReplyTextCell *loadFromNib();

    QPlainTextEdit *mTextView() const { return m_mTextView; }

    // The text as the forum takes it: every line feed sent as a carriage return and line feed.
    QString replyText() const;
    static QString replyTextFrom(const QString &text);
    void clearText();
    void showKeyBoard();
    void hidKeyBoard();
    bool isFirstResponder() const;

    void awakeFromNib() override;

protected:
    // The text view fills the row but for a small margin.
    void layoutSubviews() override;

private:
    QPointer<QPlainTextEdit> m_mTextView;
};
