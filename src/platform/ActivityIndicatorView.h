#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

// The spinning wheel shown while something loads: twelve spokes that turn while animating, hidden
// when stopped (unless told otherwise).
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
    bool isAnimating() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style m_style;
    QColor m_color;
    bool m_hidesWhenStopped = true;
    int m_step = 0;
    QTimer *m_timer = nullptr;
};
