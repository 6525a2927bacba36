/*
 * Paints small test images in memory and turns them into file bytes. A QImage is drawn with a
 * QPainter, and the encoder then writes an image into a byte array through a QBuffer, so no file
 * on disk is involved. Neither function keeps state.
 */
#include "SamplePictures.h"

#include <QBuffer>
#include <QPainter>

namespace SamplePictures {

QImage draw(int width, int height, QRgb colour, int number)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(colour).lighter(140));
    // The corners are fractions of the size, so the band keeps its shape in any picture: at 200 by
    // 100 it starts at (0, 70) and (140, 0).
    const QPointF band[] = {{0, height * 0.7}, {width * 0.7, 0}, {width * 1.0, 0}, {width * 1.0, height * 0.3},
                            {width * 0.3, height * 1.0}, {0, height * 1.0}};
    painter.drawPolygon(band, 6);
    painter.setBrush(Qt::white);
    // The radius follows the shorter side but stays at least 3, so dots remain visible in tiny
    // pictures. With a shorter side of 240 it is 10, and the dots sit at x = 20, 50, 80; a number
    // of 0 draws none.
    const double radius = qMax(3.0, qMin(width, height) / 24.0);
    for (int i = 0; i < number; ++i)
        painter.drawEllipse(QPointF(radius * 2 + i * radius * 3, radius * 2), radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, qMax(1.0, radius / 3)));
    // The half-pixel inset centres the frame's line on the outermost pixels instead of on the
    // image's edge, where half of it would be cut off.
    painter.drawRect(QRectF(0.5, 0.5, width - 1, height - 1));
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Comparing through QByteArray compares the text, not the pointers. The match is
    // case-sensitive, and any other format gets -1, Qt's default quality.
    image.save(&buffer, format, format == QByteArray("JPG") ? 85 : -1);
    return bytes;
}

} // namespace SamplePictures
