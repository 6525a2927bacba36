// Pages in the Chinese charsets and UTF-8, with true, wrong and missing declarations (meta tag and
// Content-Type header) and with bad byte sequences, read by the three paths that turn page bytes
// into text: the parser base, the document reader and the HTTP layer. The expected text is what
// the system's iconv reads in the charset the bytes really are, each byte it refuses one U+FFFD.
#include "MolanTest.h"

#include "forum/parsers/BBSHtmlParser.h"
#include "forum/html/HTMLParser.h"
#include "platform/HttpCharset.h"
#include "IconvOracle.h"
#include "SampleResponse.h"
#include "foundation/EXLib/UIKit-EX/VLCharsetConvert.h"

#include <QFile>

namespace {

struct PageCharset {
    const char *fixture;
    const char *iconvName;
    const char *declaredName;   // what an honest page calls it
    const char *family;         // pages of one family read alike
    QByteArray halfCharacter;   // a lead byte that ASCII follows: one bad byte
    QString lastCharacter;      // cut short for the truncated tail
    bool byteOrderMark = false;
    // A wrong declaration whose charset reads these bytes as well-formed pairs, so that it holds
    // (the GBK family and Big5 take almost any byte pair): not one the page recovers from.
    const char *wellFormedIn = "";
};

const QList<PageCharset> &pageCharsets()
{
    static const QList<PageCharset> charsets = {
        {"page-gbk.html", "GBK", "gbk", "gbk", "\xD6", QStringLiteral("中"), false, "big5"},
        {"page-gb2312.html", "EUC-CN", "gb2312", "gbk", "\xD6", QStringLiteral("中"), false, "big5"},
        {"page-gb18030.html", "GB18030", "gb18030", "gbk", "\x95", QStringLiteral("𠮷")},
        {"page-big5.html", "BIG5", "big5", "big5", "\xA4", QStringLiteral("體"), false, "gbk"},
        {"page-utf8.html", "UTF-8", "utf-8", "utf-8", "\xE4", QStringLiteral("中")},
        {"page-utf8.html", "UTF-8", "utf-8", "utf-8", "\xE4", QStringLiteral("中"), true},
    };
    return charsets;
}

// Declarations a server or a page may wrongly make, by family.
const QList<QPair<const char *, const char *>> kWrongDeclarations = {
    {"utf-8", "utf-8"}, {"gbk", "gbk"}, {"big5", "big5"}, {"ISO-8859-1", "latin-1"}};

enum class Damage { None, Start, Middle, End, TruncatedTail };

QString fixtureSource(const char *name)
{
    QFile file(TestEnvironment::dataFile(QStringLiteral("charset/") + QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The fixture with its meta line replaced by one naming the charset, or dropped.
QString withMeta(const QString &source, const QString &charset)
{
    QStringList lines = source.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.contains(QLatin1String("<meta")))
            line = charset.isEmpty()
                ? QString()
                : QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=%1\">").arg(charset);
    }
    return lines.join(QLatin1Char('\n'));
}

QByteArray damaged(QByteArray bytes, Damage damage, const PageCharset &charset)
{
    switch (damage) {
    case Damage::None:
        break;
    case Damage::Start:
        bytes.insert(charset.byteOrderMark ? 3 : 0, "\xFF");
        break;
    case Damage::Middle: {
        // Half a character at the end of the second post, "</div>" right after it.
        const qsizetype post = bytes.indexOf("id=\"p2\">");
        const qsizetype end = bytes.indexOf("</div>", post);
        bytes.insert(end, charset.halfCharacter);
        break;
    }
    case Damage::End:
        bytes.append("\xFF");
        break;
    case Damage::TruncatedTail:
        bytes.append(IconvOracle::encode(charset.lastCharacter, charset.iconvName).chopped(1));
        break;
    }
    return bytes;
}

QString withoutByteOrderMark(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// The text of a whole document, head and body.
QString documentText(const std::shared_ptr<HTMLParser> &parser)
{
    return parser && parser->hasDocument() ? parser->doc().allContents() : QString();
}

// A thread page that says it is GBK and whose author names are all codes from GBK's user-defined
// area (AA A1 onwards, about 250 of them) among the posts' ordinary text: codes that map to no
// character but are well-formed GBK, where Big5 reads the names as real characters.
QByteArray gbkPageWithUserDefinedNames(const QString &metaCharset)
{
    const QStringList sentences = {QStringLiteral("今天天气真好，我们去公园散步吧。"),
                                   QStringLiteral("好的，下午三点在门口见。大家都来吗？"),
                                   QStringLiteral("我带相机，顺便拍几张照片。"), QStringLiteral("记得带水，天热了。")};
    unsigned char lead = 0xAA, trail = 0xA1;
    const auto nextCode = [&] {
        const QByteArray code = QByteArray(1, char(lead)) + char(trail);
        if (++trail == 0xFF) {
            trail = 0xA1;
            ++lead;
        }
        return code;
    };
    QByteArray page = SampleEncoding::toGbk(withMeta(QStringLiteral("<html>\n<head>\n<meta>\n<title>墨岚论坛 - 散步</title>\n</head>\n<body>\n"),
                                                     metaCharset));
    for (int post = 1; post <= 25; ++post) {
        QByteArray name;
        for (int k = 0; k < 5; ++k)
            name += nextCode();
        page += "<div class=\"author\">" + name + "</div>\n<div class=\"post\" id=\"p" + QByteArray::number(post) + "\">"
            + SampleEncoding::toGbk(sentences.at(post % sentences.size())) + "<span class=\"sign\">" + name
            + "</span></div>\n";
    }
    return page + "</body>\n</html>\n";
}

// What iconv reads in GB 18030, which maps the user-defined area into the private-use area;
// those codes are no characters and read as U+FFFD here.
QString gb18030WithoutPrivateUse(const QByteArray &bytes)
{
    QString text = IconvOracle::decode(bytes, "GB18030");
    for (QChar &c : text) {
        if (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF)
            c = QChar(0xFFFD);
    }
    return text;
}

// A short UTF-8 page that says so, with one bad sequence between two of its few characters:
// too little good text to outweigh it, where the GBK family reads every byte.
QByteArray shortUtf8PageWithBadSequence(const QString &metaCharset, const QByteArray &badSequence)
{
    const QString page = withMeta(QStringLiteral("<html><head>\n<meta>\n<title>短帖</title></head>\n"
                                                 "<body><div class=\"post\" id=\"p1\">好的@</div></body></html>\n"),
                                  metaCharset);
    QByteArray bytes = page.toUtf8();
    bytes.replace("@", badSequence);
    return bytes;
}

} // namespace

class TestCharsetTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(IconvOracle::decode(QByteArray("\xD6\xD0<", 3), "GBK"), QStringLiteral("中<"));
        QCOMPARE(IconvOracle::decode(QByteArray("\xD6<", 2), "GBK"), QStringLiteral("\uFFFD<"));
    }

    void pages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("header");     // the Content-Type charset; empty for none
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("lastPost");   // the text of the page's last post

        const QList<QPair<Damage, const char *>> damages = {{Damage::None, "clean"},
                                                             {Damage::Start, "bad byte first"},
                                                             {Damage::Middle, "half a character mid-page"},
                                                             {Damage::End, "bad byte last"},
                                                             {Damage::TruncatedTail, "last character cut"}};
        for (const PageCharset &charset : pageCharsets()) {
            const QString source = fixtureSource(charset.fixture);
            QVERIFY(!source.isEmpty());
            const qsizetype lastPostAt = source.lastIndexOf(QLatin1String("\">")) + 2;
            const QString lastPost = source.mid(lastPostAt, source.indexOf(QLatin1String("</div>"), lastPostAt) - lastPostAt);

            // What the page says (meta) and what the server says (header).
            struct Declaration {
                QString meta, header, label;
            };
            QList<Declaration> declarations = {
                {QString(), QString(), QStringLiteral("undeclared")},
                {QLatin1String(charset.declaredName), QString(), QStringLiteral("true meta")},
                {QString(), QLatin1String(charset.declaredName), QStringLiteral("true header")},
            };
            for (const auto &[wrong, family] : kWrongDeclarations) {
                if (qstrcmp(family, charset.family) == 0 || qstrcmp(family, charset.wellFormedIn) == 0)
                    continue;
                const QString name = QLatin1String(wrong);
                declarations.append({name, QString(), QStringLiteral("meta says ") + name});
                declarations.append({QString(), name, QStringLiteral("header says ") + name});
                declarations.append({QLatin1String(charset.declaredName), name,
                                     QStringLiteral("header says ") + name + QStringLiteral(" over a true meta")});
            }

            for (const Declaration &declaration : declarations) {
                QString page = withMeta(source, declaration.meta);
                if (charset.byteOrderMark)
                    page.prepend(QChar(0xFEFF));
                const QByteArray honest = IconvOracle::encode(page, charset.iconvName);
                QVERIFY(!honest.isEmpty());
                for (const auto &[damage, damageLabel] : damages) {
                    const QByteArray bytes = damaged(honest, damage, charset);
                    const QString expected = withoutByteOrderMark(IconvOracle::decode(bytes, charset.iconvName));
                    QVERIFY(!expected.isNull());
                    QTest::addRow("%s%s, %s, %s", charset.iconvName, charset.byteOrderMark ? " with BOM" : "",
                                  qPrintable(declaration.label), damageLabel)
                        << bytes << declaration.header << expected << lastPost;
                }
            }
        }
    }

    void pages() { readsAsExpected(true); }

    // Bytes well-formed in the declared charset keep it, codes that map to no character
    // included, and a flaw or two on a short page does not hand it to another charset. The
    // parser base and the document reader see the meta; the HTTP layer only a header.
    void declarationHolds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("lastPost");
        for (const auto &[meta, header, label] : {std::tuple{"gbk", "", "meta"}, std::tuple{"", "GBK", "header"}}) {
            const QByteArray bytes = gbkPageWithUserDefinedNames(QLatin1String(meta));
            QTest::addRow("GBK with user-defined author names, %s", label)
                << bytes << QString::fromLatin1(header) << gb18030WithoutPrivateUse(bytes) << QStringLiteral("记得带水，天热了。");
        }
        const QList<QPair<QByteArray, const char *>> badSequences = {{"\xC0\xAF", "overlong slash C0 AF"},
                                                                      {"\xED\xA0\x80", "surrogate ED A0 80"}};
        for (const auto &[sequence, sequenceLabel] : badSequences) {
            for (const auto &[meta, header, label] : {std::tuple{"utf-8", "", "meta"}, std::tuple{"", "UTF-8", "header"}}) {
                const QByteArray bytes = shortUtf8PageWithBadSequence(QLatin1String(meta), sequence);
                QTest::addRow("short UTF-8 with %s, %s", sequenceLabel, label)
                    << bytes << QString::fromLatin1(header) << IconvOracle::decode(bytes, "UTF-8") << QStringLiteral("好的");
            }
        }
    }
    void declarationHolds() { readsAsExpected(false); }

    // A charset no converter knows, named by the page or given to the document reader, is as
    // good as none: the bytes go through the chain, and a bad byte costs only itself.
    void unknownCharsetName_data()
    {
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QString>("named");   // given to the document reader; empty: its own sniffing
        QTest::newRow("meta names it") << "x-nothing" << "";
        QTest::newRow("reader is given it") << "gbk" << "x-nothing";
        QTest::newRow("both") << "x-nothing" << "no-such-cs";
    }
    void unknownCharsetName()
    {
        QFETCH(QString, meta);
        QFETCH(QString, named);
        const PageCharset &gbk = pageCharsets().first();
        QByteArray bytes = IconvOracle::encode(withMeta(fixtureSource(gbk.fixture), meta), gbk.iconvName);
        bytes = damaged(bytes, Damage::Middle, gbk);
        const QString expected = IconvOracle::decode(bytes, gbk.iconvName);
        QVERIFY(expected.contains(QStringLiteral("回复：记得带水，天热了。")));
        const auto reader = named.isEmpty() ? HTMLParser::initWithHTMLData(bytes) : HTMLParser::initWithDataEnNameError(bytes, named);
        QCOMPARE(documentText(reader), documentText(HTMLParser::initWithString(expected)));
        QCOMPARE(reader->searchWithXPathQuery(QStringLiteral("//div[@class='post']"))->size(), 4);
        QCOMPARE(VLCharsetConvert::stringFromAnswerData(bytes, VLCharsetConvert::DecodeChain::HTMLFromGBK, named), expected);
        QCOMPARE(HttpCharset::decode(bytes, named.toLatin1()), expected);
    }

    // Codes no table maps to a real character become U+FFFD, never a private-use character;
    // the byte 0x80 of a GBK page is the euro sign, as code page 936 has it.
    void bytesNoTableMaps_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        const QByteArray head = SampleEncoding::toGbk(QStringLiteral("<p>价格："));
        const QByteArray tail = SampleEncoding::toGbk(QStringLiteral("，后面的帖子。</p>"));
        QTest::newRow("0x80") << head + "100\x80" + tail << QStringLiteral("<p>价格：100€，后面的帖子。</p>");
        QTest::newRow("user-defined pair") << head + "\xAA\xBA" + tail << QStringLiteral("<p>价格：\uFFFD，后面的帖子。</p>");
        QTest::newRow("0xFF") << head + "\xFF" + tail << QStringLiteral("<p>价格：\uFFFD，后面的帖子。</p>");
    }
    void bytesNoTableMaps()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(IconvOracle::decode(bytes, "CP936").contains(QChar(0x20AC)), expected.contains(QChar(0x20AC)));
        for (const QString &declared : {QString(), QStringLiteral("gbk")}) {
            QCOMPARE(VLCharsetConvert::stringFromAnswerData(bytes, VLCharsetConvert::DecodeChain::HTMLFromGBK, declared),
                     expected);
            QCOMPARE(HttpCharset::decode(bytes, declared.toLatin1()), expected);
        }
        QCOMPARE(documentText(HTMLParser::initWithHTMLData(bytes)), documentText(HTMLParser::initWithString(expected)));
    }

