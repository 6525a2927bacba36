/*
 * Implements a handle onto a libxml2 node: navigation, text extraction, searches by tag or
 * attribute, and XPath. Methods reach the raw node through xml(), and the nodes they find are
 * wrapped with the same document core, which keeps the document alive. Deep searches go through
 * collect with a predicate, first-level ones loop over children(), and XPath tries HTMLSimplePath
 * before libxml2's evaluator with its per-thread workspace. The evaluator route relinks part of
 * the tree for the time of a query, so no other thread may use that document meanwhile.
 */
#include "forum/html/HTMLNode.h"

#include "forum/html/HTMLNodeRef.h"
#include "forum/html/HTMLNodeWriter.h"
#include "forum/html/HTMLSimplePath.h"
#include "forum/html/HTMLTree.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"

#include <QDebug>
#include <QHash>

#include <libxml/HTMLtree.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>

#include <cstring>
#include <utility>

namespace {

// XPath evaluation steps allowed per query: a whole page's worth of ordinary queries many times
// over, but a hostile expression (nested descendant scans) stops instead of running for minutes.
constexpr unsigned long kXPathOperationLimit = 20'000'000;

// A null pointer gives a null string, while empty text gives an empty string that is not null. The
// attribute tests rely on that difference to tell a missing value from an empty one.
QString fromXml(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

// The pointer borrows the array's memory, so the array must outlive its use.
const xmlChar *asXml(const QByteArray &bytes)
{
    return reinterpret_cast<const xmlChar *>(bytes.constData());
}

// Leaves bytes outside A to Z alone, so the bytes of multi-byte UTF-8 characters pass through
// unchanged.
char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Name matching of the deep searches: names compared as UTF-8 bytes, case-blind in ASCII only.
bool bytesMatch(const xmlChar *name, const QByteArray &wanted, bool allowPartial, bool allowNoCase)
{
    if (!name)
        return false;
    const QByteArrayView have(reinterpret_cast<const char *>(name));
    if (!allowNoCase) {
        // Every name contains the empty string, so a partial search for an empty name is refused
        // instead of matching everything.
        if (allowPartial)
            return !wanted.isEmpty() && have.contains(wanted);
        return have == QByteArrayView(wanted);
    }
    // Compares wanted with the bytes of the name from position at. It does not check the length
    // itself: both callers below first make sure that wanted.size() bytes are there.
    const auto sameAt = [&](qsizetype at) {
        for (qsizetype i = 0; i < wanted.size(); ++i) {
            if (asciiLower(have[at + i]) != asciiLower(wanted[i]))
                return false;
        }
        return true;
    };
    if (!allowPartial)
        return have.size() == wanted.size() && sameAt(0);
    if (wanted.isEmpty())
        return false;
    // For the name "tbody" and the wanted "BOD", at runs from 0 to 2 and the match is found at 1.
    // A wanted name longer than the name never enters the loop.
    for (qsizetype at = 0; at + wanted.size() <= have.size(); ++at) {
        if (sameAt(at))
            return true;
    }
    return false;
}

// Name matching of the first-level searches: names compared as text.
bool textMatches(const QString &name, const QString &wanted, bool allowPartial, bool allowNoCase)
{
    // toLower folds letters beyond ASCII as well, so a case-blind first-level search can match
    // names that bytesMatch keeps apart.
    const QString have = allowNoCase ? name.toLower() : name;
    const QString want = allowNoCase ? wanted.toLower() : wanted;
    if (allowPartial)
        return NSString_filter::isContainOfString(have, want);
    return have == want;
}

// The value of an attribute: its first value part that has text.
const xmlChar *attributeValue(const xmlAttr *attr)
{
    // libxml2 keeps an attribute's value as a list of child nodes. A null attribute, or one
    // without any text part, ends in the null below.
    for (const xmlNode *part = attr ? attr->children : nullptr; part; part = part->next) {
        if (const xmlChar *text = HTMLTree::ownContent(part))
            return text;
    }
    return nullptr;
}

// The first attribute of exactly that name.
xmlAttrPtr attributeNamed(const xmlNode *node, const QByteArray &name)
{
    // Only elements carry an attribute list. Documents and attributes are structures of another
    // layout, so reading properties from them would misread memory.
    if (!node || node->type != XML_ELEMENT_NODE)
        return nullptr;
    for (xmlAttrPtr attr = node->properties; attr; attr = attr->next) {
        if (attr->name && std::strcmp(reinterpret_cast<const char *>(attr->name), name.constData()) == 0)
            return attr;
    }
    return nullptr;
}

bool attributeValueMatches(const xmlNode *node, const QByteArray &attribute, const QString &value, bool allowPartial)
{
    const xmlAttr *attr = attributeNamed(node, attribute);
    const xmlChar *have = attributeValue(attr);
    // QString treats a null and an empty string as equal, so both are ruled out before comparing.
    // Otherwise a null value would match an attribute whose value is empty.
    if (!have || value.isNull())
        return false;
    const QString text = fromXml(have);
    return allowPartial ? NSString_filter::isContainOfString(text, value) : text == value;
}

// Deep search: from `first` in document order without leaving the children of `boundary`; only
// elements, texts, comments and their like take part (never a document type declaration).
template <typename Predicate>
QList<xmlNodePtr> collect(xmlNodePtr first, const xmlNode *boundary, Predicate predicate, bool firstOnly)
{
    QList<xmlNodePtr> found;
    for (xmlNodePtr each = first; each; each = HTMLTree::nextInOrder(each, boundary)) {
        // The kind is tested first, so a predicate may read the name of a node without meeting the
        // kinds that are left out.
        if (HTMLTree::isCountedKind(each) && predicate(each)) {
            found.append(each);
            if (firstOnly)
                break;
        }
    }
    return found;
}

xmlNodePtr firstDescendant(const xmlNode *node)
{
    // Searches that start here cover what lies below the node and never the node itself.
    return HTMLTree::hasChildList(node) ? node->children : nullptr;
}

// A start node and its following siblings: attributes have no such forest.
xmlNodePtr forestStart(xmlNodePtr start)
{
    return (start && start->type != XML_ATTRIBUTE_NODE && start->type != XML_NAMESPACE_DECL) ? start : nullptr;
}

// Replaces libxml2's own error report for XPath. A failure still shows as a null expression or
// result, which evaluateXPath logs.
void ignoreXPathError(void *, xmlErrorPtr)
{
}

// Runs an XPath query with `node` as both the root of the document and the context node. For a
// node that is not a document, a scratch document stands in as the root for the time of the
// query: the node's children are hung under it, so "/x" and "//x" stay inside the node, and are
// given back to the node afterwards. The node's link to its next sibling is cut meanwhile, so
// the query cannot run on into the siblings that follow it.
// One scratch document and one XPath context per thread, and each expression compiled once:
// a page asks the same few queries for every post.
struct XPathWorkspace {
    // Owned by the workspace. Its child list is empty between queries and holds borrowed nodes
    // only while one runs.
    xmlDocPtr scratch = nullptr;
    xmlXPathContextPtr context = nullptr;
    // Keyed by the UTF-8 text of the query. The hash stores bare pointers, so they have to be
    // freed by hand before an entry is dropped.
    QHash<QByteArray, xmlXPathCompExprPtr> compiled;

    ~XPathWorkspace()
    {
        // Runs when the thread ends. Failed compilations are stored as null, which
        // xmlXPathFreeCompExpr accepts. The context goes before the scratch document it points to.
        for (xmlXPathCompExprPtr expression : std::as_const(compiled))
            xmlXPathFreeCompExpr(expression);
        if (context)
            xmlXPathFreeContext(context);
        if (scratch)
            xmlFreeDoc(scratch);
    }

    // Null when the expression does not compile (that answer is kept too).
    xmlXPathCompExprPtr expression(const QByteArray &text)
    {
        auto it = compiled.constFind(text);
        if (it != compiled.cend())
            return *it;
        // Queries built from changing text would otherwise grow the cache without bound, so at
        // 1024 entries it is emptied as a whole. A returned expression is therefore good only
        // until a later call with a new text.
        if (compiled.size() >= 1024) {
            for (xmlXPathCompExprPtr old : std::as_const(compiled))
                xmlXPathFreeCompExpr(old);
            compiled.clear();
        }
        xmlXPathCompExprPtr expression = xmlXPathCtxtCompile(context, asXml(text));
        compiled.insert(text, expression);
        return expression;
    }
};

XPathWorkspace *xpathWorkspace()
{
    // Each thread makes its workspace on first use, so no lock is needed around the context or the
    // cache. A part that could not be made is tried again on the next call.
    thread_local XPathWorkspace workspace;
    if (!workspace.scratch)
        workspace.scratch = htmlNewDocNoDtD(nullptr, nullptr);
    if (workspace.scratch && !workspace.context) {
        workspace.context = xmlXPathNewContext(workspace.scratch);
        if (workspace.context)
            workspace.context->error = ignoreXPathError;
    }
    return workspace.scratch && workspace.context ? &workspace : nullptr;
}

// No value means that the query could not be answered: a null or namespace node, a failed
// evaluation, or a result that is not a node set, such as a number from count(). An empty list
// means that it ran and matched nothing. firstOnly merely spares work on the simple route; the
// libxml2 route still returns all matches, so a caller wanting one must take the first itself.
std::optional<QList<xmlNodePtr>> evaluateXPath(xmlNodePtr node, const QString &xpath, bool firstOnly = false)
{
    if (!node || node->type == XML_NAMESPACE_DECL)
        return std::nullopt;
    // The common forms by one walk; the same answer, without libxml2's evaluator.
    if (node->type == XML_ELEMENT_NODE || HTMLTree::isDocument(node)) {
        // A null path means that the query is not one of the simple forms, and it goes on to
        // libxml2 below.
        if (const HTMLSimplePath *path = HTMLSimplePath::forQuery(xpath))
            return path->evaluate(node, firstOnly);
    }
    XPathWorkspace *workspace = xpathWorkspace();
    if (!workspace) {
        qWarning().noquote() << "Unable to create XPath context.";
        return std::nullopt;
    }
    // Stays null when the node is a document, which tells giveBack that no children were lent.
    xmlDocPtr scratch = nullptr;
    xmlDocPtr root = nullptr;
    // Only a real child list is lent out (an entity reference's children belong to the entity).
    const bool lendsChildren = HTMLTree::hasChildList(node);
    if (HTMLTree::isDocument(node)) {
        root = reinterpret_cast<xmlDocPtr>(node);
    } else {
        scratch = workspace->scratch;
        if (lendsChildren) {
            scratch->children = node->children;
            scratch->last = node->last;
            // With the parent links changed, a step upwards from a child ends at the scratch root
            // instead of climbing into the rest of the page. Deeper nodes need no change, as they
            // reach the root through these children.
            for (xmlNodePtr child = node->children; child; child = child->next)
                child->parent = reinterpret_cast<xmlNodePtr>(scratch);
        }
        root = scratch;
    }
    // From here until giveBack the tree is altered, so no return may be added in between: the node
    // would stay cut off from its siblings and its children would keep the wrong parent.
    xmlNodePtr const next = node->next;
    node->next = nullptr;
    auto giveBack = [&] {
        node->next = next;
        if (!scratch)
            return;
        if (lendsChildren) {
            // The node kept its own children and last pointers while they were lent, so only the
            // parent links need repair.
            for (xmlNodePtr child = node->children; child; child = child->next)
                child->parent = node;
        }
        // The scratch document must let go of the nodes. Otherwise freeing it at the end of the
        // thread would free a part of the page as well.
        scratch->children = nullptr;
        scratch->last = nullptr;
    };

    xmlXPathContextPtr context = workspace->context;
    context->doc = root;
    context->node = node;
    context->opLimit = kXPathOperationLimit;
    // The context is reused and libxml2 adds to this count, so without the reset the steps of
    // earlier queries would use up the limit of later ones.
    context->opCount = 0;
    // Sets size and position back to the values of a fresh context, so that nothing from the query
    // before is carried over.
    context->contextSize = -1;
    context->proximityPosition = -1;
    // An empty query is not compiled. Like a failed compilation it leaves result null and ends in
    // the warning with no value.
    xmlXPathCompExprPtr expression = xpath.isEmpty() ? nullptr : workspace->expression(xpath.toUtf8());
    xmlXPathObjectPtr result = expression ? xmlXPathCompiledEval(expression, context) : nullptr;
    std::optional<QList<xmlNodePtr>> nodes;
    if (!result) {
        qWarning().noquote() << "Unable to evaluate XPath.";
    } else if (result->type == XPATH_NODESET) {
        // Set before nodesetval is looked at, because libxml2 may leave that pointer null when
        // nothing matched. The answer is then an empty list and not a failure.
        nodes.emplace();
        if (xmlNodeSetPtr set = result->nodesetval) {
            for (int i = 0; i < set->nodeNr; ++i) {
                xmlNodePtr found = set->nodeTab[i];
                // Namespace entries of a node set are copies that die with the result.
                if (!found || found->type == XML_NAMESPACE_DECL)
                    continue;
                // A query that selects the root finds the scratch document, which stands for the
                // node asked, so the node is put in its place. The scratch document must not reach
                // a caller.
                nodes->append(found == reinterpret_cast<xmlNodePtr>(scratch) ? node : found);
            }
        }
    }
    // Frees the result and its node table, but not the tree nodes, so the pointers copied into the
    // list stay good.
    if (result)
        xmlXPathFreeObject(result);
    // The context outlives this call and the page may not, so it must keep no pointer into the
    // page.
    context->doc = workspace->scratch;
    context->node = nullptr;
    giveBack();
    return nodes;
}

} // namespace

HTMLNode::HTMLNode(std::shared_ptr<HTMLNodeRef> ref)
    : m_ref(std::move(ref))
{
}

// Null for a handle without a reference. Methods test this pointer before touching the tree.
xmlNodePtr HTMLNode::xml() const
{
    return m_ref ? m_ref->node() : nullptr;
}

// Passing a null node gives a null handle, so callers can hand in links such as node->next without
// testing them. The new handle shares this one's document core.
HTMLNode HTMLNode::wrap(xmlNodePtr node) const
{
    if (!node || !m_ref)
        return HTMLNode();
    return HTMLNode(HTMLNodeRef::refFor(node, m_ref->core()));
}

QList<HTMLNode> HTMLNode::wrapAll(const QList<xmlNodePtr> &nodes) const
{
    QList<HTMLNode> handles;
    handles.reserve(nodes.size());
    for (xmlNodePtr node : nodes)
        handles.append(wrap(node));
    return handles;
}

bool HTMLNode::isNull() const
{
    return xml() == nullptr;
}

// Compares identity, not content: two handles onto the same node are equal, two nodes with the
// same markup are not. Two null handles are equal as well.
bool HTMLNode::isEqual(const HTMLNode &other) const
{
    return xml() == other.xml();
}

HTMLNode HTMLNode::parent() const
{
    xmlNodePtr node = xml();
    // libxml2 gives a top-level element the document as its parent, so a climb meets a handle onto
    // the document before it ends in a null one.
    return node ? wrap(node->parent) : HTMLNode();
}

HTMLNode HTMLNode::nextSibling() const
{
    xmlNodePtr node = xml();
    // Siblings include text nodes, such as the blanks between two tags, which children() leaves
    // out. Walking by siblings and looping over children() therefore visit different nodes.
    return node ? wrap(node->next) : HTMLNode();
}

HTMLNode HTMLNode::previousSibling() const
{
    xmlNodePtr node = xml();
    return node ? wrap(node->prev) : HTMLNode();
}

HTMLNode HTMLNode::firstChild() const
{
    xmlNodePtr node = xml();
    // An attribute is let through as well, since its children are the parts of its value. The
    // first child may be a text node.
    return (node && (HTMLTree::hasChildList(node) || node->type == XML_ATTRIBUTE_NODE)) ? wrap(node->children)
                                                                                       : HTMLNode();
}

QList<HTMLNode> HTMLNode::children() const
{
    QList<HTMLNode> list;
    xmlNodePtr node = xml();
    if (!HTMLTree::hasChildList(node))
        return list;
    // Text nodes are skipped, comments are kept. A paragraph made of text, a bold element and more
    // text lists the bold element alone.
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type != XML_TEXT_NODE)
            list.append(wrap(child));
    }
    return list;
}

