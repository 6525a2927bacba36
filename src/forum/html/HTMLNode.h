#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class HTMLNodeRef;
class HTMLParser;

// A light handle on one node of an HTML document (an element, text, comment, attribute found by
// XPath, or the document itself): navigation, text, serialising, searches, XPath and editing.
//
// Ownership: a handle keeps the document it points into alive, so it can never outlive it. A
// handle whose node was freed by an edit (removed with an ancestor, say) becomes a null handle:
// every getter then answers nil (a null string, a null handle, an empty or absent list). Nodes
// made with initWithName() belong to their handles until they are placed in a tree; a made node
// that is never placed is freed with its last handle.
//
// A null handle stands for nil. Operations that answer nil or a list distinguish the two with
// std::optional where the difference matters to callers.
class HTMLNode {
public:
    // Kinds answered by nodetype().
    enum NodeType {
        LinkNode = 0,        // "a"
        TextNode = 1,        // a text node
        OtherNode = 2,       // any other name, no node, or no name
        CodeNode = 3,        // "code"
        SpanNode = 4,        // "span"
        ParagraphNode = 5,   // "p"
        ListItemNode = 6,    // "li"
        UnorderedListNode = 7, // "ul"
        ImageNode = 8,       // "image"
        OrderedListNode = 9, // "ol"
        StrongNode = 10,     // "strong"
        PreNode = 11,        // "pre"
        BlockquoteNode = 12, // "blockquote"
        CommentNode = 13,    // a comment
    };

    HTMLNode() = default;

    bool isNull() const;
    explicit operator bool() const { return !isNull(); }
    // Two handles are equal when they wrap the same node.
    bool isEqual(const HTMLNode &other) const;
    bool operator==(const HTMLNode &other) const { return isEqual(other); }
    bool operator!=(const HTMLNode &other) const { return !isEqual(other); }

    // --- Navigation -------------------------------------------------------------------------
    HTMLNode parent() const;
    HTMLNode nextSibling() const;
    HTMLNode previousSibling() const;
    // The first child node of any kind.
    HTMLNode firstChild() const;
    // The child nodes in order, text nodes left out (elements and comments stay in).
    QList<HTMLNode> children() const;

    // --- Names, attributes and text -----------------------------------------------------------
    // The node's name ("text" for a text node, "comment" for a comment); empty without a name.
    QString tagName() const;
    QString tagNameR() const { return tagName(); }
    NodeType nodetype() const;
    // The value of the first attribute of exactly that name (case-sensitive); null when absent.
    QString getAttributeNamed(const QString &name) const;
    QString className() const;
    // The text held directly by the node's first child; null when there is none.
    QString contents() const;
    // The text of the node and all its descendants in document order; empty when there is
    // none, null for a null handle.
    QString allContents() const;
    // The node serialised as formatted HTML; null when that is empty.
    QString rawContents() const;
    // The serialised HTML exactly as the serialiser writes it: percent escapes in attribute
    // values stay escaped, so attribute values can never turn into markup.
    QString XMLString() const;
    QString XMLStringWithOptions(int options) const;
    QString description() const { return XMLString(); }
    // The element's own text without the text of its element children, flattened to plain text.
    QString onlyNodeContents() const;
    // A blank and the description of every leaf below the node (the node itself when it has no
    // element children), a blank more for each level entered.
    QString allDescription() const;

    // Appends the text held by `node`, its descendants and its following siblings and theirs.
    static void appendChildContentsToString(QString &text, const HTMLNode &node);

