// The parser base and its families: reading answer bytes (GBK first, one bad byte costing one
// character), pages without a body, the address helpers (scheme and port kept, links resolved as
// a browser would), the text helpers, the JSON and object bases, making a parser by class name,
// and the families answering nothing until a site parser fills them.
#include "MolanTest.h"

#include "forum/parsers/BBSContentParser.h"
#include "forum/parsers/BBSCustomParser.h"
#include "forum/parsers/BBSHtmlParser.h"
#include "forum/parsers/BBSIndexParser.h"
#include "forum/parsers/BBSJSONParser.h"
#include "forum/parsers/BBSPostThreadParser.h"
#include "forum/parsers/BBSSearchParser.h"
#include "forum/parsers/BBSTopicParser.h"
#include "forum/html/HTMLParser.h"
#include "SampleResponse.h"
#include "forum/parsers/morlanContentParser.h"

// Checks what the parser base classes answer on their own, before a site parser adds anything. The
// tests are independent: each one makes its parsers from small inline inputs, so no order of calls
// links them and nothing is fetched. The tables for addresses, missing bodies and JSON feed a test
// function of the same name without the _data ending. Much of the checking concerns the difference
// between a null result, an empty one, and a parser that exists but is not ready.
class TestParserBase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsGbkPages()
    {
        // A GBK page with one byte sequence that is no character in the middle of it.
        QByteArray bytes = SampleEncoding::toGbk(QStringLiteral("<html><body><p>前面的帖子</p><p>"));
        // In GBK 0x81 opens a two-byte character, but 0x20 lies below the range allowed for a
        // second byte. A decoder that gives up here would lose the paragraph that follows.
        bytes += QByteArray("\x81\x20", 2);
        bytes += SampleEncoding::toGbk(QStringLiteral("</p><p>后面的帖子</p></body></html>"));
        const auto parser = BBSHtmlParser::initWithGBKData(bytes);
        QVERIFY(parser);
        QVERIFY(parser->htmlReadly());
        const QString text = parser->body().allContents();
        QVERIFY2(text.contains(QStringLiteral("前面的帖子")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("后面的帖子")), qPrintable(text));
        // With no paging record read, the page number starts at 1, not 0.
        QCOMPARE(parser->currentPage(), 1);
        QVERIFY(!parser->isCancel());
    }

    void documentsWithoutBody_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("made");
        QTest::addColumn<bool>("readly");
        // Two kinds of failure are kept apart: without bytes no parser is made at all, while a
        // page with only a head gives a parser that is not ready and has a null body.
        QTest::newRow("no bytes") << QByteArray() << false << false;
        QTest::newRow("head only") << QByteArray("<html><head><title>t</title></head></html>") << true << false;
        // The size is passed explicitly because the data holds a zero byte, at which the
        // constructor would otherwise stop.
        QTest::newRow("binary noise") << QByteArray("\xff\xfe\x00\x01\x80\x81<p>x</p>", 11) << true << true;
    }
    void documentsWithoutBody()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, made);
        QFETCH(bool, readly);
        const auto parser = BBSHtmlParser::initWithGBKData(bytes);
        QCOMPARE(bool(parser), made);
        // The null check lets the row without bytes end here, having proved that no parser was
        // made.
        if (parser) {
            QCOMPARE(parser->htmlReadly(), readly);
            QCOMPARE(parser->body().isNull(), !readly);
        }
    }

    // Each row names a helper as text, and addresses() picks the call by that name. A null QString
    // as the expected value means the helper must answer null, not merely an empty string.
    void addresses_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expected");
        const QString port = QStringLiteral("http://bbs.molan.test:8080/dir/sub/post-travel-1-2.shtml?from=list");
        QTest::newRow("base keeps the port") << port << "BaseURLString" << QString() << "http://bbs.molan.test:8080";
        QTest::newRow("relate base keeps the path") << port << "BaseRelateString" << QString()
                                                    << "http://bbs.molan.test:8080/dir/sub/post-travel-1-2.shtml";
        // The page's own query, from=list, is dropped before the new one is attached, so the
        // result has a single question mark.
        QTest::newRow("query after the page's path") << port << "addRelateURLPath" << "?page=3"
                                                      << "http://bbs.molan.test:8080/dir/sub/post-travel-1-2.shtml?page=3";
        QTest::newRow("relate absolute unchanged") << port << "addRelateURLPath" << "http://x.test/a" << "http://x.test/a";
        QTest::newRow("root path keeps the port") << port << "addURLPath" << "/list-travel-1.shtml"
                                                  << "http://bbs.molan.test:8080/list-travel-1.shtml";
        // addURLPath puts a plain name directly below the host, ignoring /dir/sub/, and strips the
        // blank and the line break around it. Contrast the sibling row, where addURLAllPath keeps
        // the directory.
        QTest::newRow("plain path below the root") << port << "addURLPath" << " list.shtml\n"
                                                   << "http://bbs.molan.test:8080/list.shtml";
        QTest::newRow("absolute trimmed") << port << "addURLPath" << "  http://x.test/a \n" << "http://x.test/a";
        QTest::newRow("https page keeps its scheme") << "https://bbs.molan.test/a/b.shtml" << "addURLPath" << "/c"
                                                     << "https://bbs.molan.test/c";
        QTest::newRow("sibling") << port << "addURLAllPath" << "post-travel-1-3.shtml"
                                 << "http://bbs.molan.test:8080/dir/sub/post-travel-1-3.shtml";
        QTest::newRow("root relative") << port << "addURLAllPath" << " /images/a.gif"
                                       << "http://bbs.molan.test:8080/images/a.gif";
        QTest::newRow("query only") << port << "addURLAllPath" << "?page=2"
                                    << "http://bbs.molan.test:8080/dir/sub/post-travel-1-2.shtml?page=2";
        // From the directory /a/b/c/ the first step up gives /a/b/ and the second /a/, so the
        // result is /a/up.shtml.
        QTest::newRow("two levels up climb two levels") << "http://h.test/a/b/c/page.shtml" << "addURLAllPath"
                                                        << "../../up.shtml" << "http://h.test/a/up.shtml";
        QTest::newRow("absolute stays") << port << "addURLAllPath" << "https://secure.test/x" << "https://secure.test/x";
        // After trimming nothing is left to resolve, and the answer is null instead of the page's
        // own address.
        QTest::newRow("blank text") << port << "addURLAllPath" << " \n " << QString();
        // A relative link has no meaning without the address of its page, so the helper answers
        // null and does not pass the text through.
        QTest::newRow("no page address") << QString() << "addURLAllPath" << "a.shtml" << QString();
        QTest::newRow("no page, no base") << QString() << "BaseURLString" << QString() << QString();
        QTest::newRow("no page, no root path") << QString() << "addURLPath" << "/a" << QString();
        const QString port80 = QStringLiteral("http://bbs.molan.test:80/dir/post-travel-1-2.shtml");
        // Port 80 is the default for http and disappears from the result, unlike 8080 in the rows
        // above. Port 443 is treated likewise for https.
        QTest::newRow("port 80 dropped, base") << port80 << "BaseURLString" << QString() << "http://bbs.molan.test";
        QTest::newRow("port 80 dropped, relate base") << port80 << "BaseRelateString" << QString()
                                                      << "http://bbs.molan.test/dir/post-travel-1-2.shtml";
        QTest::newRow("port 80 dropped, link") << port80 << "addURLAllPath" << "a.shtml" << "http://bbs.molan.test/dir/a.shtml";
        // The page lies in /a/, so one step up reaches the root and gives /c.
        QTest::newRow("port 443 dropped") << "https://bbs.molan.test:443/a/b.shtml" << "addURLAllPath" << "../c"
                                          << "https://bbs.molan.test/c";
        QTest::newRow("sibling escapes decoded") << port << "addURLAllPath" << "pic%20one.jpg"
                                                 << "http://bbs.molan.test:8080/dir/sub/pic one.jpg";
        // Three escaped bytes form one UTF-8 character. The %26 in the query is decoded too, so
        // the result ends in a bare ampersand.
        QTest::newRow("sibling UTF-8 escapes decoded") << port << "addURLAllPath" << "%E5%9B%BE.jpg?x=%26"
                                                       << "http://bbs.molan.test:8080/dir/sub/图.jpg?x=&";
        // 0xD6 would open a two-byte UTF-8 character, but 0xD0 cannot continue one. Decoding would
        // destroy the bytes, so the escapes are left as written.
        QTest::newRow("escapes that are no UTF-8 stay") << port << "addURLAllPath" << "%D6%D0.jpg"
                                                        << "http://bbs.molan.test:8080/dir/sub/%D6%D0.jpg";
        // The cut is made at the first question mark, so a second one inside the query goes with
        // it.
        QTest::newRow("query cut") << QString() << "filterURLQury" << "http://h.test/a?b=1?c" << "http://h.test/a";
        QTest::newRow("query cut, none") << QString() << "filterURLQury" << "http://h.test/a" << "http://h.test/a";
    }
    void addresses()
    {
        QFETCH(QString, page);
        QFETCH(QString, operation);
        QFETCH(QString, argument);
        QFETCH(QString, expected);
        BBSHtmlParser parser;
        parser.setMHtmlUrl(page);
        // Stays null when no branch below matches, so a new row has to use one of the six names
        // spelled here.
        QString answer;
        if (operation == QLatin1String("BaseURLString"))
            answer = parser.BaseURLString();
        else if (operation == QLatin1String("BaseRelateString"))
            answer = parser.BaseRelateString();
        else if (operation == QLatin1String("addRelateURLPath"))
            answer = parser.addRelateURLPath(argument);
        else if (operation == QLatin1String("addURLPath"))
            answer = parser.addURLPath(argument);
        else if (operation == QLatin1String("addURLAllPath"))
            answer = parser.addURLAllPath(argument);
        else if (operation == QLatin1String("filterURLQury"))
            answer = BBSHtmlParser::filterURLQury(argument);
        QCOMPARE(answer, expected);
        // QCOMPARE takes a null and an empty QString as equal, so nullness needs a check of its
        // own.
        QCOMPARE(answer.isNull(), expected.isNull());
    }

    void resolvesAgainstAnotherBase()
    {
        QCOMPARE(BBSHtmlParser::AddAllURLStr(QStringLiteral("http://cdn.pps.test/vod/"), QStringLiteral("3Q8KZ7/index.m3u8")),
                 QStringLiteral("http://cdn.pps.test/vod/3Q8KZ7/index.m3u8"));
        // A base without any path gives null here, even though the first case shows that a base
        // ending in a slash is simply extended.
        QVERIFY(BBSHtmlParser::AddAllURLStr(QStringLiteral("http://cdn.pps.test"), QStringLiteral("a.m3u8")).isNull());
        QVERIFY(BBSHtmlParser::AddAllURLStr(QString(), QStringLiteral("a.m3u8")).isNull());
    }

    void textHelpers()
    {
        // The first run of digits wins and the text around it is skipped: the next line gives 12,
        // not the later 5. Text without digits yields 0, which a caller cannot tell from a written
        // zero.
        QCOMPARE(BBSHtmlParser::scanUint64String(QStringLiteral("37 页")), 37u);
        QCOMPARE(BBSHtmlParser::scanUint64String(QStringLiteral("共\t12页，回复 5")), 12u);
        QCOMPARE(BBSHtmlParser::scanUint64String(QStringLiteral("没有数字")), 0u);
        QCOMPARE(BBSHtmlParser::scanUint64String(QString()), 0u);
        // The apostrophe stays; the right single quotation mark is escaped like any non-ASCII text.
        QCOMPARE(BBSHtmlParser::urlEncodeValue(QStringLiteral("a b/c?d=e&f'g’[x]@!$()*+,;#:")),
                 QStringLiteral("a%20b%2Fc%3Fd%3De%26f'g%E2%80%99%5Bx%5D%40%21%24%28%29%2A%2B%2C%3B%23%3A"));
        // These escapes are GBK bytes, two for each character, whereas urlEncodeValue above writes
        // UTF-8, three for the quotation mark. The two helpers cannot stand in for each other.
        QCOMPARE(BBSHtmlParser::AddPercentString(QStringLiteral("西湖")), QStringLiteral("%CE%F7%BA%FE"));
        QCOMPARE(BBSHtmlParser::AddPercentString(QString()), QStringLiteral(""));
        // The comparison above would accept null as well, so the promise of an empty but non-null
        // string is checked separately.
        QVERIFY(!BBSHtmlParser::AddPercentString(QString()).isNull());
    }

    void cancelling()
    {
        BBSHtmlParser parser;
        parser.cancelParser();
        QVERIFY(parser.isCancel());
        // Starting clears an earlier cancel, so a cancelled parser can be used again.
        parser.startParser();
        QVERIFY(!parser.isCancel());
    }

    void familiesAnswerNothing()
    {
        // The div has the class that morlanContentParser reads as a post. The base class must
        // still find nothing in it.
        const QByteArray page("<html><body><div class='atl-item'>x</div></body></html>");
        const auto content = BBSContentParser::initWithGBKData(page);
        QVERIFY(content && content->htmlReadly());
        QVERIFY(content->isXMLContent());
        // No answer is an empty optional, which is different from an optional holding an empty
        // list.
        QVERIFY(!content->getAllPost());
        QVERIFY(!content->getOwner());
        QVERIFY(!content->getLinkInfo());
        QVERIFY(content->getReplyURL().isNull());
        QVERIFY(!content->getReplyParams());
        // An arbitrary start value shows whether the out parameter is written. The base must leave
        // it at 7, and must accept a null pointer for the replies.
        quint64 views = 7;
        QVERIFY(content->getPostsTitleAndPostsReplyInfo(&views, nullptr).isNull());
        QCOMPARE(views, 7u);
        QVERIFY(!content->isInnerItem(QStringLiteral("http://bbs.molan.test/post-travel-1-1.shtml")));

        const auto topics = BBSTopicParser::initWithHTMLData(page);
        // The pointer comes first in the chain, so a parser that was not made fails the check
        // instead of being dereferenced.
        QVERIFY(topics && !topics->getAllItems() && !topics->getLinkInfo() && !topics->getAllPicItems());
        QVERIFY(!topics->getTopicSubItem() && !topics->getThreadTypes());
        const auto index = BBSIndexParser::initWithHTMLString(QString::fromLatin1(page));
        QVERIFY(index && !index->getAllAreas());
        const auto search = BBSSearchParser::initWithHTMLData(page);
        QVERIFY(search && !search->searchResultList() && !search->searchResultPages() && search->getErrorInfo().isNull());
        const auto posting = BBSPostThreadParser::initWithHTMLData(page);
        QVERIFY(posting && posting->getPostThreadLink().isNull() && !posting->getPostItem());
    }

    void jsonAnswers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("made");
        QTest::addColumn<QString>("name");
        QTest::newRow("GBK dictionary") << SampleEncoding::toGbk(QStringLiteral("{\"name\":\"西湖骑行\",\"n\":[1,2]}"))
                                        << true << "西湖骑行";
        // The same GBK constructor is given UTF-8 bytes and must still read the name correctly.
        QTest::newRow("UTF-8 dictionary") << QStringLiteral("{\"name\":\"断桥\"}").toUtf8() << true << "断桥";
        // A list is a valid top-level value, so a parser is made. The null name tells the test to
        // skip the dictionary lookup.
        QTest::newRow("list") << QByteArray("[1,2,3]") << true << QString();
        QTest::newRow("not JSON") << QByteArray("<html><body>error</body></html>") << false << QString();
        QTest::newRow("empty") << QByteArray("") << false << QString();
    }
    void jsonAnswers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, made);
        QFETCH(QString, name);
        const auto parser = BBSJSONParser::initWithGBKData(bytes);
        QCOMPARE(bool(parser), made);
        // Rows that expect no parser are finished here, and everything below may use the pointer.
        if (!parser)
            return;
        QVERIFY(parser->htmlReadly());
        // Ready means that the JSON was read. There is no HTML document behind it, so code that
        // works on any parser must not take one for granted.
        QVERIFY(!parser->mHTMLParser());
        if (!name.isNull())
            QCOMPARE(parser->jsonResultObject().toMap().value(QStringLiteral("name")).toString(), name);
        // The HTML constructors of the JSON base read JSON too (bytes as UTF-8).
        if (QString::fromUtf8(bytes).toUtf8() == bytes)
            QCOMPARE(bool(BBSJSONParser::initWithHTMLData(bytes)), made);
    }

    void objectAnswers()
    {
        const auto parser = BBSCustomParser::initWithTemp(QVariantMap{{QStringLiteral("k"), 1}});
        QVERIFY(parser->isReadly());
        QCOMPARE(parser->resultObject().toMap().value(QStringLiteral("k")).toInt(), 1);
        // The custom base does not interpret its input: the bytes come back from resultObject
        // unchanged.
        const auto bytes = BBSCustomParser::initWithGBKData(QByteArray("raw"));
        QVERIFY(bytes && bytes->isReadly());
        QCOMPARE(bytes->resultObject().toByteArray(), QByteArray("raw"));
        // An object parser is made even for a null value, and its readiness is what tells the
        // difference.
        QVERIFY(!BBSCustomParser::initWithTemp(QVariant())->isReadly());
    }

    void parsersByClassName()
    {
        const QByteArray page("<html><body><p>x</p></body></html>");
        // The class name is looked up at run time. The result must really be of that class, which
        // the casts below prove, and must also offer the content reading interface.
        const auto parser = BBSHtmlParser::initWithGBKDataOfClass(QStringLiteral("morlanContentParser"), page);
        QVERIFY(parser);
        QCOMPARE(parser->className(), QStringLiteral("morlanContentParser"));
        QVERIFY(std::dynamic_pointer_cast<morlanContentParser>(parser));
        QVERIFY(std::dynamic_pointer_cast<BBSContentReading>(parser));
        QVERIFY(!BBSHtmlParser::initWithGBKDataOfClass(QStringLiteral("noSuchParser"), page));
        // A known class name does not help when there are no bytes. The answer is null, as it is
        // from the direct constructor.
        QVERIFY(!BBSHtmlParser::initWithGBKDataOfClass(QStringLiteral("morlanContentParser"), QByteArray()));
    }
};

MOLAN_TEST_MAIN(TestParserBase)
#include "tst_parser_base.moc"
