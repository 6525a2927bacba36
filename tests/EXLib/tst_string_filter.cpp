// The text helpers: clean-up of scraped text, number scanning, cookie and form coding, query
// parsing, tag flattening, Unicode escapes, digests, HTML clean-ups, paging and version order.
#include "MolanTest.h"

#include "foundation/EXLib/UIKit-EX/NSString+filter.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <limits>

using namespace NSString_filter;

namespace {
// A null QString, as opposed to an empty one. Several helpers answer the two differently, so the
// cases below name which one they mean.
const QString kNull;
}

namespace NSString_filter {
// Readable failures of page comparisons.
char *toString(const TextRange &range)
{
    // QCOMPARE finds this overload by argument-dependent lookup, so it has to live in the
    // namespace of TextRange. Qt Test frees the returned buffer, which is why the text goes
    // through QTest::toString rather than being returned from a local.
    return QTest::toString(QStringLiteral("{%1, %2}").arg(range.location).arg(range.length));
}
} // namespace NSString_filter

// Needed for the QList<TextRange> column in pages_data. The macro must stand outside any namespace
// and name the type in full.
Q_DECLARE_METATYPE(NSString_filter::TextRange)

class TestStringFilter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void containsAndEquality()
    {
        QVERIFY(isContainOfString(QStringLiteral("abc"), QStringLiteral("b")));
        QVERIFY(!isContainOfString(QStringLiteral("abc"), QStringLiteral("B")));
        // An empty search text counts as not contained, which differs from QString::contains,
        // where it is found in every text.
        QVERIFY(!isContainOfString(QStringLiteral("abc"), QString(QLatin1String(""))));
        QVERIFY(!isContainOfString(QStringLiteral("abc"), kNull));
        QVERIFY(isEqualToNOCASEString(QStringLiteral("MoLan"), QStringLiteral("molan")));
        QVERIFY(!isEqualToNOCASEString(QStringLiteral("abc"), kNull));
        // Both occurrences are removed, not just the first. A null search text leaves the input as
        // it is.
        QCOMPARE(filterStringToNull(QStringLiteral("a&#13;b&#13;"), QStringLiteral("&#13;")), QStringLiteral("ab"));
        QCOMPARE(filterStringToNull(QStringLiteral("abc"), kNull), QStringLiteral("abc"));
    }

    // The control column is the expected answer of filterControlString and allWarning that of
    // filterAllWarningString. Having both in one row shows where the two helpers part.
    void cleanUp_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("allWarning");
        // The \r\n is removed without a blank in its place, so the two lines run together, and the
        // blanks at the ends go as well.
        QTest::newRow("inner line break joins the lines")
            << QStringLiteral("  标题\r\n第二行 ") << QStringLiteral("标题第二行") << QStringLiteral("标题第二行");
        // Both helpers drop the zero-width U+200B and the tab. The ideographic blank U+3000 behind
        // it survives in filterAllWarningString, since it was not at the edge when blanks were
        // trimmed.
        QTest::newRow("format character and ideographic space at the ends")
            << QStringLiteral("\u200B\u3000title\t") << QStringLiteral("title") << QStringLiteral("\u3000title");
        // U+2028 at the end stays with filterControlString and is trimmed by
        // filterAllWarningString; the leading blank goes in both.
        QTest::newRow("line separator is white space, not a blank")
            << QStringLiteral(" title\u2028") << QStringLiteral("title\u2028") << QStringLiteral("title");
        // Apart from line breaks, trimming works on the ends only, so U+200B and U+0001 between
        // letters are kept.
        QTest::newRow("inner control characters stay")
            << QStringLiteral("a\u200Bb\u0001c") << QStringLiteral("a\u200Bb\u0001c") << QStringLiteral("a\u200Bb\u0001c");
        // The two clean-ups trim in opposite orders, so a blank behind a control character differs.
        QTest::newRow("blank behind a control character")
            << QStringLiteral("\u0001 x") << QStringLiteral("x") << QStringLiteral(" x");
        QTest::newRow("empty") << QString(QLatin1String("")) << QString(QLatin1String("")) << QString(QLatin1String(""));
    }

    void cleanUp()
    {
        QFETCH(QString, text);
        QFETCH(QString, control);
        QFETCH(QString, allWarning);
        QCOMPARE(filterControlString(text), control);
        QCOMPARE(filterAllWarningString(text), allWarning);
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<qint64>("value");
        // Scanning moves to the first digit and never sees the sign, so -42 gives 42. Negative
        // numbers cannot come out of this helper.
        QTest::newRow("minus sign skipped") << QStringLiteral("-42") << true << qint64(42);
        QTest::newRow("no digits") << QStringLiteral("abc") << false << qint64(0);
        QTest::newRow("first run only") << QStringLiteral("id=123abc456") << true << qint64(123);
        // Twenty nines exceed the limit of 9223372036854775807. The value stops there and the scan
        // still reports a number as found.
        QTest::newRow("past 64 bits") << QStringLiteral("x99999999999999999999") << true
                                      << std::numeric_limits<qint64>::max();
        QTest::newRow("control characters around") << QStringLiteral("\u200B 7\n") << true << qint64(7);
    }

    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, found);
        QFETCH(qint64, value);
        // The starting value -1 is not a result of any row, so a scan that claims success without
        // storing anything fails the comparison.
        qint64 scanned = -1;
        QCOMPARE(scanToUint64(text, &scanned), found);
        // Without a match nothing is asserted about the stored value, so callers should go by the
        // returned flag. uint64Value has no flag and gives 0 instead, which looks the same as a
        // scanned 0.
        if (found)
            QCOMPARE(scanned, value);
        QCOMPARE(uint64Value(text), value);
        QVERIFY(scanToUint64(QStringLiteral("5"))); // no place to store is fine
    }

    void onlyNumber()
    {
        // The empty text passes, because it contains nothing that is not a digit. A caller that
        // needs at least one digit has to check for that itself.
        QVERIFY(isOnlyNumber(QString(QLatin1String(""))));
        QVERIFY(isOnlyNumber(QStringLiteral("0123")));
        QVERIFY(!isOnlyNumber(QStringLiteral("12a")));
        QVERIFY(!isOnlyNumber(QStringLiteral("-1")));
        QVERIFY(!isOnlyNumber(QStringLiteral("１２"))); // full-width digits are not ASCII digits
    }

    // Each row is used in both directions, so encoding and decoding must undo each other exactly.
    void cookieValues_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("encoded");
        // A blank becomes %20 here, while the form coding further down writes it as a plus sign.
        QTest::newRow("query characters survive") << QStringLiteral("A&B C++#") << QStringLiteral("A%26B%20C%2B%2B%23");
        QTest::newRow("unreserved stay") << QStringLiteral("a-b.c_d~") << QStringLiteral("a-b.c_d~");
        // The escapes stand for UTF-8 bytes, not UTF-16 units: this one character becomes the
        // three bytes E4 B8 AD.
        QTest::newRow("Chinese as UTF-8") << QStringLiteral("中") << QStringLiteral("%E4%B8%AD");
        // The semicolon and the equals sign structure a cookie, so left bare they would break the
        // value into several parts.
        QTest::newRow("separators of a cookie") << QStringLiteral("k=v; p=/") << QStringLiteral("k%3Dv%3B%20p%3D%2F");
    }

    void cookieValues()
    {
        QFETCH(QString, plain);
        QFETCH(QString, encoded);
        QCOMPARE(encodedCookieValue(plain), encoded);
        QCOMPARE(decodedCookieValue(encoded), plain);
    }

    void cookieDecodingEdges()
    {
        // "+" turns into a blank before escapes are read, so an escaped plus stays a plus.
        QCOMPARE(decodedCookieValue(QStringLiteral("a+b%2Bc")), QStringLiteral("a b+c"));
        // Bytes that do not form UTF-8 make the whole result null, rather than letting replacement
        // characters through.
        QVERIFY(decodedCookieValue(QStringLiteral("%FF%FE")).isNull());
        QVERIFY(decodedCookieValue(QStringLiteral("%E4%B8")).isNull()); // cut inside a character
        // A percent sign without two hex digits behind it is kept as ordinary text and does not
        // make the decoding fail.
        QCOMPARE(decodedCookieValue(QStringLiteral("100%")), QStringLiteral("100%"));
        QCOMPARE(decodedCookieValue(QStringLiteral("%zz%4")), QStringLiteral("%zz%4"));
        QVERIFY(decodedCookieValue(kNull).isNull());
    }

    void urlFormat_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("encoded");
        // The real plus signs become %2B so that they stay distinct from the plus that stands for
        // a blank. Decoding must turn plus into blank before it reads the escapes, or "C%2B%2B"
        // would end as "C" and two blanks.
        QTest::newRow("blank as plus, plus escaped") << QStringLiteral("C++ A&B #1") << QStringLiteral("C%2B%2B+A%26B+%231");
        QTest::newRow("equals and slash") << QStringLiteral("a=b/c?") << QStringLiteral("a%3Db%2Fc%3F");
        QTest::newRow("Chinese") << QStringLiteral("墨 岚") << QStringLiteral("%E5%A2%A8+%E5%B2%9A");
    }

    void urlFormat()
    {
        QFETCH(QString, plain);
        QFETCH(QString, encoded);
        QCOMPARE(stringByEncodingURLFormat(plain), encoded);
        QCOMPARE(stringByDecodingURLFormat(encoded), plain);
    }

    void queryComponents()
    {
        // The text is split at "&" and then at "=". Both values of a are collected in order, b has
        // no "=" and is left out, and c=3=4 keeps just the 3. Decoding comes after splitting, so
        // an escaped separator cannot split a part.
        const QVariantMap query = dictionaryFromQueryComponents(QStringLiteral("a=1&a=2&b&c=3=4&q=C%2B%2B+x"));
        QCOMPARE(query.keys(), QStringList({QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("q")}));
        // Values are lists even when a key occurs once, as c and q show, so callers always take an
        // element out of a list.
        QCOMPARE(query.value(QStringLiteral("a")).toList(), QVariantList({QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(query.value(QStringLiteral("c")).toList(), QVariantList({QStringLiteral("3")}));
        QCOMPARE(query.value(QStringLiteral("q")).toList(), QVariantList({QStringLiteral("C++ x")}));
        // A part that is not valid UTF-8 once decoded is left out instead of filed under nothing.
        QCOMPARE(dictionaryFromQueryComponents(QStringLiteral("k=%FF&m=1")).keys(), QStringList({QStringLiteral("m")}));
    }

    void flattenHtml_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("flat");
        // Each tag is replaced by one blank, and existing blanks are not merged. After "word"
        // stand the blank of the closing tag and the original one.
        QTest::newRow("bold word") << QStringLiteral("<b>word</b> second") << QStringLiteral(" word  second");
        QTest::newRow("attributes and breaks") << QStringLiteral("<p class=\"x\">a<br/>b</p>") << QStringLiteral(" a b ");
        // Without a closing sign there is no tag, so the rest of the text is kept instead of being
        // swallowed.
        QTest::newRow("unclosed stays") << QStringLiteral("x <y") << QStringLiteral("x <y");
        // A tag runs from its opening sign to the nearest ">", so "<b<c>" goes as one piece and
        // leaves a single blank. The later ">" has no opening sign and stays.
        QTest::newRow("nearest closing sign") << QStringLiteral("a<b<c>d>") << QStringLiteral("a d>");
        QTest::newRow("entities untouched") << QStringLiteral("&lt;<i>x</i>\n") << QStringLiteral("&lt; x \n");
        QTest::newRow("white space only") << QStringLiteral(" \n ") << QStringLiteral(" \n ");
    }

    void flattenHtml()
    {
        QFETCH(QString, html);
        QFETCH(QString, flat);
        QCOMPARE(StringFlattenHTML(html), flat);
    }

    // The all column says whether the markers belong to the result. kNull as the expected text
    // means that no piece was found.
    void substrings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("expected");
        QTest::newRow("inner") << QStringLiteral("x<a>text</a>y") << QStringLiteral("<a>") << QStringLiteral("</a>") << false
                               << QStringLiteral("text");
        QTest::newRow("with markers") << QStringLiteral("x<a>text</a>y") << QStringLiteral("<a>") << QStringLiteral("</a>")
                                      << true << QStringLiteral("<a>text</a>");
        // Both markers occur, but the end stands before the start, which counts as not found.
        QTest::newRow("end first") << QStringLiteral("]x[") << QStringLiteral("[") << QStringLiteral("]") << false << kNull;
        QTest::newRow("marker absent") << QStringLiteral("abc") << QStringLiteral("a") << QStringLiteral("z") << true << kNull;
        QTest::newRow("marker missing") << QStringLiteral("abc") << kNull << QStringLiteral("c") << true << kNull;
        // "ab" covers positions 0 to 1 and "bc" positions 1 to 2. The inner piece would begin at 2
        // and end at 1, so there is none, while the piece with its markers runs from 0 to 2 and is
        // the whole text.
        QTest::newRow("overlapping markers, inner") << QStringLiteral("abc") << QStringLiteral("ab") << QStringLiteral("bc")
                                                    << false << kNull;
        QTest::newRow("overlapping markers, whole") << QStringLiteral("abc") << QStringLiteral("ab") << QStringLiteral("bc")
                                                    << true << QStringLiteral("abc");
    }

    void substrings()
    {
        QFETCH(QString, text);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, all);
        QFETCH(QString, expected);
        const QString answer = subStringFrom(text, start, end, all);
        QCOMPARE(answer, expected);
        // QString comparison takes null and empty for equal, so "nothing found" has to be checked
        // apart from an empty piece.
        QCOMPARE(answer.isNull(), expected.isNull());
    }

    void unicodeEscapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("percent and backslash forms") << QStringLiteral("中%u4E2D\\u6587x") << QStringLiteral("中中文x");
        QTest::newRow("lower-case digits") << QStringLiteral("%u4e2d") << QStringLiteral("中");
        // Each escape yields one UTF-16 unit. D83D and DE00 placed next to each other form the
        // single character U+1F600, so no special step for pairs shows in the result.
        QTest::newRow("surrogate pair joins") << QStringLiteral("\\uD83D\\uDE00") << QStringLiteral("😀");
        QTest::newRow("path is no escape") << QStringLiteral("C:\\users\\x") << QStringLiteral("C:\\users\\x");
        // Two digits are too few. The reader must notice the end of the text here and not look
        // past it.
        QTest::newRow("short escape at the end") << QStringLiteral("a\\u12") << QStringLiteral("a\\u12");
        QTest::newRow("percent-u without hex") << QStringLiteral("%uzzzz") << QStringLiteral("%uzzzz");
        QTest::newRow("capital U is no escape") << QStringLiteral("\\U4E2D") << QStringLiteral("\\U4E2D");
        // The last digit is the last character of the text, which catches a length check that is
        // off by one.
        QTest::newRow("escape right at the end") << QStringLiteral("x\\u0041") << QStringLiteral("xA");
        QTest::newRow("empty") << QString(QLatin1String("")) << QString(QLatin1String(""));
    }

    void unicodeEscapes()
    {
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        QCOMPARE(unescapeUnicode(text), decoded);
    }

    void unicodeEscapesWritten()
    {
        QCOMPARE(StringWithUnicodeString(QStringLiteral("A"), false), QStringLiteral("\\u0041"));
        QCOMPARE(StringWithUnicodeString(QStringLiteral("中A"), true), QStringLiteral("%u4E2D%u0041"));
        // A leading byte order mark U+FEFF is dropped and not written as an escape.
        QCOMPARE(StringWithUnicodeString(QStringLiteral("\uFEFFA"), false), QStringLiteral("\\u0041"));
        // An empty text gives null here, whereas unescapeUnicode maps empty to empty, so the pair
        // does not round-trip that one case.
        QVERIFY(StringWithUnicodeString(QString(QLatin1String("")), true).isNull());
        // Zero-padded digits decode back, for both prefixes.
        const QString text = QStringLiteral("A\n墨😀~");
        // The line feed is the padding case: its code is A in hex and must be written as 000A,
        // since unescapeUnicode accepts nothing shorter than four digits.
        QCOMPARE(unescapeUnicode(StringWithUnicodeString(text, true)), text);
        QCOMPARE(unescapeUnicode(StringWithUnicodeString(text, false)), text);
    }

    void replaceUnicode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("backslash-u escapes") << QStringLiteral("\\u4e2d\\u6587!") << QStringLiteral("中文!");
        QTest::newRow("quotes survive") << QStringLiteral("say \"hi\"") << QStringLiteral("say \"hi\"");
        // Percent signs do not survive this helper: each one in the input comes out as a double
        // quote.
        QTest::newRow("percent becomes a quote") << QStringLiteral("100%") << QStringLiteral("100\"");
        // In memory the text holds two backslashes before the r and two before the n. This doubled
        // form of CR LF becomes a single line feed.
        QTest::newRow("written line break") << QStringLiteral("a\\\\r\\\\nb") << QStringLiteral("a\nb");
        QTest::newRow("plain escapes") << QStringLiteral("a\\tb") << QStringLiteral("a\tb");
        // A backslash with nothing behind it makes the whole answer null; the readable part before
        // it is not returned.
        QTest::newRow("trailing backslash is rejected") << QStringLiteral("a\\") << kNull;
        QTest::newRow("plain Chinese passes") << QStringLiteral("墨岚 ok") << QStringLiteral("墨岚 ok");
        QTest::newRow("surrogate pair of escapes") << QStringLiteral("\\uD83D\\uDE00") << QStringLiteral("😀");
        QTest::newRow("upper-case escape digits") << QStringLiteral("\\u4E2D") << QStringLiteral("中");
    }

    void replaceUnicode()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString answer = StringWithReplaceUnicode(text);
        QCOMPARE(answer, expected);
        QCOMPARE(answer.isNull(), expected.isNull());
    }

    // RFC 1321 (MD5), RFC 3174 (SHA-1) and RFC 4648 (Base64) vectors over ASCII texts.
    void digestsAndBase64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("md5");
        QTest::addColumn<QString>("sha1");
        QTest::addColumn<QString>("base64");
        // An empty text has a proper digest, the one of zero bytes. The null text is different and
        // gives null, as digestEdges checks.
        QTest::newRow("empty") << QString(QLatin1String("")) << QStringLiteral("d41d8cd98f00b204e9800998ecf8427e")
                               << QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709") << QString(QLatin1String(""));
        QTest::newRow("abc") << QStringLiteral("abc") << QStringLiteral("900150983cd24fb0d6963f7d28e17f72")
                             << QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d") << QStringLiteral("YWJj");
        QTest::newRow("message digest") << QStringLiteral("message digest")
                                        << QStringLiteral("f96b697d7cb7938d525a2f31aaf161d0")
                                        << QStringLiteral("c12252ceda8be8994d5fa0290a47231c1d16aae3")
                                        << QStringLiteral("bWVzc2FnZSBkaWdlc3Q=");
        // These 56 bytes leave no room for the padding byte and the eight-byte length in a 64-byte
        // block (56 + 1 + 8 = 65), so the digest has to run over a second block.
        QTest::newRow("448-bit message")
            << QStringLiteral("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
            << QStringLiteral("8215ef0796a20bcaaae116d3876c664a")
            << QStringLiteral("84983e441c3bd26ebaae4aa1f95129e5e54670f1")
            << QStringLiteral("YWJjZGJjZGVjZGVmZGVmZ2VmZ2hmZ2hpZ2hpamhpamtpamtsamtsbWtsbW5sbW5vbW5vcG5vcHE=");
        // The last three rows walk through the Base64 padding: one byte ends in two equals signs,
        // five bytes in one, and six bytes in none.
        QTest::newRow("f") << QStringLiteral("f") << QStringLiteral("8fa14cdd754f91cc6554c9e71929cce7")
                           << QStringLiteral("4a0a19218e082a343a1b17e5333409af9d98f0f5") << QStringLiteral("Zg==");
        QTest::newRow("fooba") << QStringLiteral("fooba") << QStringLiteral("73cf88a0b4a18c88a3996fa3d5b69a46")
                               << QStringLiteral("bf3f6e65daa76dde92612355478885eb52473854") << QStringLiteral("Zm9vYmE=");
        QTest::newRow("foobar") << QStringLiteral("foobar") << QStringLiteral("3858f62230ac3c915f300c664312c63f")
                                << QStringLiteral("8843d7f92416211de9ebb963ff4ce28125932878") << QStringLiteral("Zm9vYmFy");
    }

    void digestsAndBase64()
    {
        QFETCH(QString, text);
        QFETCH(QString, md5);
        QFETCH(QString, sha1);
        QFETCH(QString, base64);
        QCOMPARE(hex_MD5String(text), md5);
        // The two MD5 helpers agree on these rows because none of the texts contains a zero
        // character; digestEdges shows where they differ.
        QCOMPARE(MD5String(text), md5);
        QCOMPARE(hex_SHA1String(text), sha1);
        QCOMPARE(hex_BASE64EncodedString(text), base64);
        QCOMPARE(hex_BASE64DecodedString(base64), text);
    }

    void digestEdges()
    {
        // MD5String reads the text only up to its first zero character; hex_MD5String reads it all.
        const QString withZero = QStringLiteral("abc") + QChar(0) + QStringLiteral("def");
        // The expected value is the digest of "abc" from the table above, so "def" behind the zero
        // character has no influence.
        QCOMPARE(MD5String(withZero), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
        QVERIFY(hex_MD5String(withZero) != MD5String(withZero));
        // UTF-8 bytes are what is digested.
        QCOMPARE(hex_MD5String(QStringLiteral("中")), QStringLiteral("aed1dfbc31703955e64806b799b67645"));
        // The bytes E4 B8 AD fill one group of three, hence four Base64 characters without
        // padding.
        QCOMPARE(hex_BASE64EncodedString(QStringLiteral("中")), QStringLiteral("5Lit"));
        QCOMPARE(hex_BASE64DecodedData(QStringLiteral("TWE=")), QByteArray("Ma"));
        // The escape-free bytes of a decoding may be anything, but the text form has to be UTF-8,
        // so it gives null here. hex_BASE64DecodedData is the one to use for binary content.
        QVERIFY(hex_BASE64DecodedString(QStringLiteral("/w==")).isNull()); // 0xFF is no UTF-8
        QVERIFY(MD5String(kNull).isNull());
        // A lone surrogate has no UTF-8 form: nothing to digest or encode.
        const QString lone = QStringLiteral("a") + QChar(0xD800);
        QVERIFY(MD5String(lone).isNull());
        QVERIFY(hex_MD5String(lone).isNull());
        QVERIFY(hex_SHA1String(lone).isNull());
        QVERIFY(hex_BASE64EncodedString(lone).isNull());
        // This is the other half of a pair, a low surrogate with no high one before it, and at the
        // start of the text rather than the end.
        QVERIFY(encodedCookieValue(QChar(0xDC00) + QStringLiteral("x")).isNull());
        QVERIFY(stringByEncodingURLFormat(lone).isNull());
        // A complete pair is valid and is digested as the four UTF-8 bytes of one character.
        QCOMPARE(hex_MD5String(QStringLiteral("😀")), QStringLiteral("2a02eac39d716a70ecf37579185927b6"));
        QVERIFY(hex_SHA1String(kNull).isNull());
    }

    void htmlCleanUps()
    {
        // Two breaks with nothing but white space between them become one. Capitals and the
        // self-closing form are recognised, and the result is written as plain "<br>".
        QCOMPARE(RemoveDoubleBRTagInHtml(QStringLiteral("a<br>  \n<BR/>b")), QStringLiteral("a<br>b"));
        // The text is gone through once: the first two breaks merge into one and the third is left
        // over, so two remain. Do not expect a long run to shrink to a single break in one call.
        QCOMPARE(RemoveDoubleBRTag(QStringLiteral("<br><br><br>")), QStringLiteral("<br><br>"));
        QVERIFY(RemoveDoubleBRTagInHtml(kNull).isNull());

        QCOMPARE(removeExtraLineBreaks(QStringLiteral("<p>\n\t<br>\n<br>x")), QStringLiteral("<p> <br>x"));
        // The no-break space between the two tags disappears, and the run of four blanks between
        // the letters is shortened to two, not to one.
        QCOMPARE(RemoveExtraLineBreaksInHtml(QStringLiteral("<i>\u00A0<b>a    b")), QStringLiteral("<i><b>a  b"));
        QVERIFY(RemoveExtraLineBreaksInHtml(kNull).isNull());

        // Opening tags with attributes and closing tags with a blank after the slash are both
        // matched, in capitals or not. The text between them stays, and so do other tags.
        QCOMPARE(RemoveHTMLTag(QStringLiteral("font"), QStringLiteral("<FONT color=red>x</ font><p>")),
                 QStringLiteral("x<p>"));
        QCOMPARE(removeHTMLTag(QStringLiteral("<span>a</span>"), kNull), QStringLiteral("<span>a</span>"));

        QCOMPARE(SimplifyTables(QStringLiteral("<table width=\"100%\">\n<TABLE border=0 width='80%'><tr>")),
                 QStringLiteral("<table idth=\"100%\">\n<TABLE border=0 idth='80%'><tr>"));
        QCOMPARE(SimplifyTablesInHtml(QStringLiteral("<table border=1>")), QStringLiteral("<table border=1>"));
        QVERIFY(SimplifyTablesInHtml(kNull).isNull());
    }

    // order is the exact result, 1 for newer, -1 for older and 0 for equal. Some pairs appear in
    // both directions to show that swapping the arguments flips the sign.
    void versions_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("other");
        QTest::addColumn<int>("order");
        // Parts are compared as numbers, so 10 is above 9. Compared as text, "1.10" would come
        // before "1.9".
        QTest::newRow("1.10 is newer than 1.9") << QStringLiteral("1.10") << QStringLiteral("1.9") << 1;
        QTest::newRow("1.9 is older than 1.10") << QStringLiteral("1.9") << QStringLiteral("1.10") << -1;
        // An "a" suffix marks a build that comes before the plain number, so the longer text is
        // the older version.
        QTest::newRow("release above its a build") << QStringLiteral("2.0") << QStringLiteral("2.0a3") << 1;
        QTest::newRow("a build below its release") << QStringLiteral("2.0a3") << QStringLiteral("2.0") << -1;
        QTest::newRow("a suffixes numerically") << QStringLiteral("2.0a3") << QStringLiteral("2.0a10") << -1;
        QTest::newRow("same") << QStringLiteral("4.2") << QStringLiteral("4.2") << 0;
        QTest::newRow("10.0 is newer than 9.9") << QStringLiteral("10.0") << QStringLiteral("9.9") << 1;
        QTest::newRow("inner part numerically") << QStringLiteral("1.2.9") << QStringLiteral("1.2.10") << -1;
        // Versions of different length are compared as if the shorter one were filled up with
        // zeros.
        QTest::newRow("missing part is zero") << QStringLiteral("4.2") << QStringLiteral("4.2.0") << 0;
        QTest::newRow("patch level") << QStringLiteral("4.2.1") << QStringLiteral("4.2") << 1;
        // The numbers are compared first and the suffix only breaks a tie: 2.1 is above 2.0,
        // whatever the suffix.
        QTest::newRow("base decides before suffix") << QStringLiteral("2.1a1") << QStringLiteral("2.0") << 1;
    }

    void versions()
    {
        QFETCH(QString, version);
        QFETCH(QString, other);
        QFETCH(int, order);
        QCOMPARE(versionStringCompare(version, other), order);
    }

    // A monospaced font in a box ten characters wide and three lines high gives exact pages.
    void pages_data()
    {
        // boxLines is the number of lines the box shows, and each expected range is {location,
        // length} in the text. A line break belongs to the page of the line it ends, so the
        // lengths add up to the length of the text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("boxLines");
        QTest::addColumn<QList<TextRange>>("expected");
        const QString a45(45, QLatin1Char('a'));
        QTest::newRow("empty text is one empty page") << QString(QLatin1String("")) << 3 << QList<TextRange>{{0, 0}};
        QTest::newRow("short paragraphs share a page") << QStringLiteral("one\ntwo") << 3 << QList<TextRange>{{0, 7}};
        // Three lines of two characters each, counting the line breaks, make 6. The last letter
        // goes to a page of its own.
        QTest::newRow("a full page closes") << QStringLiteral("a\nb\nc\nd") << 3 << QList<TextRange>{{0, 6}, {6, 1}};
        // Three lines of ten characters hold 30 of the 45, and the other 15 follow on the next
        // page.
        QTest::newRow("long paragraph on an empty page is split") << a45 << 3 << QList<TextRange>{{0, 30}, {30, 15}};
        // "ab" and its line break take three characters and one line. The two free lines take 20
        // more, so the first page has 23 and the second the remaining 25.
        QTest::newRow("long paragraph after another fills the free lines")
            << QStringLiteral("ab\n") + a45 << 3 << QList<TextRange>{{0, 23}, {23, 25}};
        // With one line per page the first paragraph gives 10 and then 5 plus its line break,
        // which makes 6. The second starts at 16 and gives 10 and 5.
        QTest::newRow("paragraph of a page and a half, twice")
            << QString(15, QLatin1Char('b')) + QLatin1Char('\n') + QString(15, QLatin1Char('c')) << 1
            << QList<TextRange>{{0, 10}, {10, 6}, {16, 10}, {26, 5}};
        // A page always takes at least one line, even when the box is too low for it; otherwise
        // the paging would never advance.
        QTest::newRow("box lower than a line shows one line") << QStringLiteral("a\nb\nc") << 0
                                                              << QList<TextRange>{{0, 2}, {2, 2}, {4, 1}};
    }

    void pages()
    {
        QFETCH(QString, text);
        QFETCH(int, boxLines);
        QFETCH(QList<TextRange>, expected);
        const QFont font(QStringLiteral("DejaVu Sans Mono"), 12);
        const QFontMetricsF metrics(font);
        // Half a character of spare width makes sure that ten characters fit despite rounding,
        // while an eleventh still does not.
        const qreal width = metrics.horizontalAdvance(QString(10, QLatin1Char('x'))) + metrics.horizontalAdvance(QLatin1Char('x')) / 2;
        // The extra 0.5 does the same for the height. A boxLines of 0 stands for a box one unit
        // high, lower than a line.
        const qreal height = boxLines == 0 ? 1 : boxLines * sampleLineHeight(font) + 0.5;
        QCOMPARE(getPagesOfString(text, font, QRectF(0, 0, width, height)), expected);
    }

    void pagesFitTheirBox()
    {
        const QFont font(QStringLiteral("DejaVu Sans"), 12);
        const QRectF rect(0, 0, 200, 100);
        // The cast cuts off the fraction, so a line that would be partly visible does not count as
        // fitting.
        const int boxLines = static_cast<int>(rect.height() / sampleLineHeight(font));
        QVERIFY(getPagesOfString(kNull, font, rect).isEmpty());

        // Paragraphs shorter and much longer than a page: the pages follow each other, cover the
        // text, and none holds more lines than the box shows.
        QString text;
        // Every third paragraph has 3 repeated characters after its heading; the others grow from
        // 57 at i = 1 to 227 at i = 11. This mixes paragraphs that share a page with ones that
        // must be split.
        for (int i = 0; i < 12; ++i)
            text += QStringLiteral("第%1段：").arg(i) + QString(i % 3 == 0 ? 3 : 40 + i * 17, QChar(u'字')) + QLatin1Char('\n');
        text += QStringLiteral("end");
        const QList<TextRange> ranges = getPagesOfString(text, font, rect);
        QVERIFY(ranges.size() > 3);
        qsizetype next = 0;
        for (const TextRange &range : ranges) {
            // Each page has to begin exactly where the last one ended, which rules out gaps and
            // overlaps. With the final check that next equals the text size, the whole text is
            // covered.
            QCOMPARE(range.location, next);
            QVERIFY(range.length > 0);
            // The lines are counted afresh from the page's own text and not taken from the paging
            // code, so an error there cannot hide itself.
            const int lines = linesOf(text.mid(range.location, range.length), font, rect.width());
            QVERIFY2(lines <= boxLines, qPrintable(QStringLiteral("%1 lines at %2").arg(lines).arg(range.location)));
            next += range.length;
        }
        QCOMPARE(next, text.size());
    }

