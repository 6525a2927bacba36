/*
 * Maps between encoding ids, names and ICU converters, and uses that mapping to decode bytes, code
 * percent escapes and find the charset a page declares. Nearly everything rests on kEncodings: a
 * name or number is first resolved to a platform id, findEncoding turns the id into a row, and the
 * row's converter goes to IcuTextCodec. Null and empty are kept apart throughout, since a null
 * result reports failure while an empty one is a valid text. Downloaded answers go through
 * stringFromAnswerData, which combines declared charsets with a fixed fallback order.
 */
#include "foundation/EXLib/UIKit-EX/VLCharsetConvert.h"

#include "platform/IcuRegex.h"
#include "foundation/EXLib/UIKit-EX/IcuTextCodec.h"
#include "platform/LooseText.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "platform/PageTextDecoder.h"

#include <QDebug>

#include <array>

namespace {

using CF = VLCharsetConvert::CFStringEncoding;
using NS = VLCharsetConvert::NSStringEncoding;
using IcuTextCodec::Mode;

// One row per encoding, found by id or by name. The converter must be set in every row, since
// users pass it on unchecked; unused alias slots are null and are skipped on lookup.
struct EncodingInfo {
    CF id;
    const char *ianaName;      // null when the encoding has no IANA name
    const char *displayName;
    const char *converter;     // ICU converter
    std::array<const char *, 6> aliases;   // further names accepted on lookup
};

// ICU has no Big5-E table; windows-950 (Big5 with the common extensions) stands in for it.
const EncodingInfo kEncodings[] = {
    {VLCharsetConvert::kCFStringEncodingDOSChineseSimplif, "cp936", "Simplified Chinese (Windows, DOS)",
     "windows-936-2000", {"windows-936", "ms936"}},
    {VLCharsetConvert::kCFStringEncodingGBK_95, "GBK", "Simplified Chinese (GBK)", "windows-936-2000",
     {"x-gbk"}},
    {VLCharsetConvert::kCFStringEncodingGB_18030_2000, "GB18030", "Simplified Chinese (GB 18030)", "gb18030", {}},
    {VLCharsetConvert::kCFStringEncodingEUC_CN, "GB2312", "Simplified Chinese (GB 2312)", "ibm-1383_P110-1999",
     {"euc-cn", "x-euc-cn", "csgb2312", "gb_2312-80", "chinese"}},
    {VLCharsetConvert::kCFStringEncodingBig5_E, nullptr, "Traditional Chinese (Big 5-E)", "windows-950-2000", {}},
    {VLCharsetConvert::kCFStringEncodingBig5, "Big5", "Traditional Chinese (Big 5)", "windows-950-2000",
     {"csbig5", "x-x-big5", "cn-big5"}},
    {0x0A06, "Big5-HKSCS", "Traditional Chinese (Big 5 HKSCS)", "Big5-HKSCS", {}},
    {0x0A05, "HZ-GB-2312", "Simplified Chinese (HZ GB 2312)", "HZ", {}},
    {VLCharsetConvert::kCFStringEncodingISOLatin1, "ISO-8859-1", "Western (ISO Latin 1)", "ISO-8859-1",
     {"latin1", "iso_8859-1", "l1", "iso8859-1"}},
    {VLCharsetConvert::kCFStringEncodingASCII, "US-ASCII", "Western (ASCII)", "US-ASCII", {"ascii"}},
    {0x0500, "windows-1252", "Western (Windows Latin 1)", "windows-1252", {"cp1252"}},
    {VLCharsetConvert::kCFStringEncodingUTF8, "UTF-8", "Unicode (UTF-8)", "UTF-8", {"utf8"}},
    {0x0100, "UTF-16", "Unicode (UTF-16)", "UTF-16", {}},
    {0x10000100, "UTF-16BE", "Unicode (UTF-16BE)", "UTF-16BE", {}},
    {0x14000100, "UTF-16LE", "Unicode (UTF-16LE)", "UTF-16LE", {}},
    {0x0A01, "Shift_JIS", "Japanese (Shift JIS)", "Shift_JIS", {"sjis", "x-sjis"}},
    {0x0920, "EUC-JP", "Japanese (EUC)", "EUC-JP", {}},
    {0x0940, "EUC-KR", "Korean (EUC)", "EUC-KR", {}},
};

// Encodings whose string-encoding value is not simply the platform id with the top bit set.
struct NSPair {
    CF cf;
    NS ns;
};
// Searched in both directions, so a value may appear only once on either side. Ids that are not
// listed follow the top-bit rule.
const NSPair kNSPairs[] = {
    {VLCharsetConvert::kCFStringEncodingASCII, 1},  {0x0920, 3},
    {VLCharsetConvert::kCFStringEncodingUTF8, 4},   {VLCharsetConvert::kCFStringEncodingISOLatin1, 5},
    {0x0A01, 8},                                    {0x0100, 10},
    {0x0500, 12},                                   {0x10000100, 0x90000100},
    {0x14000100, 0x94000100},
};
constexpr NS kNSForeignBit = 0x80000000u;

// Null for an id without a row. Code that takes ids from outside must check for it; code with
// fixed ids relies on their rows being in the table.
const EncodingInfo *findEncoding(CF id)
{
    for (const EncodingInfo &info : kEncodings) {
        if (info.id == id)
            return &info;
    }
    return nullptr;
}

QString decodeStrict(const QByteArray &data, CF id)
{
    const EncodingInfo *info = findEncoding(id);
    if (!info)
        return {};
    return IcuTextCodec::decode(data, info->converter, Mode::Strict);
}

// The named decoders that answer nil for a missing buffer and for invalid bytes.
QString decodeOrNull(const QByteArray &data, CF id)
{
    // Only a missing buffer stops here; an empty one goes on to the decoder.
    if (data.isNull())
        return {};
    return decodeStrict(data, id);
}

QString dropByteOrderMark(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// Characters the legacy whole-URL escaping leaves as they are: letters, digits, the unreserved
// marks and the characters that structure a URL, so a complete URL passes in one piece.
bool isLeftUnescaped(char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    static const QByteArray kept("-_.!~*'();/?:@&=+$,#");
    // "%" is not in the kept set, so text that is already escaped gets escaped again: "%41"
    // becomes "%2541".
    return kept.contains(c);
}

QString percentEscape(const QString &text, const char *converter)
{
    if (text.isNull())
        return {};
    const QByteArray bytes = IcuTextCodec::encode(text, converter, Mode::Strict);
    if (bytes.isNull())
        return {};
    QByteArray out;
    // Three characters per byte is the worst case, with every byte escaped.
    out.reserve(bytes.size() * 3);
    static const char hex[] = "0123456789ABCDEF";
    // Works on encoded bytes, not characters. In GB 18030 the second byte of a character can be an
    // ASCII letter, which then stays unescaped behind its escaped first byte.
    for (char c : bytes) {
        if (isLeftUnescaped(c)) {
            out.append(c);
        } else {
            // A plain char may be negative for bytes from 0x80 up, which would give a bad index
            // into the digit table.
            const auto byte = static_cast<unsigned char>(c);
            out.append('%');
            out.append(hex[byte >> 4]);
            out.append(hex[byte & 0xF]);
        }
    }
    return QString::fromLatin1(out);
}

QString percentUnescape(const QString &text, const char *converter)
{
    if (text.isNull())
        return {};
    // Unescaped characters stand for their own bytes in the chosen encoding.
    QByteArray bytes;
    QString literal;
    // Encodes a whole run of literal characters at once, so a surrogate pair is never split
    // between two calls. It reports false when the run has no form in the encoding.
    auto flushLiteral = [&]() -> bool {
        if (literal.isEmpty())
            return true;
        const QByteArray encoded = IcuTextCodec::encode(literal, converter, Mode::Strict);
        literal.clear();
        if (encoded.isNull())
            return false;
        bytes.append(encoded);
        return true;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits behind it, as in "%zz" or at the end of the text, is kept
        // as a literal character.
        if (text[i] == QLatin1Char('%') && i + 2 < text.size() && LooseText::hexDigitValue(text[i + 1]) >= 0
            && LooseText::hexDigitValue(text[i + 2]) >= 0) {
            // Pending literals must go out before the escaped byte, or the bytes would change
            // order.
            if (!flushLiteral())
                return {};
            bytes.append(static_cast<char>(LooseText::hexDigitValue(text[i + 1]) * 16 + LooseText::hexDigitValue(text[i + 2])));
            i += 2;
        } else {
            literal.append(text[i]);
        }
    }
    if (!flushLiteral())
        return {};
    // Decoding waits until all bytes are gathered because one character may span several escapes:
    // "%C4%E3" is a single character in GB 18030. An empty text leaves bytes null and is swapped
    // for an empty buffer, so it is not taken for a missing one.
    return IcuTextCodec::decode(bytes.isNull() ? QByteArray("") : bytes, converter, Mode::Strict);
}

} // namespace

QString VLCharsetConvert::VLCFEncodeNameFrom(CFStringEncoding encoding)
{
    const EncodingInfo *info = findEncoding(encoding);
    if (!info)
        return {};
    // The display name is only a fallback and cannot be looked up again: VLCFEncodingValueFromName
    // compares IANA names and aliases only.
    return QString::fromLatin1(info->ianaName ? info->ianaName : info->displayName);
}

QString VLCharsetConvert::VLNSEncodeNameFrom(NSStringEncoding encoding)
{
    return VLCFEncodeNameFrom(CFEncodingFromNS(encoding));
}

VLCharsetConvert::CFStringEncoding VLCharsetConvert::VLCFEncodingValueFromName(const QString &name)
{
    const QString wanted = name.trimmed();
    if (!wanted.isEmpty()) {
        // Table order decides when a name could match more than one row, so a new alias must not
        // repeat an earlier name.
        for (const EncodingInfo &info : kEncodings) {
            if (info.ianaName && wanted.compare(QLatin1String(info.ianaName), Qt::CaseInsensitive) == 0)
                return info.id;
            for (const char *alias : info.aliases) {
                if (alias && wanted.compare(QLatin1String(alias), Qt::CaseInsensitive) == 0)
                    return info.id;
            }
        }
    }
    // Reached for an empty name as well as an unknown one, so each failed lookup leaves a warning.
    qWarning().noquote() << "无效编码" << name;
    return kCFStringEncodingInvalidId;
}

VLCharsetConvert::NSStringEncoding VLCharsetConvert::VLNSEncodingValueFromName(const QString &name)
{
    return NSEncodingFromCF(VLCFEncodingValueFromName(name));
}

VLCharsetConvert::NSStringEncoding VLCharsetConvert::NSEncodingFromCF(CFStringEncoding encoding)
{
    // Tested first, because the top-bit rule at the end would otherwise be applied to the invalid
    // id as if it were a real one.
    if (encoding == kCFStringEncodingInvalidId)
        return kNSStringEncodingInvalid;
    for (const NSPair &pair : kNSPairs) {
        if (pair.cf == encoding)
            return pair.ns;
    }
    // 0x0A06 becomes 0x80000A06. The id is not checked against kEncodings.
    return kNSForeignBit | encoding;
}

VLCharsetConvert::CFStringEncoding VLCharsetConvert::CFEncodingFromNS(NSStringEncoding encoding)
{
    for (const NSPair &pair : kNSPairs) {
        if (pair.ns == encoding)
            return pair.cf;
    }
    // Undoes the top-bit rule for values that fit in 32 bits: 0x80000A06 gives 0x0A06, while an
    // unlisted small number such as 7 is invalid. Two values can lead to one id, as 8 and
    // 0x80000A01 both give 0x0A01, which maps back to 8.
    if (encoding != kNSStringEncodingInvalid && (encoding & kNSForeignBit) && encoding <= 0xFFFFFFFFu)
        return static_cast<CFStringEncoding>(encoding & ~kNSForeignBit);
    return kCFStringEncodingInvalidId;
}

QString VLCharsetConvert::VLUTF8FromData(const QByteArray &data, const QString &userEncodingName)
{
    const CFStringEncoding encoding = VLCFEncodingValueFromName(userEncodingName);
    if (encoding == kCFStringEncodingInvalidId)
        return {};
    return ConvertData(data, encoding, false);
}

QString VLCharsetConvert::ConvertData(const QByteArray &data, CFStringEncoding encode, bool externaleRep)
{
    // A missing buffer is read as an empty one here, unlike in decodeOrNull, so null is left to
    // mean that decoding failed or the id has no row.
    QString text = decodeStrict(data.isNull() ? QByteArray("") : data, encode);
    if (text.isNull()) {
        qWarning("create CFStringRef fail");
        return {};
    }
    return externaleRep ? dropByteOrderMark(text) : text;
}

VLCharsetConvert::NSStringEncoding VLCharsetConvert::defaultHTMLDecodeNSStringEncoding()
{
    return NSEncodingFromCF(kCFStringEncodingISOLatin1);
}

namespace {

bool isCharsetNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '|';
}

// The charset name a declaration starts at `at` with: letters and digits, then hyphens, letters
// and digits, hyphens, digits, hyphens, digits (each part possibly empty, each as long as it goes).
QByteArrayView declaredName(QByteArrayView page, qsizetype at)
{
    qsizetype end = at;
    const auto run = [&](auto accepts) {
        while (end < page.size() && accepts(page[end]))
            ++end;
    };
    const auto hyphen = [](char c) { return c == '-'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // For "iso-8859-1" the runs take "iso", "-", "8859", "-" and "1". A quote ends the name at
    // once, so a quoted value read from its opening quote gives an empty name.
    run(isCharsetNameChar);
    run(hyphen);
    run(isCharsetNameChar);
    run(hyphen);
    run(digit);
    run(hyphen);
    run(digit);
    // The result points into the page's bytes and is valid only as long as they are.
    return page.sliced(at, end - at);
}

// The name after the first `opener` (case-sensitive) that is followed by `key` before any ">":
// found reports whether there was one at all.
QByteArrayView declaredAfter(QByteArrayView page, QByteArrayView opener, QByteArrayView key, bool *found)
{
    *found = false;
    // In <meta name="a"><meta charset=gbk> the first tag closes before the key, so the search
    // moves to the second and answers "gbk".
    for (qsizetype at = page.indexOf(opener); at >= 0; at = page.indexOf(opener, at + 1)) {
        const qsizetype from = at + opener.size();
        const qsizetype close = page.indexOf('>', from);
        const qsizetype keyAt = page.indexOf(key, from);
        if (keyAt < 0)
            return {};   // no later opener has the key either
        if (close >= 0 && close < keyAt)
            continue;
        *found = true;
        // The first tag that has the key settles the search, even when the name read there is
        // empty.
        return declaredName(page, keyAt + key.size());
    }
    return {};
}

} // namespace

QString VLCharsetConvert::IANANameFromScanHTMLData(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    // The first meta tag naming a charset (unquoted, then quoted), then an XML declaration's
    // encoding; read straight from the bytes, which hold the declaration in ASCII.
    const QByteArrayView page(data);
    // The two arrays are read in pairs by index. A quoted charset also matches the unquoted key,
    // but gives an empty name that the length check rejects, so the second pair then reads it
    // properly.
    const QByteArrayView openers[] = {"<meta", "<meta", "xml"};
    const QByteArrayView keys[] = {"charset=", "charset=\"", "encoding=\""};
    for (int i = 0; i < 3; ++i) {
        bool found = false;
        const QByteArrayView name = declaredAfter(page, openers[i], keys[i], &found);
        if (!found)
            continue;
        // Copies the name out of the page before cleaning it, so the answer does not depend on the
        // buffer.
        const QString text = NSString_filter::filterControlString(QString::fromLatin1(name));
        // Names of 2 to 9 characters are accepted and anything else moves on to the next pair:
        // "gb18030" with 7 passes, "iso-8859-1" with 10 does not.
        if (text.size() >= 2 && text.size() <= 9)
            return text;
    }
    return {};
}

QString VLCharsetConvert::charsetFromContentType(const QString &contentType)
{
    const QStringList parameters = contentType.split(QLatin1Char(';'));
    // Starts at 1 because the first piece is the media type. For text/html; charset="GBK" the
    // answer is GBK.
    for (qsizetype i = 1; i < parameters.size(); ++i) {
        const QString parameter = parameters[i].trimmed();
        if (!parameter.startsWith(QLatin1String("charset="), Qt::CaseInsensitive))
            continue;
        QString value = parameter.mid(8).trimmed();
        // The size check keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2).trimmed();
        // The first charset parameter is final; an empty one answers null without looking at later
        // ones.
        return value.isEmpty() ? QString() : value;
    }
    return {};
}

QString VLCharsetConvert::UTF8FromBig5Data(const QByteArray &data)
{
    // A missing buffer gives an empty text here, while bytes that do not decode give null and a
    // warning from ConvertData.
    if (data.isNull())
        return QString::fromLatin1("");
    return ConvertData(data, kCFStringEncodingBig5_E, false);
}

QString VLCharsetConvert::UTF8FromSimplifGBKData(const QByteArray &data)
{
    if (data.isNull())
        return QString::fromLatin1("");
    // Calls decodeStrict directly, so a failure is null without the warning that ConvertData
    // prints.
    return decodeStrict(data, kCFStringEncodingDOSChineseSimplif);
}

QString VLCharsetConvert::UTF8FromGBKData(const QByteArray &data)
{
    return decodeOrNull(data, kCFStringEncodingGBK_95);
}

QString VLCharsetConvert::UTF8FromGB2312Data(const QByteArray &data)
{
    // Reads as GB 18030, which covers more than GB 2312; UTF8FromEUC_CNGB2312Data is the one that
    // uses the EUC-CN table.
    return decodeOrNull(data, kCFStringEncodingGB_18030_2000);
}

QString VLCharsetConvert::UTF8FromEUC_CNGB2312Data(const QByteArray &data)
{
    return decodeOrNull(data, kCFStringEncodingEUC_CN);
}

QString VLCharsetConvert::stringFromUTF8Data(const QByteArray &data)
{
    return decodeOrNull(data, kCFStringEncodingUTF8);
}

QString VLCharsetConvert::stringFrom88591Data(const QByteArray &data)
{
    if (data.isNull())
        return {};
    // Latin-1 gives every byte a character, so this cannot fail and needs no converter.
    return QString::fromLatin1(data.isEmpty() ? QByteArray("") : data);
}

QString VLCharsetConvert::UTF8XMLStringReplacingXMLHeader(const QString &text)
{
    if (text.isNull())
        return {};
    static const IcuRegex header(QStringLiteral("<\\?xml(.*)\\?>"), IcuRegex::CaseInsensitive);
    // The text is already decoded, so whatever encoding its header named no longer applies. The
    // pattern is built once and shared by later calls.
    return header.replaceAll(text, QStringLiteral("<?xml version='1.0' encoding='utf-8' ?>"));
}

QString VLCharsetConvert::stringGBKFromUTF8(const QString &text)
{
    const EncodingInfo *cp936 = findEncoding(kCFStringEncodingDOSChineseSimplif);
    // Encoding to code page 936 and back acts as a test that the text can be written in it; a
    // failure either way gives an empty text, not null. The row is used without a null check, so
    // it must stay in kEncodings.
    const QByteArray bytes = IcuTextCodec::encode(text, cp936->converter, Mode::Strict);
    if (bytes.isNull())
        return QString::fromLatin1("");
    const QString back = IcuTextCodec::decode(bytes, cp936->converter, Mode::Strict);
    return back.isNull() ? QString::fromLatin1("") : back;
}

QString VLCharsetConvert::stringFromUTF8URLdecode(const QString &text)
{
    return percentUnescape(text, "UTF-8");
}

QString VLCharsetConvert::stringFromGB2312URLdecode(const QString &text)
{
    // Escapes are read as GB 18030 despite the name, matching encodeStringFromGB2312URLString, so
    // the two must change together.
    return percentUnescape(text, "gb18030");
}

QString VLCharsetConvert::encodeStringFromUTF8URLString(const QString &text)
{
    return percentEscape(text, "UTF-8");
}

QString VLCharsetConvert::encodeStringFromGB2312URLString(const QString &text)
{
    return percentEscape(text, "gb18030");
}

QByteArray VLCharsetConvert::dataFromString(const QString &text, NSStringEncoding encoding)
{
    const EncodingInfo *info = findEncoding(CFEncodingFromNS(encoding));
    // An encoding value without a row and a missing text both give null, the same answer as a text
    // that cannot be encoded.
    if (!info || text.isNull())
        return {};
    return IcuTextCodec::encode(text, info->converter, Mode::Strict);
}

QString VLCharsetConvert::stringFromData(const QByteArray &data, NSStringEncoding encoding)
{
    const EncodingInfo *info = findEncoding(CFEncodingFromNS(encoding));
    if (!info || data.isNull())
        return {};
    // Lenient mode, where the named decoders use Strict, so the same bytes may be read here and
    // refused there.
    return IcuTextCodec::decode(data, info->converter, Mode::Lenient);
}

// Decodes a server's answer by handing PageTextDecoder the charsets it declares and a fallback
// list chosen by the kind of answer. A missing buffer is null for plain JSON and an empty text for
// the other kinds.
QString VLCharsetConvert::stringFromAnswerData(const QByteArray &data, DecodeChain chain,
                                               const QString &declaredCharset)
{
    if (data.isNull())
        return chain == DecodeChain::PlainJSON ? QString() : QString::fromLatin1("");

    static const CFStringEncoding htmlChain[] = {kCFStringEncodingDOSChineseSimplif, kCFStringEncodingGB_18030_2000,
                                                 kCFStringEncodingGBK_95, kCFStringEncodingUTF8,
                                                 kCFStringEncodingEUC_CN, kCFStringEncodingBig5_E};
    static const CFStringEncoding gbkJsonChain[] = {kCFStringEncodingDOSChineseSimplif, kCFStringEncodingGB_18030_2000,
                                                    kCFStringEncodingGBK_95, kCFStringEncodingUTF8,
                                                    kCFStringEncodingBig5_E};
    static const CFStringEncoding userCentreChain[] = {kCFStringEncodingUTF8, kCFStringEncodingGB_18030_2000,
                                                       kCFStringEncodingGBK_95, kCFStringEncodingDOSChineseSimplif,
                                                       kCFStringEncodingBig5_E};
    static const CFStringEncoding plainJsonChain[] = {kCFStringEncodingUTF8};
    auto converters = [](auto &encodings) {
        PageTextDecoder::Chain names;
        // The row is used unchecked, so each id in the lists above needs an entry in kEncodings.
        // Two of the ids share the converter windows-936-2000, so that name appears twice in the
        // longer chains.
        for (CFStringEncoding encoding : encodings)
            names.append(QByteArray(findEncoding(encoding)->converter));
        return names;
    };
    // Built once, on the first call that gets here. The positions must match the indexes used in
    // the switch.
    static const PageTextDecoder::Chain chains[] = {converters(htmlChain), converters(gbkJsonChain),
                                                    converters(userCentreChain), converters(plainJsonChain)};
    // The HTML chain also serves a value outside the known kinds, so order is never left unset.
    const PageTextDecoder::Chain *order = &chains[0];
    switch (chain) {
    case DecodeChain::HTMLFromGBK: order = &chains[0]; break;
    case DecodeChain::JSONFromGBK: order = &chains[1]; break;
    case DecodeChain::UserCentreJSON: order = &chains[2]; break;
    case DecodeChain::PlainJSON: order = &chains[3]; break;
    }

    // What the answer says about itself, the header before the page's own declaration; each is
    // trusted only when the bytes read cleanly in it.
    QList<QByteArray> declared = {declaredCharset.trimmed().toLatin1()};
    // Only HTML is searched for a declaration of its own; for the JSON kinds the header's charset
    // is the only declared one. A missing declaration is passed on as an empty name.
    if (chain == DecodeChain::HTMLFromGBK)
        declared.append(IANANameFromScanHTMLData(data).toLatin1());
    return PageTextDecoder::decode(data, declared, *order);
}
