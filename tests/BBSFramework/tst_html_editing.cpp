// Editing the HTML tree. Runs under AddressSanitizer: a handle on a freed node, a node freed twice
// or a walk that reads a freed sibling shows up here as a crash report.
#include "forum/html/HTMLParser.h"
#include "MolanTest.h"

#include <libxml/globals.h>
#include <libxml/tree.h>

#include <cstring>

namespace {

// Counts the elements of one name that libxml2 frees.
QByteArray g_watchedName;
// Elements with the watched name freed since the last watchFrees() call.
int g_freedWatched = 0;

// libxml2 calls this just before it frees a node, while the name can still be read. It is called
// for documents, attributes and text as well, so the type is checked before the name is compared.
void countFreed(xmlNodePtr node)
{
    if (node && node->type == XML_ELEMENT_NODE && node->name
        && std::strcmp(reinterpret_cast<const char *>(node->name), g_watchedName.constData()) == 0)
        ++g_freedWatched;
}

// Call it before making the nodes of interest. The name and the count are set before the callback
// is installed, so no free is compared with the name of an earlier test.
void watchFrees(const QByteArray &name)
{
    g_watchedName = name;
    g_freedWatched = 0;
    xmlDeregisterNodeDefault(countFreed);
}

// The body goes in as markup, so the tests can write elements directly. The document lives with
// the returned parser, and some tests let it go early to see which nodes survive.
std::shared_ptr<HTMLParser> page(const QString &body)
{
    return HTMLParser::initWithString(QStringLiteral("<html><body>%1</body></html>").arg(body));
}

// Serialised without the line breaks the formatter puts between blocks.
QString flat(const HTMLNode &node)
{
    // Removes every line break, including any inside text, so the expected strings are written on
    // one line and the test pages contain none.
    QString html = node.XMLString();
    html.remove(QLatin1Char('\n'));
    return html;
}

QString bodyHtml(const std::shared_ptr<HTMLParser> &parser)
{
    return flat(parser->body());
}

} // namespace

