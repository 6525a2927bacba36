/*
 * Turns character references into characters and back. Decoding walks the text from one "&" to the
 * next, hands what stands before the following ";" to referenceValue and copies the "&" unchanged
 * when that answers 0. Encoding is a single pass over the characters, and the two simple functions
 * wrap the in-place escaping for callers who want a copy.
 */
#include "foundation/EXLib/UIKit-EX/NSString+XML.h"

#include "foundation/EXLib/UIKit-EX/NSMutableString+NSMutableString_XMLEncoding.h"

#include <libxml/HTMLparser.h>

namespace {

// Longest reference names of the HTML set are 8 letters; numbers get a few more characters.
constexpr qsizetype kLongestReference = 12;

bool isCharacter(char32_t value)
{
    // Zero and the surrogate range are refused, as is anything above the last Unicode code point.
    return value > 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
}

// The character of the reference body between "&" and ";", or 0 when it names none.
char32_t referenceValue(QStringView body)
{
    if (body.startsWith(QLatin1Char('#'))) {
        const bool hex = body.size() > 1 && (body.at(1) == QLatin1Char('x') || body.at(1) == QLatin1Char('X'));
        // For "#x27" the digits are "27", read in base 16 as 39, the apostrophe; "#39" gives the
        // same in base 10.
        const QStringView digits = body.mid(hex ? 2 : 1);
        if (digits.isEmpty())
            return 0;
        bool ok = false;
        const qulonglong value = digits.toULongLong(&ok, hex ? 16 : 10);
        // The number parser would also take a leading sign or blank, so a decimal reference must
        // begin with a digit.
        if (!ok || (!hex && !digits.front().isDigit()))
            return 0;
        // A zero must not get out here, since the caller reads 0 as "no reference"; "&#0;"
        // therefore gives U+FFFD.
        return isCharacter(value) ? static_cast<char32_t>(value) : 0xFFFD;
    }
    if (body == QLatin1String("apos"))
        return U'\'';
    const QByteArray name = body.toLatin1();
    const htmlEntityDesc *entity = htmlEntityLookup(reinterpret_cast<const xmlChar *>(name.constData()));
    return entity ? entity->value : 0;
}

} // namespace

namespace NSString_XML {

QString stringByDecodingXMLEntities(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype amp = text.indexOf(QLatin1Char('&'), i);
        if (amp < 0) {
            result += QStringView(text).mid(i);
            break;
        }
        result += QStringView(text).mid(i, amp - i);
        const qsizetype semicolon = text.indexOf(QLatin1Char(';'), amp + 1);
        char32_t value = 0;
        // The bounds refuse an empty body ("&;") and a distant semicolon that belongs to ordinary
        // text.
        if (semicolon > amp + 1 && semicolon - amp - 1 <= kLongestReference)
            value = referenceValue(QStringView(text).mid(amp + 1, semicolon - amp - 1));
        if (value == 0) {
            result += QLatin1Char('&');
            // Only the "&" is passed over, so a reference further on is still found: in "&x&lt;"
            // the body "x&lt" names nothing, then "&lt;" gives "<".
            i = amp + 1;
            continue;
        }
        result += QString::fromUcs4(&value, 1);
        // Decoded characters are not scanned again, so "&amp;lt;" gives "&lt;".
        i = semicolon + 1;
    }
    return result;
}

QString stringByEncodingXMLEntities(const QString &text)
{
    if (text.isNull())
        return QString();
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': result += QLatin1String("&amp;"); break;
        case '<': result += QLatin1String("&lt;"); break;
        case '>': result += QLatin1String("&gt;"); break;
        case '"': result += QLatin1String("&quot;"); break;
        // xmlSimpleUnescape does not know this form of the apostrophe; stringByDecodingXMLEntities
        // does.
        case '\'': result += QLatin1String("&#39;"); break;
        default: result += c;
        }
    }
    return result;
}

QString xmlSimpleEscapeString(const QString &text)
{
    QString copy = text;
    return NSMutableString_NSMutableString_XMLEncoding::xmlSimpleEscape(copy);
}

QString xmlSimpleUnescapeString(const QString &text)
{
    QString copy = text;
    return NSMutableString_NSMutableString_XMLEncoding::xmlSimpleUnescape(copy);
}

} // namespace NSString_XML
