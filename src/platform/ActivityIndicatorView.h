#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

// The spinning wheel shown while something loads: twelve spokes that turn while animating, hidden
// when stopped (unless told otherwise). Its timer runs only while the wheel can be seen: a wheel
// animating inside a hidden or detached parent keeps its state but wakes nobody until shown.
class ActivityIndicatorView : public QWidget {
    Q_OBJECT
public:
    enum class Style { WhiteLarge = 0, White = 1, Gray = 2 };

    explicit ActivityIndicatorView(Style style = Style::White, QWidget *parent = nullptr);

    Style style() const { return m_style; }
    void setStyle(Style style);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);
    void startAnimating();
    void stopAnimating();
    // Whether it was told to animate (it may be waiting to be shown to turn).
    bool isAnimating() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Style m_style;
    QColor m_color;
    bool m_hidesWhenStopped = true;
    bool m_animating = false;
    int m_step = 0;
    QTimer *m_timer = nullptr;
};
