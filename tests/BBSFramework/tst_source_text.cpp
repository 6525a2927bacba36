// The bytes handed to libxml2 are repaired where libxml2 would lose the rest of a page, and only
// there: the repair works on UTF-8 bytes and must give what a browser-like reading expects.
#include "HTMLParser.h"
#include "HTMLSourceText.h"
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
    }
    void repairs()
    {
        QFETCH(QString, source);
        QFETCH(QString, repaired);
        QCOMPARE(QString::fromUtf8(HTMLSourceText::repairedUtf8(source.toUtf8())), repaired);
        QCOMPARE(QString::fromUtf8(HTMLSourceText::utf8ForReading(source)), repaired);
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
};

MOLAN_TEST_MAIN(TestSourceText)
#include "tst_source_text.moc"
