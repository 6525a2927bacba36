#include "forum/parsers/PostBodyAside.h"

#include <libxml/tree.h>

PostBodyAside::PostBodyAside(const HTMLNode &body, const HTMLNode &row) : m_body(body)
{
    xmlNodePtr node = body.xml();
    const xmlNode *inside = row.xml();
    if (!node || !inside || node == inside)
        return;
    bool within = false;
    for (const xmlNode *up = node->parent; up && !within; up = up->parent)
        within = up == inside;
    if (!within)
        return;
    // From the body up to the row, each level's children are cut off from the body's branch on:
    // the body and what follows it, then what follows each of its ancestors. The cut children
    // keep their own links, so putting them back is relinking one list end a level.
    for (xmlNodePtr level = node; level != inside; level = level->parent) {
        xmlNodePtr first = level == node ? level : level->next;
        if (!first)
            continue;
        xmlNodePtr parent = level->parent;
        m_cuts.append({parent, first, parent->last});
        if (first->prev)
            first->prev->next = nullptr;
        else
            parent->children = nullptr;
        parent->last = first->prev;
    }
}

PostBodyAside::~PostBodyAside()
{
    for (auto cut = m_cuts.crbegin(); cut != m_cuts.crend(); ++cut) {
        if (cut->first->prev)
            cut->first->prev->next = cut->first;
        else
            cut->parent->children = cut->first;
        cut->parent->last = cut->last;
    }
}
