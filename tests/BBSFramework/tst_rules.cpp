// Extraction rules: parsing a rule text, evaluating it against a tiny page, hostile rules, path
// lookups, and the rule file we ship against the forum's own page layouts.
#include "platform/AppPaths.h"
#include "forum/parsers/BBSNode.h"
#include "forum/parsers/BBSParserCenter.h"
#include "forum/html/HTMLParser.h"
#include "MolanTest.h"
#include "platform/PropertyList.h"
#include "SampleResponse.h"

namespace {

// evaluation() fills both placeholders: 3000 letters a for %1 and 300 empty <i> elements for %2.
// The exclamation mark after %1 makes an expression that allows only a's fail at the very end of
// the text. Changing any element here shifts the results expected in evaluation_data().
const QString kTinyPage = QStringLiteral(
    "<html><body><div id=\"a\" class=\"x\">12</div><p class=\"t\">文字<b>粗</b></p>"
    "<a href=\"/post-free-1-1.shtml\" title=\"t\">链接</a><span></span><ul><li>1</li><li>2</li></ul>"
    "<div id=\"long\">%1!</div><div id=\"many\">%2</div></body></html>");
// The numbers matter: rules with the scope self.url read 123 and 4 out of this address.
const QString kPageUrl = QStringLiteral("http://bbs.molan.test/post-free-123-4.shtml");

// Folds a value into one comparable text whose prefix names the kind, so that a found but empty
// text ("text:") and no value at all ("nothing") stay apart. For nodes only the count is kept, and
// texts are joined with a bar.
QString outcome(const BBSRuleValue &value)
{
    switch (value.kind()) {
    case BBSRuleValue::Kind::Text:
        return QStringLiteral("text:") + value.text();
    case BBSRuleValue::Kind::Nodes:
        return QStringLiteral("nodes:%1").arg(value.nodes().size());
    case BBSRuleValue::Kind::Texts:
        return QStringLiteral("texts:") + value.texts().join(QLatin1Char('|'));
    case BBSRuleValue::Kind::Nothing:
        break;
    }
    return QStringLiteral("nothing");
}

// Turns the UTF-8 fixture into GBK bytes first, so that the parser's own decoding is part of the
// test. A missing fixture ends the whole program through qFatal instead of passing for an empty
// page.
std::shared_ptr<HTMLParser> fixture(const QString &name)
{
    QFile file(TestEnvironment::dataFile(QStringLiteral("html/") + name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture missing");
    // Served by the forum as GBK.
    return HTMLParser::initWithGBKData(SampleEncoding::toGbk(QString::fromUtf8(file.readAll())));
}

QVariant shippedRules()
{
    return PropertyList::readFile(AppPaths::resourceFile(QStringLiteral("shell.plist")));
}

// What a list parser does with a container: the "/path" list, then each item rule per row.
QList<QVariantMap> rows(const QVariant &container, const HTMLNode &body, const QStringList &keys)
{
    QList<QVariantMap> found;
    // The list rule runs without a current row, over the whole body. A result that is not a node
    // list gives no rows here.
    const BBSRuleValue list = BBSParserCenter::parserScope(
        HTMLNode(), BBSParserCenter::nodeForPathContainer(QStringLiteral("/path"), container), body, kPageUrl);
    for (const HTMLNode &row : list.nodes()) {
        QVariantMap values;
        for (const QString &key : keys) {
            // The row goes in as the current node and the body goes along with it, so rules with
            // the scope self read the row while others can still read the whole page.
            const BBSRuleValue value = BBSParserCenter::parserScope(
                row, BBSParserCenter::nodeForPathContainer(QStringLiteral("/item/") + key, container), body, kPageUrl);
            // A rule that gives nothing, or nodes, leaves its key out of the map. Tests can
            // therefore check for a missing value with contains().
            if (value.isText())
                values.insert(key, value.text());
            else if (value.isTexts())
                values.insert(key, value.texts());
        }
        // A row is kept even when none of its rules gave a value, so indexes in the result follow
        // the order of the nodes on the page.
        found << values;
    }
    return found;
}

} // namespace

// QtTest runs the private slots as tests and calls a slot named with _data first to fill the table
// for its partner. Rules are evaluated and looked up through static calls, so no rule store is
// made here.
class TestRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parsing()
    {
        QVERIFY(!BBSNode::NodeFromPath(QString()));
        // This text and the next are both a single item without a separator. The difference is the
        // hyphen: without one the text is no rule and gives null, while the hyphens inside the
        // address are enough for it to be accepted.
        QVERIFY(!BBSNode::NodeFromPath(QStringLiteral("{{xpath://div[@id='a']}}")));
        const auto hyphen = BBSNode::NodeFromPath(QStringLiteral("{{xpath://a[@href='/post-free-1-1.shtml']}}"));
        QVERIFY(hyphen);
        QCOMPARE(hyphen->xpath(), QStringLiteral("//a[@href='/post-free-1-1.shtml']"));

        // One text with every irregularity at once: blanks around the text and inside the braces,
        // a piece without braces, an unknown item name and a repeated item. The pieces that are
        // not understood are skipped without spoiling the rest. The regex keeps its own hyphen,
        // because items are split at "-|-" and not at single hyphens.
        const auto rule = BBSNode::NodeFromPath(QStringLiteral(
            "  {{ scope:self }} -|-{{xpath:/td[1]//a}}-|-{{getscope:attr:href}}-|-junk-|-{{unknown:1}}-|-"
            "{{regex:a-(\\d+)}}-|-{{capture:1}}-|-{{format:x%@}}-|-{{option:+}}-|-{{okey:2}}-|-{{match:0}}-|-"
            "{{matchregex:\\d}}-|-{{default:d}}-|-{{xpath:/td[2]}}"));
        QVERIFY(rule);
        QCOMPARE(rule->scope(), QStringLiteral("self"));
        QCOMPARE(rule->xpath(), QStringLiteral("/td[2]"));  // a later item wins
        // The item getscope:attr:href is split at its colon: attr becomes the getscope and href
        // the key.
        QCOMPARE(rule->getscope(), QStringLiteral("attr"));
        QCOMPARE(rule->key(), QStringLiteral("href"));
        QVERIFY(rule->isAttrScope() && !rule->isListScope());
        QCOMPARE(rule->regex(), QStringLiteral("a-(\\d+)"));
        QCOMPARE(rule->format(), QStringLiteral("x%@"));
        // match:0 switches off the demand that the regex must match; evaluation_data() shows the
        // effect on the text.
        QVERIFY(!rule->isNeedMatch());
        QCOMPARE(rule->defaultValue(), QStringLiteral("d"));
        QCOMPARE(rule->matchregex(), QStringLiteral("\\d"));

        // Without a second colon the getscope item is dropped as a whole, so neither part is set.
        // The trailing separator supplies the hyphen that makes the single item a rule.
        const auto oneWord = BBSNode::NodeFromPath(QStringLiteral("{{getscope:text}}-|-"));
        QVERIFY(oneWord->getscope().isNull() && oneWord->key().isNull());
        // The word nil stands for null, as a key and as a scope, while the getscope beside it is
        // kept.
        const auto nilKey = BBSNode::NodeFromPath(QStringLiteral("{{getscope:text:nil}}-|-{{scope:nil}}"));
        QCOMPARE(nilKey->getscope(), QStringLiteral("text"));
        QVERIFY(nilKey->key().isNull() && nilKey->scope().isNull());

        // Two value items are collected in values(), the empty one included, and value() then
        // stays null. A caller has to look at the one that fits the number of items.
        const auto two = BBSNode::NodeFromPath(QStringLiteral("{{value:人物}}-|-{{value:}}"));
        QCOMPARE(two->values(), (QStringList{QStringLiteral("人物"), QString()}));
        QVERIFY(two->value().isNull());
        // A nil value is not counted, so one item remains: it is found in value() and the list
        // stays empty.
        const auto one = BBSNode::NodeFromPath(QStringLiteral("{{value:人物}}-|-{{value:nil}}"));
        QCOMPARE(one->value(), QStringLiteral("人物"));
        QVERIFY(one->values().isEmpty());
    }

    // Each row gives an operation, its operand, the text it is applied to and the text expected
    // back. Where no result can be computed the text mostly comes back unchanged; division by zero
    // is the exception and gives 0.
    void optionHandle_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("okey");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("result");
        QTest::newRow("no operation") << QString() << "5" << "12" << "12";
        QTest::newRow("sum") << "+" << "5" << "12" << "17";
        QTest::newRow("difference below zero") << "-" << "15" << "12" << "-3";
        QTest::newRow("product") << "*" << "3" << "12" << "36";
        QTest::newRow("quotient toward zero") << "/" << "5" << "12" << "2";
        // 12 / -5 is -2.4 and is cut toward zero to -2, not rounded down to -3.
        QTest::newRow("negative divisor") << "/" << "-5" << "12" << "-2";
        QTest::newRow("remainder") << "%" << "5" << "12" << "2";
        QTest::newRow("divided by zero") << "/" << "0" << "12" << "0";
        // Unlike the quotient, the remainder by zero leaves the 12 as it is.
        QTest::newRow("remainder by zero") << "%" << "0" << "12" << "12";
        QTest::newRow("operand missing") << "+" << QString() << "12" << "12";
        QTest::newRow("increment ignores the operand") << "++" << "9" << "12" << "13";
        QTest::newRow("empty text increments from zero") << "++" << QString() << "" << "1";
        QTest::newRow("decrement") << "--" << QString() << "0" << "-1";
        QTest::newRow("unknown operation") << "^" << "2" << "12" << "12";
        // The operand is the largest signed 64-bit number, so twelve times it does not fit. The
        // text stays 12 instead of wrapping around.
        QTest::newRow("product overflows: unchanged") << "*" << "9223372036854775807" << "12" << "12";
        QTest::newRow("sum overflows: unchanged") << "++" << QString() << "9223372036854775807"
                                                  << "9223372036854775807";
        // Twenty nines are more than a signed 64-bit number can hold. The text comes back digit
        // for digit rather than cut to the largest number.
        QTest::newRow("number past 64 bits: unchanged") << "+" << "1" << "99999999999999999999"
                                                        << "99999999999999999999";
        QTest::newRow("operand past 64 bits: unchanged") << "+" << "99999999999999999999" << "1" << "1";
    }

