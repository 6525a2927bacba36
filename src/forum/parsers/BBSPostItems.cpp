/*
 * Untangles post items that libxml2 left inside one another, either by filtering the list or by
 * moving nodes in the tree. Both ways look up an item's ancestors in a table of the items' nodes,
 * and both leave a page with fewer than two distinct nodes as it is. The filter judges by the
 * nesting, so it has to run before the lifting undoes it.
 */
#include "forum/parsers/BBSPostItems.h"

#include "forum/html/HTMLNode.h"
#include "forum/html/HTMLTree.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <libxml/tree.h>

namespace {

xmlNodePtr enclosingItem(const xmlNode *node, const QSet<const xmlNode *> &items)
{
    for (xmlNodePtr up = node->parent; up; up = up->parent) {
        if (items.contains(up))
            return up;
    }
    return nullptr;
}

// Moves `item` and what follows it inside `outer` to right after `outer`, in page order.
void liftOut(xmlNodePtr item, xmlNodePtr outer)
{
    QList<xmlNodePtr> moving;
    // Takes the item and its later siblings, then the later siblings of each ancestor below outer.
    // All are gathered first, because unlinking a node cuts the links this walk follows.
    for (xmlNodePtr level = item; level && level != outer; level = level->parent) {
        for (xmlNodePtr next = level == item ? item : level->next; next; next = next->next)
            moving.append(next);
    }
    xmlNodePtr after = outer;
    for (xmlNodePtr node : moving) {
        xmlUnlinkNode(node);
        HTMLTree::link(after->parent, after, after->next, node);
        after = node;
    }
}

bool isWithin(const xmlNode *node, const xmlNode *ancestor)
{
    for (const xmlNode *up = node; up; up = up->parent) {
        if (up == ancestor)
            return true;
    }
    return false;
}

bool isBlankText(const xmlNode *node)
{
    if (node->type != XML_TEXT_NODE)
        return false;
    for (const xmlChar *c = node->content; c && *c; ++c) {
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r')
            return false;
    }
    return true;
}

// The last thing of the page: the deepest last element or text that is not blank.
const xmlNode *pageEnd(const xmlNode *node)
{
    const xmlDoc *doc = node->doc;
    const xmlNode *end = doc ? xmlDocGetRootElement(doc) : nullptr;
    for (;;) {
        const xmlNode *child = end ? end->last : nullptr;
        // Comments, other node kinds and blank text do not count as the end of the page.
        while (child && ((child->type != XML_ELEMENT_NODE && child->type != XML_TEXT_NODE) || isBlankText(child)))
            child = child->prev;
        if (!child)
            return end;
        end = child;
    }
}

} // namespace

QList<HTMLNode> BBSPostItems::withoutItemsInBodies(const QList<HTMLNode> &items,
                                                   const std::function<HTMLNode(const HTMLNode &)> &bodyOf)
{
    QHash<const xmlNode *, qsizetype> index;
    const xmlNode *last = nullptr;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (const xmlNode *node = items.at(i).xml()) {
            index.insert(node, i);
            last = node;
        }
    }
    if (index.size() < 2)
        return items;
    QHash<const xmlNode *, const xmlNode *> bodies;
    const xmlNode *end = nullptr;
    QList<HTMLNode> kept;
    kept.reserve(items.size());
    for (const HTMLNode &item : items) {
        const xmlNode *node = item.xml();
        bool written = false;
        for (const xmlNode *up = node ? node->parent : nullptr; up && !written; up = up->parent) {
            const auto outer = index.constFind(up);
            if (outer == index.cend())
                continue;
            auto body = bodies.constFind(up);
            if (body == bodies.cend())
                body = bodies.insert(up, bodyOf(items.at(*outer)).xml());
            // An outer item without a body, or one that holds the node outside its body, gives no
            // reason to drop it.
            if (!*body || !isWithin(node, *body))
                continue;
            if (!end)
                end = pageEnd(node);
            // With B in A's body and a last item C after A, B is dropped. If A swallowed B, C and
            // the page's end, both stay. For the last item itself only the page's end decides.
            written = !isWithin(end, up) || (node != last && !isWithin(last, *body));
        }
        if (!written)
            kept.append(item);
    }
    return kept;
}

void BBSPostItems::separateNested(const QList<HTMLNode> &items)
{
    QSet<const xmlNode *> set;
    for (const HTMLNode &item : items) {
        if (xmlNodePtr node = item.xml())
            set.insert(node);
    }
    if (set.size() < 2)
        return;
    for (const HTMLNode &item : items) {
        xmlNodePtr node = item.xml();
        // Each lift takes the node out of at least one item, so the loop ends.
        if (!node)
            continue;
        // Lifted once it stands beside its outer item; an item nested two deep goes twice.
        while (xmlNodePtr outer = enclosingItem(node, set))
            liftOut(node, outer);
    }
}
