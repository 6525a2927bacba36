/*
 * Builds a bar icon from a resource picture, painting the disabled form itself.
 */
#include "screens/reader/BarButtonPicture.h"

#include "platform/AppPaths.h"

#include <QPainter>
#include <QPixmap>

namespace BarButtonPicture {

QIcon icon(const QString &file)
{
    const QPixmap picture(AppPaths::resourceFile(file));
    QIcon icon(picture);
    // Without a picture there is nothing to fade, and painting on a null pixmap would fail.
    if (picture.isNull())
        return icon;
    QPixmap faded(picture.size());
    // The copy needs the same pixel ratio, or the picture would be drawn at the wrong scale.
    faded.setDevicePixelRatio(picture.devicePixelRatio());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(kDisabledOpacity);
    painter.drawPixmap(0, 0, picture);
    painter.end();
    icon.addPixmap(faded, QIcon::Disabled);
    return icon;
}

} // namespace BarButtonPicture
