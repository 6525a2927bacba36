#pragma once

#include "forum/html/HTMLDocumentCore.h"

#include <libxml/tree.h>

#include <memory>

// The one record behind every handle on one libxml2 node. The node's private back-link points to
// it, so all handles on a node share it, and freeing a node can clear it: a handle whose node
// went away answers as a null handle instead of pointing into freed memory.
//
// A record made for a node that our code created "claims" the node: when the last handle goes and
// the node has no parent by then, the node is freed with its subtree. A claimed node inside a
// subtree that is freed is cut loose instead and lives on with its handles.
class HTMLNodeRef {
public:
    // The record of a node found in a tree (shared when one exists already).
    static std::shared_ptr<HTMLNodeRef> refFor(xmlNodePtr node, const std::shared_ptr<HTMLDocumentCore> &core);
    // A claiming record for a node made by our code.
    static std::shared_ptr<HTMLNodeRef> claim(xmlNodePtr node, const std::shared_ptr<HTMLDocumentCore> &core);

    ~HTMLNodeRef();
    HTMLNodeRef(const HTMLNodeRef &) = delete;
    HTMLNodeRef &operator=(const HTMLNodeRef &) = delete;

    xmlNodePtr node() const { return m_node; }
    const std::shared_ptr<HTMLDocumentCore> &core() const { return m_core; }
    bool isClaimed() const { return m_claimed; }

    // The record a node's back-link points to, or null.
    static HTMLNodeRef *recordOf(const void *nodeOrAttr);
    // The node went away: the record forgets it.
    void invalidate();
    // The node moved into another document.
    void setCore(const std::shared_ptr<HTMLDocumentCore> &core) { m_core = core; }

    // Only this class makes records (the key is private); public for std::make_shared, which
    // puts a record and its count in one allocation: a page read wraps hundreds of nodes.
    class Key {
        friend class HTMLNodeRef;
        Key() = default;
    };
    HTMLNodeRef(Key, xmlNodePtr node, std::shared_ptr<HTMLDocumentCore> core, bool claimed);

private:
    xmlNodePtr m_node;
    std::shared_ptr<HTMLDocumentCore> m_core;
    bool m_claimed;
    std::weak_ptr<HTMLNodeRef> m_self;
};