    // --- Searches over descendants (depth-first document order, the node itself excluded) ----
    HTMLNode findChildTag(const QString &name) const;
    QList<HTMLNode> findChildTags(const QString &name) const;
    HTMLNode findChildTagAllowPartialAllowNoCase(const QString &name, bool allowPartial, bool allowNoCase) const;
    QList<HTMLNode> findChildTagsAllowPartialAllowNoCase(const QString &name, bool allowPartial, bool allowNoCase) const;
    HTMLNode findChildWithAttributeMatchingNameAllowPartial(const QString &attribute, const QString &value,
                                                            bool allowPartial) const;
    QList<HTMLNode> findChildrenWithAttributeMatchingNameAllowPartial(const QString &attribute, const QString &value,
                                                                     bool allowPartial) const;
    HTMLNode findChildOfClass(const QString &className) const;
    QList<HTMLNode> findChildrenOfClass(const QString &className) const;
    // Descendants named `tag` that have the attribute (with that value; or containing it).
    QList<HTMLNode> findChildrenTagsWithAttribute(const QString &tag, const QString &attribute) const;
    QList<HTMLNode> findChildrenTagsWithAttributeMatchingName(const QString &tag, const QString &attribute,
                                                              const QString &value) const;
    QList<HTMLNode> findChildrenTagsWithAttributeMatchingNameAllowPartial(const QString &tag, const QString &attribute,
                                                                          const QString &value,
                                                                          bool allowPartial) const;
    // The first descendant with the attribute value, answered only when it is named `tag`.
    HTMLNode findFirstChildWithAttribute(const QString &attribute, const QString &value, bool allowPartial,
                                         const QString &tag) const;
    HTMLNode findChildWithAttributeMatchingNameAndNodeTag(const QString &attribute, const QString &value,
                                                          const QString &tag) const;
    HTMLNode findChildDivWithAttribute(const QString &attribute, const QString &value) const;

    // The same searches starting at `start` itself and running on through its following siblings.
    static HTMLNode findChildTagInXMLNode(const QString &name, const HTMLNode &start);
    static void findChildTagsInXMLNodeInArray(const QString &name, const HTMLNode &start, QList<HTMLNode> &array);
    static HTMLNode findChildTagInXMLNodeAllowPartialAllowNoCase(const QString &name, const HTMLNode &start,
                                                                bool allowPartial, bool allowNoCase);
    static void findChildTagsInXMLNodeInArrayAllowPartialAllowNoCase(const QString &name, const HTMLNode &start,
                                                                    QList<HTMLNode> &array, bool allowPartial,
                                                                    bool allowNoCase);
    static HTMLNode findChildWithAttributeMatchingNameInXMLNodeAllowPartial(const QString &attribute,
                                                                           const QString &value,
                                                                           const HTMLNode &start, bool allowPartial);
    static void findChildrenWithAttributeMatchingNameInXMLNodeInArrayAllowPartial(const QString &attribute,
                                                                                  const QString &value,
                                                                                  const HTMLNode &start,
                                                                                  QList<HTMLNode> &array,
                                                                                  bool allowPartial);

    // --- Searches over the direct children (`children()`), names compared as text ------------
    HTMLNode findChildFromFirstLevelTagAllowPartialAllowNoCase(const QString &name, bool allowPartial,
                                                               bool allowNoCase) const;
    HTMLNode findChildFromFirstLevelTagAllowPartial(const QString &name, bool allowPartial) const;
    // Absent when the node has no children; otherwise the matches (possibly none).
    std::optional<QList<HTMLNode>> findChildFromFirstLevelTagsAllowPartialAllowNoCase(const QString &name,
                                                                                     bool allowPartial,
                                                                                     bool allowNoCase) const;
    std::optional<QList<HTMLNode>> findChildFromFirstLevelTagsAllowPartial(const QString &name,
                                                                          bool allowPartial) const;
    // The last direct child that has the attribute value.
    HTMLNode findChildFromFirstLevelAttribute(const QString &attribute, const QString &value, bool allowPartial) const;
    // The direct children that are comments.
    QList<HTMLNode> commentNodes() const;

    // --- Attribute tests ----------------------------------------------------------------------
    QString getAttributeNamedAllowPartialAllowNoCase(const QString &name, bool allowPartial, bool allowNoCase) const;
    QString getAttributeNameAllowPartialAllowNoCase(const QString &name, bool allowPartial, bool allowNoCase) const;
    QString getAttributeNameAllowPartial(const QString &name, bool allowPartial) const;
    bool isHaveAttribute() const;
    bool isHaveAttribute(const QString &name) const;
    bool isHaveAttributeAndValue(const QString &name, const QString &value) const;
    bool isHaveAttributeAndValueAllowPartial(const QString &name, const QString &value, bool allowPartial) const;
    bool isTagNode(const QString &name) const;
    bool isTagNodeHaveAttributeAndValue(const QString &tag, const QString &attribute, const QString &value) const;
    bool isHaveChild() const;
    // Attribute name to value, for every attribute that has a value.
    QVariantMap allAttributeInfo() const;

