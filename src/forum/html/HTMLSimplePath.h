#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <libxml/tree.h>

#include <optional>

// The few XPath forms the parsers ask most, answered by one walk of the tree with byte compares
// instead of libxml2's evaluator (which builds strings for every predicate and sorts its node
// sets): a chain of steps, each "//" (any descendant) or "/" (a child), each a tag name or "*"
// with at most one predicate "[@a]", "[@a='v']" or "[contains(@a,'v')]". The answer is what
// libxml2 answers for the same query from the same node: the matching elements below the node
// (never the node itself), in document order, each once. Any other form is not taken.
class HTMLSimplePath {
public:
    // The query read as a simple path, kept per thread; null when it is not one.
    static const HTMLSimplePath *forQuery(const QString &xpath);
    static std::optional<HTMLSimplePath> parse(const QByteArray &xpath);

    // The matches below `context` (an element or a document); with `firstOnly`, the first one.
    QList<xmlNodePtr> evaluate(xmlNodePtr context, bool firstOnly) const;

private:
    struct Step {
        bool anyDepth = true;   // "//" rather than "/"
        QByteArray name;        // "*": any element
        bool anyName = false;
        enum class Test { None, Has, Equals, Contains } test = Test::None;
        QByteArray attribute;
        QByteArray value;
    };

    bool stepMatches(const Step &step, const xmlNode *node) const;
    bool chainMatches(const xmlNode *node, qsizetype step, const xmlNode *context) const;

    QList<Step> m_steps;
};
