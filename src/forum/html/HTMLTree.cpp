/*
 * Walks, links, moves and frees nodes of a libxml2 tree while keeping the HTMLNodeRef records of
 * those nodes in step. nextInOrder() finds the following node through parent and sibling pointers
 * alone; walkSubtree() adds attributes to that order, and freeing and adopting run visitors over
 * it. Children leave through removeFromParent(), which unlinks first and then lets release() keep
 * a claimed node or pass it to freeDetached(). Records are cleared before libxml2 frees the
 * memory, because they are reached through the nodes themselves.
 */
#include "forum/html/HTMLTree.h"

#include "forum/html/HTMLNodeRef.h"

#include <libxml/dict.h>
#include <libxml/valid.h>

#include <vector>

bool HTMLTree::isCountedKind(const xmlNode *node)
{
    if (!node)
        return false;
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_PI_NODE:
    case XML_COMMENT_NODE:
        return true;
    default:
        return false;
    }
}

bool HTMLTree::hasChildList(const xmlNode *node)
{
    if (!node)
        return false;
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
    case XML_DOCUMENT_FRAG_NODE:
        return true;
    default:
        // A document type's children are declarations and an entity reference's children belong
        // to the entity: neither is part of the tree we walk or edit.
        return false;
    }
}

bool HTMLTree::isDocument(const xmlNode *node)
{
    return node && (node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE);
}

// After the children come the next sibling, then the next sibling of the nearest ancestor that has
// one. In a tree root(a(b), c), the node after b is c, found by climbing to a; with a as
// `boundary` the climb stops there and the answer is null. A false `descend` skips the children of
// `current`.
xmlNodePtr HTMLTree::nextInOrder(const xmlNode *current, const xmlNode *boundary, bool descend)
{
    if (!current)
        return nullptr;
    if (descend && hasChildList(current) && current->children)
        return current->children;
    while (current && current != boundary) {
        if (current->next)
            return current->next;
        current = current->parent;
    }
    return nullptr;
}

// The visitor must leave the links of a tree node in place, since the next step starts from the
// node just visited. freeDetached() collects nodes for that reason and unlinks them afterwards.
void HTMLTree::walkSubtree(xmlNodePtr root, const std::function<bool(xmlNodePtr)> &visitor)
{
    if (!root)
        return;
    if (root->type == XML_ATTRIBUTE_NODE) {
        if (visitor(root)) {
            for (xmlNodePtr value = root->children; value;) {
                xmlNodePtr next = value->next;
                visitor(value);
                value = next;
            }
        }
        return;
    }
    xmlNodePtr current = root;
    while (current) {
        const bool descend = visitor(current);
        if (descend && current->type == XML_ELEMENT_NODE) {
            for (xmlAttrPtr attr = current->properties; attr; attr = attr->next) {
                if (!visitor(reinterpret_cast<xmlNodePtr>(attr)))
                    continue;
                for (xmlNodePtr value = attr->children; value; value = value->next)
                    visitor(value);
            }
        }
        if (current == root && !(descend && hasChildList(root) && root->children))
            break;
        current = nextInOrder(current, root, descend);
    }
}

void HTMLTree::freeDetached(xmlNodePtr node)
{
    if (!node)
        return;
    std::vector<xmlNodePtr> cutLoose;
    // Handles are cleared on the way, except inside a nested claimed node: returning false keeps
    // its whole subtree out of the walk, so those handles stay valid. Attributes and the text
    // below them get no such exemption and are freed with their owner, claimed or not.
    walkSubtree(node, [&](xmlNodePtr each) {
        HTMLNodeRef *record = HTMLNodeRef::recordOf(each);
        if (!record)
            return true;
        if (each != node && record->isClaimed() && each->type != XML_ATTRIBUTE_NODE && each->parent
            && each->parent->type != XML_ATTRIBUTE_NODE) {
            cutLoose.push_back(each);
            return false;
        }
        record->invalidate();
        return true;
    });
    // Unlinking has to come before the free below, which takes everything still attached to
    // `node`.
    for (xmlNodePtr each : cutLoose)
        xmlUnlinkNode(each);
    if (node->type == XML_ATTRIBUTE_NODE)
        xmlFreeProp(reinterpret_cast<xmlAttrPtr>(node));
    else
        xmlFreeNode(node);
}

// `node` must be unlinked already, as freeing it does not detach it from its siblings.
void HTMLTree::release(xmlNodePtr node)
{
    if (!node)
        return;
    HTMLNodeRef *record = HTMLNodeRef::recordOf(node);
    if (record && record->isClaimed())
        return;
    freeDetached(node);
}

void HTMLTree::removeFromParent(xmlNodePtr node)
{
    if (!node)
        return;
    // An attribute is freed even when claimed, since removeAttribute() does not consult release().
    if (node->type == XML_ATTRIBUTE_NODE) {
        removeAttribute(reinterpret_cast<xmlAttrPtr>(node));
        return;
    }
    xmlUnlinkNode(node);
    release(node);
}

