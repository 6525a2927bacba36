#pragma once

#include "foundation/Common/Line.h"
#include "platform/NibAwakable.h"
#include "foundation/Common/VLTableViewCell.h"

#include <QPointer>

class QLabel;

// A row of a phrase list (also of the poster blacklist): one line of text. Made from the interface
// file "WordCell".
class WordCell : public VLTableViewCell, public NibAwakable {
    Q_OBJECT
public:
    explicit WordCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = QString(),
                      QWidget *parent = nullptr);
    explicit WordCell(QWidget *parent) : WordCell(CellStyle::Default, QString(), parent) {}

    static WordCell *loadFromNib();

    QLabel *mTextLabel() const { return m_mTextLabel; }

    // Redraws the separator, paints the text in the theme's text colour and lays a chosen row on
    // the theme's highlight.
    void updateBackground() override;
    void awakeFromNib() override;

protected:
    void layoutSubviews() override;

private:
    QPointer<QLabel> m_mTextLabel;
};