QString HTMLNode::tagName() const
{
    xmlNodePtr node = xml();
    // Answers an empty string, not a null one, when there is no name. libxml2 names its text nodes
    // "text" and its comments "comment", so those come back as if they were tags.
    if (!node || !node->name || node->type == XML_NAMESPACE_DECL)
        return QStringLiteral("");
    return fromXml(node->name);
}

HTMLNode::NodeType HTMLNode::nodetype() const
{
    xmlNodePtr node = xml();
    if (!node || !node->name || node->type == XML_NAMESPACE_DECL)
        return OtherNode;
    // Built once and then shared by all calls. The key "text" catches text nodes through the name
    // libxml2 gives them.
    static const QHash<QByteArray, NodeType> kinds = {
        {"a", LinkNode}, {"text", TextNode}, {"code", CodeNode}, {"span", SpanNode},
        {"p", ParagraphNode}, {"li", ListItemNode}, {"ul", UnorderedListNode}, {"image", ImageNode},
        {"ol", OrderedListNode}, {"strong", StrongNode}, {"pre", PreNode}, {"blockquote", BlockquoteNode},
    };
    const auto kind = kinds.constFind(QByteArray(reinterpret_cast<const char *>(node->name)));
    if (kind != kinds.constEnd())
        return kind.value();
    // Comments are told by their type, because their name is not in the table.
    return node->type == XML_COMMENT_NODE ? CommentNode : OtherNode;
}

