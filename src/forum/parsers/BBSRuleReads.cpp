/*
 * Remembers a row's reads in two short lists searched from the front, matching nodes by address
 * and queries by their exact text too.
 */
#include "forum/parsers/BBSRuleReads.h"

const HTMLNode *BBSRuleReads::target(const HTMLNode &start, const QString &xpath) const
{
    for (const Query &query : m_queries) {
        if (query.start == start.xml() && query.xpath == xpath)
            return &query.target;
    }
    return nullptr;
}

void BBSRuleReads::keepTarget(const HTMLNode &start, const QString &xpath, const HTMLNode &target)
{
    // Pointers returned earlier point into this list, and an append may move its entries.
    m_queries.append({start.xml(), xpath, target});
}

const QString *BBSRuleReads::allText(const HTMLNode &node) const
{
    for (const Text &text : m_texts) {
        if (text.node == node.xml())
            return &text.text;
    }
    return nullptr;
}

void BBSRuleReads::keepAllText(const HTMLNode &node, const QString &text)
{
    m_texts.append({node.xml(), text});
}
