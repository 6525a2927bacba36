#pragma once

#include <QByteArray>
#include <QString>

// Opens an answer body that the server compressed (Content-Encoding gzip, x-gzip or deflate, the
// latter with or without its zlib wrapper). The network layer opens these itself only when it
// chose the Accept-Encoding; a request that sets its own gets the bytes as they came.
// A body that arrives piece by piece is opened by HttpBodyDecoder; these are the whole-body forms.
namespace HttpContentDecoding {

// What a whole body may open to unless the caller says otherwise.
constexpr qint64 DefaultMaxOpenedBytes = qint64(64) * 1024 * 1024;

struct Result {
    QByteArray body;
    // Empty when the body was opened (or needed no opening); else what was wrong with it.
    QString error;
};

// Whether the Content-Encoding value names a coding this layer opens.
bool isCompressed(const QByteArray &contentEncoding);
// The body with every coding the value lists undone, last applied first. An unknown coding
// ("br", …) is an error, as is a body that is damaged, cut short, or opens to more than
// maxOpenedBytes.
Result decode(const QByteArray &body, const QByteArray &contentEncoding, qint64 maxOpenedBytes = DefaultMaxOpenedBytes);

} // namespace HttpContentDecoding