private:
    // Measures one laid-out line that mixes Latin and Chinese, because the Chinese glyphs may come
    // from a taller fallback font. The width of 10000 keeps the sample on a single line. Both
    // paging cases size their boxes with it.
    static qreal sampleLineHeight(const QFont &font)
    {
        QTextLayout layout(QStringLiteral("Sample样本"), font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(10000);
        const qreal height = line.height();
        layout.endLayout();
        return height;
    }

    // The lines the text takes in a box `width` wide, wrapping at any character.
    static int linesOf(const QString &text, const QFont &font, qreal width)
    {
        // Splitting "a\n" gives "a" and an empty piece. A closing line break ends a line without
        // starting another, so that last piece is taken off again.
        QStringList paragraphs = text.split(QLatin1Char('\n'));
        if (text.endsWith(QLatin1Char('\n')))
            paragraphs.removeLast();
        int lines = 0;
        for (const QString &paragraph : paragraphs) {
            QTextLayout layout(paragraph, font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            int count = 0;
            // setLineWidth decides how much text the line takes, so it has to run before the next
            // createLine. An invalid line means that the paragraph is used up.
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++count)
                line.setLineWidth(width);
            layout.endLayout();
            // A blank paragraph still takes up one line on the page, even if the layout counts
            // none for it.
            lines += qMax(1, count);
        }
        return lines;
    }
};

MOLAN_TEST_MAIN(TestStringFilter)
#include "tst_string_filter.moc"
