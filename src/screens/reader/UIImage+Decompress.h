#pragma once

#include <QImage>

// Decoding a picture ahead of use: the pixels come back in the format the screen paints without
// converting (premultiplied ARGB with alpha, RGB32 without), so showing the picture later does
// not stall the main thread.
namespace UIImage_Decompress {

QImage decompress(const QImage &image);

} // namespace UIImage_Decompress
