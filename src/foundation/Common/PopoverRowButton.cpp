/*
 * A text-only button that paints one centred line in a colour chosen from its state. The setters
 * store a value and ask for a repaint, and paintEvent() takes the colour from currentTitleColor().
 */
#include "foundation/Common/PopoverRowButton.h"

#include <QPainter>

PopoverRowButton::PopoverRowButton(const QString &title, const QFont &font, QWidget *parent) : QAbstractButton(parent)
{
    setFont(font);
    setText(title);
    // Clicking a row leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    // Comes after the font and title, from which sizeHint() measures.
    resize(sizeHint());
}

void PopoverRowButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void PopoverRowButton::setNormalTitleColor(const QColor &color)
{
    m_normal = color;
    update();
}

void PopoverRowButton::setHighlightedTitleColor(const QColor &color)
{
    m_highlighted = color;
    update();
}

void PopoverRowButton::setSelectedTitleColor(const QColor &color)
{
    m_selectedColor = color;
    update();
}

QColor PopoverRowButton::currentTitleColor() const
{
    // Pressed wins over selected, and selected over normal. A state whose colour was never set is
    // passed over, so a pressed, selected row without a highlight colour shows the selected one.
    if (isDown() && m_highlighted.isValid())
        return m_highlighted;
    if (m_selected && m_selectedColor.isValid())
        return m_selectedColor;
    return m_normal;
}

QSize PopoverRowButton::sizeHint() const
{
    // One line of the title, nothing around it.
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()), metrics.height());
}

void PopoverRowButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(currentTitleColor());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}
