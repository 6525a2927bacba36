/*
 * Opens a complete body in one call: a body without a real coding is returned as it came, and any
 * other goes through one HttpBodyDecoder, where maxOpenedBytes applies.
 */
#include "platform/HttpContentDecoding.h"

#include "platform/HttpBodyDecoder.h"

namespace HttpContentDecoding {

bool isCompressed(const QByteArray &contentEncoding)
{
    for (const QByteArray &part : contentEncoding.split(',')) {
        const QByteArray coding = part.trimmed().toLower();
        if (!coding.isEmpty() && coding != "identity")
            return true;
    }
    return false;
}

Result decode(const QByteArray &body, const QByteArray &contentEncoding, qint64 maxOpenedBytes)
{
    Result result;
    if (!isCompressed(contentEncoding)) {
        result.body = body;
        return result;
    }
    HttpBodyDecoder decoder(contentEncoding, maxOpenedBytes);
    // A failure can leave part of the body opened; it is cleared, so an error never comes with a
    // partial text.
    if (!decoder.feed(body, result.body) || !decoder.finish()) {
        result.body.clear();
        result.error = decoder.error();
    }
    return result;
}

} // namespace HttpContentDecoding
