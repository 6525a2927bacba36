#include "platform/PageTextDecoder.h"

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

#include <climits>
#include <map>
#include <memory>
#include <optional>

namespace {

const QByteArray kUtf8("UTF-8");
const QByteArray kGB18030("gb18030");

bool hasUtf8ByteOrderMark(const QByteArray &bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF");
}

QString withoutByteOrderMark(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// ICU's own name for a converter name or alias; empty when ICU does not know it.
QByteArray canonicalName(const QByteArray &name)
{
    if (name.isEmpty())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open(name.constData(), &status);
    if (U_FAILURE(status) || !converter)
        return {};
    const char *canonical = ucnv_getName(converter, &status);
    const QByteArray answer = U_SUCCESS(status) && canonical ? QByteArray(canonical) : QByteArray();
    ucnv_close(converter);
    return answer;
}

bool chainHasUtf8(const PageTextDecoder::Chain &chain)
{
    for (const QByteArray &name : chain) {
        if (canonicalName(name) == kUtf8)
            return true;
    }
    return false;
}

// The readings of one answer, each made once.
class Readings {
public:
    explicit Readings(const QByteArray &bytes) : m_bytes(bytes) {}
    const CharsetReading &of(const QByteArray &converter)
    {
        auto it = m_readings.find(converter);
        if (it == m_readings.end())
            it = m_readings.emplace(converter, CharsetReading::read(m_bytes, converter)).first;
        return it->second;
    }

private:
    const QByteArray &m_bytes;
    std::map<QByteArray, CharsetReading> m_readings;   // node-based: references stay valid
};

// ICU's charset detector, its markup filter on, names a multi-byte charset as the best match.
bool detectorNamesMultiByte(const QByteArray &bytes)
{
    if (bytes.size() > INT_MAX)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, void (*)(UCharsetDetector *)> detector(ucsdet_open(&status), ucsdet_close);
    if (U_FAILURE(status) || !detector)
        return false;
    ucsdet_enableInputFilter(detector.get(), true);
    ucsdet_setText(detector.get(), bytes.constData(), static_cast<int32_t>(bytes.size()), &status);
    const UCharsetMatch *match = ucsdet_detect(detector.get(), &status);
    if (U_FAILURE(status) || !match)
        return false;
    const QByteArray name(ucsdet_getName(match, &status));
    if (U_FAILURE(status))
        return false;
    static const QList<QByteArray> multiByte = {"UTF-8",  "GB18030",   "Big5",        "EUC-JP",      "EUC-KR",
                                                "Shift_JIS", "ISO-2022-CN", "ISO-2022-JP", "ISO-2022-KR"};
    return multiByte.contains(name);
}

} // namespace

const PageTextDecoder::Chain &PageTextDecoder::pageChain()
{
    static const Chain chain = {"windows-936-2000", "gb18030", "windows-936-2000", "UTF-8", "ibm-1383_P110-1999",
                                "windows-950-2000"};
    return chain;
}

bool PageTextDecoder::isGbkFamily(const QByteArray &converterName)
{
    static const QList<QByteArray> family = {"windows-936-2000", "ibm-1383_P110-1999", "ibm-5478_P100-1995",
                                             "gb18030"};
    return family.contains(canonicalName(converterName));
}

QByteArray PageTextDecoder::converterForCharset(const QByteArray &charset)
{
    QByteArray name = charset.trimmed();
    if (name.size() >= 2 && (name.startsWith('"') || name.startsWith('\'')) && name.endsWith(name.front()))
        name = name.mid(1, name.size() - 2).trimmed();
    const QByteArray canonical = canonicalName(name);
    if (canonical.isEmpty())
        return {};
    if (isGbkFamily(canonical))
        return kGB18030;
    if (canonical.startsWith("UTF-16") || canonical.startsWith("UTF-32"))
        return kUtf8;
    return canonical;
}

QString PageTextDecoder::decode(const QByteArray &bytes, const QList<QByteArray> &declared, const Chain &chain,
                                const QByteArray &assumed)
{
    if (bytes.isNull())
        return {};
    // What the bytes read as without a declaration, made only when a declaration is in doubt.
    std::optional<CharsetReading> undeclared;
    const auto readingUndeclared = [&]() -> const CharsetReading & {
        if (!undeclared)
            undeclared = readUndeclared(bytes, chain);
        return *undeclared;
    };
    // A byte-order mark says more than any declaration.
    if (!hasUtf8ByteOrderMark(bytes)) {
        for (const QByteArray &name : declared) {
            const QByteArray converter = converterForCharset(name);
            if (converter.isEmpty())
                continue;
            const CharsetReading reading = CharsetReading::read(bytes, converter);
            if (!reading.isValid())
                continue;
            if (!reading.isMultiByte()) {
                if (looksMultiByte(bytes, chain))
                    continue;
                return reading.text();
            }
            if (reading.isClean() || !reading.givesWayTo(readingUndeclared()))
                return withoutByteOrderMark(reading.text());
        }
        const QByteArray assumedConverter = converterForCharset(assumed);
        if (!assumedConverter.isEmpty()) {
            const CharsetReading reading = CharsetReading::read(bytes, assumedConverter);
            if (reading.isClean())
                return reading.text();
        }
    }
    const CharsetReading &reading = readingUndeclared();
    return reading.isValid() ? withoutByteOrderMark(reading.text()) : QString();
}

CharsetReading PageTextDecoder::readUndeclared(const QByteArray &bytes, const Chain &chain)
{
    Readings readings(bytes);
    const bool hasUtf8 = chainHasUtf8(chain);
    if (hasUtf8 && hasUtf8ByteOrderMark(bytes))
        return readings.of(kUtf8);
    if (chain.size() == 1 && hasUtf8) {
        const CharsetReading &utf8 = readings.of(kUtf8);
        return utf8.isClean() ? utf8 : CharsetReading();
    }
    // UTF-8 before the GBK family: code page 936 reads most short UTF-8 texts without an error.
    if (hasUtf8) {
        const CharsetReading &utf8 = readings.of(kUtf8);
        if (utf8.goodNonAscii() > 0 && utf8.isNearlyClean())
            return utf8;
    }
    // The first decoder that takes every byte. A table's codes that are no character (a GBK
    // page's user-defined area) do not pass a page on to the next decoder while they are rare:
    // a short GBK text may read as Big5 without a fault.
    for (const QByteArray &converter : chain) {
        const CharsetReading &reading = readings.of(converter);
        const bool onlyRareNoCharacters = reading.badSequences() == reading.noCharacterCodes()
            && reading.noCharacterCodes() * 8 <= reading.goodNonAscii();
        if (reading.isClean() || (reading.isValid() && onlyRareNoCharacters))
            return reading;
    }
    // Nothing reads every byte: the reading with the fewest bad sequences.
    const CharsetReading *best = nullptr;
    for (const QByteArray &converter : chain) {
        const CharsetReading &reading = readings.of(isGbkFamily(converter) ? kGB18030 : converter);
        if (reading.isValid() && (!best || reading.badSequences() < best->badSequences()))
            best = &reading;
    }
    return best ? *best : CharsetReading();
}

bool PageTextDecoder::looksMultiByte(const QByteArray &bytes, const Chain &chain)
{
    bool nonAscii = false;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            nonAscii = true;
            break;
        }
    }
    if (!nonAscii)
        return false;
    // The detector is the judge here; the reading only has to be mostly good text.
    const CharsetReading reading = readUndeclared(bytes, chain);
    return reading.isMultiByte() && reading.goodNonAscii() >= 8 * reading.badSequences() && reading.goodNonAscii() > 0
        && detectorNamesMultiByte(bytes);
}
