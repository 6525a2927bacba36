/*
 * Turns a bitmap upright and then shrinks it to fit a size, never enlarging it. The turn comes
 * first because quarter turns swap width and height, and the fit has to be judged on the displayed
 * shape.
 */
#include "foundation/EXLib/UIKit-EX/UIImage+exOption.h"

#include <QTransform>

#include <algorithm>

namespace {

// The bitmap turned upright: rotations clockwise, mirrors first.
QImage upright(const QImage &image, UIImageOrientation orientation)
{
    auto rotated = [](const QImage &source, int degrees) {
        // Positive angles turn clockwise, so Left needs 270 and Right 90.
        return source.transformed(QTransform().rotate(degrees));
    };
    switch (orientation) {
    case UIImageOrientation::Down: return rotated(image, 180);
    case UIImageOrientation::Left: return rotated(image, 270);
    case UIImageOrientation::Right: return rotated(image, 90);
    case UIImageOrientation::UpMirrored: return image.mirrored(true, false);
    case UIImageOrientation::DownMirrored: return image.mirrored(false, true);
    // The order matters: mirroring after a quarter turn would give the other mirrored orientation.
    case UIImageOrientation::LeftMirrored: return rotated(image.mirrored(true, false), 270);
    case UIImageOrientation::RightMirrored: return rotated(image.mirrored(true, false), 90);
    case UIImageOrientation::Up: break;
    }
    // Unknown values from a damaged file are shown as stored rather than refused.
    return image;
}

} // namespace

namespace UIImage_exOption {

QImage scaledCopyOfSize(const QImage &image, const QSizeF &size, UIImageOrientation orientation)
{
    if (image.isNull())
        return QImage();
    const QImage turned = upright(image, orientation);
    const double w = turned.width();
    const double h = turned.height();
    if (w <= size.width() && h <= size.height())
        return turned;
    const double ratio = std::min(size.width() / w, size.height() / h);
    // 4000 by 3000 into 1000 by 1000 has the ratio 0.25 and gives 1000 by 750. The minimum of 1
    // keeps a very thin picture from vanishing.
    const QSize fitted(std::max(1, int(w * ratio + 0.5)), std::max(1, int(h * ratio + 0.5)));
    return turned.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace UIImage_exOption
