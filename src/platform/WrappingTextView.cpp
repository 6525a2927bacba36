/*
 * Lays the text out afresh in a temporary QTextDocument for each measurement and each painting.
 * Both go through layOut() with the width left inside the contents margins, so the height reported
 * for a width is the height painted. No layout is kept, so none can go stale when the font
 * changes.
 */
#include "platform/WrappingTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTextOption>

#include <cmath>

WrappingTextView::WrappingTextView(const QString &text, QWidget *parent)
    : QWidget(parent), m_text(text)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappingTextView::layOut(QTextDocument &document, int width) const
{
    document.setDefaultFont(font());
    // The widget's contents margins are added by the callers; the document's own default margin
    // would come on top of them.
    document.setDocumentMargin(0);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setPlainText(m_text);
    // A negative text width would turn wrapping off: width 10 with side margins of 8 each gives
    // -6, which becomes 1.
    document.setTextWidth(qMax(1, width));
}

int WrappingTextView::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    QTextDocument document;
    layOut(document, width - margins.left() - margins.right());
    return int(std::ceil(document.size().height())) + margins.top() + margins.bottom();
}

QSize WrappingTextView::sizeHint() const
{
    // As wide as the text on one line would be, up to a common alert's width.
    const QMargins margins = contentsMargins();
    QTextDocument document;
    layOut(document, 100000);
    // The cap applies to the text alone: an ideal width of 410.5 becomes 411, then 270, and
    // margins of 10 each side make 290.
    const int width = qMin(int(std::ceil(document.idealWidth())), 270) + margins.left() + margins.right();
    return QSize(width, heightForWidth(width));
}

QSize WrappingTextView::minimumSizeHint() const
{
    // Any width will do: the text wraps into it.
    const QMargins margins = contentsMargins();
    const int width = fontMetrics().horizontalAdvance(QLatin1Char('W')) + margins.left() + margins.right();
    return QSize(width, heightForWidth(width));
}

void WrappingTextView::paintEvent(QPaintEvent *)
{
    const QRect area = contentsRect();
    QTextDocument document;
    layOut(document, area.width());
    QPainter painter(this);
    painter.translate(area.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // The document layout draws with the Text role, while a label's colour is WindowText.
    context.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    context.clip = QRectF(QPointF(0, 0), area.size());
    document.documentLayout()->draw(&painter, context);
}

void WrappingTextView::changeEvent(QEvent *event)
{
    // Parent layouts cache the size hints, which depend on the font.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}
