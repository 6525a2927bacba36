#include "HttpContentDecoding.h"

#include <QList>

#include <climits>
#include <zlib.h>

namespace HttpContentDecoding {

namespace {

// A damaged stream that claims a huge size must not take all memory.
constexpr qsizetype kMaxOpenedSize = qsizetype(512) * 1024 * 1024;

QList<QByteArray> codings(const QByteArray &contentEncoding)
{
    QList<QByteArray> list;
    for (const QByteArray &part : contentEncoding.split(',')) {
        const QByteArray coding = part.trimmed().toLower();
        if (!coding.isEmpty() && coding != "identity")
            list.append(coding);
    }
    return list;
}

// windowBits: 15 + 32 reads a zlib or gzip wrapper (whichever is there), -15 raw deflate.
Result inflateWith(const QByteArray &body, int windowBits)
{
    Result result;
    if (body.size() > UINT_MAX) {
        result.error = QStringLiteral("the compressed answer is too large");
        return result;
    }
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) {
        result.error = QStringLiteral("the decompressor could not start");
        return result;
    }
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.constData()));
    stream.avail_in = static_cast<uInt>(body.size());
    int status = Z_OK;
    bool tooLarge = false;
    char buffer[64 * 1024];
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        result.body.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break;   // the input ended before the stream did
        if (result.body.size() > kMaxOpenedSize) {
            tooLarge = true;
            break;
        }
        // A gzip answer may hold several members one after another.
        if (status == Z_STREAM_END && stream.avail_in > 0 && windowBits > 0) {
            if (inflateReset(&stream) != Z_OK)
                break;
            status = Z_OK;
        }
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END || tooLarge) {
        result.body.clear();
        result.error = tooLarge ? QStringLiteral("the compressed answer opens to more than %1 bytes").arg(kMaxOpenedSize)
                                : QStringLiteral("the compressed answer is damaged or cut short");
    }
    return result;
}

} // namespace

bool isCompressed(const QByteArray &contentEncoding)
{
    return !codings(contentEncoding).isEmpty();
}

Result decode(const QByteArray &body, const QByteArray &contentEncoding)
{
    Result result{body, QString()};
    const QList<QByteArray> list = codings(contentEncoding);
    for (auto it = list.crbegin(); it != list.crend() && result.error.isEmpty(); ++it) {
        const QByteArray &coding = *it;
        if (coding == "gzip" || coding == "x-gzip") {
            result = inflateWith(result.body, 15 + 32);
        } else if (coding == "deflate") {
            // The standard wraps deflate in zlib; some servers send it raw.
            Result wrapped = inflateWith(result.body, 15 + 32);
            result = wrapped.error.isEmpty() ? wrapped : inflateWith(result.body, -15);
        } else {
            result.body.clear();
            result.error = QStringLiteral("the answer is compressed with \"%1\", which this client does not read")
                               .arg(QString::fromLatin1(coding));
        }
    }
    return result;
}

} // namespace HttpContentDecoding
