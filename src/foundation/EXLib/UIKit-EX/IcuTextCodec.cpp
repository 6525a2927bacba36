/*
 * Converts bytes to text and back in a named encoding. Decoding goes through CharsetReading, while
 * encoding opens an ICU converter directly, used for one call and closed by its smart pointer.
 * Null and empty stay distinct: null input gives null, and null also signals failure.
 */
#include "foundation/EXLib/UIKit-EX/IcuTextCodec.h"

#include "platform/CharsetReading.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <memory>

namespace IcuTextCodec {

namespace {

struct ConverterCloser {
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openConverter(const char *name, Mode mode)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name, &status));
    if (U_FAILURE(status) || !converter)
        return nullptr;
    // ICU substitutes bad sequences by default; the stop callbacks turn them into an error status,
    // which encode answers with null.
    if (mode == Mode::Strict) {
        ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    }
    // Lenient mode keeps ICU's substituting callbacks: U+FFFD for a bad sequence when decoding.
    if (U_FAILURE(status))
        return nullptr;
    return converter;
}

} // namespace

QString decode(const QByteArray &bytes, const char *converterName, Mode mode)
{
    if (bytes.isNull())
        return {};
    const CharsetReading reading =
        CharsetReading::read(bytes, QByteArray(converterName), CharsetReading::Byte80::AsTableHasIt);
    // A reading can be valid yet not clean; lenient mode accepts that and keeps its text.
    if (!reading.isValid() || (mode == Mode::Strict && !reading.isClean()))
        return {};
    return reading.text();
}

QByteArray encode(const QString &text, const char *converterName, Mode mode)
{
    if (text.isNull())
        return {};
    Converter converter = openConverter(converterName, mode);
    if (!converter)
        return {};
    // Tested after opening the converter, so an unknown name gives null even for empty text;
    // QByteArray("") is empty but not null.
    if (text.isEmpty())
        return QByteArray("");
    // The macro allows for ten extra characters: 5 UTF-16 units at up to 3 bytes each reserve (5 +
    // 10) * 3 = 45 bytes, cut to the real length below.
    const int32_t capacity = UCNV_GET_MAX_BYTES_FOR_STRING(text.size(), ucnv_getMaxCharSize(converter.get()));
    QByteArray bytes(capacity, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_fromUChars(converter.get(), bytes.data(), capacity,
                                           reinterpret_cast<const UChar *>(text.utf16()),
                                           static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        return {};
    bytes.truncate(length);
    return bytes;
}

bool isKnownConverter(const char *converterName)
{
    return openConverter(converterName, Mode::Strict) != nullptr;
}

} // namespace IcuTextCodec
