#pragma once

#include <QGraphicsEffect>
#include <QPointF>

// Draws a widget (with its children) scaled about an anchor and faded, so a popover can grow
// from its arrow tip and a mark can pop up from its centre. The anchor is a fraction of the
// widget's size (0.5, 0.5 is the centre).
class PopoverTransformEffect : public QGraphicsEffect {
    Q_OBJECT
    Q_PROPERTY(qreal scale READ scale WRITE setScale)
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
public:
    explicit PopoverTransformEffect(QObject *parent = nullptr);

    qreal scale() const { return m_scale; }
    void setScale(qreal scale);
    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);
    QPointF anchor() const { return m_anchor; }
    void setAnchor(const QPointF &anchor);

protected:
    void draw(QPainter *painter) override;

private:
    qreal m_scale = 1;
    qreal m_opacity = 1;
    QPointF m_anchor{0.5, 0.5};
};
