// The bytes handed to libxml2 are repaired where libxml2 would lose the rest of a page, and only
// there: the repair works on UTF-8 bytes and must give what a browser-like reading expects. A page
// read slice by slice keeps what one slice opens inside it.
#include "forum/html/HTMLParser.h"
#include "forum/html/HTMLSourceText.h"
#include "MolanTest.h"

class TestSourceText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void repairs_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("repaired");
        QTest::newRow("nothing to repair") << "<p>文字</p><script>a()</script><!-- 注释 --><style>p{}</style>"
                                           << "<p>文字</p><script>a()</script><!-- 注释 --><style>p{}</style>";
        QTest::newRow("unclosed script") << "<p>一</p><script>a()<p>二</p>" << "<p>一</p>&lt;script>a()<p>二</p>";
        QTest::newRow("only openers after the last closer")
            << "<script>a()</script><script src=x><p>二</p>" << "<script>a()</script>&lt;script src=x><p>二</p>";
        QTest::newRow("case-blind names") << "<SCRIPT>a()<p>二</p>" << "&lt;SCRIPT>a()<p>二</p>";
        QTest::newRow("another name starting alike") << "<scripts>一<stylez>二" << "<scripts>一<stylez>二";
        QTest::newRow("ideographic space ends the name") << "<script　x>一" << "&lt;script　x>一";
        QTest::newRow("slash ends the name") << "<style/>一" << "&lt;style/>一";
        QTest::newRow("unclosed comment") << "一<!-- 二<p>三</p>" << "一&lt;!-- 二<p>三</p>";
        QTest::newRow("comment closed by its own opener") << "一<!-->二" << "一<!-->二";
        QTest::newRow("a comment after the last closer") << "<!-- a -->一<!-- b" << "<!-- a -->一&lt;!-- b";
        QTest::newRow("NUL") << QStringLiteral("一%1二").arg(QChar(0)) << QStringLiteral("一%1二").arg(QChar(0xFFFD));
        QTest::newRow("NUL and an unclosed style") << QStringLiteral("%1<style>二").arg(QChar(0))
                                                   << QStringLiteral("%1&lt;style>二").arg(QChar(0xFFFD));
        QTest::newRow("opener at the very end") << "一<script" << "一&lt;script";
        // libxml2 ends a tag name at any byte that is no letter, digit, ':', '-', '_' or '.'.
        QTest::newRow("script name ended by &") << "hello<script&x>abc<p>二</p>" << "hello&lt;script&x>abc<p>二</p>";
        QTest::newRow("style name ended by &") << "hello<style&x>abc<p>二</p>" << "hello&lt;style&x>abc<p>二</p>";
        QTest::newRow("script name ended by a quote") << "一<script\"x>二" << "一&lt;script\"x>二";
        QTest::newRow("a longer name with a dash is no script") << "<script-x>一<style.y>二" << "<script-x>一<style.y>二";
        // A browser ends a script only at its whole end tag: "</scripts" closes nothing.
        QTest::newRow("a longer end tag closes no script") << "<script>a()</scripts><p>二</p>"
                                                           << "&lt;script>a()</scripts><p>二</p>";
        // Only the page's last body end and html end stay: libxml2 leaves out what follows one.
        QTest::newRow("page ends as they stand") << "<body><p>一</p></body>\n</html>" << "<body><p>一</p></body>\n</html>";
        QTest::newRow("a body end before the page's")
            << "<body><p>正文</body>后文</p></body></html>" << "<body><p>正文&lt;/body>后文</p></body></html>";
        QTest::newRow("an html end before the page's, with a tab")
            << "<body>正文</HTML\t>后文</body></html>" << "<body>正文&lt;/HTML\t>后文</body></html>";
        QTest::newRow("several, case-blind") << "一</Body >二</BODY>三</body></html>"
                                             << "一&lt;/Body >二&lt;/BODY>三</body></html>";
        QTest::newRow("longer names are no page end") << "一</bodyx>二</html-x></body>" << "一</bodyx>二</html-x></body>";
    }
    void repairs()
    {
        QFETCH(QString, source);
        QFETCH(QString, repaired);
        QCOMPARE(QString::fromUtf8(HTMLSourceText::repairedUtf8(source.toUtf8())), repaired);
        QCOMPARE(QString::fromUtf8(HTMLSourceText::utf8ForReading(source)), repaired);
    }

    // A page read slice by slice: whatever one slice opens and never closes ends with it, and the
    // next slice's row is read as written. The frame around the slices keeps its own markup.
    void slicesKeptApart_data()
    {
        QTest::addColumn<QString>("first");
        QTest::newRow("nothing open") << "<a title='一'>一</a><!-- c --><script>s()</script></div>";
        QTest::newRow("quote never closed") << "<div title='x</div>";
        QTest::newRow("double quote never closed") << "<a title=\"x</div>";
        QTest::newRow("quote after = alone, then a comment") << "<b =\"><!--";
        QTest::newRow("quote after ==, then a comment") << "<b a==\"><!--";
        QTest::newRow("quote after a value, then a comment") << "<a x=\"y\"=\"><!--";
        QTest::newRow("single quote after =, then a comment") << "<b ='><!--";
        QTest::newRow("quote after a slash, then a comment") << "<b/ =\"><!--";
        QTest::newRow("tag never closed") << "<a title=x ";
        QTest::newRow("comment never closed") << "一<!-- x</div>";
        QTest::newRow("comment ended by --!>") << "一<!-- x --!> y";
        QTest::newRow("processing instruction") << "一<? x";
        QTest::newRow("declaration") << "一<!x";
        QTest::newRow("doctype with a quote") << "一<!DOCTYPE x SYSTEM '>";
        QTest::newRow("CDATA") << "一<![CDATA[ x";
        QTest::newRow("script never closed") << "一<script>x</div>";
        QTest::newRow("script self-closed") << "一<script/>x";
        QTest::newRow("style self-closed") << "一<style/>x";
        QTest::newRow("text area never closed") << "一<textarea>x";
        QTest::newRow("plain text") << "一<plaintext>x";
        QTest::newRow("end tag never closed") << "一</b";
        QTest::newRow("end tag with an attribute") << "一</b title='x>";
        QTest::newRow("page ends") << "一</body></html>";
        QTest::newRow("svg and math") << "一<svg><math><style>";
        QTest::newRow("NUL") << QStringLiteral("一%1<!--").arg(QChar(0));
    }
    void slicesKeptApart()
    {
        QFETCH(QString, first);
        const QString row = QStringLiteral("<div class=\"row\" id=\"r%1\">");
        const QString page = QStringLiteral("<html><head><title>页</title></head><body><div id=\"main\">\n")
            + row.arg(1) + first + QStringLiteral("</div>\n<!-- ad -->") + row.arg(2) + QStringLiteral("二'\"</div>\n")
            + row.arg(3) + QStringLiteral("三</div>\n</div><div id=\"pages\" title=\"x\">页码</div></body></html>");
        QList<qsizetype> starts;
        for (qsizetype at = page.indexOf(QStringLiteral("<div class=\"row\"")); at >= 0;
             at = page.indexOf(QStringLiteral("<div class=\"row\""), at + 1))
            starts.append(at);
        QCOMPARE(starts.size(), 3);
        const qsizetype end = page.indexOf(QStringLiteral("</div>\n</div><div id=\"pages\""));
        QList<HTMLNode> roots;
        const auto parser = HTMLParser::initWithStringSlices(page, starts, end, &roots);
        QVERIFY(parser->hasDocument());
        QCOMPARE(roots.size(), 3);
        QCOMPARE(roots.at(0).getAttributeNamed(QStringLiteral("id")), QStringLiteral("r1"));
        QCOMPARE(roots.at(1).getAttributeNamed(QStringLiteral("id")), QStringLiteral("r2"));
        QCOMPARE(roots.at(1).allContents(), QStringLiteral("二'\""));
        QCOMPARE(roots.at(2).getAttributeNamed(QStringLiteral("id")), QStringLiteral("r3"));
        QCOMPARE(roots.at(2).allContents(), QStringLiteral("三"));
        const HTMLNode body = parser->body();
        QCOMPARE(body.nodeForXPath(QStringLiteral("//div[@id='r2']")).allContents(), QStringLiteral("二'\""));
        QCOMPARE(body.nodeForXPath(QStringLiteral("//div[@id='pages']")).allContents(), QStringLiteral("页码"));
        QCOMPARE(parser->head().nodeForXPath(QStringLiteral("//title")).allContents(), QStringLiteral("页"));
        // The rows stand in the frame where the page puts them, in page order.
        const auto rows = body.nodesForXPath(QStringLiteral("//div[@id='main']/div[@class='row']"));
        QVERIFY(rows);
        QCOMPARE(rows->size(), 3);
        QCOMPARE(rows->at(2).getAttributeNamed(QStringLiteral("id")), QStringLiteral("r3"));
    }

    // libxml2 itself: the text after a stray page end or a script it reads where the browser
    // reads none stays in the body.
    void laterTextStaysInTheBody_data()
    {
        QTest::addColumn<QString>("post");
        QTest::newRow("body end") << "正文</body>后文";
        QTest::newRow("html end") << "正文</HTML\t>后文";
        QTest::newRow("script name ended by &") << "hello<script&x>abc";
        QTest::newRow("style name ended by &") << "hello<style&x>abc";
    }
    void laterTextStaysInTheBody()
    {
        QFETCH(QString, post);
        const QString page = QStringLiteral("<html><head><script>a()</script></head><body><div>%1</div>"
                                            "<p id=\"later\">二</p></body></html>")
                                 .arg(post);
        const auto parser = HTMLParser::initWithString(page);
        QCOMPARE(parser->body().nodeForXPath(QStringLiteral("//p[@id='later']")).allContents(), QStringLiteral("二"));
    }

    void laterTextSurvivesAnUnclosedScript()
    {
        // Read from GBK bytes, from UTF-8 bytes and from a text: the text after the script stays.
        const QString page = QStringLiteral("<html><body><p>一</p><script>a()<p id=\"later\">二</p></body></html>");
        const QList<std::shared_ptr<HTMLParser>> parsers{HTMLParser::initWithString(page),
                                                         HTMLParser::initWithUtf8Data(page.toUtf8())};
        for (const auto &parser : parsers) {
            const HTMLNode later = parser->body().nodeForXPath(QStringLiteral("//p[@id='later']"));
            QCOMPARE(later.allContents(), QStringLiteral("二"));
        }
    }

    // Every element some HTML parser reads as text, left open in a post: the rows after it stay
    // rows, read by the parser the app runs with, whichever of them that parser reads as text.
    void rowsAfterTextElementsLeftOpen_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes",
                                 "noscript", "plaintext", "SCRIPT", "TextArea"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void rowsAfterTextElementsLeftOpen()
    {
        QFETCH(QString, name);
        const QString first = QStringLiteral("<div class=\"row\" id=\"first\">一<%1>开了").arg(name);
        const QString second = QStringLiteral("<div class=\"row\" id=\"second\">二</div>");
        const QString page = QStringLiteral("<html><body>%1</div>%2</body></html>").arg(first, second);
        QList<HTMLNode> roots;
        const auto parser = HTMLParser::initWithStringSlices(page, {12, 12 + first.size() + 6}, page.size() - 14, &roots);
        QCOMPARE(parser->body().nodeForXPath(QStringLiteral("//div[@id='second']")).allContents(), QStringLiteral("二"));
        // The page's own reading repairs it too, without the rows being known.
        const auto whole = HTMLParser::initWithString(page);
        QCOMPARE(whole->body().nodeForXPath(QStringLiteral("//div[@id='second']")).allContents(), QStringLiteral("二"));
    }
};

MOLAN_TEST_MAIN(TestSourceText)
#include "tst_source_text.moc"
