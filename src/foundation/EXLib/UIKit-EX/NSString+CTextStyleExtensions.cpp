/*
 * Measures and draws text through QPainter and Qt's font metrics. Drawing at a point goes through
 * drawAt, which sizes the text itself and never wraps it; drawing in a rectangle goes through
 * drawLaidOut, which first turns the break mode into drawing flags and perhaps a shortened text.
 * Both set pen, brush and font between save and restore, so the caller's painter comes back as it
 * was.
 */
#include "foundation/EXLib/UIKit-EX/NSString+CTextStyleExtensions.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace NSString_CTextStyleExtensions {

namespace {

QFont fontOf(const TextStyle &style)
{
    QFont font(style.fontName);
    // setPointSizeF needs a size above zero, so a style with none falls back to 12 points.
    font.setPointSizeF(style.fontSize > 0 ? style.fontSize : 12.0);
    return font;
}

// The text as it fits the width: wrapped by words or characters, clipped, or elided.
struct Layout {
    QString text;
    int flags = 0;
};

// The wrapping modes keep the text whole and leave the breaking to drawText through a flag. The
// truncating modes cut it here, for this font and width, so the result is only right for a
// rectangle of the same width. Single-line modes also turn line breaks into blanks.
Layout layoutFor(const QString &text, const QFont &font, qreal width, LineBreakMode mode)
{
    Layout layout{text, 0};
    const QFontMetricsF metrics(font);
    switch (mode) {
    case LineBreakMode::WordWrapping:
        layout.flags = Qt::TextWordWrap;
        break;
    case LineBreakMode::CharWrapping:
        layout.flags = Qt::TextWrapAnywhere;
        break;
    case LineBreakMode::Clipping:
        layout.flags = Qt::TextSingleLine;
        break;
    case LineBreakMode::TruncatingHead:
        layout.text = metrics.elidedText(text, Qt::ElideLeft, width);
        layout.flags = Qt::TextSingleLine;
        break;
    case LineBreakMode::TruncatingTail:
        layout.text = metrics.elidedText(text, Qt::ElideRight, width);
        layout.flags = Qt::TextSingleLine;
        break;
    case LineBreakMode::TruncatingMiddle:
        layout.text = metrics.elidedText(text, Qt::ElideMiddle, width);
        layout.flags = Qt::TextSingleLine;
        break;
    }
    return layout;
}

void drawLaidOut(QPainter *context, const QRectF &rect, const QString &text, const QFont &font, const QColor &color,
                 LineBreakMode mode, Qt::Alignment alignment)
{
    const Layout layout = layoutFor(text, font, rect.width(), mode);
    context->save();
    context->setPen(color);
    context->setBrush(color);
    context->setFont(font);
    // Intersecting keeps a clip the caller has already set; replacing it could let the text show
    // outside that area.
    context->setClipRect(rect, Qt::IntersectClip);
    context->drawText(rect, layout.flags | static_cast<int>(alignment), layout.text);
    context->restore();
}

void drawAt(const QString &text, const QPointF &point, const TextStyle &style, QPainter *context, qreal angle)
{
    if (!context || !style.color.isValid())
        return;
    const QFont font = fontOf(style);
    // Flag 0 sets no wrapping but still honours line breaks, so a text of two lines gets a box two
    // lines high.
    const QSizeF size = QFontMetricsF(font).size(0, text);
    context->save();
    // Moving the origin to the point, turning and moving back keeps the point fixed; rotate alone
    // would swing the text about the painter's origin. QPainter wants degrees, so an angle of pi/2
    // becomes 90, clockwise in Qt's default coordinates.
    if (angle != 0) {
        context->translate(point);
        context->rotate(qRadiansToDegrees(angle));
        context->translate(-point);
    }
    context->setPen(style.color);
    context->setBrush(style.color);
    context->setFont(font);
    context->drawText(QRectF(point, size), Qt::AlignLeft | Qt::AlignTop, text);
    context->restore();
}

} // namespace

QSizeF sizeWithTextStyle(const QString &self, const TextStyle &style)
{
    return QFontMetricsF(fontOf(style)).size(0, self);
}

void drawAtPointWithTextStyleInContext(const QString &self, const QPointF &point, const TextStyle &style,
                                       QPainter *context)
{
    drawAt(self, point, style, context, 0);
}

void drawInRect(const QString &self, const QRectF &rect, const TextStyle &style, LineBreakMode lineBreakMode,
                Qt::Alignment alignment, QPainter *context)
{
    if (!context || !style.color.isValid())
        return;
    // The mask drops a vertical alignment from the caller, which would otherwise be combined with
    // AlignTop.
    drawLaidOut(context, rect, self, fontOf(style), style.color, lineBreakMode,
                (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
}

void drawAtPointWithTextStyleInContextRotate(const QString &self, const QPointF &point, const TextStyle &style,
                                             QPainter *context, float rotate)
{
    drawAt(self, point, style, context, rotate);
}

void drawHeightCenterInRect(const QString &self, const QRectF &rect, const QColor &color, const QFont *font,
                            LineBreakMode lineBreakMode, Qt::Alignment alignment, QPainter *context)
{
    if (!context || !font)
        return;
    const qreal height = QFontMetricsF(*font).height();
    // With a rectangle at y 10 and 40 high and a font 16 high, the line starts at 10 + (40 - 16) /
    // 2 = 22. A font higher than the rectangle gives a negative offset and sticks out equally
    // above and below, as the clip is this line and not the rectangle.
    const QRectF line(rect.x(), rect.y() + (rect.height() - height) / 2, rect.width(), height);
    drawLaidOut(context, line, self, *font, color.isValid() ? color : QColor(Qt::black), lineBreakMode,
                (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
}

} // namespace NSString_CTextStyleExtensions
