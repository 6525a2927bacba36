#pragma once

#include <QAbstractButton>
#include <QColor>

// A tappable string row of a PopoverView: a clear button that draws its title centred, in the
// colour of its state (normal, pressed, selected). Selection is set by the popover, never by a
// click, so it is a flag of its own rather than Qt's checked state.
class PopoverRowButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PopoverRowButton(const QString &title, const QFont &font, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QColor normalTitleColor() const { return m_normal; }
    void setNormalTitleColor(const QColor &color);
    void setHighlightedTitleColor(const QColor &color);
    // An invalid colour means the selected row looks like the others.
    QColor selectedTitleColor() const { return m_selectedColor; }
    void setSelectedTitleColor(const QColor &color);
    // The colour the title is drawn in now.
    QColor currentTitleColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected = false;
    QColor m_normal;
    QColor m_highlighted;
    QColor m_selectedColor;
};