QString HTMLNode::getAttributeNamed(const QString &name) const
{
    // The name must match exactly, including case. A null answer covers both a missing attribute
    // and one without a value.
    if (name.isNull())
        return QString();
    return fromXml(attributeValue(attributeNamed(xml(), name.toUtf8())));
}

QString HTMLNode::className() const
{
    return getAttributeNamed(QStringLiteral("class"));
}

QString HTMLNode::contents() const
{
    xmlNodePtr node = xml();
    if (!node || !(HTMLTree::hasChildList(node) || node->type == XML_ATTRIBUTE_NODE))
        return QString();
    // Reads the first child only, so text that follows a nested element is not part of the answer.
    return fromXml(HTMLTree::ownContent(node->children));
}

QString HTMLNode::allContents() const
{
    xmlNodePtr node = xml();
    if (!node || node->type == XML_NAMESPACE_DECL)
        return QString();
    return HTMLNodeWriter::textContent(node);
}

QString HTMLNode::rawContents() const
{
    const QString text = HTMLNodeWriter::markup(xml());
    // Empty markup is answered as a null string, so isNull and isEmpty agree for callers.
    return text.isEmpty() ? QString() : text;
}

QString HTMLNode::XMLString() const
{
    return rawContents();
}

QString HTMLNode::XMLStringWithOptions(int options) const
{
    Q_UNUSED(options);
    return XMLString();
}

