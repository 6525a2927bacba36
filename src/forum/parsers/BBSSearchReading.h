#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class BBSItem;
class BBSLink;

// The getters of a search result page, answered by every search parser whatever its base (HTML,
// JSON or an object): the search screens hold their parser through this interface. They answer
// nil until a site parser fills them.
class BBSSearchReading {
public:
    virtual ~BBSSearchReading() = default;

    // A summary of the results (label to count).
    virtual std::optional<QVariantMap> searchResultInformation() { return std::nullopt; }
    virtual std::optional<QList<std::shared_ptr<BBSItem>>> searchResultList() { return std::nullopt; }
    // Page labels to page addresses.
    virtual std::optional<QVariantMap> searchResultPages() { return std::nullopt; }
    virtual std::shared_ptr<BBSLink> getLinkInfo() { return nullptr; }
    // A message to show instead of results.
    virtual QString getErrorInfo() { return QString(); }
};
