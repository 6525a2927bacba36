#pragma once

#include "screens/account/PostTitleCell.h"

// The report composer's title row: a caption and the reported poster's name as text. It never
// takes the text focus. Made from the interface file "ReportTitleCell".
class ReportTitleCell : public PostTitleCell {
    Q_OBJECT
public:
    explicit ReportTitleCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = QString(),
                             QWidget *parent = nullptr);
    explicit ReportTitleCell(QWidget *parent) : ReportTitleCell(CellStyle::Default, QString(), parent) {}

    static ReportTitleCell *loadFromNib();

    QLabel *mNameValue() const { return m_mNameValue; }

    QString textString() const override;
    void clearText() override;
    void showKeyBoard() override {}
    void hidKeyBoard() override {}
    bool isFirstResponder() const override { return false; }

    void awakeFromNib() override;

private:
    QPointer<QLabel> m_mNameValue;
};
