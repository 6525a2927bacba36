/*
 * Paints a flat sky and one ellipse centred 60 pixels below the bottom edge, so only its top 60
 * rows show as a hill, then saves the JPEG.
 */
#include "PhotoFile.h"

#include "TestEnvironment.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>

QString writtenPhoto(const QString &name)
{
    QImage image(320, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(120, 170, 220));
    painter.setBrush(QColor(60, 120, 60));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(160, 260), 240, 120);
    painter.end();
    const QString path = QDir(TestEnvironment::homeDir()).filePath(name);
    image.save(path, "JPEG");
    return path;
}