    // --- XPath ------------------------------------------------------------------------------
    // Evaluated with the node as the root of the document and as the context node: "/x" selects
    // children, "//x" descendants (never the node itself), "x" and "./x" children, "@a" the
    // node's attribute; the siblings after the node are out of reach. On the document handle the
    // query covers the whole page. Absent when the expression cannot be evaluated or answers no
    // node set (a number, say); evaluation has an operation limit.
    HTMLNode nodeForXPath(const QString &xpath) const;
    std::optional<QList<HTMLNode>> nodesForXPath(const QString &xpath) const;

    // --- Making and placing nodes -------------------------------------------------------------
    // A new element without namespace, held by the handle; null when the name is no tag name.
    static HTMLNode initWithName(const QString &name);
    static HTMLNode initWithNameStringValue(const QString &name, const QString &text);
    static HTMLNode htmlNodeWithName(const QString &name);
    // A handle that holds a node already there (found in a page, say): taken out of its tree
    // later, the node lives on with its handles instead of being freed.
    static HTMLNode initWithPrivateXMLNode(const HTMLNode &node);
    static QString lastError() { return QString(); }

    // Replaces the children by one text node with `text` taken literally (markup characters in
    // it are escaped when serialised).
    void setStringValue(const QString &text) const;
    // Placing moves the node (out of wherever it was); a node is never placed inside itself.
    void addChild(const HTMLNode &child) const;
    void addPrevSibling(const HTMLNode &sibling) const;
    void addNextSibling(const HTMLNode &sibling) const;
    // Before the child at `index` (counting elements, texts, CDATA, comments and processing
    // instructions); appended when index equals that count; nothing when larger.
    void insertChild(const HTMLNode &child, int index) const;
    void removeAllChildren() const;
    void setChildren(const QList<HTMLNode> &children) const;
    void addAttribute(const QString &name, const QString &value) const;
    void setAttributeNamed(const QString &name, const QString &value) const;

    // --- Removing -----------------------------------------------------------------------------
    // Removes a child (or an attribute) of this node; nothing when it is not one.
    void removeHTMLChild(const HTMLNode &child) const;
    void removeChild(const HTMLNode &child) const { removeHTMLChild(child); }
    // Removes one of this element's attributes, given by a handle on it (from "@name", say).
    void removeAttribute(const HTMLNode &attribute) const;
    void removeAllAttribute() const;
    void removeAttributeForName(const QString &name) const;
    void removeChildAtIndex(int index) const;
    void removeChildWithTag(const QString &tag) const;
    void removeOnlyChildWithTags(const QString &tag) const;
    void removeChildWithTags(const QString &tag) const;
    void removeChildWithTagsWithAttribute(const QString &tag, const QString &attribute) const;
    void removeChildWithTagsWithAttributeMatchingName(const QString &tag, const QString &attribute,
                                                      const QString &value) const;
    void removeChildWithTagWithAttribute(const QString &tag, const QString &attribute) const;
    void removeChildWithTagWithAttributeMatchingName(const QString &tag, const QString &attribute,
                                                     const QString &value) const;
    void removeChildWithTagWithAttributeMatchingNameContentContain(const QString &tag, const QString &attribute,
                                                                   const QString &value, const QString &text) const;

    // Whether the node is a document, or one of the kinds the index operations count.
    static bool isXmlDocPtr(const HTMLNode &node);
    static bool isXmlNodePtr(const HTMLNode &node);
    // YES when the handle has no node or does not hold the node it wraps.
    bool htmlNodeIsNull() const;

private:
    friend class BBSHtmlParser;
    friend class HTMLParser;
    friend class BBSPostBodySanitizer;
    friend class BBSPostItems;
    friend class BBSRuleReads;
    friend class BBSVideoRewriter;
    friend class PostBodyAside;
    explicit HTMLNode(std::shared_ptr<HTMLNodeRef> ref);
    // The node, or null for a null handle or a node that went away.
    struct _xmlNode *xml() const;
    // A handle on another node of the same tree (null for null).
    HTMLNode wrap(struct _xmlNode *node) const;
    QList<HTMLNode> wrapAll(const QList<struct _xmlNode *> &nodes) const;
    // Places `sibling` right before or after this node.
    void placeBeside(const HTMLNode &sibling, bool before) const;

    std::shared_ptr<HTMLNodeRef> m_ref;
};
