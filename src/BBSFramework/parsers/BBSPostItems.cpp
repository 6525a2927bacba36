#include "BBSPostItems.h"

#include "HTMLNode.h"
#include "HTMLTree.h"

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

} // namespace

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
        if (!node)
            continue;
        // Lifted once it stands beside its outer item; an item nested two deep goes twice.
        while (xmlNodePtr outer = enclosingItem(node, set))
            liftOut(node, outer);
    }
}
