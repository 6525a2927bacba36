// Making, placing and removing nodes. Every change that frees a node goes through HTMLTree, so
// handles on freed nodes turn null and nodes held by handles are cut loose instead of freed.
#include "forum/html/HTMLNode.h"

#include "forum/html/HTMLNodeRef.h"
#include "forum/html/HTMLTree.h"

#include <libxml/tree.h>

namespace {

// Names we write into a tree are serialised as they stand, so only plain tag and attribute names
// are taken.
bool isPlainName(const QString &name)
{
    if (name.isEmpty() || !(name.at(0).isLetter() && name.at(0).unicode() < 0x80))
        return false;
    for (QChar c : name) {
        if (c.unicode() >= 0x80 || !(c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':' || c == u'.'))
            return false;
    }
    return true;
}

const xmlChar *asXml(const QByteArray &bytes)
{
    return reinterpret_cast<const xmlChar *>(bytes.constData());
}

bool isPlaceable(const xmlNode *node)
{
    return HTMLTree::isCountedKind(node);
}

// The child at `index` among the counted kinds; the end (null) when index equals their count;
// `ok` false when the index lies beyond.
xmlNodePtr countedChildAt(xmlNodePtr parent, int index, bool &ok)
{
    ok = false;
    if (index < 0)
        return nullptr;
    int seen = 0;
    for (xmlNodePtr child = parent->children; child; child = child->next) {
        if (!HTMLTree::isCountedKind(child))
            continue;
        if (seen == index) {
            ok = true;
            return child;
        }
        ++seen;
    }
    ok = seen == index;
    return nullptr;
}

xmlAttrPtr firstAttributeNamed(xmlNodePtr node, const QByteArray &name)
{
    if (!node || node->type != XML_ELEMENT_NODE)
        return nullptr;
    for (xmlAttrPtr attr = node->properties; attr; attr = attr->next) {
        if (attr->name && xmlStrEqual(attr->name, asXml(name)))
            return attr;
    }
    return nullptr;
}

bool hasValuePart(const xmlAttr *attr)
{
    for (const xmlNode *part = attr ? attr->children : nullptr; part; part = part->next) {
        if (HTMLTree::ownContent(part))
            return true;
    }
    return false;
}

} // namespace

HTMLNode HTMLNode::initWithName(const QString &name)
{
    if (!isPlainName(name))
        return HTMLNode();
    xmlNodePtr node = xmlNewNode(nullptr, asXml(name.toUtf8()));
    if (!node)
        return HTMLNode();
    return HTMLNode(HTMLNodeRef::claim(node, nullptr));
}

HTMLNode HTMLNode::initWithNameStringValue(const QString &name, const QString &text)
{
    HTMLNode node = initWithName(name);
    node.setStringValue(text);
    return node;
}

HTMLNode HTMLNode::htmlNodeWithName(const QString &name)
{
    return initWithName(name);
}

HTMLNode HTMLNode::initWithPrivateXMLNode(const HTMLNode &node)
{
    xmlNodePtr held = node.xml();
    // Only tree nodes are held: a document or attribute goes with its owner.
    if (!isPlaceable(held))
        return HTMLNode();
    return HTMLNode(HTMLNodeRef::claim(held, node.m_ref->core()));
}

void HTMLNode::setStringValue(const QString &text) const
{
    xmlNodePtr node = xml();
    if (!node)
        return;
    const QByteArray bytes = text.toUtf8();
    if (node->type == XML_ATTRIBUTE_NODE) {
        HTMLTree::setAttributeValue(reinterpret_cast<xmlAttrPtr>(node), asXml(bytes));
        return;
    }
    if (HTMLTree::ownContent(node)) {
        // A text or comment holds its text itself; the new one is taken literally.
        xmlNodeSetContentLen(node, asXml(bytes), static_cast<int>(bytes.size()));
        return;
    }
    if (!HTMLTree::hasChildList(node))
        return;
    HTMLTree::removeAllChildren(node);
    // A text node, not parsed content: "<" stays a character and is escaped when serialised.
    xmlNodePtr textNode = xmlNewDocTextLen(node->doc, asXml(bytes), static_cast<int>(bytes.size()));
    if (textNode)
        HTMLTree::link(node, node->last, nullptr, textNode);
}

namespace {

// Takes `node` out of wherever it is and makes it part of `parent`'s document; answers false
// when it cannot go there (a node is never placed inside itself).
bool prepareToPlace(xmlNodePtr parent, xmlNodePtr node, const std::shared_ptr<HTMLDocumentCore> &core)
{
    if (!parent || !node || !isPlaceable(node) || !HTMLTree::hasChildList(parent)
        || HTMLTree::isAncestorOrSelf(node, parent))
        return false;
    xmlUnlinkNode(node);
    HTMLTree::adopt(node, parent->doc, core);
    return true;
}

} // namespace

void HTMLNode::addChild(const HTMLNode &child) const
{
    xmlNodePtr parent = xml();
    xmlNodePtr node = child.xml();
    if (!prepareToPlace(parent, node, m_ref ? m_ref->core() : nullptr))
        return;
    HTMLTree::link(parent, parent->last, nullptr, node);
}

void HTMLNode::addPrevSibling(const HTMLNode &sibling) const
{
    placeBeside(sibling, true);
}

void HTMLNode::addNextSibling(const HTMLNode &sibling) const
{
    placeBeside(sibling, false);
}

void HTMLNode::placeBeside(const HTMLNode &sibling, bool before) const
{
    xmlNodePtr anchor = xml();
    xmlNodePtr node = sibling.xml();
    if (!anchor || !isPlaceable(anchor) || node == anchor)
        return;
    xmlNodePtr parent = anchor->parent;
    if (!prepareToPlace(parent, node, m_ref->core()))
        return;
    if (before)
        HTMLTree::link(parent, anchor->prev, anchor, node);
    else
        HTMLTree::link(parent, anchor, anchor->next, node);
}

