#pragma once

#include <QByteArray>
#include <QImage>

// Pictures the sample forum draws itself instead of shipping them.
namespace SamplePictures {

// A picture of its own colour with a lighter diagonal band and one dot per its number, so each
// reads apart on screen without any text.
QImage draw(int width, int height, QRgb colour, int number);
// The picture's bytes in that format ("PNG", or "JPG" at quality 85).
QByteArray encoded(const QImage &image, const char *format);

} // namespace SamplePictures