QString HTMLNode::onlyNodeContents() const
{
    QString text = XMLString();
    if (text.isEmpty())
        return text;
    // Cuts the markup of each listed child out of the node's own markup, so what is left is the
    // node's tags and the text directly in it. remove() takes out every occurrence, so of two
    // identical children the first pass removes both and the second finds nothing.
    for (const HTMLNode &child : children()) {
        const QString part = child.XMLString();
        if (!part.isEmpty())
            text.remove(part);
    }
    return NSString_filter::filterStringToNull(NSString_filter::StringFlattenHTML(text), QStringLiteral("&#13;"));
}

QString HTMLNode::allDescription() const
{
    xmlNodePtr root = xml();
    if (!root)
        return QString();
    // Depth-first over `children()` (text nodes left out): entering a node adds a blank, and a
    // node without such children adds a blank and its description.
    auto hasListedChild = [](const xmlNode *node) {
        // The node's raw children are walked here, so that no handles are made just to answer yes
        // or no.
        if (!HTMLTree::hasChildList(node))
            return false;
        for (const xmlNode *child = node->children; child; child = child->next) {
            if (child->type != XML_TEXT_NODE)
                return true;
        }
        return false;
    };
    auto nextListed = [](xmlNodePtr node) {
        while (node && node->type == XML_TEXT_NODE)
            node = node->next;
        return node;
    };
    QString text;
    xmlNodePtr current = root;
    // Take a root with a paragraph and a div that holds a bold element, none of the inner two
    // having listed children. The paragraph adds a blank on entry and a blank before its
    // description. The div adds one blank, then the bold element two more and its description, so
    // three blanks stand before it.
    while (current) {
        if (current != root)
            text += QLatin1Char(' ');
        if (hasListedChild(current)) {
            current = nextListed(current->children);
            continue;
        }
        text += QLatin1Char(' ') + wrap(current).description();
        // Up to the next listed sibling, never past the root.
        while (current && current != root) {
            // With no listed sibling left, the walk climbs one level and looks there, until it
            // finds one or is back at the root.
            if (xmlNodePtr next = nextListed(current->next)) {
                current = next;
                break;
            }
            current = current->parent;
        }
        // Reached when the whole tree is done, and also at once for a root without listed
        // children, whose own description is then the whole text.
        if (current == root)
            break;
    }
    return text;
}

