// Styled text measured and drawn into a painter: colour decides whether anything is drawn, points
// are the text's top-left, rotation turns about the point, and centred lines sit mid-rectangle.
#include "MolanTest.h"
#include "foundation/EXLib/UIKit-EX/NSString+CTextStyleExtensions.h"

#include <QImage>
#include <QPainter>

using namespace NSString_CTextStyleExtensions;

namespace {

// A new QImage holds undefined pixels, so the white fill is what lets inkBounds treat any other
// colour as drawn text.
QImage blank()
{
    QImage image(240, 240, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// The bounding box of pixels that are not white.
QRect inkBounds(const QImage &image)
{
    // Starts as a null rectangle, which uniting ignores, so an image without ink returns null.
    // Faint antialiased edge pixels count as ink too, which is why the callers allow a pixel or so
    // of slack.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255) && image.pixel(x, y) != qRgba(255, 255, 255, 255))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// An invalid colour may be passed on purpose; the drawing tests use that to ask for no drawing.
TextStyle style(const QColor &color)
{
    return TextStyle{QStringLiteral("WenQuanYi Micro Hei"), 16.0, color};
}

} // namespace

// The drawing tests paint onto a white image, end the painter, then judge the result by the ink's
// bounding box and by single pixels. Limits are mostly taken from sizeWithTextStyle with the same
// style, so measuring and drawing have to agree with each other and no glyph sizes are fixed here.
class TestTextDrawing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void measuring()
    {
        const QSizeF one = sizeWithTextStyle(QStringLiteral("M"), style(Qt::black));
        const QSizeF four = sizeWithTextStyle(QStringLiteral("MMMM"), style(Qt::black));
        QVERIFY(one.height() > 0);
        // Compared with three widths, not four, to leave room for rounding and side bearings; the
        // height must not depend on the number of letters.
        QVERIFY(four.width() > one.width() * 3);
        QCOMPARE(four.height(), one.height());
        TextStyle bigger = style(Qt::black);
        bigger.fontSize = 32;
        // Twice the font size needs only 1.5 times the height, because font metrics do not scale
        // exactly.
        QVERIFY(sizeWithTextStyle(QStringLiteral("M"), bigger).height() > one.height() * 1.5);
    }

    void drawsOnlyWithAColour()
    {
        QImage image = blank();
        QPainter painter(&image);
        // An invalid QColor means no drawing, both at a point and in a rectangle.
        drawAtPointWithTextStyleInContext(QStringLiteral("Molan"), QPointF(10, 10), style(QColor()), &painter);
        drawInRect(QStringLiteral("Molan"), QRectF(0, 0, 200, 50), style(QColor()), LineBreakMode::WordWrapping,
                   Qt::AlignLeft, &painter);
        // Here the colour is valid but the painter is null: the call has to return without
        // touching anything.
        drawAtPointWithTextStyleInContext(QStringLiteral("Molan"), QPointF(10, 10), style(Qt::red), nullptr);
        // The painter is ended before the image is read, so that all drawing has reached the
        // pixels.
        painter.end();
        QVERIFY(inkBounds(image).isNull());
    }

    void drawsAtThePointInTheColour()
    {
        QImage image = blank();
        QPainter painter(&image);
        // A pen unlike the text colour, so that a pen left behind by the call would be noticed.
        painter.setPen(Qt::green);
        drawAtPointWithTextStyleInContext(QStringLiteral("Molan"), QPointF(40, 60), style(Qt::red), &painter);
        // The painter's own state is back afterwards.
        QCOMPARE(painter.pen().color(), QColor(Qt::green));
        painter.end();
        const QRect ink = inkBounds(image);
        const QSizeF size = sizeWithTextStyle(QStringLiteral("Molan"), style(Qt::red));
        QVERIFY(!ink.isNull());
        // Were the point taken as the baseline, the letters would stand above y = 60 and this
        // would fail.
        QVERIFY2(ink.left() >= 40 && ink.top() >= 60, qPrintable(QStringLiteral("%1,%2").arg(ink.left()).arg(ink.top())));
        QVERIFY(ink.right() <= 40 + size.width() + 1 && ink.bottom() <= 60 + size.height() + 1);
        // Edge pixels are red blended with white, so the search looks for one fully covered pixel
        // of pure red and stops at the first.
        bool sawRed = false;
        for (int x = ink.left(); x <= ink.right() && !sawRed; ++x)
            for (int y = ink.top(); y <= ink.bottom() && !sawRed; ++y)
                sawRed = image.pixel(x, y) == qRgb(255, 0, 0);
        QVERIFY(sawRed);
    }

    void rotatesAboutThePoint()
    {
        QImage image = blank();
        QPainter painter(&image);
        // The angle is in radians, and since y grows downwards in the image a positive one turns
        // clockwise.
        drawAtPointWithTextStyleInContextRotate(QStringLiteral("Molan Molan"), QPointF(120, 20), style(Qt::black), &painter,
                                                float(M_PI / 2));
        painter.end();
        const QRect ink = inkBounds(image);
        // A quarter turn clockwise: the line runs down from the point, to its left.
        QVERIFY(ink.height() > ink.width() * 2);
        QVERIFY(ink.top() >= 20);
        // One pixel past x = 120 is allowed for antialiasing.
        QVERIFY(ink.right() <= 121);
    }

    void drawsInARectangle()
    {
        QImage image = blank();
        QPainter painter(&image);
        // At 60 pixels wide the rectangle is too narrow for the six words on one line, but its 200
        // pixels of height leave room for several.
        const QRectF rect(20, 20, 60, 200);
        drawInRect(QStringLiteral("one two three four five six"), rect, style(Qt::black), LineBreakMode::WordWrapping,
                   Qt::AlignLeft, &painter);
        painter.end();
        const QRect ink = inkBounds(image);
        // The rectangle is widened by one pixel on each side to admit antialiased edges.
        QVERIFY(rect.toAlignedRect().adjusted(-1, -1, 1, 1).contains(ink));
        QVERIFY(ink.height() > sizeWithTextStyle(QStringLiteral("one"), style(Qt::black)).height() * 2);   // wrapped

        QImage tail = blank();
        QPainter tailPainter(&tail);
        // The same text and rectangle with tail truncation must stay on one line: its ink may not
        // exceed one line height plus 2 pixels.
        drawInRect(QStringLiteral("one two three four five six"), rect, style(Qt::black), LineBreakMode::TruncatingTail,
                   Qt::AlignLeft, &tailPainter);
        tailPainter.end();
        QVERIFY(inkBounds(tail).height() < sizeWithTextStyle(QStringLiteral("one"), style(Qt::black)).height() + 2);
    }

    void centresOneLineVertically()
    {
        QImage image = blank();
        QPainter painter(&image);
        const QFont font(QStringLiteral("WenQuanYi Micro Hei"), 14);
        const QRectF rect(10, 40, 200, 160);
        // Unlike in drawInRect, an invalid colour still draws here, and the text comes out black.
        drawHeightCenterInRect(QStringLiteral("Molan"), rect, QColor(), &font, LineBreakMode::TruncatingTail,
                               Qt::AlignHCenter, &painter);
        // A null font draws nothing, even with a valid colour. Red text at the left edge would
        // also pull the ink's centre away from the middle checked below.
        drawHeightCenterInRect(QStringLiteral("unseen"), rect, Qt::red, nullptr, LineBreakMode::Clipping, Qt::AlignLeft,
                               &painter);
        painter.end();
        const QRect ink = inkBounds(image);
        QVERIFY(!ink.isNull());
        // Centred both ways (within a few pixels of glyph bearings), in black.
        QVERIFY(qAbs(ink.center().y() - rect.center().y()) < 6);
        QVERIFY(qAbs(ink.center().x() - rect.center().x()) < 4);
        // Pure black turns up only where a glyph covers a pixel completely, so one such pixel is
        // enough to prove the colour.
        bool sawBlack = false;
        for (int x = ink.left(); x <= ink.right() && !sawBlack; ++x)
            for (int y = ink.top(); y <= ink.bottom() && !sawBlack; ++y)
                sawBlack = image.pixel(x, y) == qRgb(0, 0, 0);
        QVERIFY(sawBlack);
    }
};

MOLAN_TEST_MAIN(TestTextDrawing)
#include "tst_bytes_textdrawing.moc"
