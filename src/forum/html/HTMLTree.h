#pragma once

#include "forum/html/HTMLDocumentCore.h"

#include <libxml/tree.h>

#include <functional>
#include <memory>

// The tree operations that change which nodes exist, in one place, so that the ownership rules
// hold everywhere: a node that is freed clears every handle on it and on its subtree, a node our
// code made and still holds is cut loose instead of freed, and nodes moved between documents take
// their strings and id registrations along. Every walk is iterative: a very deep or very flat
// tree cannot overflow the stack.
class HTMLTree {
public:
    // Kinds that the index operations count: element, text, CDATA section, processing
    // instruction, comment.
    static bool isCountedKind(const xmlNode *node);
    // Kinds whose children are tree nodes (an element, a document, a fragment).
    static bool hasChildList(const xmlNode *node);
    static bool isDocument(const xmlNode *node);

    // Depth-first document order: the node after `current`, never leaving the children of
    // `boundary` (null: the top of the tree). Attributes are not visited.
    static xmlNodePtr nextInOrder(const xmlNode *current, const xmlNode *boundary, bool descend = true);

    // Visits `root` and its subtree, attributes and their values included, in document order;
    // the visitor answers whether to go below the node it was given.
    static void walkSubtree(xmlNodePtr root, const std::function<bool(xmlNodePtr)> &visitor);

    // Unlinks a child from its parent (and, for an attribute, from its element), then applies the
    // freeing rule to it.
    static void removeFromParent(xmlNodePtr node);
    // The freeing rule for a node without parent: a claimed node lives on; any other is freed,
    // after its handles are cleared and the claimed nodes inside it are cut loose.
    static void release(xmlNodePtr node);
    // Frees a node without parent whatever its claim (its own handle is gone).
    static void freeDetached(xmlNodePtr node);
    // Removes every child of an element or document by the freeing rule.
    static void removeAllChildren(xmlNodePtr node);

    // Links `node` (already unlinked, not an ancestor of `parent`) between two siblings of
    // `parent` (null: at that end). No text merging: the node placed is the node that stays.
    static void link(xmlNodePtr parent, xmlNodePtr prev, xmlNodePtr next, xmlNodePtr node);
    // Makes a subtree part of another document (or of none): its document links, the strings it
    // shared with its old document's dictionary, its id registrations and its handles follow.
    static void adopt(xmlNodePtr node, xmlDocPtr doc, const std::shared_ptr<HTMLDocumentCore> &core);
    // Whether `node` is `other` or one of its ancestors.
    static bool isAncestorOrSelf(const xmlNode *node, const xmlNode *other);

    // Replaces the value of an attribute by a literal text.
    static void setAttributeValue(xmlAttrPtr attr, const xmlChar *value);
    // Removes an attribute from its element and frees it, clearing handles on it.
    static void removeAttribute(xmlAttrPtr attr);

    // A node's own text (text, CDATA, comment, processing instruction), or null.
    static const xmlChar *ownContent(const xmlNode *node);
};
