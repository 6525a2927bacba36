/*
 * Cleans, searches, encodes, pages and compares text, mostly scraped HTML and URL parts. The
 * functions keep no state between calls apart from compiled patterns held per thread, and they
 * work on copies. Clean-up goes through one trimming template fed with a character class, while
 * hashing, Base64 encoding and percent-encoding go through utf8Form, so a text without a UTF-8
 * form gives a null result there. Null and empty often differ: null stands for a failed or missing
 * value. Paging lays out each paragraph with Qt and fills pages by counting lines.
 */
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"

#include "platform/IcuRegex.h"
#include "platform/LooseText.h"
#include "foundation/EXLib/UIKit-EX/NSData+EX.h"
#include "foundation/EXLib/UIKit-EX/NumberText.h"
#include "platform/PropertyList.h"
#include "foundation/EXLib/UIKit-EX/VLCharsetConvert.h"

#include <QStringDecoder>
#include <QStringList>
#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// The character classes of scraped-text clean-up, by code point.
bool isBlank(char32_t c)
{
    return c == U'\t' || QChar::category(c) == QChar::Separator_Space;
}

bool isWhiteSpaceOrNewline(char32_t c)
{
    // Beyond the blanks these are line feed to carriage return (0x0A to 0x0D), next line, and the
    // Unicode line and paragraph separators.
    return isBlank(c) || (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isControl(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    // Format characters are invisible ones such as the zero-width space and the byte order mark,
    // which isBlank does not cover.
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

// The text without the code points at either end that `strip` accepts.
template<typename Predicate>
QString trimmed(const QString &text, Predicate strip)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end) {
        // A surrogate pair is tested and removed as one code point, so trimming never leaves half
        // of one behind; a lone surrogate is tested by its own value.
        const bool pair = begin + 1 < end && text.at(begin).isHighSurrogate() && text.at(begin + 1).isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text.at(begin), text.at(begin + 1)) : text.at(begin).unicode();
        if (!strip(c))
            break;
        begin += pair ? 2 : 1;
    }
    while (end > begin) {
        const bool pair = end - 1 > begin && text.at(end - 1).isLowSurrogate() && text.at(end - 2).isHighSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text.at(end - 2), text.at(end - 1)) : text.at(end - 1).unicode();
        if (!strip(c))
            break;
        end -= pair ? 2 : 1;
    }
    return text.mid(begin, end - begin);
}

QString withoutLineBreaksAndTabs(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\t'));
    text.remove(QLatin1Char('\n'));
    return text;
}

// The bytes as text, or null when they are not valid UTF-8.
QString utf8OrNull(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end an error, rather than one held back for bytes
    // still to come.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return QString();
    // Null means invalid bytes to the callers, so valid but empty input must come out as an empty,
    // non-null text.
    if (text.isNull())
        text = QString(QLatin1String(""));
    return text;
}

// The UTF-8 bytes of the text; none for a missing text or one holding a lone surrogate, which
// has no UTF-8 form.
std::optional<QByteArray> utf8Form(const QString &text)
{
    if (text.isNull() || !text.isValidUtf16())
        return std::nullopt;
    return text.toUtf8();
}

// Every byte of the UTF-8 form escaped but the RFC 3986 unreserved characters; `keep` adds more.
QString percentEncodedUtf8(const QString &text, const QByteArray &keep = QByteArray())
{
    const std::optional<QByteArray> bytes = utf8Form(text);
    if (!bytes)
        return QString();
    return QString::fromLatin1(bytes->toPercentEncoding(keep));
}

// The dotted numbers of a version compared part by part; missing parts count as 0.
int compareDottedNumbers(const QString &a, const QString &b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        // The parts compare as numbers and not as text, so "1.10" ranks above "1.9", and "1.0"
        // equals "1".
        const qint64 x = NumberText::leadingInteger(left.value(i));
        const qint64 y = NumberText::leadingInteger(right.value(i));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// The start of every line of the text laid out `width` wide, wrapping at any character; an empty
// text is one empty line.
QList<qsizetype> lineStarts(const QString &text, const QFont &font, qreal width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    QList<qsizetype> starts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides where this line ends, and so where the next createLine begins; it has
        // to be set before the loop goes on.
        line.setLineWidth(width);
        starts.append(line.textStart());
    }
    layout.endLayout();
    // Callers may rely on at least one entry, so an empty paragraph still takes up a line on a
    // page.
    if (starts.isEmpty())
        starts.append(0);
    return starts;
}

