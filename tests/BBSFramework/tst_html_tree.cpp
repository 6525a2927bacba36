// The HTML document tree: reading bytes in the right charset, navigation, text, serialising,
// searches and XPath on a node.
#include "forum/html/HTMLParser.h"
#include "foundation/EXLib/UIKit-EX/IcuTextCodec.h"
#include "MolanTest.h"
#include "SampleForum.h"
#include "SampleResponse.h"
#include "foundation/EXLib/UIKit-EX/VLCharsetConvert.h"

#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

namespace {

// Each call parses the fixture afresh, so a test that edits its tree can't disturb another. A
// missing fixture ends the whole run through qFatal(), which is why callers use the result without
// checking it.
std::shared_ptr<HTMLParser> treeFixture()
{
    QFile file(TestEnvironment::dataFile(QStringLiteral("html/tree.html")));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("tree.html is missing");
    return HTMLParser::initWithUtf8Data(file.readAll());
}

// The last argument asks for a whole match of the id, not a partial one. With no match the answer
// is a null node, so a mistyped id shows up as a failed check in the caller.
HTMLNode byId(const std::shared_ptr<HTMLParser> &parser, const QString &id)
{
    return parser->doc().findChildWithAttributeMatchingNameAllowPartial(QStringLiteral("id"), id, false);
}

// The bar shows where one node ends and the next begins: two list items give "一|二", while their
// parent list gives "一二". An empty list gives an empty string.
QString joinedText(const QList<HTMLNode> &nodes)
{
    QStringList texts;
    for (const HTMLNode &node : nodes)
        texts << node.allContents();
    return texts.join(QLatin1Char('|'));
}

// Runs the body with standard error sent to a temporary file and answers what it printed.
template <typename Body>
QByteArray captureStderr(Body body)
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    // Text buffered before the switch belongs to the real standard error, so it is flushed while
    // the descriptor still points there.
    std::fflush(stderr);
    // The copy is the only way back to the real standard error once dup2() has replaced the
    // descriptor. Working on the descriptor also catches output written by C libraries, not just
    // by Qt.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file.handle(), STDERR_FILENO);
    body();
    // Flushed again before the descriptor is restored; otherwise text still in the buffer would go
    // to the real standard error and be absent from the answer.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // The duplicated descriptor shares its offset with the file, so after the body has printed the
    // position is at the end. Without the seek, readAll() would answer nothing.
    file.seek(0);
    return file.readAll();
}

