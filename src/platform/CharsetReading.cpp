#include "CharsetReading.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <climits>
#include <memory>

namespace {

struct ConverterCloser {
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

constexpr UChar kReplacement = 0xFFFD;
constexpr UChar kEuro = 0x20AC;

struct Tally {
    bool euroForByte80 = false;
    int replaced = 0;
};

void replaceBadSequence(const void *context, UConverterToUnicodeArgs *args, const char *codeUnits, int32_t length,
                        UConverterCallbackReason reason, UErrorCode *error)
{
    if (reason > UCNV_IRREGULAR)   // reset, close, clone: nothing to replace
        return;
    auto *tally = static_cast<Tally *>(const_cast<void *>(context));
    *error = U_ZERO_ERROR;
    if (tally->euroForByte80 && length == 1 && static_cast<unsigned char>(codeUnits[0]) == 0x80) {
        ucnv_cbToUWriteUChars(args, &kEuro, 1, 0, error);
        return;
    }
    ++tally->replaced;
    ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, error);
}

bool isUnicodeForm(UConverterType type)
{
    switch (type) {
    case UCNV_UTF8:
    case UCNV_UTF16_BigEndian:
    case UCNV_UTF16_LittleEndian:
    case UCNV_UTF16:
    case UCNV_UTF32_BigEndian:
    case UCNV_UTF32_LittleEndian:
    case UCNV_UTF32:
    case UCNV_UTF7:
    case UCNV_CESU8:
    case UCNV_SCSU:
    case UCNV_BOCU1:
    case UCNV_IMAP_MAILBOX:
        return true;
    default:
        return false;
    }
}

bool isNoCharacter(UChar unit)
{
    return (unit >= 0xE000 && unit <= 0xF8FF) || (unit >= 0x80 && unit <= 0x9F);
}

} // namespace

CharsetReading CharsetReading::read(const QByteArray &bytes, const QByteArray &converterName, Byte80 byte80)
{
    CharsetReading reading;
    reading.m_converter = converterName;
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(converterName.constData(), &status));
    if (U_FAILURE(status) || !converter || bytes.size() > INT_MAX / 2 - 16)
        return reading;
    const char *canonical = ucnv_getName(converter.get(), &status);
    const UConverterType type = ucnv_getType(converter.get());
    Tally tally;
    tally.euroForByte80 = byte80 == Byte80::EuroInGB18030 && canonical && qstrcmp(canonical, "gb18030") == 0;
    ucnv_setToUCallBack(converter.get(), replaceBadSequence, &tally, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return reading;
    reading.m_valid = true;
    reading.m_multiByte = ucnv_getMaxCharSize(converter.get()) > 1;
    reading.m_utf8 = type == UCNV_UTF8;
    if (bytes.isEmpty()) {
        reading.m_text = QString::fromLatin1("");
        return reading;
    }

    // The charsets read here give at most one UTF-16 unit per byte (a four-byte sequence a
    // surrogate pair, a replaced sequence one unit); a converter that needs more (one byte to two
    // characters in some single-byte tables) is read again at its size.
    int32_t capacity = static_cast<int32_t>(bytes.size()) + 16;
    QString text;
    int32_t length = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        text = QString(capacity, Qt::Uninitialized);
        tally.replaced = 0;
        status = U_ZERO_ERROR;
        ucnv_resetToUnicode(converter.get());
        length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar *>(text.data()), capacity, bytes.constData(),
                               static_cast<int32_t>(bytes.size()), &status);
        if (status != U_BUFFER_OVERFLOW_ERROR)
            break;
        capacity = length + 16;
    }
    if (U_FAILURE(status)) {
        reading.m_valid = false;
        return reading;
    }
    text.truncate(length);

    const bool legacyMultiByte = reading.m_multiByte && !isUnicodeForm(type);
    int bad = tally.replaced;
    int nonAscii = 0;
    for (QChar &c : text) {
        const UChar unit = c.unicode();
        if (unit < 0x80 || QChar::isLowSurrogate(unit))
            continue;
        if (legacyMultiByte && isNoCharacter(unit)) {
            c = QChar(kReplacement);
            ++bad;
            continue;
        }
        ++nonAscii;
    }
    reading.m_text = text;
    reading.m_bad = bad;
    reading.m_noCharacter = bad - tally.replaced;
    reading.m_good = nonAscii - tally.replaced;
    return reading;
}

bool CharsetReading::isNearlyClean() const
{
    if (!m_valid)
        return false;
    if (m_bad == 0)
        return true;
    const int goodPerBad = m_utf8 ? 4 : 64;
    return m_good >= m_bad * goodPerBad;
}
