#pragma once

#include <QByteArray>
#include <QString>

// Bytes to text and back through one ICU converter. Strict conversions fail (null result) on any
// byte sequence or character the encoding does not hold, a cut-off multi-byte tail included, and
// on a code that a legacy multi-byte table maps to no real character (CharsetReading); lenient
// ones put a replacement character in place of each bad sequence and keep the rest.
namespace IcuTextCodec {

enum class Mode { Strict, Lenient };

// Null when the converter is unknown or, in strict mode, the bytes are not valid. A null buffer
// gives a null text; an empty one the empty text.
QString decode(const QByteArray &bytes, const char *converterName, Mode mode);
// Null when the converter is unknown or, in strict mode, a character can not be written.
QByteArray encode(const QString &text, const char *converterName, Mode mode);
// Whether ICU knows the converter name.
bool isKnownConverter(const char *converterName);

} // namespace IcuTextCodec
