/*
 * Paints a blurred black copy of an outline and keeps the finished picture between calls. paint
 * compares the outline, alpha and blur with the cached values, has render make a new image when
 * one differs, then draws it at the stored origin. render fills the shape and hands the image to
 * boxBlur, which works in place.
 */
#include "foundation/Common/PopoverShadow.h"

#include <QPainter>

#include <cmath>
#include <vector>

void PopoverShadow::paint(QPainter *painter, const QPainterPath &outline, qreal alpha, qreal blur, const QPointF &offset)
{
    if (alpha <= 0 || outline.isEmpty())
        return;
    if (m_image.isNull() || outline != m_path || alpha != m_alpha || blur != m_blur) {
        m_path = outline;
        m_alpha = alpha;
        m_blur = blur;
        // Three box passes of radius r spread like a Gaussian of about r * 1.4: half the blur.
        const int radius = blur > 0 ? qMax(1, qRound(blur / 2)) : 0;
        m_image = render(outline, alpha, radius, &m_origin);
    }
    // The offset is added here and takes no part in the cache test, so moving the shadow costs no
    // new blur.
    painter->drawImage(QPointF(m_origin) + offset, m_image);
}

QImage PopoverShadow::render(const QPainterPath &outline, qreal alpha, int radius, QPoint *origin)
{
    // Room around the shape for the blur to spread into.
    const int margin = 3 * radius + 1;
    // Three passes reach out 3 * radius pixels: a blur of 8 gives radius 4 and a margin of 13.
    const QRect area = outline.boundingRect().toAlignedRect().adjusted(-margin, -margin, margin, margin);
    *origin = area.topLeft();
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before boxBlur works on the same pixels.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-area.topLeft());
        painter.fillPath(outline, QColor(0, 0, 0, qBound(0, qRound(alpha * 255), 255)));
    }
    boxBlur(image, radius);
    return image;
}

// Three box passes each way come close to a Gaussian blur; only alpha matters (the colour is black).
void PopoverShadow::boxBlur(QImage &image, int radius)
{
    if (radius <= 0)
        return;
    const int w = image.width(), h = image.height();
    std::vector<int> alpha(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * w + x] = qAlpha(line[x]);
    }
    std::vector<int> scratch(size_t(qMax(w, h)));
    auto pass = [&](int count, int length, auto at) {
        for (int line = 0; line < count; ++line) {
            // The line is copied first, because the averages overwrite values the window still has
            // to read.
            for (int i = 0; i < length; ++i)
                scratch[size_t(i)] = at(line, i);
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += (i >= 0 && i < length) ? scratch[size_t(i)] : 0;
            for (int i = 0; i < length; ++i) {
                // The sum slides along the line: with radius 1, 0 0 255 0 0 becomes 0 85 85 85 0.
                // Pixels past the ends count as 0.
                at(line, i) = sum / (2 * radius + 1);
                const int out = i - radius, in = i + radius + 1;
                sum -= (out >= 0) ? scratch[size_t(out)] : 0;
                sum += (in < length) ? scratch[size_t(in)] : 0;
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        pass(h, w, [&](int y, int x) -> int & { return alpha[size_t(y) * w + x]; });
        pass(w, h, [&](int x, int y) -> int & { return alpha[size_t(y) * w + x]; });
    }
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgba(0, 0, 0, alpha[size_t(y) * w + x]);
    }
}
