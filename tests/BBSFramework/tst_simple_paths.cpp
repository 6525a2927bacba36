// The common XPath forms that a walk of the tree answers give exactly what libxml2's evaluator
// gives (the same nodes, in the same order, each once) from a document, a body, rows and a node
// without children; every other form is left to libxml2.
#include "forum/html/HTMLParser.h"
#include "forum/html/HTMLSimplePath.h"
#include "MolanTest.h"
#include "SampleForum.h"

namespace {

// Parses the stored thread page anew on each call. A missing file ends the whole run through
// qFatal, since no row could be compared without it.
std::shared_ptr<HTMLParser> samplePage()
{
    QFile file(SampleForum::siteDir() + QStringLiteral("/bbs.molan.test/post-travel-4512378-1.shtml"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the sample thread is missing");
    return HTMLParser::initWithUtf8Data(file.readAll());
}

} // namespace

class TestSimplePaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameAnswersAsLibxml2_data()
    {
        QTest::addColumn<QString>("xpath");
        // Besides plain paths the list holds edge cases. contains(@class,'') is true for every
        // div, even one without a class; //div/div/div can reach one node through several
        // ancestors, yet must list it once; spaces and double quotes inside a predicate are
        // accepted.
        for (const char *xpath : {"//div[contains(@class,'atl-item')]", "//div[contains(@class,'bbs-content')]",
                                  "//div[@class='atl-head']//div[contains(@class,'atl-info')]",
                                  "//div[contains(@class,'atl-info')]//a[@uid]", "//a[@uid]", "//div[@class='atl-pages']/form",
                                  "/strong", "/div", "//div/div/div", "//*[@class]", "//*", "//img", "//div[contains(@class,'')]",
                                  "//p[@missing]", "//a[contains( @href , '.shtml' )]", "//div[@class = \"atl-item\"]",
                                  "//div[@id='post_head']//span[@class='s_title']", "//body//div//a", "/html/body/div"})
            QTest::newRow(xpath) << QString::fromLatin1(xpath);
    }
    void sameAnswersAsLibxml2()
    {
        QFETCH(QString, xpath);
        // Without this check a form that parse() refuses would go to libxml2 on both sides, and
        // the comparison would prove nothing.
        QVERIFY(HTMLSimplePath::parse(xpath.toUtf8()).has_value());
        const auto page = samplePage();
        QList<HTMLNode> contexts{page->doc(), page->body(), page->body().nodeForXPath(QStringLiteral("(//form)[1]")),
                                 page->body().nodeForXPath(QStringLiteral("(//br)[1]"))};
        // Adds at most six posts as contexts. The parentheses here and in the lookups above keep
        // the walk under test from choosing its own contexts.
        contexts += page->body().nodesForXPath(QStringLiteral("(//div[contains(@class,'atl-item')])")).value_or(QList<HTMLNode>()).mid(0, 6);
        for (const HTMLNode &context : contexts) {
            // A lookup that found nothing would otherwise compare two searches from a null node.
            QVERIFY(!context.isNull());
            // Parentheses make it a form the walk does not take: libxml2 answers.
            const auto walked = context.nodesForXPath(xpath);
            const auto evaluated = context.nodesForXPath(QLatin1Char('(') + xpath + QLatin1Char(')'));
            // Both are dereferenced next, so no match has to come back as an empty list, not as an
            // absent one.
            QVERIFY(walked.has_value() && evaluated.has_value());
            QCOMPARE(walked->size(), evaluated->size());
            QVERIFY(*walked == *evaluated);
            // The single-node call must agree with the list: its first node, or a null node when
            // the list is empty.
            QCOMPARE(context.nodeForXPath(xpath), evaluated->isEmpty() ? HTMLNode() : evaluated->first());
        }
    }

    void otherFormsAreLeftToLibxml2_data()
    {
        QTest::addColumn<QString>("xpath");
        // Covers positions, relative paths, attribute and text results, joined conditions, unions
        // and malformed input such as an unclosed predicate or an empty path.
        for (const char *xpath : {"//*[self::script or self::embed]", "(//a)[1]", "//a[1]", "./", ".//a", "a", "//a/@href",
                                  "//text()", "//div[@class='x' and @id='y']", "//a[contains(text(),'x')]", "//a[@href='x'",
                                  "//a[@href=x]", "//svg:a", "//", "", "//a|//b", "//a[@b][@c]"})
            QTest::newRow(xpath) << QString::fromLatin1(xpath);
    }
    void otherFormsAreLeftToLibxml2()
    {
        QFETCH(QString, xpath);
        // Only parse() is called, so the malformed paths are never evaluated.
        QVERIFY(!HTMLSimplePath::parse(xpath.toUtf8()).has_value());
    }
};

MOLAN_TEST_MAIN(TestSimplePaths)
#include "tst_simple_paths.moc"
