#pragma once

#include "forum/parsers/BBSHtmlParser.h"
#include "platform/Coding.h"

#include <QList>
#include <QVariantList>

#include <memory>
#include <optional>

// The family of board-index parsers. They answer nil until a site parser fills them.
class BBSIndexParser : public BBSHtmlParser {
    MOLAN_PARSER_CLASS(BBSIndexParser)
public:
    BBSIndexParser() = default;
    ~BBSIndexParser() override = default;

    // The groups of boards (BBSArea) or the boards themselves (BBSTopic).
    virtual std::optional<QList<std::shared_ptr<Coding>>> getAllAreas() { return std::nullopt; }
    virtual std::optional<QVariantList> getTopicSubItem() { return std::nullopt; }
    virtual std::optional<QVariantList> getThreadTypes() { return std::nullopt; }
    // The last getAllAreas() answered the app's own built-in index, not the page's groups.
    virtual bool areasAreBuiltIn() const { return false; }
};
