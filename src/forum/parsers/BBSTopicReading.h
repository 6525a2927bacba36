#pragma once

#include <QList>
#include <QVariantList>

#include <memory>
#include <optional>

class BBSItem;
class BBSLink;
class BBSPicItem;

// The getters of a thread list, answered by every thread-list parser whatever its base (HTML or
// JSON): the list screens hold their parser through this interface. They answer nil until a
// site parser fills them.
class BBSTopicReading {
public:
    virtual ~BBSTopicReading() = default;

    // The rows of the page (possibly empty); nil when nothing was found.
    virtual std::optional<QList<std::shared_ptr<BBSItem>>> getAllItems() { return std::nullopt; }
    virtual std::shared_ptr<BBSLink> getLinkInfo() { return nullptr; }
    // The items of the list's picture row.
    virtual std::optional<QList<std::shared_ptr<BBSPicItem>>> getAllPicItems() { return std::nullopt; }
    // Sub-board tabs: dictionaries with "name" and "link".
    virtual std::optional<QVariantList> getTopicSubItem() { return std::nullopt; }
    // Thread types: such dictionaries, or BBSTopicSub records (Coding::toVariant).
    virtual std::optional<QVariantList> getThreadTypes() { return std::nullopt; }
};
