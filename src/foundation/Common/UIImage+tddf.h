#pragma once

#include <QImage>
#include <QRect>
#include <QString>

class QWidget;

// Capturing windows and views as pictures, and small edits of a picture.
namespace UIImage_tddf {

// Every visible window of the application on the primary screen, drawn where it stands, into a
// transparent picture of the screen's size at scale 2.
QImage screenshot();
// The view drawn into a picture of its size; scale 2 on double-scale screens, else 1.
QImage imageWithView(QWidget *view);
// The view drawn at full opacity (a fading effect is switched off for the capture), scale 1.
QImage imagFromCurrentView(QWidget *view);
// The picture written as PNG; atomically means through a temporary file renamed into place.
bool savePNGToPath(const QImage &image, const QString &path, bool atomically);
// The part of the picture inside the rectangle; null for a null picture or an empty part.
QImage getImagePartRect(const QImage &image, const QRect &rect);
// A copy tinted towards white: white of the given alpha under the picture's shape, the picture
// blended over it by hue.
QImage imageBlendWhiteColor(const QImage &image, float alpha);

} // namespace UIImage_tddf
