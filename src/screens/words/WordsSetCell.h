#pragma once

#include "platform/NibAwakable.h"
#include "platform/TableViewCell.h"

#include <QPointer>

class QLabel;

// A phrase row with a name and its text beneath, for interface files that name it.
class WordsSetCell : public TableViewCell, public NibAwakable {
    Q_OBJECT
public:
    explicit WordsSetCell(QWidget *parent = nullptr);

    QLabel *name() const { return m_name; }
    QLabel *contentLabel() const { return m_contentLabel; }

    // The theme's background, the name in its text colour and the text in its grey.
    void updateBackground();
    void awakeFromNib() override;

private:
    QPointer<QLabel> m_name;
    QPointer<QLabel> m_contentLabel;
};