qreal lineHeight(const QFont &font)
{
    // The sample mixes Latin and Chinese letters, so a fallback font needed for either one counts
    // towards the height.
    QTextLayout layout(QStringLiteral("Sample样本"), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A line has its height once it is laid out.
    if (line.isValid())
        line.setLineWidth(std::numeric_limits<int>::max() / 2);
    const qreal height = line.isValid() ? line.height() : 0;
    layout.endLayout();
    // The paging code divides by this value, hence the fallback to the font metrics when the
    // layout gives no height.
    return height > 0 ? height : QFontMetricsF(font).height();
}

} // namespace

namespace NSString_filter {

bool isContainOfString(const QString &text, const QString &substring)
{
    // Qt finds an empty string in every text; here an empty substring counts as not contained.
    return !substring.isEmpty() && text.contains(substring);
}

bool isEqualToNOCASEString(const QString &text, const QString &other)
{
    // A null text equals nothing, not even another null one.
    if (text.isNull() || other.isNull())
        return false;
    return text.toLower() == other.toLower();
}

QString filterStringToNull(const QString &text, const QString &substring)
{
    if (substring.isEmpty())
        return text;
    return QString(text).remove(substring);
}

QString filterAllWarningString(const QString &text)
{
    // The classes are trimmed one after another, once each, so the order shows: a blank uncovered
    // by the last pass stays. filterControlString runs the other way round, control characters
    // first and then blanks.
    QString result = trimmed(withoutLineBreaksAndTabs(text), isBlank);
    result = trimmed(result, isWhiteSpaceOrNewline);
    return trimmed(result, isControl);
}

QString filterControlString(const QString &text)
{
    return trimmed(trimmed(withoutLineBreaksAndTabs(text), isControl), isBlank);
}

// Only the ASCII digits count, and an empty or null text answers true, as no character fails the
// test.
bool isOnlyNumber(const QString &text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Reads the first run of digits anywhere in the text, so "abc12x" gives 12 and a minus sign before
// the digits is skipped. Tabs and line breaks are removed beforehand, which joins the digits on
// either side of them. Without a digit the output is left untouched; a null pointer just asks
// whether there is one.
bool scanToUint64(const QString &text, qint64 *value)
{
    const QString cleaned = filterControlString(text);
    qsizetype i = 0;
    while (i < cleaned.size() && !(cleaned.at(i) >= QLatin1Char('0') && cleaned.at(i) <= QLatin1Char('9')))
        ++i;
    if (i == cleaned.size())
        return false;
    if (value)
        *value = NumberText::leadingInteger(QStringView(cleaned).mid(i));
    return true;
}

qint64 uint64Value(const QString &text)
{
    qint64 value = 0;
    // A text without digits and the text "0" both give 0; scanToUint64 tells them apart.
    return scanToUint64(text, &value) ? value : 0;
}

QString decodedCookieValue(const QString &text)
{
    if (text.isNull())
        return QString();
    // "+" first: an escaped plus ("%2B") must come out as a plus, not a blank.
    return VLCharsetConvert::stringFromUTF8URLdecode(QString(text).replace(QLatin1Char('+'), QLatin1Char(' ')));
}

QString encodedCookieValue(const QString &text)
{
    // A blank becomes "%20" and a plus "%2B", so the plus-to-blank step of decodedCookieValue does
    // not disturb an encoded value.
    return percentEncodedUtf8(text);
}

QString StringFlattenHTML(const QString &text)
{
    if (text.trimmed().isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), i);
        if (open < 0) {
            result += QStringView(text).mid(i);
            break;
        }
        const qsizetype close = text.indexOf(QLatin1Char('>'), open);
        if (close < 0) {
            // A "<" that is never closed is text.
            result += QStringView(text).mid(i);
            break;
        }
        result += QStringView(text).mid(i, open - i);
        // The blank keeps words apart that only a tag divided: "a<br>b" becomes "a b". Tags
        // standing side by side leave one blank each.
        result += QLatin1Char(' ');
        i = close + 1;
    }
    return result;
}

