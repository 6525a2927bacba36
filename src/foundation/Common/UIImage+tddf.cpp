/*
 * Renders widgets into transparent off-screen pictures, and cuts, tints or stores pictures. The
 * captures share one canvas maker and test its null answer before painting, so a null picture is
 * how they report failure. The tint runs pixel by pixel on straight alpha through the small colour
 * helpers. Nothing is kept between calls, but captures render live widgets and so belong on the
 * GUI thread.
 */
#include "foundation/Common/UIImage+tddf.h"

#include "foundation/Common/Utility.h"
#include "platform/StoredFileWriter.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QGraphicsEffect>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

QImage transparentCanvas(const QSize &size, qreal scale)
{
    if (size.isEmpty())
        return QImage();
    // 100 by 50 at scale 2 gives 200 by 100 pixels, while the pixel ratio lets callers paint in
    // 100 by 50 coordinates. The fill is needed because a new QImage holds uninitialised memory.
    QImage canvas(size * scale, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(scale);
    canvas.fill(Qt::transparent);
    return canvas;
}

// The separable blend's helpers (luminosity, saturation), on colour channels in 0..1.
struct Rgb {
    double r, g, b;
};

double lum(const Rgb &c)
{
    return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
}

// Pulls channels outside 0..1 back towards the luminosity, which stays as it was. {1.2, 0.2, 0.2}
// has luminosity 0.5 and becomes about {1, 0.29, 0.29}, still 0.5.
Rgb clipColor(Rgb c)
{
    const double l = lum(c);
    const double n = std::min({c.r, c.g, c.b});
    const double x = std::max({c.r, c.g, c.b});
    auto fix = [&](double v) {
        if (n < 0)
            v = l + (v - l) * l / (l - n);
        if (x > 1)
            v = l + (v - l) * (1 - l) / (x - l);
        return v;
    };
    return {fix(c.r), fix(c.g), fix(c.b)};
}

Rgb setLum(const Rgb &c, double l)
{
    const double d = l - lum(c);
    return clipColor({c.r + d, c.g + d, c.b + d});
}

Rgb setSat(const Rgb &c, double s)
{
    double v[3] = {c.r, c.g, c.b};
    int maxI = 0, minI = 0;
    for (int i = 1; i < 3; ++i) {
        if (v[i] > v[maxI])
            maxI = i;
        if (v[i] < v[minI])
            minI = i;
    }
    // Equal indexes mean all three channels are equal: there is no hue to stretch, and the
    // division below would be by zero.
    if (maxI == minI)
        return {0, 0, 0};
    // The indexes add up to 3, so the one left over is the middle. With s 0.5, {0.2, 0.6, 0.4}
    // becomes {0, 0.5, 0.25}.
    const int midI = 3 - maxI - minI;
    double out[3];
    out[midI] = (v[midI] - v[minI]) * s / (v[maxI] - v[minI]);
    out[maxI] = s;
    out[minI] = 0;
    return {out[0], out[1], out[2]};
}

double sat(const Rgb &c)
{
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}

// The hue blend: the source's hue with the backdrop's saturation and luminosity.
Rgb hueBlend(const Rgb &backdrop, const Rgb &source)
{
    // Saturation goes first because changing it also shifts the luminosity, which setLum then puts
    // right.
    return setLum(setSat(source, sat(backdrop)), lum(backdrop));
}

} // namespace

namespace UIImage_tddf {

QImage screenshot()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QImage();
    const QRect screenRect = screen->geometry();
    QImage canvas = transparentCanvas(screenRect.size(), 2.0);
    if (canvas.isNull())
        return canvas;
    QPainter painter(&canvas);
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        QScreen *windowScreen = window->screen();
        if (windowScreen && windowScreen != screen)
            continue;
        painter.save();
        // Window positions are on the whole desktop; taking off the screen's corner makes them
        // relative to the canvas.
        painter.translate(window->geometry().topLeft() - screenRect.topLeft());
        window->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        painter.restore();
    }
    return canvas;
}

QImage imageWithView(QWidget *view)
{
    if (!view)
        return QImage();
    QImage canvas = transparentCanvas(view->size(), Utility::isScreenDoubleScale() ? 2.0 : 1.0);
    if (!canvas.isNull())
        view->render(&canvas);
    return canvas;
}

QImage imagFromCurrentView(QWidget *view)
{
    if (!view)
        return QImage();
    QGraphicsEffect *effect = view->graphicsEffect();
    // Remembered so that an effect that was already off stays off afterwards; it is false without
    // an effect, which guards both calls.
    const bool wasEnabled = effect && effect->isEnabled();
    if (wasEnabled)
        effect->setEnabled(false);
    QImage canvas = transparentCanvas(view->size(), 1.0);
    if (!canvas.isNull())
        view->render(&canvas);
    if (wasEnabled)
        effect->setEnabled(true);
    return canvas;
}

bool savePNGToPath(const QImage &image, const QString &path, bool atomically)
{
    if (image.isNull())
        return false;
    if (atomically) {
        // Encoded first, then written whole with every write checked.
        QByteArray png;
        QBuffer buffer(&png);
        return buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG") && StoredFileWriter::shared().writeNow(path, png).ok;
    }
    // Opening truncates an existing file, so a failed encoding on this path has already lost the
    // old contents.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG");
}

QImage getImagePartRect(const QImage &image, const QRect &rect)
{
    if (image.isNull())
        return QImage();
    // In pixels, whatever the pixel ratio. QImage::copy would pad an area outside the picture,
    // hence the intersection first.
    const QRect part = rect.intersected(image.rect());
    return part.isEmpty() ? QImage() : image.copy(part);
}

QImage imageBlendWhiteColor(const QImage &image, float alpha)
{
    if (image.isNull())
        return QImage();
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    QImage result(source.size(), QImage::Format_ARGB32);
    const double whiteAlpha = std::clamp(double(alpha), 0.0, 1.0);
    const Rgb white{1, 1, 1};
    for (int y = 0; y < source.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        QRgb *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            // The white lies only under the picture's shape: its alpha is scaled by the mask.
            const double as = qAlpha(in[x]) / 255.0;
            const double ab = whiteAlpha * as;
            const Rgb cs{qRed(in[x]) / 255.0, qGreen(in[x]) / 255.0, qBlue(in[x]) / 255.0};
            // White has saturation 0 and luminosity 1, so the mix comes out white for any source.
            // An opaque pixel with channel 0.2 and white alpha 0.5 ends as 0.5 * 0.2 + 0.5 = 0.6,
            // or 153.
            const Rgb mixed = hueBlend(white, cs);
            const double ao = as + ab * (1 - as);
            // Nothing covers this pixel, and the channels below divide by ao.
            if (ao <= 0) {
                out[x] = qRgba(0, 0, 0, 0);
                continue;
            }
            auto channel = [&](double b, double s, double m) {
                const double premultiplied = (1 - ab) * as * s + (1 - as) * ab * b + as * ab * m;
                return qBound(0, qRound(premultiplied / ao * 255.0), 255);
            };
            out[x] = qRgba(channel(white.r, cs.r, mixed.r), channel(white.g, cs.g, mixed.g),
                           channel(white.b, cs.b, mixed.b), qRound(ao * 255.0));
        }
    }
    return result;
}

} // namespace UIImage_tddf