    void optionHandle()
    {
        QFETCH(QString, option);
        QFETCH(QString, okey);
        QFETCH(QString, digits);
        QFETCH(QString, result);
        // The node is filled through its setters rather than parsed, so a failure here points at
        // the arithmetic and not at the rule text.
        BBSNode node;
        node.setOption(option);
        node.setOkey(okey);
        QCOMPARE(node.optionHandle(digits), result);
    }

    // Each row holds a rule text, an optional row to start from and the result in the form
    // outcome() gives. Most rules read kTinyPage, the others the page address or only their own
    // default values.
    void evaluation_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("current");  // XPath of the current row from the body, or empty
        QTest::addColumn<QString>("expected");

        // No hyphen in the text, so parsing returns null, and a null rule evaluates to nothing.
        QTest::newRow("not a rule") << "{{xpath://div[@id='a']}}" << "" << "nothing";
        QTest::newRow("own text") << "{{xpath://div[@id='a']}}-|-{{getscope:text:nil}}" << "" << "text:12";
        // The scope text takes only the element's own text: the bold child is left out here and
        // included by alltext in the next row.
        QTest::newRow("own text of the first child") << "{{xpath://p}}-|-{{getscope:text:nil}}" << "" << "text:文字";
        QTest::newRow("all text") << "{{xpath://p}}-|-{{getscope:alltext:nil}}" << "" << "text:文字粗";
        QTest::newRow("markup") << "{{xpath://p}}-|-{{getscope:html:nil}}" << "" << "text:<p class=\"t\">文字<b>粗</b></p>\n";
        QTest::newRow("attribute") << "{{xpath://a}}-|-{{getscope:attr:href}}" << "" << "text:/post-free-1-1.shtml";
        // The name hre finds href, so a short key in a rule can pick up a longer attribute name.
        QTest::newRow("attribute name matched partly") << "{{xpath://a}}-|-{{getscope:attr:hre}}" << ""
                                                        << "text:/post-free-1-1.shtml";
        QTest::newRow("attribute missing gives defaults")
            << "{{xpath://a}}-|-{{getscope:attr:rel}}-|-{{default:无}}" << "" << "text:无";
        QTest::newRow("list") << "{{xpath://li}}-|-{{getscope:list:nil}}" << "" << "nodes:2";
        // The page has no dl element, yet the default is not used: a list without nodes is an
        // answer of its own. Callers must expect a list of size 0.
        QTest::newRow("empty list is a value") << "{{xpath://dl}}-|-{{getscope:list:nil}}-|-{{default:d}}" << ""
                                               << "nodes:0";
        // In the scope self the path starts at the row, so /li[2] means the second item of this ul
        // and not a path from the document root.
        QTest::newRow("row scope") << "{{scope:self}}-|-{{xpath:/li[2]}}-|-{{getscope:text:nil}}" << "//ul"
                                   << "text:2";
        // The page has several div elements but the ul has none. Even a path that begins with two
        // slashes does not leave the row, and the default is given.
        QTest::newRow("row scope stays in the row")
            << "{{scope:self}}-|-{{xpath://div}}-|-{{getscope:text:nil}}-|-{{default:无}}" << "//ul" << "text:无";
        QTest::newRow("the row itself") << "{{scope:self}}-|-{{xpath:./}}-|-{{getscope:alltext:nil}}" << "//ul"
                                        << "text:12";
        QTest::newRow("page address") << "{{scope:self.url}}-|-{{regex:post-(\\w+)-(\\d+)}}-|-{{capture:2}}" << ""
                                      << "text:123";
        // The expression finds -4.shtml and captures 4, the increment makes it 5, and the format
        // then gives page=5. The operation thus runs after the regex and before the format.
        QTest::newRow("page address, digits get the operation")
            << "{{scope:self.url}}-|-{{regex:-(\\d+)\\.shtml}}-|-{{option:++}}-|-{{format:page=%@}}" << ""
            << "text:page=5";
        QTest::newRow("unknown scope gives defaults")
            << "{{scope:head}}-|-{{xpath://div}}-|-{{getscope:text:nil}}-|-{{value:v}}" << "" << "text:v";
        QTest::newRow("one-word getscope gives defaults")
            << "{{xpath://div[@id='a']}}-|-{{getscope:text}}-|-{{default:d}}" << "" << "text:d";
        // The default is returned as written: with the format applied it would read <无>.
        QTest::newRow("no match: default untouched by format")
            << "{{xpath://table}}-|-{{getscope:text:nil}}-|-{{default:无}}-|-{{format:<%@>}}" << "" << "text:无";
        QTest::newRow("default wins over values")
            << "{{xpath://table}}-|-{{value:a}}-|-{{value:b}}-|-{{default:d}}" << "" << "text:d";
        QTest::newRow("values as default list") << "{{value:人物}}-|-{{value:成员}}" << "" << "texts:人物|成员";
        // The span exists but is empty. An empty text that was found counts as a result, so the
        // default d is not used; only a missing node leads to it.
        QTest::newRow("found empty text is a value")
            << "{{xpath://span}}-|-{{getscope:alltext:nil}}-|-{{default:d}}" << "" << "text:";
        QTest::newRow("found empty text, incremented")
            << "{{xpath://span}}-|-{{getscope:alltext:nil}}-|-{{option:++}}" << "" << "text:1";
        QTest::newRow("divided by zero") << "{{xpath://div[@id='a']}}-|-{{getscope:text:nil}}-|-{{option:/}}-|-{{okey:0}}"
                                         << "" << "text:0";
        QTest::newRow("remainder by zero")
            << "{{xpath://div[@id='a']}}-|-{{getscope:text:nil}}-|-{{option:%}}-|-{{okey:0}}" << "" << "text:12";
        // Without a capture item the first group is taken, here 字; the next row asks for group 0
        // and gets the whole match.
        QTest::newRow("regex capture") << "{{xpath://p}}-|-{{getscope:alltext:nil}}-|-{{regex:文(字)}}" << ""
                                       << "text:字";
        QTest::newRow("regex whole match") << "{{xpath://p}}-|-{{getscope:alltext:nil}}-|-{{regex:文.}}-|-{{capture:0}}"
                                           << "" << "text:文字";
        // The text has no digits. With match:0 it passes through unchanged, while the same rule
        // without that item falls back to the default in the next row.
        QTest::newRow("no match keeps the text with match 0")
            << "{{xpath://p}}-|-{{getscope:alltext:nil}}-|-{{regex:(\\d+)}}-|-{{match:0}}-|-{{default:d}}" << ""
            << "text:文字粗";
        QTest::newRow("no match gives defaults")
            << "{{xpath://p}}-|-{{getscope:alltext:nil}}-|-{{regex:(\\d+)}}-|-{{default:d}}" << "" << "text:d";
        QTest::newRow("capture out of range gives defaults")
            << "{{xpath://p}}-|-{{getscope:alltext:nil}}-|-{{regex:(文)}}-|-{{capture:7}}-|-{{default:d}}" << ""
            << "text:d";
        // The group number does not fit in 64 bits and is treated like any group the expression
        // does not have.
        QTest::newRow("capture past 64 bits gives defaults")
            << "{{xpath://p}}-|-{{getscope:alltext:nil}}-|-{{regex:(文)}}-|-{{capture:99999999999999999999}}-|-"
               "{{default:d}}"
            << "" << "text:d";
        // The first expression succeeds and yields 文字, but matchregex wants digits only, so the
        // result is rejected and the default given.
        QTest::newRow("second expression must match")
            << "{{xpath://p}}-|-{{getscope:alltext:nil}}-|-{{regex:(文.)}}-|-{{matchregex:^\\d+$}}-|-{{default:d}}"
            << "" << "text:d";
        QTest::newRow("bad expression gives defaults")
            << "{{xpath://p}}-|-{{getscope:alltext:nil}}-|-{{regex:([)}}-|-{{default:d}}" << "" << "text:d";
        // Only the first %@ is replaced. The other percent signs stay as text, so a rule file
        // cannot make the format read arguments that do not exist.
        QTest::newRow("format is literal")
            << "{{xpath://div[@id='a']}}-|-{{getscope:text:nil}}-|-{{format:第%@页 %d %s %n %@}}" << ""
            << "text:第12页 %d %s %n %@";
        QTest::newRow("format without a placeholder leaves the value")
            << "{{xpath://div[@id='a']}}-|-{{getscope:text:nil}}-|-{{format:%d}}" << "" << "text:12";
        // Formatting a node list turns it into one text in the bracketed layout that
        // stringForPathContainer() also gives for lists.
        QTest::newRow("format of a list") << "{{xpath://b}}-|-{{getscope:list:nil}}-|-{{format:%@}}" << ""
                                          << "text:(\n    <b>粗</b>\n)";
        QTest::newRow("bad XPath gives defaults")
            << "{{xpath://li[}}-|-{{getscope:text:nil}}-|-{{default:d}}" << "" << "text:d";
        // The nested repetition can split 3000 a's in a huge number of ways, and the exclamation
        // mark after them makes each one fail. Without a limit the match would practically not
        // end; with it the rule counts as not matched.
        QTest::newRow("catastrophic expression stops at its time limit")
            << "{{xpath://div[@id='long']}}-|-{{getscope:text:nil}}-|-{{regex:^(a+)+$}}-|-{{default:d}}" << ""
            << "text:d";
        // Each nested count walks all elements again for each element. With more than 300 elements
        // and four levels that comes to over 300^4, about 8 billion visits, so the evaluation has
        // to be cut off.
        QTest::newRow("runaway XPath stops at its operation limit")
            << "{{xpath://*[count(//*[count(//*[count(//*) > 0]) > 0]) > 0]}}-|-{{getscope:text:nil}}-|-{{default:d}}"
            << "" << "text:d";
    }

    void evaluation()
    {
        QFETCH(QString, rule);
        QFETCH(QString, current);
        QFETCH(QString, expected);
        // The form of arg() with two texts fills both places in one pass, so nothing inside the
        // first text can be taken for the second placeholder.
        const auto parser = HTMLParser::initWithString(kTinyPage.arg(QString(3000, QLatin1Char('a')), QStringLiteral("<i></i>").repeated(300)));
        const HTMLNode body = parser->body();
        // An empty path means no current row and gives a null node, which rules over the whole
        // page accept.
        const HTMLNode row = current.isEmpty() ? HTMLNode() : body.nodeForXPath(current);
        // Only an XPath that cannot be evaluated is reported.
        if (rule.contains(QLatin1String("//li[}}")) || rule.contains(QLatin1String("count(")))
            QTest::ignoreMessage(QtWarningMsg, "Unable to evaluate XPath.");
        // QtTest also fails a test when a message announced with ignoreMessage() does not arrive,
        // so the two rules with a failing XPath must log their warning during this call.
        const BBSRuleValue value = BBSParserCenter::parserScope(row, BBSNode::NodeFromPath(rule), body, kPageUrl);
        QCOMPARE(outcome(value), expected);
    }

    void nothingToEvaluate()
    {
        const auto parser = HTMLParser::initWithString(kTinyPage.arg(QString(), QString()));
        QVERIFY(BBSParserCenter::parserScope(HTMLNode(), nullptr, parser->body(), kPageUrl).isNothing());
        const auto rule = BBSNode::NodeFromPath(QStringLiteral("{{value:v}}-|-"));
        // With neither a body nor an address there is no input, and even the rule's own value is
        // not given. The next check shows that an address alone is enough to get it.
        QVERIFY(BBSParserCenter::parserScope(HTMLNode(), rule, HTMLNode(), QString()).isNothing());
        QCOMPARE(BBSParserCenter::parserScope(HTMLNode(), rule, HTMLNode(), kPageUrl).text(), QStringLiteral("v"));
    }

    void nodeHook()
    {
        const auto parser = HTMLParser::initWithString(kTinyPage.arg(QString(), QString()));
        const auto rule = BBSNode::NodeFromPath(QStringLiteral("{{xpath://p}}-|-{{getscope:html:nil}}"));
        // The hook gets the found node before its content is read, and what it returns is read in
        // its place. Here the bold child is removed first, so it is missing from the markup.
        const BBSRuleValue value = BBSParserCenter::parserScope(
            HTMLNode(), rule, parser->body(), kPageUrl, [](const HTMLNode &node) {
                node.removeChildWithTags(QStringLiteral("b"));
                return node;
            });
        QCOMPARE(value.text(), QStringLiteral("<p class=\"t\">文字</p>\n"));
        // A hook that returns a null node discards the match: the rule then acts as if nothing had
        // been found and gives its default.
        const BBSRuleValue dropped = BBSParserCenter::parserScope(
            HTMLNode(), BBSNode::NodeFromPath(QStringLiteral("{{xpath://p}}-|-{{getscope:text:nil}}-|-{{default:d}}")),
            parser->body(), kPageUrl, [](const HTMLNode &) { return HTMLNode(); });
        QCOMPARE(dropped.text(), QStringLiteral("d"));
    }

    void paths()
    {
        // QVariantMap sorts its keys, so the values under lists come as a before b although b is
        // written first. The path with the star therefore reaches the list of a at index 0.
        const QVariantMap rules{
            {QStringLiteral("version"), 3},
            {QStringLiteral("topic"),
             QVariantMap{{QStringLiteral("lists"),
                          QVariantMap{{QStringLiteral("b"), QVariantList{QStringLiteral("b0")}},
                                      {QStringLiteral("a"), QVariantList{QStringLiteral("a0"), QStringLiteral("a1")}}}},
                         {QStringLiteral("rule"), QStringLiteral("{{value:v}}-|-")},
                         {QStringLiteral("words"), QVariantList{QStringLiteral("x-y"), QStringLiteral("z")}},
                         {QStringLiteral("plain"), QVariantList{QStringLiteral("z")}}}},
        };
        // A path without a leading slash is not followed at all: the whole container comes back.
        QCOMPARE(BBSParserCenter::objectForPath(QStringLiteral("version"), rules), QVariant(rules));
        QCOMPARE(BBSParserCenter::objectForPath(QStringLiteral("/version"), rules).toInt(), 3);
        // "*" lists the dictionary's values in its own order.
        QCOMPARE(BBSParserCenter::objectForPath(QStringLiteral("/topic/lists/*/0"), rules),
                 QVariant(QVariantList{QStringLiteral("a0"), QStringLiteral("a1")}));
        QCOMPARE(BBSParserCenter::objectForPath(QStringLiteral("/topic/lists/a/1"), rules).toString(),
                 QStringLiteral("a1"));
        // An index past the end, a negative index and a missing key all give an invalid QVariant,
        // so a caller can test one condition for every failed lookup.
        QVERIFY(!BBSParserCenter::objectForPath(QStringLiteral("/topic/lists/a/2"), rules).isValid());
        QVERIFY(!BBSParserCenter::objectForPath(QStringLiteral("/topic/lists/a/-1"), rules).isValid());
        QVERIFY(!BBSParserCenter::objectForPath(QStringLiteral("/topic/none/x"), rules).isValid());
        // A text container selects itself; a list reads a word as the number 0.
        QCOMPARE(BBSParserCenter::objectForPath(QStringLiteral("/topic/rule/item/x"), rules).toString(),
                 QStringLiteral("{{value:v}}-|-"));
        QCOMPARE(BBSParserCenter::objectForPath(QStringLiteral("/topic/words/path"), rules).toString(),
                 QStringLiteral("x-y"));

        // A list is written out as text, with quotes around x-y but not around z. The layout
        // matters because nodeForPathContainer() works on such a text.
        const QString listText = BBSParserCenter::stringForPathContainer(QStringLiteral("/topic/words"), rules);
        QCOMPARE(listText, QStringLiteral("(\n    \"x-y\",\n    z\n)"));
        // The hyphen in x-y is enough for the list's text to pass as a rule; the list that holds
        // only z has none and gives null.
        QVERIFY(BBSParserCenter::nodeForPathContainer(QStringLiteral("/topic/words"), rules));
        QVERIFY(!BBSParserCenter::nodeForPathContainer(QStringLiteral("/topic/plain"), rules));
        QCOMPARE(BBSParserCenter::stringForPathContainer(QStringLiteral("/version"), rules), QStringLiteral("3"));
        QVERIFY(BBSParserCenter::stringForPathContainer(QStringLiteral("/nothing"), rules).isNull());
        QCOMPARE(BBSParserCenter::itemsForPathContainer(QStringLiteral("/topic/words"), rules).size(), 2);
        // Only a list has items to give: a text at the path yields an empty result, not a list of
        // one.
        QVERIFY(BBSParserCenter::itemsForPathContainer(QStringLiteral("/topic/rule"), rules).isEmpty());
        QCOMPARE(BBSParserCenter::valideString(QStringLiteral("t")), QStringLiteral("t"));
        QVERIFY(BBSParserCenter::valideString(3).isNull());
        // A list where a dictionary is expected: lookups answer, nothing breaks.
        const QVariant hostile = QVariantList{QVariantList{QStringLiteral("{{xpath://li}}-|-{{getscope:list:nil}}")}};
        // The container is a list, so the word posters reads as index 0 and reaches the inner
        // list, which has one item.
        QCOMPARE(BBSParserCenter::itemsForPathContainer(QStringLiteral("/posters"), hostile).size(), 1);
        const auto parser = HTMLParser::initWithString(kTinyPage.arg(QString(), QString()));
        const QVariant posters = BBSParserCenter::itemsForPathContainer(QStringLiteral("/posters"), hostile).first();
        // That item is a plain rule text. The path lookup selects the text itself, which then
        // finds the two li elements, so the usual steps work on a container of the wrong shape.
        QCOMPARE(outcome(BBSParserCenter::parserScope(HTMLNode(),
                                                      BBSParserCenter::nodeForPathContainer(QStringLiteral("/path"), posters),
                                                      parser->body(), kPageUrl)),
                 QStringLiteral("nodes:2"));
    }

    void shippedRulesReadTheThreadPage()
    {
        const QVariant rules = shippedRules();
        QVERIFY(rules.typeId() == QMetaType::QVariantMap);
        // The rule store's test with the sample forum expects the same number, so a new version of
        // the shipped file needs both tests changed.
        QCOMPARE(rules.toMap().value(QStringLiteral("version")).toInt(), 1);
        const auto parser = fixture(QStringLiteral("thread.html"));
        const HTMLNode body = parser->body();

        const QVariantList posters = BBSParserCenter::itemsForPathContainer(QStringLiteral("/content/posters"), rules);
        QCOMPARE(posters.size(), 1);
        // Seven rules run on each post. The keys that begin with first read the owner's post, the
        // plain ones the replies.
        const QList<QVariantMap> found = rows(posters.first(), body,
                                              {QStringLiteral("author"), QStringLiteral("authorid"), QStringLiteral("date"),
                                               QStringLiteral("content"), QStringLiteral("firstauthor"),
                                               QStringLiteral("firstauthorid"), QStringLiteral("firstdate")});
        QCOMPARE(found.size(), 3);
        // The owner's row: no author of its own, the owner from the head.
        QVERIFY(!found[0].contains(QStringLiteral("author")));
        QCOMPARE(found[0].value(QStringLiteral("firstauthor")).toString(), QStringLiteral("张三"));
        QCOMPARE(found[0].value(QStringLiteral("firstauthorid")).toString(), QStringLiteral("1001"));
        QCOMPARE(found[0].value(QStringLiteral("firstdate")).toString(), QStringLiteral("2024-05-01 12:30:00"));
        QVERIFY(found[0].value(QStringLiteral("content")).toString().contains(QStringLiteral("楼主的正文")));
        QCOMPARE(found[1].value(QStringLiteral("author")).toString(), QStringLiteral("李四"));
        QCOMPARE(found[1].value(QStringLiteral("authorid")).toString(), QStringLiteral("1002"));
        QCOMPARE(found[1].value(QStringLiteral("date")).toString(), QStringLiteral("2024-05-01 13:00:00"));
        QCOMPARE(found[2].value(QStringLiteral("author")).toString(), QStringLiteral("王五"));
        QCOMPARE(found[2].value(QStringLiteral("date")).toString(), QStringLiteral("2024-05-02 08:05:09"));
        // The body's markup as the page writes it, the forum's blanks around it included.
        QCOMPARE(found[2].value(QStringLiteral("content")).toString(),
                 QStringLiteral("<div class=\"bbs-content\">\n\t\t\t\t回复二 <b>加粗</b>\n\t\t\t</div>"));

        // Evaluates a rule of the page as a whole, without a current row. It captures by reference
        // and must not outlive this test.
        auto text = [&](const QString &path) {
            return BBSParserCenter::parserScope(HTMLNode(), BBSParserCenter::nodeForPathContainer(path, rules), body,
                                                kPageUrl).text();
        };
        QCOMPARE(text(QStringLiteral("/content/info/title")), QStringLiteral("墨岚测试帖"));
        QCOMPARE(text(QStringLiteral("/content/info/access")), QStringLiteral("321"));
        QCOMPARE(text(QStringLiteral("/content/info/reply")), QStringLiteral("45"));
        // Both page numbers are lists of entries with a path rule each, and the test reads the
        // first entry. first() needs a list that is not empty, so the rule file must keep at least
        // one in each.
        const QVariant total = BBSParserCenter::itemsForPathContainer(QStringLiteral("/content/nextLink/totalPage"), rules).first();
        const QVariant current = BBSParserCenter::itemsForPathContainer(QStringLiteral("/content/nextLink/currentPage"), rules).first();
        QCOMPARE(BBSParserCenter::parserScope(HTMLNode(), BBSParserCenter::nodeForPathContainer(QStringLiteral("/path"), total),
                                              body, kPageUrl).text(),
                 QStringLiteral("37"));
        QCOMPARE(BBSParserCenter::parserScope(HTMLNode(), BBSParserCenter::nodeForPathContainer(QStringLiteral("/path"), current),
                                              body, kPageUrl).text(),
                 QStringLiteral("2"));
    }

    void shippedRulesReadTheLists()
    {
        const QVariant rules = shippedRules();
        const auto board = fixture(QStringLiteral("board.html"));
        const QVariant wrap = BBSParserCenter::itemsForPathContainer(QStringLiteral("/topic/normal/parsers/wrap"), rules).first();
        // Goes through the same two steps as the thread page: the path rule of the wrapper finds
        // the rows, and the item rules read each of them.
        const QList<QVariantMap> threads =
            rows(wrap, board->body(), {QStringLiteral("url"), QStringLiteral("title"), QStringLiteral("author"),
                                       QStringLiteral("access"), QStringLiteral("reply"), QStringLiteral("date")});
        QCOMPARE(threads.size(), 3);  // the header row gives no address and is dropped by the parser
        QVERIFY(!threads[0].contains(QStringLiteral("url")));
        QCOMPARE(threads[1].value(QStringLiteral("url")).toString(), QStringLiteral("/post-free-101-1.shtml"));
        QCOMPARE(threads[1].value(QStringLiteral("title")).toString(), QStringLiteral("第一个帖子"));
        QCOMPARE(threads[1].value(QStringLiteral("author")).toString(), QStringLiteral("赵六"));
        QCOMPARE(threads[1].value(QStringLiteral("access")).toString(), QStringLiteral("120"));
        QCOMPARE(threads[1].value(QStringLiteral("reply")).toString(), QStringLiteral("8"));
        QCOMPARE(threads[1].value(QStringLiteral("date")).toString(), QStringLiteral("05-01 12:00"));
        QCOMPARE(threads[2].value(QStringLiteral("reply")).toString(), QStringLiteral("0"));

        const QVariant subtopic =
            BBSParserCenter::itemsForPathContainer(QStringLiteral("/topic/normal/parsers/subtopic"), rules).first();
        const QList<QVariantMap> tabs =
            rows(subtopic, board->body(), {QStringLiteral("name"), QStringLiteral("url"), QStringLiteral("filters")});
        QCOMPARE(tabs.size(), 3);  // the hidden tab is not taken
        QCOMPARE(tabs[0].value(QStringLiteral("name")).toString(), QStringLiteral("全部"));
        QCOMPARE(tabs[1].value(QStringLiteral("url")).toString(), QStringLiteral("/list-free-1.shtml?type=1"));
        // This rule holds several value items, so it gives a list of texts; rows() stores it as a
        // QStringList rather than a single text.
        QCOMPARE(tabs[2].value(QStringLiteral("filters")).toStringList(),
                 (QStringList{QStringLiteral("人物"), QStringLiteral("成员")}));
        // Here the path rule is addressed from the top of the rule file and evaluated once over
        // the body, since there is one link and no rows.
        QCOMPARE(BBSParserCenter::parserScope(HTMLNode(),
                                              BBSParserCenter::nodeForPathContainer(
                                                  QStringLiteral("/topic/normal/parsers/nextLink/path"), rules),
                                              board->body(), kPageUrl)
                     .text(),
                 QStringLiteral("/list-free-1.shtml?nextid=9"));

        const auto hot = fixture(QStringLiteral("hot.html"));
        const QVariant hotWrap = BBSParserCenter::itemsForPathContainer(QStringLiteral("/topic/hot/parsers/wrap"), rules).first();
        const QList<QVariantMap> hotRows =
            rows(hotWrap, hot->body(), {QStringLiteral("url"), QStringLiteral("title"), QStringLiteral("others"),
                                        QStringLiteral("author"), QStringLiteral("date")});
        QCOMPARE(hotRows.size(), 3);
        QCOMPARE(hotRows[1].value(QStringLiteral("title")).toString(), QStringLiteral("热帖一"));
        QCOMPARE(hotRows[1].value(QStringLiteral("others")).toString(), QStringLiteral("杂谈"));
        QCOMPARE(hotRows[1].value(QStringLiteral("author")).toString(), QStringLiteral("孙八"));
        QCOMPARE(hotRows[1].value(QStringLiteral("date")).toString(), QStringLiteral("2024-05-03 10:00"));
        QCOMPARE(hotRows[2].value(QStringLiteral("title")).toString(), QStringLiteral("没有版块的热帖"));
        // The second thread names no board, and the rule still has to supply a text for it instead
        // of leaving the key out.
        QCOMPARE(hotRows[2].value(QStringLiteral("others")).toString(), QStringLiteral("未知版块"));

        // The names are read straight from the parsed rule without evaluating it on a page. That
        // works only while the rule has a single value item, as value() is null for several.
        QCOMPARE(BBSParserCenter::nodeForPathContainer(QStringLiteral("/topic/hot/name"), rules)->value(),
                 QStringLiteral("墨岚热帖"));
        QCOMPARE(BBSParserCenter::nodeForPathContainer(QStringLiteral("/topic/focus/name"), rules)->value(),
                 QStringLiteral("墨岚聚焦"));
    }
};

// The class has Q_OBJECT in a source file, so the .moc include has to follow, after the class is
// complete.
MOLAN_TEST_MAIN(TestRules)
#include "tst_rules.moc"
