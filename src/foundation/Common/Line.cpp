#include "foundation/Common/Line.h"

#include "foundation/Common/VLTableViewCell.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

Line::Line(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(false);
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
}

void Line::paintEvent(QPaintEvent *event)
{
    if (!m_cell)
        return;
    QPainter painter(this);
    m_cell->customDraw(&painter, event->rect());
}

bool Line::eventFilter(QObject *watched, QEvent *event)
{
    // Flexible size: the line always covers the content view it lies in.
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
