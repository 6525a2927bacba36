// Answer bytes to text: the named decoders, the page decoding order on fixtures encoded with
// iconv, charset sniffing, name lookups and percent escaping.
#include "platform/CharsetReading.h"
#include "MolanTest.h"
#include "foundation/EXLib/UIKit-EX/VLCharsetConvert.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

namespace {

QString fixtureText(const QString &name)
{
    QFile file(TestEnvironment::dataFile(QStringLiteral("charset/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The text encoded by the system's iconv, as a server would have written it.
QByteArray iconvEncode(const QString &text, const QString &encoding)
{
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), encoding});
    if (!iconv.waitForStarted(10000))
        return {};
    iconv.write(text.toUtf8());
    iconv.closeWriteChannel();
    if (!iconv.waitForFinished(10000) || iconv.exitCode() != 0)
        return {};
    return iconv.readAllStandardOutput();
}

QString withoutMeta(const QString &page)
{
    QStringList lines = page.split(QLatin1Char('\n'));
    lines.removeIf([](const QString &line) { return line.contains(QLatin1String("<meta")); });
    return lines.join(QLatin1Char('\n'));
}

const QChar kReplacement(0xFFFD);

// The bytes read by one GB 18030 converter call over all of them: every bad sequence one U+FFFD
// (counted), then the codes that are no character (private use, C1 controls) U+FFFD too.
std::pair<QString, int> gb18030InOneCall(const QByteArray &bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open("gb18030", &status);
    int replaced = 0;
    const UConverterToUCallback count = [](const void *context, UConverterToUnicodeArgs *args, const char *,
                                           int32_t, UConverterCallbackReason reason, UErrorCode *error) {
        if (reason > UCNV_IRREGULAR)
            return;
        ++*static_cast<int *>(const_cast<void *>(context));
        *error = U_ZERO_ERROR;
        const UChar replacement = 0xFFFD;
        ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
    };
    ucnv_setToUCallBack(converter, count, &replaced, nullptr, nullptr, &status);
    QString text(bytes.size() + 16, Qt::Uninitialized);
    const int32_t length = ucnv_toUChars(converter, reinterpret_cast<UChar *>(text.data()), int32_t(text.size()),
                                         bytes.constData(), int32_t(bytes.size()), &status);
    ucnv_close(converter);
    if (U_FAILURE(status))
        return {QStringLiteral("(failed)"), -1};
    text.truncate(length);
    int bad = replaced;
    for (QChar &c : text) {
        const char16_t unit = c.unicode();
        if ((unit >= 0xE000 && unit <= 0xF8FF) || (unit >= 0x80 && unit <= 0x9F)) {
            c = kReplacement;
            ++bad;
        }
    }
    return {text, bad};
}

} // namespace

class TestCharset : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!iconvEncode(QStringLiteral("中"), QStringLiteral("GBK")).isEmpty(), "iconv is needed to build the fixtures");
    }

    void pageDecoding_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("encoding");        // iconv's name
        QTest::addColumn<bool>("dropMeta");           // the page declares nothing itself
        QTest::addColumn<QString>("headerCharset");   // what the HTTP answer declares
        QTest::newRow("GBK declared in meta") << "page-gbk.html" << "GBK" << false << "";
        QTest::newRow("GBK undeclared") << "page-gbk.html" << "GBK" << true << "";
        QTest::newRow("GBK declared by header") << "page-gbk.html" << "GBK" << true << "GBK";
        QTest::newRow("GB18030 four-byte declared") << "page-gb18030.html" << "GB18030" << false << "";
        QTest::newRow("GB18030 four-byte undeclared") << "page-gb18030.html" << "GB18030" << true << "";
        QTest::newRow("Big5 declared in meta") << "page-big5.html" << "BIG5" << false << "";
        QTest::newRow("Big5 declared by header") << "page-big5.html" << "BIG5" << true << "big5";
        QTest::newRow("EUC-CN declared gb2312") << "page-gb2312.html" << "EUC-CN" << false << "";
        QTest::newRow("EUC-CN undeclared") << "page-gb2312.html" << "EUC-CN" << true << "";
        QTest::newRow("UTF-8 declared") << "page-utf8.html" << "UTF-8" << false << "";
        QTest::newRow("UTF-8 undeclared") << "page-utf8.html" << "UTF-8" << true << "";
        QTest::newRow("UTF-8 by header, meta saying gbk") << "page-gbk.html" << "UTF-8" << false << "utf-8";
        QTest::newRow("header alias in capitals") << "page-gbk.html" << "GBK" << true << "X-GBK";
    }

    void pageDecoding()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, encoding);
        QFETCH(bool, dropMeta);
        QFETCH(QString, headerCharset);
        QString source = fixtureText(fixture);
        QVERIFY(!source.isEmpty());
        if (dropMeta)
            source = withoutMeta(source);
        const QByteArray bytes = iconvEncode(source, encoding);
        QVERIFY(!bytes.isEmpty());
        QCOMPARE(VLCharsetConvert::stringFromAnswerData(bytes, VLCharsetConvert::DecodeChain::HTMLFromGBK, headerCharset),
                 source);
    }

    // A UTF-8 answer is read as UTF-8 by every GBK chain, although code page 936 would take its bytes.
    void utf8BeforeTheGBKDecoders()
    {
        const QString json = QStringLiteral("{\"title\":\"今天天气真好\"}");
        const QByteArray bytes = json.toUtf8();
        QVERIFY(!VLCharsetConvert::UTF8FromSimplifGBKData(bytes).isNull());   // mojibake, no error
        for (auto chain : {VLCharsetConvert::DecodeChain::HTMLFromGBK, VLCharsetConvert::DecodeChain::JSONFromGBK,
                           VLCharsetConvert::DecodeChain::UserCentreJSON, VLCharsetConvert::DecodeChain::PlainJSON})
            QCOMPARE(VLCharsetConvert::stringFromAnswerData(bytes, chain), json);
    }

    void brokenBytesKeepEveryPost_data()
    {
        QTest::addColumn<bool>("dropMeta");
        QTest::addColumn<int>("chain");
        QTest::newRow("declared gbk") << false << int(VLCharsetConvert::DecodeChain::HTMLFromGBK);
        QTest::newRow("undeclared") << true << int(VLCharsetConvert::DecodeChain::HTMLFromGBK);
        QTest::newRow("GBK JSON chain") << true << int(VLCharsetConvert::DecodeChain::JSONFromGBK);
        QTest::newRow("user-centre chain") << true << int(VLCharsetConvert::DecodeChain::UserCentreJSON);
    }

    // Half a character in the middle of a post (a lead byte followed by plain text) costs that
    // character only; every post after it is still there.
    void brokenBytesKeepEveryPost()
    {
        QFETCH(bool, dropMeta);
        QFETCH(int, chain);
        QString source = fixtureText(QStringLiteral("page-gbk.html"));
        if (dropMeta)
            source = withoutMeta(source);
        QByteArray bytes = iconvEncode(source, QStringLiteral("GBK"));
        QVERIFY(bytes.contains("BAD"));
        bytes.replace("BAD", "\xD6");
        QVERIFY(VLCharsetConvert::UTF8FromGB2312Data(bytes).isNull());
        const QString text = VLCharsetConvert::stringFromAnswerData(bytes, VLCharsetConvert::DecodeChain(chain));
        QCOMPARE(text, QString(source).replace(QLatin1String("BAD"), QString(kReplacement)));
        QCOMPARE(text.count(QLatin1String("class=\"post\"")), 4);
        QVERIFY(text.contains(QStringLiteral("回复：记得带水，天热了。")));
    }

    void truncatedTail()
    {
        const QString source = withoutMeta(fixtureText(QStringLiteral("page-gbk.html"))).trimmed() + QStringLiteral("中");
        QByteArray bytes = iconvEncode(source, QStringLiteral("GBK"));
        bytes.chop(1);
        QVERIFY(VLCharsetConvert::UTF8FromGBKData(bytes).isNull());
        QCOMPARE(VLCharsetConvert::stringFromAnswerData(bytes, VLCharsetConvert::DecodeChain::HTMLFromGBK),
                 source.chopped(1) + kReplacement);
    }

    void emptyAndMissingBodies()
    {
        using Chain = VLCharsetConvert::DecodeChain;
        for (Chain chain : {Chain::HTMLFromGBK, Chain::JSONFromGBK, Chain::UserCentreJSON}) {
            const QString fromEmpty = VLCharsetConvert::stringFromAnswerData(QByteArray(""), chain);
            QVERIFY(!fromEmpty.isNull());
            QVERIFY(fromEmpty.isEmpty());
            const QString fromMissing = VLCharsetConvert::stringFromAnswerData(QByteArray(), chain);
            QVERIFY(!fromMissing.isNull());
            QVERIFY(fromMissing.isEmpty());
        }
        QVERIFY(VLCharsetConvert::stringFromAnswerData(QByteArray(), Chain::PlainJSON).isNull());
        QCOMPARE(VLCharsetConvert::stringFromAnswerData(QByteArray(""), Chain::PlainJSON), QString(""));
        // Plain JSON is UTF-8 only: GBK bytes give nothing rather than a guess.
        QVERIFY(VLCharsetConvert::stringFromAnswerData(iconvEncode(QStringLiteral("中文"), QStringLiteral("GBK")),
                                                       Chain::PlainJSON)
                    .isNull());
    }

    void namedDecoders()
    {
        const QByteArray gbk = iconvEncode(QStringLiteral("中文"), QStringLiteral("GBK"));
        const QByteArray fourByte = iconvEncode(QStringLiteral("𠮷"), QStringLiteral("GB18030"));
        const QByteArray big5 = iconvEncode(QStringLiteral("繁體"), QStringLiteral("BIG5"));
        QCOMPARE(fourByte.size(), 4);
        QCOMPARE(VLCharsetConvert::UTF8FromGBKData(gbk), QStringLiteral("中文"));
        QCOMPARE(VLCharsetConvert::UTF8FromSimplifGBKData(gbk), QStringLiteral("中文"));
        QCOMPARE(VLCharsetConvert::UTF8FromGB2312Data(fourByte), QStringLiteral("𠮷"));
        QVERIFY(VLCharsetConvert::UTF8FromGBKData(fourByte).isNull());
        QVERIFY(VLCharsetConvert::UTF8FromSimplifGBKData(fourByte).isNull());
        QVERIFY(VLCharsetConvert::UTF8FromEUC_CNGB2312Data(fourByte).isNull());
        QCOMPARE(VLCharsetConvert::UTF8FromEUC_CNGB2312Data(gbk), QStringLiteral("中文"));
        QCOMPARE(VLCharsetConvert::UTF8FromBig5Data(big5), QStringLiteral("繁體"));
        QVERIFY(VLCharsetConvert::UTF8FromBig5Data(QByteArray("\x81\x20", 2)).isNull());
        QVERIFY(VLCharsetConvert::stringFromUTF8Data(gbk).isNull());
        QCOMPARE(VLCharsetConvert::stringFrom88591Data(QByteArray("caf\xE9")), QStringLiteral("café"));

        // Missing buffers: the Big5-E and code page 936 decoders answer "", the others nil.
        QCOMPARE(VLCharsetConvert::UTF8FromBig5Data(QByteArray()), QString(""));
        QVERIFY(!VLCharsetConvert::UTF8FromBig5Data(QByteArray()).isNull());
        QVERIFY(!VLCharsetConvert::UTF8FromSimplifGBKData(QByteArray()).isNull());
        QVERIFY(VLCharsetConvert::UTF8FromGBKData(QByteArray()).isNull());
        QVERIFY(VLCharsetConvert::UTF8FromGB2312Data(QByteArray()).isNull());
        QVERIFY(VLCharsetConvert::stringFromUTF8Data(QByteArray()).isNull());
        QVERIFY(VLCharsetConvert::stringFrom88591Data(QByteArray()).isNull());

        QCOMPARE(VLCharsetConvert::VLUTF8FromData(gbk, QStringLiteral("gb2312")), QStringLiteral("中文"));
        QVERIFY(VLCharsetConvert::VLUTF8FromData(gbk, QStringLiteral("no-such-charset")).isNull());
        QCOMPARE(VLCharsetConvert::ConvertData(QByteArray("\xEF\xBB\xBFok"), VLCharsetConvert::kCFStringEncodingUTF8, true),
                 QStringLiteral("ok"));
    }

    void sniffing_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("charset");
        QTest::newRow("unquoted") << QByteArray("<head><meta charset=gb2312></head>") << "gb2312";
        QTest::newRow("content type ending in charset")
            << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">") << "gbk";
        QTest::newRow("quoted, second pattern") << QByteArray("<meta charset=\"utf-8\">") << "utf-8";
        QTest::newRow("xml declaration") << QByteArray("<?xml version=\"1.0\" encoding=\"GB18030\"?><rss/>") << "GB18030";
        QTest::newRow("meta wins over xml")
            << QByteArray("<?xml version=\"1.0\" encoding=\"GB18030\"?><html><meta charset=big5></html>") << "big5";
        QTest::newRow("ten characters refused") << QByteArray("<meta charset=\"ISO-8859-1\">") << QString();
        QTest::newRow("one character refused") << QByteArray("<meta charset=a>") << QString();
        QTest::newRow("case-sensitive tag name") << QByteArray("<META CHARSET=gbk>") << QString();
        QTest::newRow("nothing declared") << QByteArray("<html><body>中</body></html>") << QString();
        QTest::newRow("no bytes") << QByteArray() << QString();
    }

    void sniffing()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, charset);
        QCOMPARE(VLCharsetConvert::IANANameFromScanHTMLData(page), charset);
    }

    void charsetFromContentType_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("charset");
        QTest::newRow("plain") << "text/html; charset=GBK" << "GBK";
        QTest::newRow("quoted") << "application/json;charset=\"utf-8\"" << "utf-8";
        QTest::newRow("other parameters first") << "text/html; q=1; Charset=big5" << "big5";
        QTest::newRow("none") << "text/html" << QString();
        QTest::newRow("empty value") << "text/html; charset=" << QString();
    }

    void charsetFromContentType()
    {
        QFETCH(QString, header);
        QFETCH(QString, charset);
        QCOMPARE(VLCharsetConvert::charsetFromContentType(header), charset);
    }

    void nameLookups()
    {
        using C = VLCharsetConvert;
        QCOMPARE(C::VLCFEncodingValueFromName(QStringLiteral("gb2312")), C::kCFStringEncodingEUC_CN);
        QCOMPARE(C::VLCFEncodingValueFromName(QStringLiteral("GBK")), C::kCFStringEncodingGBK_95);
        QCOMPARE(C::VLCFEncodingValueFromName(QStringLiteral("gb18030")), C::kCFStringEncodingGB_18030_2000);
        QCOMPARE(C::VLCFEncodingValueFromName(QStringLiteral("UTF-8")), C::kCFStringEncodingUTF8);
        QCOMPARE(C::VLCFEncodingValueFromName(QStringLiteral("no-such")), C::kCFStringEncodingInvalidId);
        QCOMPARE(C::VLNSEncodingValueFromName(QStringLiteral("gb18030")), C::NSStringEncoding(0x80000632));
        QCOMPARE(C::VLNSEncodingValueFromName(QStringLiteral("utf-8")), C::NSStringEncoding(4));
        QCOMPARE(C::defaultHTMLDecodeNSStringEncoding(), C::NSStringEncoding(5));
        QCOMPARE(C::VLNSEncodeNameFrom(4), QStringLiteral("UTF-8"));
        QCOMPARE(C::VLNSEncodeNameFrom(0x80000631), QStringLiteral("GBK"));
        QCOMPARE(C::VLCFEncodeNameFrom(C::kCFStringEncodingISOLatin1), QStringLiteral("ISO-8859-1"));
        // Big5-E has no IANA name: its display name stands in.
        QVERIFY(C::VLCFEncodeNameFrom(C::kCFStringEncodingBig5_E).contains(QLatin1String("Big 5-E")));
        // Every listed IANA name leads back to its encoding.
        for (C::CFStringEncoding id : {C::kCFStringEncodingDOSChineseSimplif, C::kCFStringEncodingGBK_95,
                                       C::kCFStringEncodingGB_18030_2000, C::kCFStringEncodingEUC_CN,
                                       C::kCFStringEncodingBig5, C::kCFStringEncodingUTF8})
            QCOMPARE(C::VLCFEncodingValueFromName(C::VLCFEncodeNameFrom(id)), id);
    }

    void gbkRoundTrip()
    {
        QCOMPARE(VLCharsetConvert::stringGBKFromUTF8(QStringLiteral("plain ascii")), QStringLiteral("plain ascii"));
        QCOMPARE(VLCharsetConvert::stringGBKFromUTF8(QStringLiteral("中文")), QStringLiteral("中文"));
        const QString withEmoji = VLCharsetConvert::stringGBKFromUTF8(QStringLiteral("笑😀"));
        QVERIFY(!withEmoji.isNull());
        QVERIFY(withEmoji.isEmpty());
    }

    void percentEscaping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utf8");
        QTest::addColumn<QString>("gb18030");
        QTest::newRow("whole url keeps its structure")
            << "http://s.molan.test/s?word=中文&x=1"
            << "http://s.molan.test/s?word=%E4%B8%AD%E6%96%87&x=1"
            << "http://s.molan.test/s?word=%D6%D0%CE%C4&x=1";
        QTest::newRow("blank and percent escaped") << "a b%" << "a%20b%25" << "a%20b%25";
        QTest::newRow("four-byte character") << "𠮷" << "%F0%A0%AE%B7" << "%954%B25";
        QTest::newRow("empty") << "" << "" << "";
    }

    void percentEscaping()
    {
        QFETCH(QString, text);
        QFETCH(QString, utf8);
        QFETCH(QString, gb18030);
        QCOMPARE(VLCharsetConvert::encodeStringFromUTF8URLString(text), utf8);
        QCOMPARE(VLCharsetConvert::encodeStringFromGB2312URLString(text), gb18030);
        QCOMPARE(VLCharsetConvert::stringFromUTF8URLdecode(utf8), text);
        QCOMPARE(VLCharsetConvert::stringFromGB2312URLdecode(gb18030), text);
    }

    void percentDecodingFailures()
    {
        // GB 18030 escapes are not UTF-8.
        QVERIFY(VLCharsetConvert::stringFromUTF8URLdecode(QStringLiteral("%D6%D0")).isNull());
        // A cut-off character.
        QVERIFY(VLCharsetConvert::stringFromGB2312URLdecode(QStringLiteral("%D6")).isNull());
        // A percent sign without two hex digits stays as it is; "+" is not a blank here.
        QCOMPARE(VLCharsetConvert::stringFromUTF8URLdecode(QStringLiteral("100%+x%4")), QStringLiteral("100%+x%4"));
        // Unescaped Chinese mixed with escapes.
        QCOMPARE(VLCharsetConvert::stringFromGB2312URLdecode(QStringLiteral("中%CE%C4")), QStringLiteral("中文"));
        // A lone surrogate can not be written in GB 18030.
        QVERIFY(VLCharsetConvert::encodeStringFromGB2312URLString(QString(QChar(0xD800))).isNull());
    }

    // GB 18030 pages are read with their ASCII apart from their multi-byte runs; the text and the
    // count of bad sequences are those of one converter call, wherever bad bytes fall: a lead
    // byte before ASCII, a trail in the ASCII range, cut four-byte sequences, 0x80 and 0xFF, at
    // either end.
    void gb18030ReadInRunsAsInOneCall_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("plain") << QByteArray("<p>\xD6\xD0\xCE\xC4</p>");
        QTest::newRow("trail in the ASCII range") << QByteArray("a\x81\x40" "b\xFE\x7E");
        QTest::newRow("lead before a blank") << QByteArray("x\xD6 y");
        QTest::newRow("lead before 0x7F") << QByteArray("x\xD6\x7Fy");
        QTest::newRow("lead at the end") << QByteArray("x\xD6");
        QTest::newRow("four bytes") << QByteArray("<\x95\x34\xB2\x35>");
        QTest::newRow("four bytes cut after two") << QByteArray("<\x95\x34>");
        QTest::newRow("four bytes cut after three") << QByteArray("<\x95\x34\xB2>");
        QTest::newRow("four bytes, third not a lead") << QByteArray("<\x95\x34\x41\x35>");
        QTest::newRow("four bytes out of range") << QByteArray("<\xFE\x39\xFE\x39>");
        QTest::newRow("0x80 and 0xFF") << QByteArray("a\x80" "b\xFF" "c\x80\xD6\xD0");
        QTest::newRow("user-defined area") << QByteArray("\xAA\xA1\xD6\xD0");
        QTest::newRow("empty") << QByteArray("");
        // Random pages of markup, Chinese and stray bytes, drawn from a fixed seed.
        QRandomGenerator random(20261213);
        const QByteArray pieces[] = {"<div class=\"a\">", " ", "\n", "\xD6\xD0", "\xCE\xC4", "\x81\x40", "\x95\x34\xB2\x35",
                                     "\x80", "\xFF", "\xD6", "\x95\x34", "\x30", "\x7F", "@", "\xA1"};
        for (int page = 0; page < 200; ++page) {
            QByteArray bytes;
            const int count = random.bounded(1, 40);
            for (int i = 0; i < count; ++i)
                bytes += pieces[random.bounded(int(std::size(pieces)))];
            QTest::addRow("random %d", page) << bytes;
        }
    }

    void gb18030ReadInRunsAsInOneCall()
    {
        QFETCH(QByteArray, bytes);
        const CharsetReading reading = CharsetReading::read(bytes, "gb18030", CharsetReading::Byte80::AsTableHasIt);
        const auto [text, bad] = gb18030InOneCall(bytes);
        QCOMPARE(reading.text(), text);
        QCOMPARE(reading.badSequences(), bad);
    }

    void xmlHeaderRewrite()
    {
        QCOMPARE(VLCharsetConvert::UTF8XMLStringReplacingXMLHeader(
                     QStringLiteral("<?XML version=\"1.0\" encoding=\"gbk\"?>\n<rss>中</rss>")),
                 QStringLiteral("<?xml version='1.0' encoding='utf-8' ?>\n<rss>中</rss>"));
        QCOMPARE(VLCharsetConvert::UTF8XMLStringReplacingXMLHeader(QStringLiteral("<rss/>")), QStringLiteral("<rss/>"));
    }
};

MOLAN_TEST_MAIN(TestCharset)
#include "tst_charset.moc"
