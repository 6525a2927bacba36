// The bytes handed to libxml2 are repaired where libxml2 would lose the rest of a page, and only
// there: the repair works on UTF-8 bytes and must give what a browser-like reading expects.
#include "forum/html/HTMLParser.h"
#include "forum/html/HTMLSourceText.h"
#include "MolanTest.h"
#include "forum/parsers/PostRowSource.h"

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

    // A post's unended construct is cut at the next row's start, and only there.
    void rowsKeptApart_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("repaired");
        const QString r = QStringLiteral("<div class=\"row\">");
        QTest::newRow("nothing to repair")
            << r + "<a title='一'>一</a><!-- c --><script>s()</script></div>" + r + "二</div>"
            << r + "<a title='一'>一</a><!-- c --><script>s()</script></div>" + r + "二</div>";
        QTest::newRow("quote never closed") << r + "<div title='x</div>" + r + "二</div><p a='b'>"
                                            << r + "<div title='x</div>'>" + r + "二</div><p a='b'>";
        QTest::newRow("double quote never closed") << r + "<a title=\"x</div>" + r + "二\"</div>"
                                                   << r + "<a title=\"x</div>\">" + r + "二\"</div>";
        QTest::newRow("quote after a blank and =") << r + "<a title = 'x" + r + "二'" << r + "<a title = 'x'>" + r + "二'";
        QTest::newRow("a quote that opens no value") << r + "<a b'c>一</a></div>" + r + "二'</div>"
                                                     << r + "<a b'c>一</a></div>" + r + "二'</div>";
        QTest::newRow("tag never closed") << r + "<a title=x " + r + "二>" << r + "<a title=x >" + r + "二>";
        QTest::newRow("comment never closed") << r + "一<!-- x</div>" + r + "二</div><!-- y -->"
                                              << r + "一&lt;!-- x</div>" + r + "二</div><!-- y -->";
        QTest::newRow("script never closed") << r + "一<script>x</div>" + r + "二</div><script>y</script>"
                                             << r + "一&lt;script>x</div>" + r + "二</div><script>y</script>";
        QTest::newRow("script name ended by &") << r + "一<script&x>x</div>" + r + "二</div><script></script>"
                                                << r + "一&lt;script&x>x</div>" + r + "二</div><script></script>";
        QTest::newRow("style never closed, upper case") << r + "一<STYLE>x</div>" + r + "二</div></style>"
                                                        << r + "一&lt;STYLE>x</div>" + r + "二</div></style>";
        QTest::newRow("end tag never closed") << r + "一</b" + r + "二>" << r + "一&lt;/b" + r + "二>";
        QTest::newRow("one row: nothing to cross") << r + "<div title='x</div>" << r + "<div title='x</div>";
    }
    void rowsKeptApart()
    {
        QFETCH(QString, source);
        QFETCH(QString, repaired);
        const QString start = QStringLiteral("<div class=\"row\"");
        QList<qsizetype> rows;
        for (qsizetype at = source.indexOf(start); at >= 0; at = source.indexOf(start, at + 1))
            rows.append(at);
        QCOMPARE(PostRowSource::repaired(source, rows, {}), repaired);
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
        const QString repaired = PostRowSource::repaired(page, {12, 12 + first.size() + 6}, {});
        const auto parser = HTMLParser::initWithString(repaired);
        QCOMPARE(parser->body().nodeForXPath(QStringLiteral("//div[@id='second']")).allContents(), QStringLiteral("二"));
        // The page's own reading repairs it too, without the rows being known.
        const auto whole = HTMLParser::initWithString(page);
        QCOMPARE(whole->body().nodeForXPath(QStringLiteral("//div[@id='second']")).allContents(), QStringLiteral("二"));
    }
};

MOLAN_TEST_MAIN(TestSourceText)
#include "tst_source_text.moc"
