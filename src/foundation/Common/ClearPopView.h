#pragma once

#include <QColor>
#include <QMargins>
#include <QWidget>

class PopoverController;

// The popover background of the tablet reader's list pane: no arrow, no shadow, a thin border in
// the theme's border colour.
class ClearPopView : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal BorderWidth = 0.6;

    explicit ClearPopView(QWidget *parent = nullptr);

    // Stored only (the popover sets them).
    qreal arrowOffset() const { return m_arrowOffset; }
    void setArrowOffset(qreal offset) { m_arrowOffset = offset; }
    unsigned arrowDirection() const { return m_arrowDirection; }
    void setArrowDirection(unsigned direction) { m_arrowDirection = direction; }

    QColor shadowColor() const { return Qt::transparent; }
    QColor borderColor() const { return m_borderColor; }
    qreal borderWidth() const { return BorderWidth; }

    static QMargins contentViewInsets() { return QMargins(0, 0, 1, 0); }
    static qreal arrowHeight() { return 0; }
    static qreal arrowBase() { return 0; }
    static bool wantsDefaultContentAppearance() { return false; }

    // Gives a popover this background: its box loses arrow and shadow and gets the border.
    static void applyTo(PopoverController *popover);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_arrowOffset = 0;
    unsigned m_arrowDirection = 0;
    QColor m_borderColor;
};
