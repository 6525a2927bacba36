#pragma once

#include <QByteArray>
#include <QString>

// Charset conversion for form fields and answer texts, through ICU (which knows the GBK family
// by all its names).
namespace HttpCharset {

// Null array when the charset is unknown.
QByteArray encode(const QString &text, const QByteArray &charset);
// Null string when the charset is unknown; bad sequences become replacement characters. A
// GBK-family name (GBK, GB 2312, code page 936) decodes as GB 18030, its superset.
QString decode(const QByteArray &bytes, const QByteArray &charset);
bool isValidUtf8(const QByteArray &bytes);
// The charset parameter of a Content-Type value ("text/html; charset=GBK" gives "GBK").
QByteArray charsetOfContentType(const QByteArray &contentType);

} // namespace HttpCharset
