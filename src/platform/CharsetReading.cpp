#include "platform/CharsetReading.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <climits>
#include <cstring>
#include <memory>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
    // Runs of adjacent bad sequences: one flaw in the bytes may be several sequences to a
    // converter ("ED A0 80" is three to UTF-8). Nothing was written between two sequences of a run.
    int runs = 0;
    const UChar *afterLastReplacement = nullptr;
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
    if (args->target != tally->afterLastReplacement)
        ++tally->runs;
    ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, error);
    tally->afterLastReplacement = args->target;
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

// What a reading's text holds beyond ASCII: the units read well, and the codes that are no
// character (made U+FFFD here and counted as bad).
struct UnitTally {
    int bad = 0;
    int nonAscii = 0;
};

void tallyUnits(char16_t *units, qsizetype length, bool legacyMultiByte, UnitTally &tally)
{
    for (qsizetype k = 0; k < length; ++k) {
        // Four ASCII units at a time: most of a page is markup.
        quint64 four = 0;
        while (k + 4 <= length && (std::memcpy(&four, units + k, sizeof four), (four & 0xFF80FF80FF80FF80ULL) == 0))
            k += 4;
        if (k == length)
            break;
        const char16_t unit = units[k];
        if (unit < 0x80 || QChar::isLowSurrogate(unit))
            continue;
        if (legacyMultiByte && isNoCharacter(unit)) {
            units[k] = kReplacement;
            ++tally.bad;
            continue;
        }
        ++tally.nonAscii;
    }
}

bool inRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

// GB 18030 pages are mostly ASCII markup, and the converter's table walk costs the same for every
// byte. ASCII runs are widened here and only the runs of well-formed multi-byte sequences go to
// ICU, each ending where a sequence ends (GB 18030 keeps no state from one character to the
// next, so the text is that of one call). At the first byte that does not open a well-formed
// sequence (0x80, 0xFF, a bad or cut trail), the rest goes to ICU as a whole, so that every bad
// sequence reads exactly as one call over the page reads it. No run gives more units than it
// has bytes: `out` holds the byte count. Only what ICU wrote is tallied. Answers the units
// written, or -1 with `status` set.
int32_t readGb18030(UConverter *converter, const QByteArray &bytes, UChar *out, int32_t capacity, UnitTally &tally,
                    UErrorCode &status)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    UChar *target = out;
    UChar *const targetLimit = out + capacity;
    qsizetype i = 0;
    while (i < size) {
#ifdef __SSE2__
        // Sixteen ASCII bytes at a time, widened by interleaving them with zero bytes.
        const __m128i zero = _mm_setzero_si128();
        while (i + 16 <= size) {
            const __m128i bytes16 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
            if (_mm_movemask_epi8(bytes16) != 0)
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i *>(target), _mm_unpacklo_epi8(bytes16, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(target + 8), _mm_unpackhi_epi8(bytes16, zero));
            target += 16;
            i += 16;
        }
#endif
        quint64 eight = 0;
        while (i + 8 <= size && (std::memcpy(&eight, data + i, sizeof eight), (eight & 0x8080808080808080ULL) == 0)) {
            for (int k = 0; k < 8; ++k)
                target[k] = data[i + k];
            target += 8;
            i += 8;
        }
        while (i < size && data[i] < 0x80)
            *target++ = data[i++];
        if (i == size)
            break;
        const qsizetype start = i;
        while (i < size && data[i] >= 0x80) {
            const unsigned char lead = data[i];
            if (lead == 0x80 || lead == 0xFF || i + 1 == size) {
                i = size;
                break;
            }
            const unsigned char trail = data[i + 1];
            if (inRange(trail, 0x40, 0x7E) || inRange(trail, 0x80, 0xFE)) {
                i += 2;
            } else if (inRange(trail, 0x30, 0x39) && i + 3 < size && inRange(data[i + 2], 0x81, 0xFE)
                       && inRange(data[i + 3], 0x30, 0x39)) {
                i += 4;
            } else {
                i = size;
                break;
            }
        }
        const char *source = reinterpret_cast<const char *>(data + start);
        UChar *const written = target;
        ucnv_toUnicode(converter, &target, targetLimit, &source, reinterpret_cast<const char *>(data + i), nullptr,
                       true, &status);
        if (U_FAILURE(status))
            return -1;
        tallyUnits(reinterpret_cast<char16_t *>(written), target - written, true, tally);
    }
    return static_cast<int32_t>(target - out);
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
    const bool gb18030 = canonical && qstrcmp(canonical, "gb18030") == 0;
    const bool legacyMultiByte = reading.m_multiByte && !isUnicodeForm(type);
    QString text;
    int32_t length = 0;
    UnitTally units;
    bool tallied = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        text = QString(capacity, Qt::Uninitialized);
        tally.replaced = 0;
        tally.runs = 0;
        tally.afterLastReplacement = nullptr;
        units = UnitTally();
        status = U_ZERO_ERROR;
        ucnv_resetToUnicode(converter.get());
        auto *out = reinterpret_cast<UChar *>(text.data());
        tallied = gb18030 && attempt == 0 && legacyMultiByte;
        if (tallied) {
            length = readGb18030(converter.get(), bytes, out, capacity, units, status);
        } else {
            length = ucnv_toUChars(converter.get(), out, capacity, bytes.constData(), static_cast<int32_t>(bytes.size()),
                                   &status);
        }
        if (status != U_BUFFER_OVERFLOW_ERROR)
            break;
        capacity = gb18030 ? 2 * capacity : length + 16;
    }
    if (U_FAILURE(status)) {
        reading.m_valid = false;
        return reading;
    }
    text.truncate(length);

    if (!tallied)
        tallyUnits(reinterpret_cast<char16_t *>(text.data()), length, legacyMultiByte, units);
    const int bad = tally.replaced + units.bad;
    const int nonAscii = units.nonAscii;
    reading.m_text = text;
    reading.m_bad = bad;
    reading.m_malformedRuns = tally.runs;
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

bool CharsetReading::givesWayTo(const CharsetReading &alternative) const
{
    constexpr int kMarginInPlaces = 2;
    if (!m_valid || !alternative.isValid())
        return !m_valid && alternative.isValid();
    if (m_malformedRuns > alternative.m_malformedRuns + kMarginInPlaces)
        return true;
    // Codes that map to no character count against the declaration only beside a reading that
    // is no better-formed and has none: then they are what a wrong table makes of real text.
    return alternative.m_noCharacter == 0 && m_malformedRuns >= alternative.m_malformedRuns
        && m_malformedRuns - alternative.m_malformedRuns + m_noCharacter > kMarginInPlaces;
}