void HTMLNode::appendChildContentsToString(QString &text, const HTMLNode &node)
{
    xmlNodePtr start = forestStart(node.xml());
    // Starts at the given node itself and goes on through its following siblings and all that lies
    // below them, in document order. Text is added to what the string already holds; comments and
    // processing instructions are passed over.
    for (xmlNodePtr each = start; each; each = HTMLTree::nextInOrder(each, start ? start->parent : nullptr)) {
        if (const xmlChar *content = HTMLTree::ownContent(each); content && each->type != XML_COMMENT_NODE
            && each->type != XML_PI_NODE)
            text += fromXml(content);
    }
}

// --- Deep searches ------------------------------------------------------------------------------

HTMLNode HTMLNode::findChildTag(const QString &name) const
{
    return findChildTagAllowPartialAllowNoCase(name, false, false);
}

QList<HTMLNode> HTMLNode::findChildTags(const QString &name) const
{
    return findChildTagsAllowPartialAllowNoCase(name, false, false);
}

HTMLNode HTMLNode::findChildTagAllowPartialAllowNoCase(const QString &name, bool allowPartial, bool allowNoCase) const
{
    xmlNodePtr node = xml();
    if (!node || name.isNull())
        return HTMLNode();
    // Converted once before the walk, since the predicate compares raw bytes for each node
    // visited.
    const QByteArray wanted = name.toUtf8();
    // The walk stops at the first hit in document order, so a deeply nested match in an earlier
    // child wins over a direct child that comes later.
    const auto found = collect(
        firstDescendant(node), node,
        [&](xmlNodePtr each) { return bytesMatch(each->name, wanted, allowPartial, allowNoCase); }, true);
    return found.isEmpty() ? HTMLNode() : wrap(found.first());
}

QList<HTMLNode> HTMLNode::findChildTagsAllowPartialAllowNoCase(const QString &name, bool allowPartial,
                                                               bool allowNoCase) const
{
    xmlNodePtr node = xml();
    if (!node || name.isNull())
        return {};
    const QByteArray wanted = name.toUtf8();
    // Matches come in document order, and a match inside another match is listed too.
    return wrapAll(collect(
        firstDescendant(node), node,
        [&](xmlNodePtr each) { return bytesMatch(each->name, wanted, allowPartial, allowNoCase); }, false));
}

