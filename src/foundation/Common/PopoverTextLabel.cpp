#include "foundation/Common/PopoverTextLabel.h"

#include <QPainter>

PopoverTextLabel::PopoverTextLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
    : QLabel(text, parent), m_color(color)
{
    setFont(font);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TranslucentBackground);
    // Taps go through to the popover, which decides what they mean.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize PopoverTextLabel::measure(const QString &text, const QFont &font, int maxWidth, int maxHeight)
{
    const QFontMetrics metrics(font);
    const QRect used = metrics.boundingRect(QRect(0, 0, qMax(1, maxWidth), qMax(1, maxHeight)), kFlags, text);
    return QSize(qMin(used.width(), maxWidth), qMin(used.height(), maxHeight));
}

void PopoverTextLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(m_color);
    // Centred as a block: lines centred across, the block centred top to bottom.
    const QSize used = measure(text(), font(), width(), height());
    QRect area = rect();
    area.setTop((height() - used.height()) / 2);
    painter.drawText(area, kFlags, text());
}