QString subStringFrom(const QString &text, const QString &start, const QString &end, bool cludeAll)
{
    if (start.isEmpty() || end.isEmpty())
        return QString();
    // Both marks are looked up from the start of the text, so an end mark that occurs before the
    // start mark gives null, even if another follows later. In "x<b>y</b>" with "<b>" and "</b>"
    // the places are 1 and 5: with the marks the result is 8 characters from 1, without them the
    // one character at 4, "y".
    const qsizetype startAt = text.indexOf(start);
    const qsizetype endAt = text.indexOf(end);
    if (startAt < 0 || endAt < 0 || startAt >= endAt)
        return QString();
    if (cludeAll)
        return text.mid(startAt, endAt + end.size() - startAt);
    const qsizetype innerStart = startAt + start.size();
    // Marks may overlap: for "ab" and "bc" in "abc" the inner part would start at 2, after the end
    // mark at 1.
    if (innerStart > endAt)
        return QString();
    return text.mid(innerStart, endAt - innerStart);
}

QString unescapeUnicode(const QString &text)
{
    if (text.isNull())
        return QString();
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool escape = (c == QLatin1Char('\\') || c == QLatin1Char('%')) && i + 5 < text.size()
            && text.at(i + 1) == QLatin1Char('u');
        if (escape) {
            int unit = 0;
            bool hex = true;
            for (int k = 2; k < 6 && hex; ++k) {
                const int digit = LooseText::hexDigitValue(text.at(i + k));
                // A character that is no hex digit ends the loop; the spoilt unit is then not
                // used, and the backslash or percent sign is copied as ordinary text.
                hex = digit >= 0;
                unit = unit * 16 + digit;
            }
            if (hex) {
                result += QChar(static_cast<char16_t>(unit));
                // Five here and one from the loop step over the whole escape.
                i += 5;
                continue;
            }
        }
        result += c;
    }
    return result;
}

QString StringWithReplaceUnicode(const QString &text)
{
    if (text.isNull())
        return QString();
    QString body = text;
    body.replace(QLatin1Char('%'), QLatin1Char('"'));
    // The decoding is left to the property list reader, which gets the text as a quoted string
    // with its escapes spelled "\U".
    body.replace(QStringLiteral("\\u"), QStringLiteral("\\U"));
    // Quotes are escaped after the percent signs have become quotes, so neither kind can end the
    // quoted string early.
    body.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    const QVariant decoded = PropertyList::read((QLatin1Char('"') + body + QLatin1Char('"')).toUtf8());
    if (decoded.metaType().id() != QMetaType::QString)
        return QString();
    // Replaces the four written-out characters, backslash r backslash n, that are still in the
    // decoded text, not a real line break.
    return decoded.toString().replace(QStringLiteral("\\r\\n"), QStringLiteral("\n"));
}

QString StringWithUnicodeString(const QString &text, bool withPercentEscapes)
{
    QStringView units(text);
    // A leading byte order mark is dropped rather than written out as an escape.
    if (!units.isEmpty() && units.front() == QChar(0xFEFF))
        units = units.mid(1);
    if (units.isEmpty())
        return QString();
    const QString prefix = withPercentEscapes ? QStringLiteral("%u") : QStringLiteral("\\u");
    QString result;
    result.reserve(units.size() * 6);
    for (const QChar c : units)
        result += prefix + QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return result;
}

