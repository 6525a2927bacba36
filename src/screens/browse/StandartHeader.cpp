/*
 * Paints a section band and its title in paintEvent; the setters store a value and request a
 * repaint.
 */
#include "screens/browse/StandartHeader.h"

#include "services/Settings.h"

#include <QPainter>

StandartHeader::StandartHeader(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    // The default QRect() is invalid, so a header made without a frame keeps the widget's own
    // geometry.
    if (frame.isValid())
        setGeometry(frame);
    setAttribute(Qt::WA_TranslucentBackground);
}

void StandartHeader::setTitle(const QString &title)
{
    m_title = title;
    update();
}

void StandartHeader::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void StandartHeader::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    update();
}

void StandartHeader::paintEvent(QPaintEvent *)
{
    const Settings *settings = Settings::defaultSetting();
    QPainter painter(this);
    // An unset QColor is invalid and falls back to the theme, which is read again at each paint.
    painter.fillRect(rect(), m_color.isValid() ? m_color : settings->blockColor());
    QFont font;
    font.setPointSizeF(11);
    painter.setFont(font);
    painter.setPen(m_titleColor.isValid() ? m_titleColor : settings->frontColor());
    painter.drawText(QRectF(10, 4.5, 65, height() - 3), Qt::AlignLeft | Qt::AlignTop, m_title);
}
