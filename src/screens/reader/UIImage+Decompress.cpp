/*
 * Converts a picture to one of two 32-bit formats, chosen by its alpha channel; null or already
 * matching pictures return unchanged.
 */
#include "screens/reader/UIImage+Decompress.h"

namespace UIImage_Decompress {

QImage decompress(const QImage &image)
{
    if (image.isNull())
        return image;
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() == format)
        return image;
    return image.convertToFormat(format);
}

} // namespace UIImage_Decompress
