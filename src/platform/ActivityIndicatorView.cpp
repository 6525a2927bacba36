/*
 * Draws a wheel of twelve fading spokes and turns it by one spoke per timer tick. Starting and
 * stopping set a flag that outlives hiding, while the show and hide events drive the timer, so a
 * wheel started under a hidden parent begins to turn when that parent appears.
 */
#include "platform/ActivityIndicatorView.h"

#include <QPainter>
#include <QTimer>

ActivityIndicatorView::ActivityIndicatorView(Style style, QWidget *parent) : QWidget(parent)
{
    m_timer = new QTimer(this);
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % 12;
        update();
    });
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Gives m_style its first value, which sizeHint() reads on the next line, so the two calls
    // must stay in this order.
    setStyle(style);
    resize(sizeHint());
    hide();
}

// Replaces a colour given by setColor() too, so a custom colour has to be set after the style.
void ActivityIndicatorView::setStyle(Style style)
{
    m_style = style;
    m_color = style == Style::Gray ? QColor(128, 128, 128) : QColor(Qt::white);
    update();
}

void ActivityIndicatorView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    if (!isAnimating())
        setVisible(!hides);
}

void ActivityIndicatorView::startAnimating()
{
    m_animating = true;
    show();
    // Under a hidden parent show() does not make the wheel visible; showEvent() starts the timer
    // later.
    if (isVisible())
        m_timer->start();
}

void ActivityIndicatorView::stopAnimating()
{
    m_animating = false;
    m_timer->stop();
    if (m_hidesWhenStopped)
        hide();
}

bool ActivityIndicatorView::isAnimating() const
{
    return m_animating;
}

void ActivityIndicatorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_animating && !m_timer->isActive())
        m_timer->start();
}

void ActivityIndicatorView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Also sent when a parent hides: a wheel nobody sees need not wake the app.
    m_timer->stop();
}

QSize ActivityIndicatorView::sizeHint() const
{
    return m_style == Style::WhiteLarge ? QSize(37, 37) : QSize(20, 20);
}

void ActivityIndicatorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal inner = side * 0.22, outer = side * 0.46;
    for (int i = 0; i < 12; ++i) {
        QColor c = m_color;
        // Adding 12 keeps the remainder from going negative. At step 1, spoke 0 gives 11 and is
        // opaque while spoke 1 gives 0 and has alpha 0.25, so the bright end moves on clockwise.
        c.setAlphaF(0.25 + 0.75 * ((12 + i - m_step) % 12) / 11.0);
        painter.setPen(QPen(c, qMax(1.5, side / 11.0), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -inner), QPointF(0, -outer));
        painter.rotate(30);
    }
}