HTMLNode HTMLNode::findChildWithAttributeMatchingNameAllowPartial(const QString &attribute, const QString &value,
                                                                  bool allowPartial) const
{
    xmlNodePtr node = xml();
    if (!node || attribute.isNull())
        return HTMLNode();
    const QByteArray name = attribute.toUtf8();
    // Nodes that are not elements have no attributes and so cannot match. A null value matches
    // nothing.
    const auto found = collect(
        firstDescendant(node), node,
        [&](xmlNodePtr each) { return attributeValueMatches(each, name, value, allowPartial); }, true);
    return found.isEmpty() ? HTMLNode() : wrap(found.first());
}

QList<HTMLNode> HTMLNode::findChildrenWithAttributeMatchingNameAllowPartial(const QString &attribute,
                                                                           const QString &value,
                                                                           bool allowPartial) const
{
    xmlNodePtr node = xml();
    if (!node || attribute.isNull())
        return {};
    const QByteArray name = attribute.toUtf8();
    return wrapAll(collect(
        firstDescendant(node), node,
        [&](xmlNodePtr each) { return attributeValueMatches(each, name, value, allowPartial); }, false));
}

HTMLNode HTMLNode::findChildOfClass(const QString &className) const
{
    // The whole attribute value is compared, not the single class names in it: an element with the
    // class value "post main" is not found by "post".
    return findChildWithAttributeMatchingNameAllowPartial(QStringLiteral("class"), className, false);
}

QList<HTMLNode> HTMLNode::findChildrenOfClass(const QString &className) const
{
    return findChildrenWithAttributeMatchingNameAllowPartial(QStringLiteral("class"), className, false);
}

QList<HTMLNode> HTMLNode::findChildrenTagsWithAttribute(const QString &tag, const QString &attribute) const
{
    QList<HTMLNode> found;
    // Collects all elements of that tag at any depth first and then filters them. An attribute
    // without a value counts as absent here.
    for (const HTMLNode &each : findChildTags(tag)) {
        if (each.isHaveAttribute(attribute))
            found.append(each);
    }
    return found;
}

QList<HTMLNode> HTMLNode::findChildrenTagsWithAttributeMatchingName(const QString &tag, const QString &attribute,
                                                                    const QString &value) const
{
    return findChildrenTagsWithAttributeMatchingNameAllowPartial(tag, attribute, value, false);
}

QList<HTMLNode> HTMLNode::findChildrenTagsWithAttributeMatchingNameAllowPartial(const QString &tag,
                                                                                const QString &attribute,
                                                                                const QString &value,
                                                                                bool allowPartial) const
{
    QList<HTMLNode> found;
    for (const HTMLNode &each : findChildTags(tag)) {
        // The same filter with the value tested as well; allowPartial applies to the value, while
        // tag and attribute name must match exactly.
        if (each.isHaveAttributeAndValueAllowPartial(attribute, value, allowPartial))
            found.append(each);
    }
    return found;
}

HTMLNode HTMLNode::findFirstChildWithAttribute(const QString &attribute, const QString &value, bool allowPartial,
                                               const QString &tag) const
{
    const HTMLNode found = findChildWithAttributeMatchingNameAllowPartial(attribute, value, allowPartial);
    // The tag is tested on the first node that carries the attribute value, and the search does
    // not go on from there. If a span with that value stands before a div with it, asking for the
    // div gives a null handle. A null tag gives one too.
    return (found && !tag.isNull() && found.tagName() == tag) ? found : HTMLNode();
}

HTMLNode HTMLNode::findChildWithAttributeMatchingNameAndNodeTag(const QString &attribute, const QString &value,
                                                                const QString &tag) const
{
    return findFirstChildWithAttribute(attribute, value, false, tag);
}

HTMLNode HTMLNode::findChildDivWithAttribute(const QString &attribute, const QString &value) const
{
    return findChildWithAttributeMatchingNameAndNodeTag(attribute, value, QStringLiteral("div"));
}

HTMLNode HTMLNode::findChildTagInXMLNode(const QString &name, const HTMLNode &start)
{
    return findChildTagInXMLNodeAllowPartialAllowNoCase(name, start, false, false);
}

void HTMLNode::findChildTagsInXMLNodeInArray(const QString &name, const HTMLNode &start, QList<HTMLNode> &array)
{
    findChildTagsInXMLNodeInArrayAllowPartialAllowNoCase(name, start, array, false, false);
}

HTMLNode HTMLNode::findChildTagInXMLNodeAllowPartialAllowNoCase(const QString &name, const HTMLNode &start,
                                                                bool allowPartial, bool allowNoCase)
{
    // Unlike the member searches, this one looks at the start node itself, then at its following
    // siblings and everything below them. Earlier siblings are not visited.
    xmlNodePtr first = forestStart(start.xml());
    if (!first || name.isNull())
        return HTMLNode();
    const QByteArray wanted = name.toUtf8();
    const auto found = collect(
        first, first->parent,
        [&](xmlNodePtr each) { return bytesMatch(each->name, wanted, allowPartial, allowNoCase); }, true);
    return found.isEmpty() ? HTMLNode() : start.wrap(found.first());
}

