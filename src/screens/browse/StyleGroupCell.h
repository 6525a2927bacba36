#pragma once

#include "foundation/Common/Line.h"
#include "foundation/Common/VLTableViewCell.h"

#include <QTimer>

// A row of the settings cards: a square-cornered card inset from the table's sides, with a thin
// outline. A row inside a section leaves its bottom open for the next card; the last row of a
// section closes the box. Colours come from the theme on every drawing.
class StyleGroupCell : public VLTableViewCell {
    Q_OBJECT
public:
    enum GroupType { GroupInner = 0, GroupLast = 1 };

    explicit StyleGroupCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = QString(),
                            QWidget *parent = nullptr);
    explicit StyleGroupCell(QWidget *parent) : StyleGroupCell(CellStyle::Default, QString(), parent) {}

    // 0: open at the bottom; 1: closed on all four sides; anything else: no outline.
    qint32 groupType() const { return m_groupType; }
    void setGroupType(qint32 groupType);
    // 1: a red mark in the card's top left corner.
    int groupStyle() const { return m_groupStyle; }
    void setGroupStyle(int groupStyle);

    // Recolours the labels from the theme (the plain card has none).
    virtual void refresh() {}

    // The card's inset from each side of the row.
    qreal xOffset() const { return 8.0; }
    QPointF startPoint() const override;
    QPointF endPoint() const override;
    // Paints the card instead of the base row's separator.
    void customDraw(QPainter *painter, const QRectF &rect) override;

    void setHighlighted(bool highlighted, bool animated = false) override;
    // Whether the card is painted in the highlight colour now (it keeps it a moment after the
    // highlight ends).
    bool showsHighlight() const { return m_showsHighlight; }

protected:
    // Lays a row out inside the card: the title from the card's left, `control` (keeping its
    // width) against the card's right, the title taking the room up to it.
    void layoutInCard(QWidget *title, QWidget *control);

private:
    qint32 m_groupType = GroupInner;
    int m_groupStyle = 0;
    bool m_showsHighlight = false;
    QTimer m_unhighlight;
};
