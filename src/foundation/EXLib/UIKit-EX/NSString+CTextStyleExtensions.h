#pragma once

#include "foundation/EXLib/UIKit-EX/TextStyle.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// Measuring and drawing a text with a TextStyle into a painter. Points are the text's top-left.
namespace NSString_CTextStyleExtensions {

// How a text that does not fit its rectangle is broken or cut.
enum class LineBreakMode { WordWrapping, CharWrapping, Clipping, TruncatingHead, TruncatingTail, TruncatingMiddle };

QSizeF sizeWithTextStyle(const QString &self, const TextStyle &style);
// Nothing without a painter or without a colour; the painter's state is restored afterwards.
void drawAtPointWithTextStyleInContext(const QString &self, const QPointF &point, const TextStyle &style,
                                       QPainter *context);
void drawInRect(const QString &self, const QRectF &rect, const TextStyle &style, LineBreakMode lineBreakMode,
                Qt::Alignment alignment, QPainter *context);
// Rotated by the angle (radians) about the point.
void drawAtPointWithTextStyleInContextRotate(const QString &self, const QPointF &point, const TextStyle &style,
                                             QPainter *context, float rotate);
// One line high, vertically centred in the rectangle, in the colour (black when invalid); nothing
// without a painter or a font.
void drawHeightCenterInRect(const QString &self, const QRectF &rect, const QColor &color, const QFont *font,
                            LineBreakMode lineBreakMode, Qt::Alignment alignment, QPainter *context);

} // namespace NSString_CTextStyleExtensions