private:
    // The row's bytes read as the expected text by the parser base, the document reader and the
    // HTTP layer; the HTTP layer knows only the header, so without one it is asked only when the
    // page's meta does not decide.
    void readsAsExpected(bool httpLayerWithoutHeader)
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, header);
        QFETCH(QString, expected);
        QFETCH(QString, lastPost);
        QVERIFY(expected.contains(lastPost));
        const QString expectedDocument = documentText(HTMLParser::initWithString(expected));
        QVERIFY(expectedDocument.contains(lastPost));

        // The parser base.
        QCOMPARE(VLCharsetConvert::stringFromAnswerData(bytes, VLCharsetConvert::DecodeChain::HTMLFromGBK, header),
                 expected);
        const auto parser = BBSHtmlParser::initWithGBKData(bytes, header);
        QVERIFY(parser);
        QCOMPARE(documentText(parser->mHTMLParser()), expectedDocument);

        // The document reader: the header's charset as the named encoding, else what the page declares.
        const auto reader = header.isEmpty() ? HTMLParser::initWithHTMLData(bytes)
                                             : HTMLParser::initWithDataEnNameError(bytes, header);
        QCOMPARE(documentText(reader), expectedDocument);

        // The HTTP layer, which knows only the header.
        if (httpLayerWithoutHeader || !header.isEmpty())
            QCOMPARE(HttpCharset::decode(bytes, header.toLatin1()), expected);
    }
};

MOLAN_TEST_MAIN(TestCharsetTable)
#include "tst_charset_table.moc"