void HTMLNode::findChildTagsInXMLNodeInArrayAllowPartialAllowNoCase(const QString &name, const HTMLNode &start,
                                                                    QList<HTMLNode> &array, bool allowPartial,
                                                                    bool allowNoCase)
{
    xmlNodePtr first = forestStart(start.xml());
    if (!first || name.isNull())
        return;
    const QByteArray wanted = name.toUtf8();
    // Found handles are added after what the array already holds, so one array can gather several
    // searches.
    array += start.wrapAll(collect(
        first, first->parent,
        [&](xmlNodePtr each) { return bytesMatch(each->name, wanted, allowPartial, allowNoCase); }, false));
}

HTMLNode HTMLNode::findChildWithAttributeMatchingNameInXMLNodeAllowPartial(const QString &attribute,
                                                                           const QString &value,
                                                                           const HTMLNode &start, bool allowPartial)
{
    xmlNodePtr first = forestStart(start.xml());
    if (!first || attribute.isNull())
        return HTMLNode();
    const QByteArray name = attribute.toUtf8();
    // The boundary is the parent of the start node, which keeps the walk among its siblings and
    // below them.
    const auto found = collect(
        first, first->parent,
        [&](xmlNodePtr each) { return attributeValueMatches(each, name, value, allowPartial); }, true);
    return found.isEmpty() ? HTMLNode() : start.wrap(found.first());
}

void HTMLNode::findChildrenWithAttributeMatchingNameInXMLNodeInArrayAllowPartial(const QString &attribute,
                                                                                  const QString &value,
                                                                                  const HTMLNode &start,
                                                                                  QList<HTMLNode> &array,
                                                                                  bool allowPartial)
{
    xmlNodePtr first = forestStart(start.xml());
    if (!first || attribute.isNull())
        return;
    const QByteArray name = attribute.toUtf8();
    // Appends like the tag search above, and leaves the array as it was when nothing matches.
    array += start.wrapAll(collect(
        first, first->parent,
        [&](xmlNodePtr each) { return attributeValueMatches(each, name, value, allowPartial); }, false));
}

// --- First-level searches ------------------------------------------------------------------------

HTMLNode HTMLNode::findChildFromFirstLevelTagAllowPartialAllowNoCase(const QString &name, bool allowPartial,
                                                                     bool allowNoCase) const
{
    if (name.isNull())
        return HTMLNode();
    // Goes through children(), so text nodes cannot be found here, while a deep search for "text"
    // does find them.
    for (const HTMLNode &child : children()) {
        if (textMatches(child.tagName(), name, allowPartial, allowNoCase))
            return child;
    }
    return HTMLNode();
}

HTMLNode HTMLNode::findChildFromFirstLevelTagAllowPartial(const QString &name, bool allowPartial) const
{
    return findChildFromFirstLevelTagAllowPartialAllowNoCase(name, allowPartial, false);
}

std::optional<QList<HTMLNode>> HTMLNode::findChildFromFirstLevelTagsAllowPartialAllowNoCase(const QString &name,
                                                                                           bool allowPartial,
                                                                                           bool allowNoCase) const
{
    const QList<HTMLNode> all = children();
    // No value means that the node has no listed children at all. An empty list means that it has
    // some but none matched, which is also the answer for a null name.
    if (all.isEmpty())
        return std::nullopt;
    QList<HTMLNode> found;
    for (const HTMLNode &child : all) {
        if (!name.isNull() && textMatches(child.tagName(), name, allowPartial, allowNoCase))
            found.append(child);
    }
    return found;
}

std::optional<QList<HTMLNode>> HTMLNode::findChildFromFirstLevelTagsAllowPartial(const QString &name,
                                                                                bool allowPartial) const
{
    return findChildFromFirstLevelTagsAllowPartialAllowNoCase(name, allowPartial, false);
}

HTMLNode HTMLNode::findChildFromFirstLevelAttribute(const QString &attribute, const QString &value,
                                                    bool allowPartial) const
{
    HTMLNode last;
    // Does not stop at a match, so the last matching child is the answer, whereas the first-level
    // tag search returns the first.
    for (const HTMLNode &child : children()) {
        if (child.isHaveAttributeAndValueAllowPartial(attribute, value, allowPartial))
            last = child;
    }
    return last;
}

QList<HTMLNode> HTMLNode::commentNodes() const
{
    QList<HTMLNode> comments;
    xmlNodePtr node = xml();
    if (!HTMLTree::hasChildList(node))
        return comments;
    // Looks at direct children only; comments deeper down are not listed.
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type == XML_COMMENT_NODE)
            comments.append(wrap(child));
    }
    return comments;
}

// --- Attribute tests -----------------------------------------------------------------------------

