#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <QVariantAnimation>

// The progress ring of the pull header: a thin red circle drawn anticlockwise from the top, of
// which the part up to strokeEnd (0 … 1) shows. A new end is reached by an ease-out animation
// from the end now shown, the longer the further it goes.
class PullRefreshRing : public QWidget {
    Q_OBJECT
public:
    explicit PullRefreshRing(QWidget *parent = nullptr);

    // The end the ring is going to (or shows).
    qreal strokeEnd() const { return m_target; }
    // The end shown now.
    qreal presentedStrokeEnd() const { return m_presented; }
    // Above 1 counts as 1; a negative value is ignored.
    void setDragProgress(qreal progress);
    // Shows the end at once, without animation.
    void resetStrokeEnd(qreal end);
    // How long a move from one end to another takes, in milliseconds.
    static int animationMs(qreal from, qreal to);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_presented = 0;
    qreal m_target = 0;
    QPointer<QVariantAnimation> m_animation;
};