void HTMLNode::insertChild(const HTMLNode &child, int index) const
{
    xmlNodePtr parent = xml();
    xmlNodePtr node = child.xml();
    if (!HTMLTree::hasChildList(parent) || !node)
        return;
    bool ok = false;
    countedChildAt(parent, index, ok);
    if (!ok || !prepareToPlace(parent, node, m_ref->core()))
        return;
    // Found again: the node placed may have been one of the children counted.
    xmlNodePtr before = countedChildAt(parent, index, ok);
    if (!ok) {
        before = nullptr;
    }
    HTMLTree::link(parent, before ? before->prev : parent->last, before, node);
}

void HTMLNode::removeAllChildren() const
{
    HTMLTree::removeAllChildren(xml());
}

void HTMLNode::setChildren(const QList<HTMLNode> &children) const
{
    removeAllChildren();
    for (const HTMLNode &child : children)
        addChild(child);
}

void HTMLNode::addAttribute(const QString &name, const QString &value) const
{
    xmlNodePtr node = xml();
    if (!node || node->type != XML_ELEMENT_NODE || name.isNull() || value.isNull() || !isPlainName(name))
        return;
    const QByteArray bytes = value.toUtf8();
    xmlAttrPtr attr = firstAttributeNamed(node, name.toUtf8());
    if (attr && hasValuePart(attr)) {
        HTMLTree::setAttributeValue(attr, asXml(bytes));
        return;
    }
    xmlNewProp(node, asXml(name.toUtf8()), asXml(bytes));
}

void HTMLNode::setAttributeNamed(const QString &name, const QString &value) const
{
    xmlNodePtr node = xml();
    if (!node || name.isNull() || value.isNull())
        return;
    xmlAttrPtr attr = firstAttributeNamed(node, name.toUtf8());
    if (attr && hasValuePart(attr))
        HTMLTree::setAttributeValue(attr, asXml(value.toUtf8()));
}

void HTMLNode::removeHTMLChild(const HTMLNode &child) const
{
    xmlNodePtr parent = xml();
    xmlNodePtr node = child.xml();
    if (!parent || !node || node->parent != parent)
        return;
    HTMLTree::removeFromParent(node);
}

void HTMLNode::removeAttribute(const HTMLNode &attribute) const
{
    xmlNodePtr node = xml();
    xmlNodePtr attr = attribute.xml();
    if (!node || !attr || attr->type != XML_ATTRIBUTE_NODE || attr->parent != node)
        return;
    HTMLTree::removeAttribute(reinterpret_cast<xmlAttrPtr>(attr));
}

void HTMLNode::removeAllAttribute() const
{
    xmlNodePtr node = xml();
    if (!node || node->type != XML_ELEMENT_NODE)
        return;
    while (xmlAttrPtr attr = node->properties)
        HTMLTree::removeAttribute(attr);
}

void HTMLNode::removeAttributeForName(const QString &name) const
{
    if (name.isNull())
        return;
    HTMLTree::removeAttribute(firstAttributeNamed(xml(), name.toUtf8()));
}

void HTMLNode::removeChildAtIndex(int index) const
{
    xmlNodePtr parent = xml();
    if (!HTMLTree::hasChildList(parent))
        return;
    bool ok = false;
    if (xmlNodePtr child = countedChildAt(parent, index, ok))
        HTMLTree::removeFromParent(child);
}

namespace {

// Removes found nodes one by one from their own parents. A node that went away with an earlier
// removed ancestor reads as a null handle and is skipped; no freed node is ever read.
void removeEach(const QList<HTMLNode> &found)
{
    for (const HTMLNode &each : found)
        each.parent().removeHTMLChild(each);
}

} // namespace

void HTMLNode::removeChildWithTag(const QString &tag) const
{
    const HTMLNode found = findChildTag(tag);
    found.parent().removeHTMLChild(found);
}

void HTMLNode::removeOnlyChildWithTags(const QString &tag) const
{
    if (tag.isNull())
        return;
    for (const HTMLNode &child : children()) {
        if (child.tagName() == tag)
            removeHTMLChild(child);
    }
}

void HTMLNode::removeChildWithTags(const QString &tag) const
{
    removeEach(findChildTags(tag));
}

void HTMLNode::removeChildWithTagsWithAttribute(const QString &tag, const QString &attribute) const
{
    removeEach(findChildrenTagsWithAttribute(tag, attribute));
}

void HTMLNode::removeChildWithTagsWithAttributeMatchingName(const QString &tag, const QString &attribute,
                                                            const QString &value) const
{
    removeEach(findChildrenTagsWithAttributeMatchingName(tag, attribute, value));
}

void HTMLNode::removeChildWithTagWithAttribute(const QString &tag, const QString &attribute) const
{
    const QList<HTMLNode> found = findChildrenTagsWithAttribute(tag, attribute);
    if (!found.isEmpty())
        found.first().parent().removeHTMLChild(found.first());
}

void HTMLNode::removeChildWithTagWithAttributeMatchingName(const QString &tag, const QString &attribute,
                                                           const QString &value) const
{
    const HTMLNode found = findFirstChildWithAttribute(attribute, value, false, tag);
    found.parent().removeHTMLChild(found);
}

void HTMLNode::removeChildWithTagWithAttributeMatchingNameContentContain(const QString &tag,
                                                                         const QString &attribute,
                                                                         const QString &value,
                                                                         const QString &text) const
{
    const HTMLNode found = findFirstChildWithAttribute(attribute, value, false, tag);
    if (found && !text.isEmpty() && found.allContents().contains(text))
        found.parent().removeHTMLChild(found);
}
