#pragma once

#include <QByteArray>
#include <QString>

// Charset conversion for form fields and answer texts, through ICU (which knows the GBK family
// by all its names).
namespace HttpCharset {

// Null array when the charset is unknown.
QByteArray encode(const QString &text, const QByteArray &charset);
// Answer bytes in the charset the answer declares (empty when it declares none), trusted only when
// the bytes read cleanly in it; otherwise UTF-8 or the GBK family, as PageTextDecoder reads them.
// A GBK-family name (GBK, GB 2312, code page 936) decodes as GB 18030, its superset; a bad
// sequence becomes one replacement character. Never null: no bytes give the empty text.
QString decode(const QByteArray &bytes, const QByteArray &charset);
// The charset parameter of a Content-Type value ("text/html; charset=GBK" gives "GBK").
QByteArray charsetOfContentType(const QByteArray &contentType);

} // namespace HttpCharset
