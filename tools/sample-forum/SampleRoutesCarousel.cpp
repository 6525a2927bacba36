#include "SampleForum.h"

#include <QThread>
#include <QtEndian>

// The photo service's pictures of a thread list's picture row: "/carousel/<n>.png" for n 1 to 5,
// each a picture of its own colour and size (photo-sized, so a row really scales them). Number 4
// answers after a pause; any other name is missing (404).

namespace {

quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : data) {
        crc ^= static_cast<quint8>(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

QByteArray pngChunk(const char *kind, const QByteArray &data)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(data.size()), out.data());
    const QByteArray body = QByteArray(kind, 4) + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(body), crc.data());
    return out + body + crc;
}

// An RGB picture: the colour of its number, with a darker band across the middle.
QByteArray numberedPicture(int number)
{
    static const int sizes[][2] = {{640, 427}, {800, 600}, {512, 512}, {720, 480}, {600, 400}};
    static const quint8 colours[][3] = {{200, 60, 50}, {60, 140, 200}, {70, 170, 90}, {220, 170, 40}, {140, 80, 170}};
    const int w = sizes[(number - 1) % 5][0], h = sizes[(number - 1) % 5][1];
    const quint8 *c = colours[(number - 1) % 5];
    QByteArray raw;
    raw.reserve((w * 3 + 1) * h);
    for (int y = 0; y < h; ++y) {
        raw.append('\0');
        const bool band = y > h * 2 / 5 && y < h * 3 / 5;
        for (int x = 0; x < w; ++x) {
            for (int i = 0; i < 3; ++i)
                raw.append(static_cast<char>(band ? c[i] / 2 : c[i]));
        }
    }
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(w), header.data());
    qToBigEndian<quint32>(static_cast<quint32>(h), header.data() + 4);
    header[8] = 8;   // bits per sample
    header[9] = 2;   // RGB
    // qCompress puts the length before the zlib stream.
    const QByteArray zlib = qCompress(raw, 6).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", zlib) + pngChunk("IEND", QByteArray());
}

} // namespace

void registerSampleForumCarouselRoutes(SampleForum &forum)
{
    forum.addRoute(QStringLiteral("photo.molan.test"), QStringLiteral("/carousel/*"), [](const SampleRequest &request) {
        const int number = request.path.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0).toInt();
        if (number < 1 || number > 5)
            return SampleResponse::notFound();
        if (number == 4)
            QThread::msleep(600);
        return SampleResponse::bytes(numberedPicture(number), "image/png");
    });
}