// Answers consecutive ranges, counted in UTF-16 units, that add up to the whole text. A null text
// has no pages, an empty one has a single page of length 0.
QList<TextRange> getPagesOfString(const QString &text, const QFont &font, const QRectF &rect)
{
    QList<TextRange> pages;
    if (text.isNull())
        return pages;
    const qreal height = lineHeight(font);
    // A rectangle lower than one line still shows one line per page, so paging always advances.
    const int pageLines = qMax(1, static_cast<int>(std::floor(rect.height() / height)));

    QStringList paragraphs = text.split(QLatin1Char('\n'));
    // Each paragraph but the last gets back the line break that split took away; without it the
    // ranges would drift by one per paragraph.
    for (qsizetype i = 0; i + 1 < paragraphs.size(); ++i)
        paragraphs[i] += QLatin1Char('\n');

    TextRange page;
    int usedLines = 0;
    // Takes the full length of the page and not an addition to it, then opens the next page right
    // behind.
    auto closePage = [&](qsizetype length) {
        page.length = length;
        pages.append(page);
        page = TextRange{page.location + length, 0};
        usedLines = 0;
    };

    QString carried;
    bool carrying = false;
    for (qsizetype i = 0; i < paragraphs.size();) {
        // While a paragraph is being split, its rest stands in for the list entry and the index
        // stays put.
        const QString paragraph = carrying ? carried : paragraphs.at(i);
        const bool last = i == paragraphs.size() - 1;
        QString shown = paragraph;
        // The line break counts towards the range but is left out of the layout.
        if (shown.endsWith(QLatin1Char('\n')))
            shown.chop(1);
        // Counted in full: a paragraph longer than a page is split over as many pages as it needs,
        // so no page holds more lines than the rectangle shows.
        const QList<qsizetype> starts = lineStarts(shown, font, rect.width());
        const int lines = static_cast<int>(starts.size());

        // Strictly less, so a page that is exactly full closes in the next branch and usedLines
        // stays below pageLines at the top of the loop.
        if (usedLines + lines < pageLines) {
            page.length += paragraph.size();
            usedLines += lines;
            if (last)
                closePage(page.length);
        } else if (usedLines + lines == pageLines) {
            closePage(page.length + paragraph.size());
        } else {
            // The page takes the lines still free; the rest starts the next page.
            const int freeLines = pageLines - usedLines;
            // At least one line is free here, and the paragraph has more lines than that, so the
            // index is in range. With 10 lines a page, 7 used and a paragraph of 5, three are
            // free: starts.at(3) is where the fourth line begins, and the last two lines go on to
            // the next page.
            qsizetype taken = paragraph.size() <= 1 ? 0 : starts.at(freeLines);
            // An empty page always takes something, so paging ends.
            if (taken == 0 && page.length == 0)
                taken = paragraph.size();
            closePage(page.length + taken);
            if (taken < paragraph.size()) {
                carried = paragraph.mid(taken);
                carrying = true;
                continue;
            }
        }
        carrying = false;
        ++i;
    }
    return pages;
}

QString hex_MD5String(const QString &text)
{
    const std::optional<QByteArray> bytes = utf8Form(text);
    return bytes ? NSData_EX::hexStringValue(NSData_EX::md5Digest(*bytes)) : QString();
}

QString hex_SHA1String(const QString &text)
{
    const std::optional<QByteArray> bytes = utf8Form(text);
    return bytes ? NSData_EX::hexStringValue(NSData_EX::sha1Digest(*bytes)) : QString();
}

QString MD5String(const QString &text)
{
    std::optional<QByteArray> bytes = utf8Form(text);
    if (!bytes)
        return QString();
    // Hashes only up to the first zero byte, as for a C string; hex_MD5String hashes the whole
    // text.
    const qsizetype zero = bytes->indexOf('\0');
    if (zero >= 0)
        bytes->truncate(zero);
    return NSData_EX::md5DigestString(*bytes);
}

QString hex_BASE64EncodedString(const QString &text)
{
    const std::optional<QByteArray> bytes = utf8Form(text);
    return bytes ? NSData_EX::base64Encoded(*bytes) : QString();
}

QByteArray hex_BASE64DecodedData(const QString &text)
{
    const std::optional<QByteArray> bytes = utf8Form(text);
    return bytes ? NSData_EX::base64Decoded(*bytes) : QByteArray();
}

QString hex_BASE64DecodedString(const QString &text)
{
    if (text.isNull())
        return QString();
    // Bytes that decode from Base64 but are not valid UTF-8 give null; hex_BASE64DecodedData still
    // answers them.
    return utf8OrNull(hex_BASE64DecodedData(text));
}

QString stringByDecodingURLFormat(const QString &text)
{
    if (text.isNull())
        return QString();
    return VLCharsetConvert::stringFromUTF8URLdecode(QString(text).replace(QLatin1Char('+'), QLatin1Char(' ')));
}

QString stringByEncodingURLFormat(const QString &text)
{
    // Blanks become "+" while a "+" of the text is escaped, so decoding gives the text back.
    QString encoded = percentEncodedUtf8(text, QByteArrayLiteral(" "));
    // The blanks were kept unescaped for this step: "a b+c" is "a b%2Bc" before it and "a+b%2Bc"
    // after.
    return encoded.replace(QLatin1Char(' '), QLatin1Char('+'));
}

QVariantMap dictionaryFromQueryComponents(const QString &text)
{
    QVariantMap result;
    const QStringList pieces = text.split(QLatin1Char('&'));
    for (const QString &piece : pieces) {
        const QStringList parts = piece.split(QLatin1Char('='));
        if (parts.size() < 2)
            continue;
        const QString key = stringByDecodingURLFormat(parts.at(0));
        const QString value = stringByDecodingURLFormat(parts.at(1));
        // A part that does not decode has no text to file.
        if (key.isNull() || value.isNull())
            continue;
        // A key not yet filed gives an empty list, so each key holds a list even for one value:
        // "a=1&a=2&b" files "1" and "2" under "a", and skips "b" for want of an equals sign.
        QVariantList values = result.value(key).toList();
        values.append(value);
        result.insert(key, values);
    }
    return result;
}

