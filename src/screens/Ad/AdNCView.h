#pragma once

#include <QColor>
#include <QWidget>

// The background of an ad row: a dashed separator along the bottom and, when asked, a marker
// bar along the left edge.
class AdNCView : public QWidget {
    Q_OBJECT
public:
    explicit AdNCView(QWidget *parent = nullptr);

    bool hideLine() const { return m_hideLine; }
    void setHideLine(bool hide);
    bool showWorking() const { return m_showWorking; }
    void setShowWorking(bool show);
    QColor selectColor() const { return m_selectColor; }
    void setSelectColor(const QColor &color);

    // Draws the marker and the separator for a view of `rect`'s size.
    void drawRect(QPainter *painter, const QRectF &rect) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_hideLine = false;
    bool m_showWorking = false;
    QColor m_selectColor;
};
