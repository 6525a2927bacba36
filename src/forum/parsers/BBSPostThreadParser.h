#pragma once

#include "forum/parsers/BBSHtmlParser.h"

#include <QVariantMap>

#include <memory>
#include <optional>

class BBSItem;

// The family of parsers of posting answers (new threads, picture uploads). They answer nil
// until a site parser fills them.
class BBSPostThreadParser : public BBSHtmlParser {
    MOLAN_PARSER_CLASS(BBSPostThreadParser)
public:
    BBSPostThreadParser() = default;
    ~BBSPostThreadParser() override = default;

    virtual QString getPostThreadLink() { return QString(); }
    virtual std::shared_ptr<BBSItem> getPostItem() { return nullptr; }
    virtual std::optional<QVariantMap> getPostThreadParams() { return std::nullopt; }
};
