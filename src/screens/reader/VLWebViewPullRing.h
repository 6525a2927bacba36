#pragma once

#include <QWidget>

class QPropertyAnimation;

// The red ring of the pull header: a circle of radius 14 drawn from its top, anticlockwise, as
// far as its stroke end (0 empty, 1 full). A new fill is reached by an eased animation that
// starts from what is shown, so the ring lags a fast pull by at most 0.6 s and keeps its last
// fill when the pull ends.
class VLWebViewPullRing : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal strokeEnd READ strokeEnd WRITE setStrokeEnd)
public:
    explicit VLWebViewPullRing(QWidget *parent = nullptr);

    // The fill shown now, and the fill the ring is on its way to.
    qreal strokeEnd() const { return m_strokeEnd; }
    void setStrokeEnd(qreal strokeEnd);
    qreal targetStrokeEnd() const { return m_target; }

    // Animates from the fill shown to `target` in (|from − to| × 0.25 + 0.35) s, easing out.
    void animateTo(qreal target);
    // How long the animation to `target` takes from the fill shown now, in milliseconds.
    int durationTo(qreal target) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_strokeEnd = 0;
    qreal m_target = 0;
    QPropertyAnimation *m_animation = nullptr;
};