QByteArray gbk(const QString &text)
{
    return SampleEncoding::toGbk(text);
}

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row. The class has no fields: tests build their own
// parsers.
class TestHtmlTree : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void xpathOnNode_data()
    {
        QTest::addColumn<QString>("startId");   // empty: the document
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");  // texts joined by '|', "<absent>" or "<not nodes>"

        // The page holds five items in two lists. Starting at the first list must give only its
        // two, although a double slash in plain XPath would begin at the document root.
        QTest::newRow("descendants stay in one list") << "first" << "//li" << "一|二";
        // A leading slash is also taken from the start node. This reply has one strong element as
        // a direct child and another deeper down, so this row and the next tell the two forms
        // apart.
        QTest::newRow("slash selects children only") << "reply" << "/strong" << "粗体";
        QTest::newRow("double slash searches descendants") << "reply" << "//strong" << "粗体|深处";
        QTest::newRow("relative child path") << "first" << "li[@class='on']" << "二";
        QTest::newRow("relative dot path") << "second" << "./li[3]" << "五";
        QTest::newRow("relative descendant path") << "reply" << ".//strong" << "粗体|深处";
        // An attribute comes back as a node whose text is the attribute's value.
        QTest::newRow("own attribute") << "first" << "@class" << "list";
        // One node is selected, so its items' texts run together without a bar.
        QTest::newRow("the node itself") << "first" << "." << "一二";
        QTest::newRow("never selects itself") << "first" << "//ul" << "";
        // Both items lead to the same parent, and a node set holds a node once, so one text is
        // expected, not two.
        QTest::newRow("parent of a child is the node") << "first" << "//li/.." << "一二";
        // The second list does follow the first as a sibling, yet the query must come back empty.
        // An empty expected text means a valid query with no match, which differs from a failed
        // one.
        QTest::newRow("following siblings out of reach") << "first" << "following-sibling::ul" << "";
        // On a reverse axis, position 1 is the nearest sibling, here the first list.
        QTest::newRow("preceding siblings still there") << "second" << "preceding-sibling::ul[1]" << "一二";
        // Only text directly inside the node is selected; the bold child's text is left out.
        QTest::newRow("a text node's own text") << "mixed" << "text()" << "文字";
        QTest::newRow("whole page from the document") << "" << "//li" << "一|二|三|四|五";
        QTest::newRow("id lookup on the document") << "" << "id('grid')//td" << "甲|乙";
        // The two markers separate kinds of failure. An expression that can't be evaluated also
        // logs a warning; one that yields a number, as in the next row, gives no list and no
        // warning is expected.
        QTest::newRow("bad expression") << "first" << "//li[" << "<absent>";
        QTest::newRow("not a node set") << "first" << "count(//li)" << "<not nodes>";
        QTest::newRow("empty expression") << "first" << "" << "<absent>";
    }

    void xpathOnNode()
    {
        QFETCH(QString, startId);
        QFETCH(QString, query);
        QFETCH(QString, expected);
        const auto parser = treeFixture();
        const HTMLNode start = startId.isEmpty() ? parser->doc() : byId(parser, startId);
        QVERIFY(start);
        // Taken before the query, so the checks at the end can tell whether evaluating it moved or
        // relinked anything around the start node.
        const HTMLNode nextBefore = start.nextSibling();
        const QList<HTMLNode> childrenBefore = start.children();

        // An expected message must be announced before the call that logs it, and one announcement
        // covers one message. It also makes the test fail if the warning doesn't come, so it is
        // repeated before nodeForXPath().
        if (expected == QLatin1String("<absent>"))
            QTest::ignoreMessage(QtWarningMsg, "Unable to evaluate XPath.");
        const auto nodes = start.nodesForXPath(query);
        // Both failure markers begin with an angle bracket and no expected text in the table does,
        // so the first character is enough to choose the branch.
        if (expected.startsWith(QLatin1Char('<'))) {
            QVERIFY(!nodes);
            if (expected == QLatin1String("<absent>"))
                QTest::ignoreMessage(QtWarningMsg, "Unable to evaluate XPath.");
            QVERIFY(!start.nodeForXPath(query));
        } else {
            // A list that is present but empty passes here; only a failed query is false.
            QVERIFY(nodes);
            QCOMPARE(joinedText(*nodes), expected);
            // The single-node form must agree with the list form: it gives a null node exactly
            // when the list is empty.
            QCOMPARE(start.nodeForXPath(query).isNull(), nodes->isEmpty());
        }
        // The query leaves the tree as it was.
        QVERIFY(start.nextSibling() == nextBefore);
        QCOMPARE(start.children().size(), childrenBefore.size());
        for (const HTMLNode &child : start.children())
            QVERIFY(child.parent() == start);
    }

    // The expression is valid and would match every element, so the missing result comes from the
    // cost of evaluating it. There are 800 elements under the body, and the nested predicates
    // would need about 800 x 800 x 800, or 512 million, node visits.
    void hostileXPathStopsAtItsLimit()
    {
        QString page = QStringLiteral("<html><body>");
        for (int i = 0; i < 400; ++i)
            page += QStringLiteral("<p><b>x</b></p>");
        const auto parser = HTMLParser::initWithString(page + QStringLiteral("</body></html>"));
        // Giving up is reported with the same warning as a malformed expression, so callers see
        // both cases as an absent list.
        QTest::ignoreMessage(QtWarningMsg, "Unable to evaluate XPath.");
        const auto nodes = parser->body().nodesForXPath(QStringLiteral("//*[count(//*[count(//*) > 0]) > 0]"));
        QVERIFY(!nodes);
    }

    // An empty charset column means the scan must find nothing. Accepted names in this table run
    // from three to eight characters, and names of one and ten are turned down.
    void sniffing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("charset");
        QTest::newRow("unquoted meta charset")
            << QByteArray("<html><head><meta charset=gb2312></head></html>") << "gb2312";
        QTest::newRow("content attribute ending in a charset")
            << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">") << "gbk";
        QTest::newRow("quoted charset") << QByteArray("<meta charset=\"utf-8\">") << "utf-8";
        // The name must not be cut at the hyphen or at the first digit.
        QTest::newRow("hyphen and digits come back whole") << QByteArray("<meta charset=GB-18030>") << "GB-18030";
        QTest::newRow("xml declaration") << QByteArray("<?xml version=\"1.0\" encoding=\"GB18030\"?><html/>")
                                         << "GB18030";
        // The meta tag is preferred even though the XML declaration comes earlier in the bytes.
        QTest::newRow("meta wins over xml declaration")
            << QByteArray("<?xml version=\"1.0\" encoding=\"GB18030\"?><meta charset=big5>") << "big5";
        QTest::newRow("ten characters are too long") << QByteArray("<meta charset=ISO-8859-1>") << "";
        QTest::newRow("one character is too short") << QByteArray("<meta charset=x>") << "";
        // The words alone don't count: here they are body text, outside any meta tag.
        QTest::newRow("no declaration") << QByteArray("<html><body>charset=gbk</body></html>") << "";
        QTest::newRow("no bytes") << QByteArray() << "";
    }

    void sniffing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, charset);
        // Emptiness is compared by itself, so a row that expects nothing accepts a null string as
        // well as an empty one. The second comparison is case-sensitive: the name must come back
        // as the page spelled it.
        QCOMPARE(HTMLParser::IANANameFromScanHTMLData(bytes).isEmpty(), charset.isEmpty());
        if (!charset.isEmpty())
            QCOMPARE(HTMLParser::IANANameFromScanHTMLData(bytes), charset);
    }

    // The reader column picks the entry point: "html" looks for a declared charset, "gbk" and
    // "utf8" name the charset themselves, and "url" loads the bytes from a local file.
    void decoding_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("bodyText");

        const QString post = QStringLiteral("第一楼 墨岚");
        QTest::newRow("declared gbk, unquoted")
            << "html" << gbk(QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" "
                                            "content=\"text/html; charset=gbk\"></head><body>%1</body></html>")
                                 .arg(post))
            << post;
        QTest::newRow("declared utf-8, quoted")
            << "html" << QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>%1</body></html>")
                             .arg(post)
                             .toUtf8()
            << post;
        // Without a declaration the fallback depends on the entry point: bytes handed over
        // directly read as GBK, while the file in the next row reads as UTF-8.
        QTest::newRow("undeclared reads as gbk")
            << "html" << gbk(QStringLiteral("<html><body>%1</body></html>").arg(post)) << post;
        QTest::newRow("undeclared file reads as utf-8")
            << "url" << QStringLiteral("<html><body>%1</body></html>").arg(post).toUtf8() << post;
        // The second character lies outside the range GBK covers and takes four bytes in GB 18030,
        // so the GBK reader has to decode the larger set.
        QTest::newRow("four-byte GB 18030 character")
            << "gbk" << IcuTextCodec::encode(QStringLiteral("<html><body>字𠀀</body></html>"), "gb18030", IcuTextCodec::Mode::Strict) << QStringLiteral("字𠀀");
        // The bytes really are UTF-8 and the meta tag is wrong about them. The caller's choice
        // must win, or the text would come out garbled.
        QTest::newRow("utf-8 reader ignores a gbk meta")
            << "utf8" << QStringLiteral("<html><head><meta charset=gbk></head><body>%1</body></html>")
                             .arg(post)
                             .toUtf8()
            << post;
        // The page is put together from encoded parts because an encoder given valid text would
        // not produce the broken pair. The lead byte 0x81 can't be followed by 0x20, so it becomes
        // one replacement character, the 0x20 survives as a space, and both later paragraphs
        // remain.
        QByteArray broken = gbk(QStringLiteral("<html><body><p>一楼</p>"));
        broken += QByteArray("\x81\x20", 2);  // a lead byte without its trail byte
        broken += gbk(QStringLiteral("<p>二楼</p><p>三楼</p></body></html>"));
        QTest::newRow("one bad sequence keeps the rest of the page") << "gbk" << broken
                                                                     << QStringLiteral("一楼\uFFFD 二楼三楼");
    }

    void decoding()
    {
        QFETCH(QString, reader);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, bodyText);
        std::shared_ptr<HTMLParser> parser;
        // Declared at function level so that the directory, which is deleted with this object,
        // outlasts the load and the checks.
        QTemporaryDir dir;
        if (reader == QLatin1String("html")) {
            parser = HTMLParser::initWithHTMLData(bytes);
        } else if (reader == QLatin1String("gbk")) {
            parser = HTMLParser::initWithGBKData(bytes);
        } else if (reader == QLatin1String("utf8")) {
            parser = HTMLParser::initWithUtf8Data(bytes);
        } else {
            QFile file(dir.filePath(QStringLiteral("page.html")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            // Closing writes out buffered bytes before the parser opens the same path.
            file.close();
            parser = HTMLParser::initWithContentsOfURL(QUrl::fromLocalFile(file.fileName()));
        }
        QVERIFY(parser);
        QCOMPARE(parser->body().allContents(), bodyText);
    }

    // Encodings are passed here as NSString values, so the CFString constants go through
    // NSEncodingFromCF() first.
    void readingByEncodingValue()
    {
        const QString page = QStringLiteral("<html><body>墨岚 第一楼</body></html>");
        const auto gbkPage = HTMLParser::initWithDataEncodingError(
            gbk(page), VLCharsetConvert::NSEncodingFromCF(VLCharsetConvert::kCFStringEncodingGBK_95));
        QCOMPARE(gbkPage->body().allContents(), QStringLiteral("墨岚 第一楼"));
        const auto big5Page = HTMLParser::initWithDataEncodingError(
            IcuTextCodec::encode(QStringLiteral("<html><body>臺灣</body></html>"), "big5", IcuTextCodec::Mode::Strict),
            VLCharsetConvert::NSEncodingFromCF(VLCharsetConvert::kCFStringEncodingBig5));
        QCOMPARE(big5Page->body().allContents(), QStringLiteral("臺灣"));
        // An unknown value reads as the default, UTF-8.
        const auto unknown = HTMLParser::initWithDataEncodingError(page.toUtf8(), VLCharsetConvert::kNSStringEncodingInvalid);
        QCOMPARE(unknown->body().allContents(), QStringLiteral("墨岚 第一楼"));
        // This default is a separate value from the fallback just checked: it is Latin-1, while an
        // unknown encoding value read the page as UTF-8.
        QCOMPARE(HTMLParser::defaultHTMLDecodeNSStringEncoding(),
                 VLCharsetConvert::NSEncodingFromCF(VLCharsetConvert::kCFStringEncodingISOLatin1));
    }

    void contentsOfHttpUrl()
    {
        SampleForum &forum = TestEnvironment::forum();
        forum.addRoute(QStringLiteral("bbs.molan.test"), QStringLiteral("/html-tree/page.html"), [](const SampleRequest &) {
            return SampleResponse::gbkHtml(QStringLiteral("<html><head><meta charset=gbk></head><body><h1>墨岚社区</h1></body></html>"));
        });
        // One error object serves both loads. It has to be checked as null after the good page,
        // before the missing page fills it.
        Error error;
        const auto parser = HTMLParser::initWithContentsOfURL(QUrl(QStringLiteral("http://bbs.molan.test/html-tree/page.html")), &error);
        QVERIFY(parser);
        QVERIFY(error.isNull());
        QCOMPARE(parser->body().findChildTag(QStringLiteral("h1")).allContents(), QStringLiteral("墨岚社区"));

        QVERIFY(!HTMLParser::initWithContentsOfURL(QUrl(QStringLiteral("http://bbs.molan.test/html-tree/missing.html")), &error));
        QVERIFY(!error.isNull());
    }

    // The markup leaves elements open and has closing tags for elements that were never opened.
    // The parser must still build a tree in which the table cell is found.
    void brokenMarkupGivesADocumentQuietly()
    {
        std::shared_ptr<HTMLParser> parser;
        const QByteArray printed = captureStderr([&] {
            parser = HTMLParser::initWithString(
                QStringLiteral("<html><body><div><p>未闭合<b>粗</i></span></td><table><tr><td>格</body>"));
        });
        // Complaints about the markup must not reach standard error, where they would mix with the
        // program's own output.
        QVERIFY(printed.isEmpty());
        QVERIFY(parser->hasDocument());
        QVERIFY(parser->body());
        QCOMPARE(parser->body().findChildTag(QStringLiteral("td")).allContents(), QStringLiteral("格"));
    }

    void veryDeepAndVeryFlatPages()
    {
        // Read from bytes, searched, serialised, edited and freed without a walk that recurses;
        // nothing below the 256th level or after it is lost.
        constexpr int depth = 5000;
        const QString deep = QStringLiteral("<html><body>") + QStringLiteral("<div>").repeated(depth)
            + QStringLiteral("<span>底</span>") + QStringLiteral("</div>").repeated(depth)
            + QStringLiteral("<p>后</p></body></html>");
        {
            // The inner scope frees this 5000-level tree before the flat page is built, so taking
            // down a deep tree is part of the test.
            const auto parser = HTMLParser::initWithGBKData(gbk(deep));
            const HTMLNode body = parser->body();
            const HTMLNode bottom = body.findChildTag(QStringLiteral("span"));
            QVERIFY(bottom);
            // The first character sits below all 5000 levels and the second comes after them, so
            // together they show that neither the depth nor what follows it was cut off.
            QCOMPARE(body.allContents(), QStringLiteral("底后"));
            QCOMPARE(body.nodesForXPath(QStringLiteral("//span"))->size(), 1);
            QVERIFY(body.XMLString().contains(QStringLiteral("<span>底</span>")));
            QString text;
            HTMLNode::appendChildContentsToString(text, body);
            QCOMPARE(text, QStringLiteral("底后"));
            // Removing the outermost div takes the whole chain with it. The handle to the
            // innermost element, obtained earlier, must then read as null instead of pointing at
            // freed memory.
            body.removeChildWithTags(QStringLiteral("div"));
            QVERIFY(bottom.isNull());
            QVERIFY(!body.findChildTag(QStringLiteral("div")));
            QCOMPARE(body.allContents(), QStringLiteral("后"));
        }
        // Width is tested as depth was: 100,000 pairs give 200,000 children, and removing the b
        // elements must leave exactly the 100,000 i elements.
        constexpr int width = 100000;
        const QString flat = QStringLiteral("<html><body>") + QStringLiteral("<b>x</b><i>y</i>").repeated(width)
            + QStringLiteral("</body></html>");
        const auto parser = HTMLParser::initWithString(flat);
        const HTMLNode body = parser->body();
        QCOMPARE(body.children().size(), 2 * width);
        body.removeChildWithTags(QStringLiteral("b"));
        QCOMPARE(body.children().size(), width);
        QCOMPARE(body.allContents(), QStringLiteral("y").repeated(width));
    }

    void missingBytes()
    {
        Error error;
        // Null bytes still give a parser object, but one without a document: the error is set, and
        // the node getters and the search answer null or absent.
        const auto parser = HTMLParser::initWithDataEnNameError(QByteArray(), QString(), &error);
        QVERIFY(parser);
        QCOMPARE(error.domain, QStringLiteral("HTMLParserdomain"));
        QCOMPARE(error.code, 1);
        QVERIFY(!parser->hasDocument());
        QVERIFY(!parser->doc() && !parser->body() && !parser->head() && !parser->html());
        QVERIFY(!parser->searchWithXPathQuery(QStringLiteral("//p")));

        Error none;
        // Empty bytes are not null bytes: this array exists with length zero, so no error is set
        // even though there is no body.
        const auto empty = HTMLParser::initWithGBKData(QByteArray(""), &none);
        QVERIFY(none.isNull());
        QVERIFY(!empty->body());
        // A file that can't be read gives no parser at all, unlike the null bytes above, so
        // callers of this form must check the pointer.
        QVERIFY(!HTMLParser::initWithContentsOfURL(QUrl::fromLocalFile(QStringLiteral("/nonexistent/page.html"))));
    }

    void reading()
    {
        const auto parser = treeFixture();
        const HTMLNode mixed = byId(parser, QStringLiteral("mixed"));
        // The list of children leaves out the text node, though firstChild() returns that node
        // further down. Code that needs text has to walk siblings.
        QCOMPARE(mixed.children().size(), 1);
        QCOMPARE(mixed.children().first().tagName(), QStringLiteral("b"));
        // Three readings of one node: allContents() takes in the bold child, contents() stops at
        // the node's own text without its outer spaces, and onlyNodeContents() keeps those spaces.
        QCOMPARE(mixed.allContents(), QStringLiteral("文字加粗"));
        QCOMPARE(mixed.contents(), QStringLiteral("文字"));
        QCOMPARE(mixed.onlyNodeContents(), QStringLiteral(" 文字 "));
        QCOMPARE(mixed.firstChild().tagName(), QStringLiteral("text"));
        QCOMPARE(mixed.firstChild().nodetype(), HTMLNode::TextNode);
        QVERIFY(parser->doc().parent().isNull());
        QCOMPARE(parser->head().findChildTag(QStringLiteral("title")).contents(), QStringLiteral("墨岚 测试"));
        QCOMPARE(parser->html().tagName(), QStringLiteral("html"));

        const HTMLNode list = byId(parser, QStringLiteral("first"));
        QCOMPARE(list.getAttributeNamed(QStringLiteral("class")), QStringLiteral("list"));
        QCOMPARE(list.className(), QStringLiteral("list"));
        // Attribute names are matched by exact case here, and a null name gives a null value.
        QVERIFY(list.getAttributeNamed(QStringLiteral("CLASS")).isNull());
        QVERIFY(list.getAttributeNamed(QString()).isNull());
        QCOMPARE(list.nodetype(), HTMLNode::UnorderedListNode);
        // Two steps are needed because nextSibling() also stops at the node lying between the two
        // lists.
        QCOMPARE(list.nextSibling().nextSibling().getAttributeNamed(QStringLiteral("id")), QStringLiteral("second"));
        QVERIFY(list.nextSibling().previousSibling() == list);
        // Handles fetched in different ways compare equal when they stand for the same node.
        QVERIFY(list.findChildTag(QStringLiteral("li")) == list.firstChild());
        QCOMPARE(list.findChildTags(QStringLiteral("li")).size(), 2);
        // This form writes the children only, without the list's own tag, each on its own line
        // behind two spaces.
        QCOMPARE(list.allDescription(), QStringLiteral("  <li>一</li>\n  <li class=\"on\">二</li>"));
        QVERIFY(list.findChildTags(QStringLiteral("td")).isEmpty());

        const HTMLNode level = byId(parser, QStringLiteral("level"));
        QCOMPARE(level.commentNodes().size(), 1);
        QCOMPARE(level.commentNodes().first().nodetype(), HTMLNode::CommentNode);
        QCOMPARE(level.children().size(), 4);
        QCOMPARE(byId(parser, QStringLiteral("empty")).allContents(), QStringLiteral(""));
        // A handle without a node may still be read: its text is null and its tag name empty.
        QVERIFY(HTMLNode().allContents().isNull());
        QVERIFY(HTMLNode().tagName().isEmpty());
    }

    void serialisingKeepsPercentEscapes()
    {
        const auto parser = treeFixture();
        const HTMLNode link = byId(parser, QStringLiteral("quoted"));
        const QString html = link.XMLString();
        // The escapes stand for a quote, a closing bracket and an opening bracket. Written out
        // decoded, they would end the attribute and start a script element, so they must stay as
        // they were.
        QVERIFY2(html.contains(QLatin1String("%22%3E%3Cscript")), qPrintable(html));
        QVERIFY(!html.contains(QLatin1String("<script")));
        QCOMPARE(link.description(), html);
        // The option value makes no difference for this node: all three calls give the same
        // markup.
        QCOMPARE(link.XMLStringWithOptions(7), html);
        QVERIFY(link.rawContents().startsWith(QLatin1String("<a ")));
        QVERIFY(byId(parser, QStringLiteral("empty")).rawContents().contains(QLatin1String("<div")));
    }

    // Nodes written out one after another, long and short in turn, each come out whole and
    // alone, exactly as the document's own dump writes them.
    void serialisingOneNodeAfterAnother()
    {
        // Two characters repeated 204,800 times make 409,600 characters, so anything left over
        // from the long node would show clearly in the short output after it.
        const QString longText = QStringLiteral("长文").repeated(200 * 1024);
        const auto parser = HTMLParser::initWithString(QStringLiteral(
            "<html><body><div id=\"short\"><b>一</b> 二</div><p id=\"long\">%1</p><i id=\"last\">三</i></body></html>")
                                                           .arg(longText));
        const HTMLNode shortNode = byId(parser, QStringLiteral("short"));
        const HTMLNode longNode = byId(parser, QStringLiteral("long"));
        const HTMLNode lastNode = byId(parser, QStringLiteral("last"));
        // The line breaks are the serialiser's own: it adds them around the div and after the
        // paragraph, but none around the inline i element. The comparison is exact, so they belong
        // in the expected text.
        const QString shortHtml = QStringLiteral("<div id=\"short\">\n<b>一</b> 二</div>\n");
        const QString longHtml = QStringLiteral("<p id=\"long\">%1</p>\n").arg(longText);
        const QString lastHtml = QStringLiteral("<i id=\"last\">三</i>");
        // The second round starts with the short node straight after itself, and also repeats the
        // long node after output has shrunk.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(shortNode.XMLString(), shortHtml);
            QCOMPARE(longNode.XMLString(), longHtml);
            QCOMPARE(lastNode.XMLString(), lastHtml);
            QCOMPARE(shortNode.XMLString(), shortHtml);
        }
        const QString page = parser->doc().XMLString();
        QVERIFY(page.contains(longHtml));
        QVERIFY(page.contains(lastHtml));
    }

    void searches()
    {
        const auto parser = treeFixture();
        const HTMLNode body = parser->body();
        const HTMLNode table = byId(parser, QStringLiteral("grid"));
        // The two flags are partial match, then ignore case. An upper-case name finds the first
        // div only when case is ignored, as the next check shows.
        QCOMPARE(body.findChildTagAllowPartialAllowNoCase(QStringLiteral("DIV"), false, true)
                     .getAttributeNamed(QStringLiteral("id")),
                 QStringLiteral("attrs"));
        QVERIFY(!body.findChildTagAllowPartialAllowNoCase(QStringLiteral("DIV"), false, false));
        // A partial name matches anywhere in the tag, and the first hit wins: "thead" contains a
        // "d" and comes before the cells.
        QCOMPARE(table.findChildTagAllowPartialAllowNoCase(QStringLiteral("d"), true, false).tagName(),
                 QStringLiteral("thead"));
        QCOMPARE(table.findChildTagsAllowPartialAllowNoCase(QStringLiteral("TD"), true, true).size(), 2);

        const HTMLNode level = byId(parser, QStringLiteral("level"));
        // A node without children gives an absent list, while a node whose children don't match
        // gives an empty one. Callers must check before they dereference.
        QVERIFY(!byId(parser, QStringLiteral("empty")).findChildFromFirstLevelTagsAllowPartial(QStringLiteral("p"), false));
        const auto none = level.findChildFromFirstLevelTagsAllowPartial(QStringLiteral("strong"), false);
        QVERIFY(none && none->isEmpty());
        const auto partial = level.findChildFromFirstLevelTagsAllowPartialAllowNoCase(QStringLiteral("E"), true, true);
        QVERIFY(partial);
        QCOMPARE(partial->size(), 2);  // "em" and the comment
        QCOMPARE(level.findChildFromFirstLevelTagAllowPartial(QStringLiteral("i"), false).allContents(),
                 QStringLiteral("c"));
        QCOMPARE(level.findChildFromFirstLevelAttribute(QStringLiteral("title"), QStringLiteral("t1"), false).tagName(),
                 QStringLiteral("em"));

        const HTMLNode attrs = byId(parser, QStringLiteral("attrs"));
        // No div has exactly "1" as this attribute's value, yet two contain it, which is why the
        // partial search below finds two.
        QVERIFY(!attrs.findFirstChildWithAttribute(QStringLiteral("data-x"), QStringLiteral("1"), false,
                                                   QStringLiteral("div")));
        QVERIFY(!attrs.findChildDivWithAttribute(QStringLiteral("data-x"), QStringLiteral("1")));
        QCOMPARE(attrs.findChildWithAttributeMatchingNameAllowPartial(QStringLiteral("data-x"), QStringLiteral("2"), true)
                     .allContents(),
                 QStringLiteral("丙"));
        QCOMPARE(attrs.findChildrenTagsWithAttributeMatchingNameAllowPartial(QStringLiteral("div"),
                                                                             QStringLiteral("data-x"),
                                                                             QStringLiteral("1"), true)
                     .size(),
                 2);
        QCOMPARE(attrs.findChildrenTagsWithAttribute(QStringLiteral("span"), QStringLiteral("data-x")).size(), 1);
        QCOMPARE(body.findChildrenOfClass(QStringLiteral("list")).size(), 2);
        QCOMPARE(body.findChildOfClass(QStringLiteral("cell")).allContents(), QStringLiteral("乙"));

        // From a node on through its following siblings.
        const HTMLNode first = byId(parser, QStringLiteral("first"));
        // These static forms examine the given node itself first and then its following siblings,
        // so the search can answer the very node it started from.
        QCOMPARE(HTMLNode::findChildTagInXMLNode(QStringLiteral("ul"), first).getAttributeNamed(QStringLiteral("id")),
                 QStringLiteral("first"));
        QList<HTMLNode> items;
        // Matches are added to the caller's list, and the walk runs on into the second list, which
        // gives all five items.
        HTMLNode::findChildTagsInXMLNodeInArray(QStringLiteral("li"), first, items);
        QCOMPARE(joinedText(items), QStringLiteral("一|二|三|四|五"));
        QString text;
        // Starting from the first item of the second list, the text of that item and its following
        // siblings is gathered.
        HTMLNode::appendChildContentsToString(text, byId(parser, QStringLiteral("second")).firstChild());
        QCOMPARE(text, QStringLiteral("三四五"));
    }

    void attributeTests()
    {
        const auto parser = treeFixture();
        const HTMLNode input = parser->body().findChildTag(QStringLiteral("input"));
        QVERIFY(input.isHaveAttribute());
        QVERIFY(input.isHaveAttribute(QStringLiteral("name")));
        QVERIFY(input.isHaveAttributeAndValue(QStringLiteral("name"), QStringLiteral("q")));
        // A null value doesn't act as a wildcard: the attribute exists, but the test for its value
        // fails.
        QVERIFY(!input.isHaveAttributeAndValue(QStringLiteral("name"), QString()));
        QVERIFY(input.isTagNodeHaveAttributeAndValue(QStringLiteral("input"), QStringLiteral("value"),
                                                     QStringLiteral("1")));
        // "VAL" reaches the attribute "value" only with both flags set; the next check keeps the
        // partial match but not the case flag and gets null.
        QCOMPARE(input.getAttributeNamedAllowPartialAllowNoCase(QStringLiteral("VAL"), true, true), QStringLiteral("1"));
        QVERIFY(input.getAttributeNameAllowPartial(QStringLiteral("VAL"), true).isNull());
        QCOMPARE(input.allAttributeInfo(),
                 (QVariantMap{{QStringLiteral("name"), QStringLiteral("q")}, {QStringLiteral("value"), QStringLiteral("1")}}));
        QVERIFY(!input.isHaveChild());
        QVERIFY(byId(parser, QStringLiteral("level")).isHaveChild());
        // A document handle and an element handle are told apart by these tests, and the document
        // doesn't count as a node.
        QVERIFY(HTMLNode::isXmlDocPtr(parser->doc()));
        QVERIFY(!HTMLNode::isXmlNodePtr(parser->doc()));
        QVERIFY(HTMLNode::isXmlNodePtr(input));
    }

    // The parser is gone when the inner scope ends, so the body handle alone must keep the tree
    // alive. Both the plain search and XPath are tried, and both must still find all five items.
    void handleKeepsItsDocument()
    {
        HTMLNode body;
        {
            auto parser = treeFixture();
            body = parser->body();
        }
        QCOMPARE(body.findChildTags(QStringLiteral("li")).size(), 5);
        QCOMPARE(body.nodesForXPath(QStringLiteral("//li"))->size(), 5);
    }
};

// The class is declared in a .cpp file, so its generated moc code has to be included after the
// declaration for the Q_OBJECT macro to link.
MOLAN_TEST_MAIN(TestHtmlTree)
#include "tst_html_tree.moc"