QString RemoveHTMLTag(const QString &tag, const QString &html)
{
    if (tag.isNull() || html.isNull())
        return html;
    // Opening and closing tags go, the text between them stays: "font" turns "<font
    // size=2>x</font>" into "x". The tag is put into the pattern as regular expression text, and
    // one that does not compile leaves the HTML unchanged.
    const IcuRegex pattern(QStringLiteral("</?\\s*%1[^>]*>").arg(tag), IcuRegex::CaseInsensitive);
    if (!pattern.isValid())
        return html;
    return pattern.replaceAll(html, QString());
}

QString removeHTMLTag(const QString &html, const QString &tag)
{
    return RemoveHTMLTag(tag, html);
}

QString RemoveDoubleBRTagInHtml(const QString &html)
{
    if (html.isNull())
        return QString();
    // One per thread: a shared IcuRegex records its last outcome, so threads must not share it.
    static thread_local const IcuRegex doubleBreak(QStringLiteral("<br[^>]*>\\s*<br[^>]*>"), IcuRegex::CaseInsensitive);
    // Matches do not overlap and the result is not searched again, so four breaks in a row leave
    // two.
    return doubleBreak.replaceAll(html, QStringLiteral("<br>"));
}

QString RemoveDoubleBRTag(const QString &html)
{
    return RemoveDoubleBRTagInHtml(html);
}

QString RemoveExtraLineBreaksInHtml(const QString &html)
{
    if (html.isNull())
        return QString();
    QString result = html;
    // Line breaks and tabs turn into blanks before the double blanks are replaced, so a line break
    // next to a blank shrinks to one. That replacement is a single pass: four blanks become two.
    result.replace(QLatin1Char('\n'), QLatin1Char(' '));
    result.replace(QLatin1Char('\t'), QLatin1Char(' '));
    result.replace(QStringLiteral(">\u00A0<"), QStringLiteral("><"));
    result.replace(QStringLiteral("  "), QStringLiteral(" "));
    return RemoveDoubleBRTagInHtml(result);
}

QString removeExtraLineBreaks(const QString &html)
{
    return RemoveExtraLineBreaksInHtml(html);
}

QString SimplifyTablesInHtml(const QString &html)
{
    if (html.isNull())
        return QString();
    static thread_local const IcuRegex tableWidth(QStringLiteral("<table.*width(.?)['|\"].*>"), IcuRegex::CaseInsensitive);
    const QList<IcuRegex::Match> matches = tableWidth.globalMatch(html);
    QString result = html;
    // From the last match back, so the earlier ones keep their places.
    for (auto match = matches.crbegin(); match != matches.crend(); ++match) {
        const qsizetype from = match->capturedStart(1) - 5;
        const qsizetype length = match->capturedEnd(1) - match->capturedStart(1);
        if (from >= 0 && length > 0)
            result.remove(from, length);
    }
    return result;
}

QString SimplifyTables(const QString &html)
{
    return SimplifyTablesInHtml(html);
}

// An "a" divides the version from its build number: "1.2a3" is version 1.2, build 3. The dotted
// part decides first and the builds only on a tie, so "1.2a3" ranks below "1.2a10", and both rank
// below "1.2".
int versionStringCompare(const QString &version, const QString &other)
{
    const QStringList mine = version.split(QLatin1Char('a'));
    const QStringList theirs = other.split(QLatin1Char('a'));
    const int base = compareDottedNumbers(mine.at(0), theirs.at(0));
    if (base != 0)
        return base;
    // A release ranks above its own "a" builds.
    if (mine.size() != theirs.size())
        return mine.size() < theirs.size() ? 1 : -1;
    // Both have the same number of parts here, so one part means that neither has a build number
    // to compare.
    if (mine.size() == 1)
        return 0;
    const qint64 x = NumberText::leadingInteger(mine.at(1));
    const qint64 y = NumberText::leadingInteger(theirs.at(1));
    return x == y ? 0 : (x < y ? -1 : 1);
}

} // namespace NSString_filter
