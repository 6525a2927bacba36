#pragma once

#include <QByteArray>
#include <QString>

// The system's iconv(3), as the judge of what bytes in a charset say: tests compare our decoding
// with it, never with our own code.
namespace IconvOracle {

// The text in the charset (iconv's name); null when iconv can not write it.
QByteArray encode(const QString &text, const char *charset);
// The bytes read in the charset, each byte iconv refuses becoming one U+FFFD (so "\xD6<" in GBK is
// U+FFFD followed by "<") and a sequence cut off at the end one U+FFFD; null when iconv does not
// know the charset.
QString decode(const QByteArray &bytes, const char *charset);

} // namespace IconvOracle
