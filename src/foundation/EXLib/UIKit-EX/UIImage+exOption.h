#pragma once

#include <QImage>
#include <QSizeF>

// How a picture's bitmap is turned for display; the values a camera or file records.
enum class UIImageOrientation : int {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
    UpMirrored = 4,
    DownMirrored = 5,
    LeftMirrored = 6,
    RightMirrored = 7,
};

namespace UIImage_exOption {

// An upright copy that fits inside the size: a bitmap already inside it keeps its pixel size,
// a larger one shrinks by the smaller of the two ratios. An orientation outside the eight known
// values counts as upright. Null for a null picture.
QImage scaledCopyOfSize(const QImage &image, const QSizeF &size, UIImageOrientation orientation = UIImageOrientation::Up);

} // namespace UIImage_exOption
