#pragma once

#include "forum/html/HTMLNode.h"

#include <QList>
#include <QString>

// What the rules of one row found, for the next rule of the row that asks the same query of the
// same node (the author and the date of a post read the same info block). Kept by the caller
// only while the tree does not change; a rule with a node hook never goes through it.
class BBSRuleReads {
public:
    // The node the query found from `start` (null when it found none), or nothing when it was
    // not asked yet.
    const HTMLNode *target(const HTMLNode &start, const QString &xpath) const;
    void keepTarget(const HTMLNode &start, const QString &xpath, const HTMLNode &target);
    // The whole text of a node read before, or nothing.
    const QString *allText(const HTMLNode &node) const;
    void keepAllText(const HTMLNode &node, const QString &text);

private:
    struct Query {
        const void *start;
        QString xpath;
        HTMLNode target;
    };
    struct Text {
        const void *node;
        QString text;
    };
    QList<Query> m_queries;
    QList<Text> m_texts;
};