// Two kinds of handle appear in these tests. One found by a search does not keep its node alive
// and turns null when the node is freed. One made by an init function holds its node, which
// survives removal from the tree until the last such handle lets go.
class TestHtmlEditing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test, also after a failed one, so that the counting callback of one test is
    // not still installed during the next.
    void cleanup()
    {
        xmlDeregisterNodeDefault(nullptr);
    }

    void nestedRemovals()
    {
        const auto parser = page(QStringLiteral(
            "<div class=\"post\"><iframe src=\"a\"><iframe src=\"b\"><iframe src=\"c\">x</iframe></iframe>y</iframe>"
            "<p>keep</p><iframe src=\"d\"></iframe></div>"));
        const HTMLNode post = parser->body().findChildOfClass(QStringLiteral("post"));
        // Three of the four matches are nested in each other: freeing \"a\" also frees \"b\" and
        // \"c\", which are still in the list of matches. The handles are kept to check what they
        // answer afterwards.
        const QList<HTMLNode> before = post.findChildTags(QStringLiteral("iframe"));
        QCOMPARE(before.size(), 4);

        post.removeChildWithTags(QStringLiteral("iframe"));

        QVERIFY(post.findChildTags(QStringLiteral("iframe")).isEmpty());
        // Every question put to a handle whose node is gone gets a null answer, and the XPath
        // search gives a null result rather than an empty list.
        for (const HTMLNode &gone : before) {
            QVERIFY(gone.isNull());
            QVERIFY(gone.parent().isNull());
            QVERIFY(gone.allContents().isNull());
            QVERIFY(!gone.nodesForXPath(QStringLiteral("//p")));
        }
        // The texts x and y were inside the removed frames and went with them; only the paragraph
        // between the frames remains.
        QCOMPARE(bodyHtml(parser), QStringLiteral("<body><div class=\"post\"><p>keep</p></div></body>"));
        // The sibling links around the removed nodes are whole.
        const HTMLNode keep = post.findChildTag(QStringLiteral("p"));
        QVERIFY(keep.parent() == post);
        QCOMPARE(post.children().size(), 1);
    }

    void removalsByAttribute()
    {
        const auto parser = page(QStringLiteral(
            "<div class=\"frame\"><div class=\"frame\">a</div><div class=\"keep\">b</div></div>"
            "<a href=\"http://m.molan.test/web/1\">ad</a><a href=\"/post-1\">post</a>"
            "<span title=\"x\">one</span><span title=\"x\">two 广告</span>"));
        const HTMLNode body = parser->body();
        body.removeChildWithTagsWithAttributeMatchingName(QStringLiteral("div"), QStringLiteral("class"),
                                                          QStringLiteral("frame"));
        // The inner frame and the \"keep\" block are both inside the outer frame, so removing the
        // outer one leaves no div at all, whatever the class of its children.
        QVERIFY(!body.findChildTag(QStringLiteral("div")));
        body.removeChildWithTagWithAttributeMatchingName(QStringLiteral("a"), QStringLiteral("href"),
                                                         QStringLiteral("http://m.molan.test/web/1"));
        QCOMPARE(body.findChildTags(QStringLiteral("a")).size(), 1);
        // Only when the found node's text holds the words.
        body.removeChildWithTagWithAttributeMatchingNameContentContain(QStringLiteral("span"), QStringLiteral("title"),
                                                                       QStringLiteral("x"), QStringLiteral("广告"));
        // The search finds the first span with that title, whose text is \"one\", and stops there.
        // The second span does hold the words but is not looked at, so both stay.
        QCOMPARE(body.findChildTags(QStringLiteral("span")).size(), 2);
        // This variant asks only whether the attribute is present, whatever its value, and removes
        // all the matches.
        body.removeChildWithTagsWithAttribute(QStringLiteral("span"), QStringLiteral("title"));
        QVERIFY(body.findChildTags(QStringLiteral("span")).isEmpty());
        QCOMPARE(bodyHtml(parser), QStringLiteral("<body><a href=\"/post-1\">post</a></body>"));
    }

    void firstLevelAndIndexRemovals()
    {
        const auto parser = page(QStringLiteral("<div id=\"d\"><b>1</b><i><b>2</b></i>text<b>3</b></div>"));
        const HTMLNode div = parser->body().findChildTag(QStringLiteral("div"));
        // Only direct children are removed: 1 and 3 go, while 2 stays because its parent is the i
        // element.
        div.removeOnlyChildWithTags(QStringLiteral("b"));
        QCOMPARE(flat(div), QStringLiteral("<div id=\"d\"><i><b>2</b></i>text</div>"));
        // The children are now the i element and the text, so the valid indexes are 0 and 1.
        // Anything outside them is ignored.
        div.removeChildAtIndex(5);
        div.removeChildAtIndex(-1);
        QCOMPARE(flat(div), QStringLiteral("<div id=\"d\"><i><b>2</b></i>text</div>"));
        div.removeChildAtIndex(1);  // the text counts
        QCOMPARE(flat(div), QStringLiteral("<div id=\"d\"><i><b>2</b></i></div>"));
        // Unlike removeOnlyChildWithTags(), this searches below the direct children too, so it
        // reaches the b inside the i element.
        div.removeChildWithTag(QStringLiteral("b"));
        QCOMPARE(flat(div), QStringLiteral("<div id=\"d\"><i></i></div>"));
        div.removeAllChildren();
        QVERIFY(!div.firstChild());
    }

    void createdNodes()
    {
        watchFrees("aside");
        const auto parser = page(QStringLiteral("<p id=\"anchor\">a</p>"));
        const HTMLNode anchor = parser->body().findChildTag(QStringLiteral("p"));
        {
            // Both handles end with this block. The placed node then belongs to the tree and
            // stays, while the other has no owner left and is freed.
            const HTMLNode placed = HTMLNode::initWithNameStringValue(QStringLiteral("aside"), QStringLiteral("placed"));
            QVERIFY(placed.htmlNodeIsNull() == false);
            anchor.addPrevSibling(placed);
            const HTMLNode never = HTMLNode::initWithNameStringValue(QStringLiteral("aside"), QStringLiteral("never"));
            QVERIFY(never.parent().isNull());
        }
        QCOMPARE(g_freedWatched, 1);  // the one never placed, with its handle
        QCOMPARE(bodyHtml(parser), QStringLiteral("<body><aside>placed</aside><p id=\"anchor\">a</p></body>"));
        QVERIFY(anchor.htmlNodeIsNull());  // found, not made: never held
        // The name must be a valid element name. This one would otherwise be written out as a tag
        // with attributes, so a null handle comes back instead of a node.
        QVERIFY(!HTMLNode::initWithName(QStringLiteral("img src=x onerror=y")));
        QVERIFY(!HTMLNode::initWithName(QString()));
    }

    void heldNodeOutlivesItsRemovedParent()
    {
        watchFrees("em");
        // Declared outside the block below so that it outlives both parsers and every tree the
        // node is placed in.
        HTMLNode held = HTMLNode::htmlNodeWithName(QStringLiteral("em"));
        held.setStringValue(QStringLiteral("held"));
        {
            const auto parser = page(QStringLiteral("<div><iframe><iframe></iframe></iframe></div>"));
            const HTMLNode inner = parser->body().nodeForXPath(QStringLiteral("//iframe/iframe"));
            inner.addChild(held);
            QVERIFY(held.parent() == inner);
            // Frees the outer frame and the inner one within it. The held node sits inside the
            // inner frame, so it has to be unlinked before its parent goes, or the handle would
            // point to freed memory.
            parser->body().removeChildWithTags(QStringLiteral("iframe"));
            QVERIFY(inner.isNull());
            QVERIFY(held.parent().isNull());  // cut loose, not freed
            QCOMPARE(held.XMLString(), QStringLiteral("<em>held</em>"));
            const auto other = page(QStringLiteral("<p></p>"));
            // A held node can be placed again, even in the tree of another document, and is still
            // held while it is there.
            other->body().findChildTag(QStringLiteral("p")).addChild(held);
            QCOMPARE(bodyHtml(other), QStringLiteral("<body><p><em>held</em></p></body>"));
            other->body().findChildTag(QStringLiteral("p")).removeAllChildren();
            QVERIFY(held.parent().isNull());
        }
        // Both parsers are gone by now and the node has been removed from two trees, yet it has
        // not been freed.
        QCOMPARE(g_freedWatched, 0);
        QCOMPARE(held.allContents(), QStringLiteral("held"));
        // Assigning an empty handle drops the last hold, and only now is the node freed, exactly
        // once.
        held = HTMLNode();
        QCOMPARE(g_freedWatched, 1);
    }

    void heldFoundNodeLivesOn()
    {
        watchFrees("blockquote");
        HTMLNode quote;
        {
            const auto parser = page(QStringLiteral("<div class=\"post\"><blockquote>引用</blockquote><p>正文</p></div>"));
            const HTMLNode post = parser->body().findChildOfClass(QStringLiteral("post"));
            // Turns a found handle into one that holds the node. Without this, the removal below
            // would free the quote and leave the handle null.
            quote = HTMLNode::initWithPrivateXMLNode(post.findChildTag(QStringLiteral("blockquote")));
            QVERIFY(!quote.htmlNodeIsNull());
            post.removeChild(quote);
            QCOMPARE(g_freedWatched, 0);
            QVERIFY(quote.parent().isNull());
            QCOMPARE(bodyHtml(parser), QStringLiteral("<body><div class=\"post\"><p>正文</p></div></body>"));
            // The node is put back after the paragraph, although it came before it at first, so
            // the new order shows that it was really placed again.
            post.findChildTag(QStringLiteral("p")).addNextSibling(quote);
            QCOMPARE(bodyHtml(parser),
                     QStringLiteral("<body><div class=\"post\"><p>正文</p><blockquote>引用</blockquote></div></body>"));
            // Taken out once more: the parser goes, the held node stays readable.
            post.removeChildWithTags(QStringLiteral("blockquote"));
        }
        QCOMPARE(g_freedWatched, 0);
        // The document the node was parsed from no longer exists, so its text must not depend on
        // anything the parser owned.
        QCOMPARE(quote.allContents(), QStringLiteral("引用"));
        quote = HTMLNode();
        QCOMPARE(g_freedWatched, 1);
        QVERIFY(!HTMLNode::initWithPrivateXMLNode(HTMLNode()));
    }

    void setStringValueIsLiteral()
    {
        const auto parser = page(QStringLiteral("<p>old <b>bold</b></p>"));
        const HTMLNode p = parser->body().findChildTag(QStringLiteral("p"));
        const HTMLNode bold = p.findChildTag(QStringLiteral("b"));
        // The old children are freed first, which is why the handle on the b element turns null.
        // The new value becomes text and is not parsed as markup.
        p.setStringValue(QStringLiteral("a < b & <script>x</script>"));
        QVERIFY(bold.isNull());
        // The escaping happens only on output: allContents() gives back the value as it was set,
        // and no script element exists in the tree.
        QCOMPARE(p.XMLString(), QStringLiteral("<p>a &lt; b &amp; &lt;script&gt;x&lt;/script&gt;</p>"));
        QCOMPARE(p.allContents(), QStringLiteral("a < b & <script>x</script>"));
        QVERIFY(!p.findChildTag(QStringLiteral("script")));
    }

    // The index counts the children before the insertion, so with two items 0 to 2 are valid and 2
    // appends. Anything else leaves the list as it was.
    void insertChild_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        QTest::newRow("front") << 0 << "<ul><li>new</li><li>1</li><li>2</li></ul>";
        QTest::newRow("middle") << 1 << "<ul><li>1</li><li>new</li><li>2</li></ul>";
        QTest::newRow("equal to the count appends") << 2 << "<ul><li>1</li><li>2</li><li>new</li></ul>";
        QTest::newRow("beyond the count does nothing") << 3 << "<ul><li>1</li><li>2</li></ul>";
        QTest::newRow("negative does nothing") << -1 << "<ul><li>1</li><li>2</li></ul>";
    }

    void insertChild()
    {
        QFETCH(int, index);
        QFETCH(QString, expected);
        watchFrees("li");
        const auto parser = page(QStringLiteral("<ul><li>1</li><li>2</li></ul>"));
        const HTMLNode list = parser->body().findChildTag(QStringLiteral("ul"));
        // The new node is held only by a temporary handle that ends with this statement. If the
        // node was placed, the list keeps it; with index 3 or -1 it is freed right here, which the
        // count below shows.
        list.insertChild(HTMLNode::initWithNameStringValue(QStringLiteral("li"), QStringLiteral("new")), index);
        QCOMPARE(flat(list), expected);
        // A node that was not placed went with its handle.
        QCOMPARE(g_freedWatched, expected.contains(QLatin1String("new")) ? 0 : 1);
    }

    void placingNeverMakesACycle()
    {
        const auto parser = page(QStringLiteral("<div id=\"outer\"><div id=\"inner\"><span>s</span></div></div>"));
        const HTMLNode outer = parser->body().findChildTag(QStringLiteral("div"));
        const HTMLNode inner = outer.findChildTag(QStringLiteral("div"));
        const QString before = bodyHtml(parser);
        // Outer contains inner, so each of these calls would put a node inside or beside itself.
        // Such a loop would make later walks and the final freeing run forever or free twice, so
        // the calls must change nothing.
        inner.addChild(outer);
        inner.addChild(inner);
        inner.findChildTag(QStringLiteral("span")).addNextSibling(outer);
        inner.insertChild(outer, 0);
        outer.addPrevSibling(outer);
        // The document node is the root of everything and can have no siblings, so the new
        // paragraph is not placed.
        parser->doc().addPrevSibling(HTMLNode::initWithName(QStringLiteral("p")));
        QCOMPARE(bodyHtml(parser), before);
        // Moving within the tree is fine.
        outer.addPrevSibling(inner.findChildTag(QStringLiteral("span")));
        QCOMPARE(bodyHtml(parser),
                 QStringLiteral("<body><span>s</span><div id=\"outer\"><div id=\"inner\"></div></div></body>"));
        // The new children may already be in the tree: the span is moved from beside outer to
        // inside it. The old child, inner, is not in the list and is freed.
        outer.setChildren({parser->body().findChildTag(QStringLiteral("span")),
                           HTMLNode::initWithNameStringValue(QStringLiteral("b"), QStringLiteral("x"))});
        QVERIFY(inner.isNull());
        QCOMPARE(bodyHtml(parser), QStringLiteral("<body><div id=\"outer\"><span>s</span><b>x</b></div></body>"));
    }

    void attributes()
    {
        const auto parser = page(QStringLiteral("<a id=\"x\" href=\"/1\" class=\"c\">link</a>"));
        const HTMLNode link = parser->body().findChildTag(QStringLiteral("a"));
        // An attribute can have a handle of its own. It is kept to check that changing the value
        // leaves it valid and that removing the attribute turns it null.
        const HTMLNode href = link.nodeForXPath(QStringLiteral("@href"));
        QCOMPARE(href.contents(), QStringLiteral("/1"));
        // setAttributeNamed() only changes an attribute that exists, so no title appears;
        // addAttribute() creates a missing one or replaces the value of one already there.
        link.setAttributeNamed(QStringLiteral("title"), QStringLiteral("t"));
        QVERIFY(!link.isHaveAttribute(QStringLiteral("title")));
        link.addAttribute(QStringLiteral("title"), QStringLiteral("say \"hi\" & <go>"));
        QCOMPARE(link.getAttributeNamed(QStringLiteral("title")), QStringLiteral("say \"hi\" & <go>"));
        link.addAttribute(QStringLiteral("href"), QStringLiteral("/2"));
        QCOMPARE(href.contents(), QStringLiteral("/2"));
        link.setAttributeNamed(QStringLiteral("id"), QStringLiteral("y"));
        // XPath id() looks ids up in a table kept by the document. The old value must leave that
        // table when the attribute changes, or the element would still be found as x.
        QVERIFY(parser->searchWithXPathQuery(QStringLiteral("id('x')"))->isEmpty());
        // Only a handle on one of this element's own attributes removes anything.
        link.removeAttribute(HTMLNode());
        // The argument is an element, not an attribute, and the next call passes an attribute that
        // belongs to the link and not to the body. Neither call may remove anything.
        link.removeAttribute(link);
        parser->body().removeAttribute(link.nodeForXPath(QStringLiteral("@class")));
        QVERIFY(link.isHaveAttribute(QStringLiteral("class")));
        link.removeAttribute(link.nodeForXPath(QStringLiteral("@class")));
        QVERIFY(!link.isHaveAttribute(QStringLiteral("class")));
        link.removeAttributeForName(QStringLiteral("href"));
        QVERIFY(href.isNull());
        QVERIFY(!link.isHaveAttribute(QStringLiteral("href")));
        QVERIFY(link.XMLString().contains(QLatin1String("&lt;go&gt;")));
        link.removeAllAttribute();
        QCOMPARE(link.XMLString(), QStringLiteral("<a>link</a>"));
        // Removing the attributes must also clear their ids from the document's table; an entry
        // left behind would point to a freed attribute.
        QVERIFY(parser->searchWithXPathQuery(QStringLiteral("id('x') | id('y')"))->isEmpty());
    }

    void movingBetweenDocuments()
    {
        auto source = page(QStringLiteral("<div id=\"moved\" class=\"m\"><b>粗</b> text</div><p>stays</p>"));
        auto target = page(QStringLiteral("<section></section>"));
        const HTMLNode moved = source->body().findChildTag(QStringLiteral("div"));
        const HTMLNode bold = moved.findChildTag(QStringLiteral("b"));
        target->body().findChildTag(QStringLiteral("section")).addChild(moved);
        // The moved subtree must not depend on its old document in any way. If it did, reading the
        // text or searching the target below would touch freed memory.
        source.reset();
        QCOMPARE(bold.allContents(), QStringLiteral("粗"));
        QCOMPARE(target->body().nodesForXPath(QStringLiteral("//div[@class='m']/b"))->size(), 1);
        // Nothing holds this node, as it was found and not made, so the removal frees it with its
        // subtree and both handles turn null.
        target->body().findChildTag(QStringLiteral("section")).removeHTMLChild(moved);
        QVERIFY(moved.isNull() && bold.isNull());
        QCOMPARE(bodyHtml(target), QStringLiteral("<body><section></section></body>"));
    }

    void deepAndFlatTrees()
    {
        // Deep enough that a function calling itself once per level would be likely to exhaust the
        // stack, so searching, reading, writing and freeing all have to cope without that.
        constexpr int depth = 100000;
        const auto parser = page(QStringLiteral("<div id=\"root\"></div>"));
        const HTMLNode root = parser->body().findChildTag(QStringLiteral("div"));
        HTMLNode current = root;
        for (int i = 0; i < depth; ++i) {
            const HTMLNode child = HTMLNode::initWithName(QStringLiteral("i"));
            current.addChild(child);
            // Letting go of the previous handle does not free its node, which belongs to the tree
            // by then. After the loop only the innermost element is still held.
            current = child;
        }
        current.setStringValue(QStringLiteral("bottom"));
        QCOMPARE(root.findChildTags(QStringLiteral("i")).size(), depth);
        QCOMPARE(root.allContents(), QStringLiteral("bottom"));
        QVERIFY(root.XMLString().endsWith(QLatin1String("</div>")));
        QCOMPARE(root.allDescription().size(), depth + 1 + current.description().size());
        root.removeChildWithTags(QStringLiteral("i"));
        QVERIFY(!root.firstChild());
        // The one still held was cut loose, not freed.
        QVERIFY(current.parent().isNull());
        QCOMPARE(current.allContents(), QStringLiteral("bottom"));

        // Many siblings instead of many levels: even numbers make u and odd ones b, so 25000 of
        // each end up side by side.
        constexpr int width = 50000;
        for (int i = 0; i < width; ++i)
            root.addChild(HTMLNode::initWithNameStringValue(i % 2 ? QStringLiteral("b") : QStringLiteral("u"),
                                                           QStringLiteral("x")));
        root.removeChildWithTags(QStringLiteral("b"));
        // Every second sibling was removed, so each remaining one had to be linked to the next
        // remaining one. The relative XPath below counts the direct children again by another
        // route.
        QCOMPARE(root.children().size(), width / 2);
        QCOMPARE(root.nodesForXPath(QStringLiteral("u"))->size(), width / 2);
        // Its text and markup are written piece by piece, in time linear in their size.
        QCOMPARE(root.allContents(), QString(width / 2, QLatin1Char('x')));
        QCOMPARE(root.XMLString().count(QLatin1String("<u>x</u>")), width / 2);
    }
};

MOLAN_TEST_MAIN(TestHtmlEditing)
#include "tst_html_editing.moc"