QString HTMLNode::getAttributeNamedAllowPartialAllowNoCase(const QString &name, bool allowPartial,
                                                           bool allowNoCase) const
{
    xmlNodePtr node = xml();
    if (!node || node->type != XML_ELEMENT_NODE || name.isNull())
        return QString();
    const QByteArray wanted = name.toUtf8();
    for (xmlAttrPtr attr = node->properties; attr; attr = attr->next) {
        // The first attribute whose name matches decides the answer, even if it has no value and a
        // later one would. With partial matching the order of the attributes therefore matters.
        if (bytesMatch(attr->name, wanted, allowPartial, allowNoCase))
            return fromXml(attributeValue(attr));
    }
    return QString();
}

QString HTMLNode::getAttributeNameAllowPartialAllowNoCase(const QString &name, bool allowPartial,
                                                          bool allowNoCase) const
{
    return getAttributeNamedAllowPartialAllowNoCase(name, allowPartial, allowNoCase);
}

QString HTMLNode::getAttributeNameAllowPartial(const QString &name, bool allowPartial) const
{
    return getAttributeNamedAllowPartialAllowNoCase(name, allowPartial, false);
}

bool HTMLNode::isHaveAttribute() const
{
    xmlNodePtr node = xml();
    if (!node || node->type != XML_ELEMENT_NODE)
        return false;
    for (xmlAttrPtr attr = node->properties; attr; attr = attr->next) {
        // An attribute without any value text does not count, so an element can have attributes
        // and still answer false.
        if (attributeValue(attr))
            return true;
    }
    return false;
}

bool HTMLNode::isHaveAttribute(const QString &name) const
{
    // Tests for null and not for empty, so an attribute that is present with an empty string as
    // its value counts.
    return !getAttributeNamed(name).isNull();
}

bool HTMLNode::isHaveAttributeAndValue(const QString &name, const QString &value) const
{
    return isHaveAttributeAndValueAllowPartial(name, value, false);
}

bool HTMLNode::isHaveAttributeAndValueAllowPartial(const QString &name, const QString &value, bool allowPartial) const
{
    const QString have = getAttributeNamed(name);
    // A null string compares equal to an empty one, so without this test a missing attribute would
    // match an empty value.
    if (have.isNull() || value.isNull())
        return false;
    return allowPartial ? NSString_filter::isContainOfString(have, value) : have == value;
}

bool HTMLNode::isTagNode(const QString &name) const
{
    // A null handle has an empty tag name, so without the isNull test it would match when asked
    // for an empty name.
    return !name.isNull() && !isNull() && tagName() == name;
}

bool HTMLNode::isTagNodeHaveAttributeAndValue(const QString &tag, const QString &attribute,
                                              const QString &value) const
{
    return isTagNode(tag) && isHaveAttributeAndValue(attribute, value);
}

bool HTMLNode::isHaveChild() const
{
    // Text nodes do not count, so an element holding nothing but text has no child by this test.
    return !children().isEmpty();
}

QVariantMap HTMLNode::allAttributeInfo() const
{
    QVariantMap info;
    xmlNodePtr node = xml();
    if (!node || node->type != XML_ELEMENT_NODE)
        return info;
    for (xmlAttrPtr attr = node->properties; attr; attr = attr->next) {
        // Keeps the last value part that has text, while getAttributeNamed takes the first. The
        // two can differ only for a value stored in several parts.
        const xmlChar *last = nullptr;
        for (const xmlNode *part = attr->children; part; part = part->next) {
            if (const xmlChar *text = HTMLTree::ownContent(part))
                last = text;
        }
        if (last && attr->name)
            info.insert(fromXml(attr->name), fromXml(last));
    }
    return info;
}

// --- XPath -------------------------------------------------------------------------------------

HTMLNode HTMLNode::nodeForXPath(const QString &xpath) const
{
    xmlNodePtr node = xml();
    if (!node)
        return HTMLNode();
    // Only the first node gets a handle.
    const auto nodes = evaluateXPath(node, xpath, true);
    // A query that failed and one that matched nothing both give a null handle here; use
    // nodesForXPath to tell them apart.
    return (nodes && !nodes->isEmpty()) ? wrap(nodes->first()) : HTMLNode();
}

std::optional<QList<HTMLNode>> HTMLNode::nodesForXPath(const QString &xpath) const
{
    xmlNodePtr node = xml();
    if (!node)
        return std::nullopt;
    const auto nodes = evaluateXPath(node, xpath);
    // Passes the failure on as no value, so that an empty list keeps its meaning of a query
    // without matches.
    if (!nodes)
        return std::nullopt;
    return wrapAll(*nodes);
}

bool HTMLNode::isXmlDocPtr(const HTMLNode &node)
{
    return HTMLTree::isDocument(node.xml());
}

bool HTMLNode::isXmlNodePtr(const HTMLNode &node)
{
    return HTMLTree::isCountedKind(node.xml());
}

bool HTMLNode::htmlNodeIsNull() const
{
    // isNull has to be asked first, because a handle without a reference has no m_ref to follow.
    return isNull() || !m_ref->isClaimed();
}
