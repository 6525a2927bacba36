#pragma once

#include "foundation/Common/Line.h"
#include "platform/NibAwakable.h"
#include "foundation/Common/VLTableViewCell.h"

#include <QLabel>
#include <QPointer>

// One row of the reader's page menu: a themed table row holding one label. Made from the
// interface file "MenuCell" under the reuse identifier "MenuCell".
class MenuCell : public VLTableViewCell, public NibAwakable {
    Q_OBJECT
public:
    explicit MenuCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = QStringLiteral("MenuCell"),
                      QWidget *parent = nullptr);

    // A new cell from the interface file, or nullptr when the file is missing.
    static MenuCell *loadFromNib();

    QLabel *menu() const { return m_menu; }
    void setMenu(QLabel *menu) { m_menu = menu; }

    // The label takes the theme's text colour.
    void awakeFromNib() override;

protected:
    // The label keeps its side margins from the interface file and spans the row.
    void layoutSubviews() override;

private:
    QPointer<QLabel> m_menu;
    int m_menuMargin = -1;
};