void HTMLTree::removeAllChildren(xmlNodePtr node)
{
    if (!hasChildList(node))
        return;
    while (xmlNodePtr child = node->children)
        removeFromParent(child);
}

// `node->doc` is left alone, so a node from another document needs adopt() as well. With both
// neighbours null the node becomes the only child, which setAttributeValue() uses after emptying
// the attribute.
void HTMLTree::link(xmlNodePtr parent, xmlNodePtr prev, xmlNodePtr next, xmlNodePtr node)
{
    node->parent = parent;
    node->prev = prev;
    node->next = next;
    if (prev)
        prev->next = node;
    else
        parent->children = node;
    if (next)
        next->prev = node;
    else
        parent->last = node;
}

namespace {

// A string of the old document's dictionary must not stay in a node that the old document no
// longer frees: it gets a copy the node owns (or one from the new document's dictionary).
void takeString(const xmlChar **field, xmlDocPtr from, xmlDocPtr to)
{
    if (!*field || !from || !from->dict || !xmlDictOwns(from->dict, *field))
        return;
    if (to && to->dict)
        *field = xmlDictLookup(to->dict, *field, -1);
    else
        *field = xmlStrdup(*field);
}

} // namespace

void HTMLTree::adopt(xmlNodePtr node, xmlDocPtr doc, const std::shared_ptr<HTMLDocumentCore> &core)
{
    walkSubtree(node, [&](xmlNodePtr each) {
        xmlDocPtr old = each->doc;
        if (old != doc) {
            if (each->type == XML_ATTRIBUTE_NODE) {
                auto *attr = reinterpret_cast<xmlAttrPtr>(each);
                // The old document's id table must not keep pointing at an attribute it no
                // longer owns.
                if (old && attr->atype == XML_ATTRIBUTE_ID)
                    xmlRemoveID(old, attr);
            }
            // libxml2 gives text and comment nodes shared static names, which no document's
            // dictionary has to supply.
            if (each->type != XML_TEXT_NODE && each->type != XML_COMMENT_NODE)
                takeString(&each->name, old, doc);
            // The libxml2 parser may keep a short text inside the node, in the space of the
            // `properties` field. Such content travels with the node and must not be replaced.
            if (ownContent(each) && each->content != reinterpret_cast<xmlChar *>(&each->properties)) {
                const xmlChar *content = each->content;
                takeString(&content, old, doc);
                each->content = const_cast<xmlChar *>(content);
            }
            each->doc = doc;
        }
        if (HTMLNodeRef *record = HTMLNodeRef::recordOf(each))
            record->setCore(core);
        return true;
    });
}

bool HTMLTree::isAncestorOrSelf(const xmlNode *node, const xmlNode *other)
{
    // A node without children is nobody's ancestor: no walk up a deep tree for the usual leaf.
    if (!node || !hasChildList(node) || !node->children)
        return node == other;
    for (const xmlNode *each = other; each; each = each->parent) {
        if (each == node)
            return true;
    }
    return false;
}

void HTMLTree::setAttributeValue(xmlAttrPtr attr, const xmlChar *value)
{
    if (!attr)
        return;
    // The id table is keyed by the old value; it must not keep an entry for this attribute.
    if (attr->doc && attr->atype == XML_ATTRIBUTE_ID)
        xmlRemoveID(attr->doc, attr);
    // Old value nodes go through freeDetached() and not release(), so a claim does not keep them
    // alive.
    while (xmlNodePtr child = attr->children) {
        xmlUnlinkNode(child);
        freeDetached(child);
    }
    // The value is taken literally, so an ampersand in it starts no entity. If the node cannot be
    // allocated, the attribute is left without a value.
    xmlNodePtr text = xmlNewDocText(attr->doc, value);
    if (!text)
        return;
    link(reinterpret_cast<xmlNodePtr>(attr), nullptr, nullptr, text);
}

// xmlRemoveProp() looks the attribute up in its element's list before freeing it, so the attribute
// must still be attached when it comes here.
void HTMLTree::removeAttribute(xmlAttrPtr attr)
{
    if (!attr)
        return;
    walkSubtree(reinterpret_cast<xmlNodePtr>(attr), [](xmlNodePtr each) {
        if (HTMLNodeRef *record = HTMLNodeRef::recordOf(each))
            record->invalidate();
        return true;
    });
    xmlRemoveProp(attr);
}

// The pointer is the node's own buffer, not a copy, and lasts only while the node keeps that
// content.
const xmlChar *HTMLTree::ownContent(const xmlNode *node)
{
    if (!node)
        return nullptr;
    switch (node->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        return node->content;
    default:
        return nullptr;
    }
}
