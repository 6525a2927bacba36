#include "SampleForum.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

// Pictures of news items on the photo service: "/news/<width>x<height>.png" answers a PNG of that
// size (any size up to 2000 × 2000); the log keeps each request's Referer.

namespace {

QByteArray picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x4f, 0x81, 0xbd));
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, QColor(0xf2, 0xc1, 0x4e));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

void registerSampleForumNewsRoutes(SampleForum &forum)
{
    forum.addRoute(QStringLiteral("photo.molan.test"), QStringLiteral("/news/*"), [](const SampleRequest &request) {
        const QString name = request.path.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
        bool okWidth = false, okHeight = false;
        const int width = name.section(QLatin1Char('x'), 0, 0).toInt(&okWidth);
        const int height = name.section(QLatin1Char('x'), 1, 1).toInt(&okHeight);
        if (!okWidth || !okHeight || width < 1 || height < 1 || width > 2000 || height > 2000)
            return SampleResponse::notFound();
        return SampleResponse::bytes(picture(width, height), "image/png");
    });
}
