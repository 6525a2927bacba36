#pragma once

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariantMap>

// Text helpers every subsystem calls: substring and case-blind tests, clean-up of scraped text,
// tag flattening, Unicode-escape decoding, digests and Base64 of text, URL-form coding, query
// parsing, version comparison, HTML clean-ups and a text pager. The receiver comes first and is
// never changed; a null QString stands for a missing text.
namespace NSString_filter {

// A run of UTF-16 code units of a text.
struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;
    friend bool operator==(const TextRange &, const TextRange &) = default;
};

// Literal, case-sensitive; an empty or missing substring is never contained.
bool isContainOfString(const QString &text, const QString &substring);
// Case-blind equality; a missing argument is never equal.
bool isEqualToNOCASEString(const QString &text, const QString &other);
// Every occurrence of the substring removed.
QString filterStringToNull(const QString &text, const QString &substring);
// Line breaks and tabs removed, then blanks, white space and control characters trimmed.
QString filterAllWarningString(const QString &text);
// Line breaks and tabs removed, then control characters and blanks trimmed.
QString filterControlString(const QString &text);
// No character other than the ASCII digits (the empty text qualifies).
bool isOnlyNumber(const QString &text);
// The first run of decimal digits of the cleaned text (every other character is skipped, a minus
// sign too); false when there is none. Past the largest signed 64-bit value it stops there.
bool scanToUint64(const QString &text, qint64 *value = nullptr);
qint64 uint64Value(const QString &text);

// Cookie values: "+" is a blank, then percent escapes are read as UTF-8 (null when they are not
// valid UTF-8); encoding escapes everything but RFC 3986 unreserved characters.
QString decodedCookieValue(const QString &text);
QString encodedCookieValue(const QString &text);

// Every tag from "<" to the nearest ">" becomes one blank.
QString StringFlattenHTML(const QString &text);
// The text between the first start marker and the first end marker, markers included or not;
// null when either is missing or they are out of order.
QString subStringFrom(const QString &text, const QString &start, const QString &end, bool cludeAll);
// "%uXXXX" and "\uXXXX" escapes (four hex digits) decoded; everything else copied.
QString unescapeUnicode(const QString &text);
// The text read as the body of a quoted old-style property-list string, after every "%" became a
// double quote, "\u" became "\U" and double quotes were escaped; the four characters "\r\n"
// in the answer become a line feed. Null when the reader rejects the text.
QString StringWithReplaceUnicode(const QString &text);
// Every UTF-16 unit written as "%uXXXX" (percent flag) or "\uXXXX"; null for an empty text.
QString StringWithUnicodeString(const QString &text, bool withPercentEscapes);
// Splits the text into pages that fit the rectangle, lines wrapping at any character.
QList<TextRange> getPagesOfString(const QString &text, const QFont &font, const QRectF &rect);

// Digests and Base64 of the UTF-8 bytes; null for a missing text or one without a UTF-8 form
// (a lone surrogate). The encodings below answer null for those too.
QString hex_MD5String(const QString &text);
QString hex_SHA1String(const QString &text);
// MD5 of the UTF-8 bytes up to the first zero byte.
QString MD5String(const QString &text);
QString hex_BASE64EncodedString(const QString &text);
QByteArray hex_BASE64DecodedData(const QString &text);
// Null when the decoded bytes are not valid UTF-8.
QString hex_BASE64DecodedString(const QString &text);

// Form coding: "+" is a blank. Decoding answers null when the escapes are not valid UTF-8.
QString stringByDecodingURLFormat(const QString &text);
QString stringByEncodingURLFormat(const QString &text);
// "a=1&a=2&c=3" → {"a": ["1", "2"], "c": ["3"]}; pieces without "=" are skipped.
QVariantMap dictionaryFromQueryComponents(const QString &text);

// Every start or end tag of the named element removed (the name is a pattern fragment).
QString RemoveHTMLTag(const QString &tag, const QString &html);
QString removeHTMLTag(const QString &html, const QString &tag);
// Two line-break tags in a row (white space between) become one.
QString RemoveDoubleBRTagInHtml(const QString &html);
QString RemoveDoubleBRTag(const QString &html);
// Line feeds and tabs become blanks, blank runs between tags shrink, then double breaks go.
QString RemoveExtraLineBreaksInHtml(const QString &html);
QString removeExtraLineBreaks(const QString &html);
// Table start tags lose the effect of their width attribute.
QString SimplifyTablesInHtml(const QString &html);
QString SimplifyTables(const QString &html);

// -1 when `version` is older than `other`, 1 when newer, 0 when the same. Dotted parts compare
// numerically; a version with an "a" suffix ranks below the same version without one, and
// suffixes compare numerically.
int versionStringCompare(const QString &version, const QString &other);

} // namespace NSString_filter
