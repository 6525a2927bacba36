#include "forum/html/HTMLNodeRef.h"

#include "forum/html/HTMLTree.h"

HTMLNodeRef::HTMLNodeRef(Key, xmlNodePtr node, std::shared_ptr<HTMLDocumentCore> core, bool claimed)
    : m_node(node)
    , m_core(std::move(core))
    , m_claimed(claimed)
{
}

std::shared_ptr<HTMLNodeRef> HTMLNodeRef::refFor(xmlNodePtr node, const std::shared_ptr<HTMLDocumentCore> &core)
{
    if (!node)
        return nullptr;
    if (HTMLNodeRef *existing = recordOf(node)) {
        if (auto shared = existing->m_self.lock())
            return shared;
    }
    auto ref = std::make_shared<HTMLNodeRef>(Key(), node, core, false);
    ref->m_self = ref;
    node->_private = ref.get();
    return ref;
}

std::shared_ptr<HTMLNodeRef> HTMLNodeRef::claim(xmlNodePtr node, const std::shared_ptr<HTMLDocumentCore> &core)
{
    if (!node)
        return nullptr;
    std::shared_ptr<HTMLNodeRef> ref = refFor(node, core);
    ref->m_claimed = true;
    return ref;
}

HTMLNodeRef *HTMLNodeRef::recordOf(const void *nodeOrAttr)
{
    // Nodes and attributes share the leading fields, the back-link first of them.
    return nodeOrAttr ? static_cast<HTMLNodeRef *>(static_cast<const xmlNode *>(nodeOrAttr)->_private) : nullptr;
}

void HTMLNodeRef::invalidate()
{
    if (m_node && m_node->_private == this)
        m_node->_private = nullptr;
    m_node = nullptr;
}

HTMLNodeRef::~HTMLNodeRef()
{
    xmlNodePtr node = m_node;
    invalidate();
    // A node our code made and never placed (or took out again) goes with its last handle; the
    // document (m_core) is still alive here, so strings the node shares with it are valid.
    if (node && m_claimed && !node->parent)
        HTMLTree::freeDetached(node);
}
