#pragma once

#include "forum/parsers/BBSIndexParser.h"

// The forum's board index (the forum server's root page): one group per "bbs-block-detail"
// element, named by its "_type" attribute. A page without groups (a redesign, an error page)
// gives the groups of the app's own "index.plist".
class morlanIndexParser : public BBSIndexParser {
    MOLAN_PARSER_CLASS(morlanIndexParser)
public:
    morlanIndexParser() = default;
    ~morlanIndexParser() override = default;

    // BBSArea groups, folded; empty only when the page has none and "index.plist" is missing or empty.
    std::optional<QList<std::shared_ptr<Coding>>> getAllAreas() override;
    // The page had no groups, so the areas came from "index.plist".
    bool areasAreBuiltIn() const override { return m_builtIn; }

private:
    QList<std::shared_ptr<Coding>> pageAreas() const;
    static QList<std::shared_ptr<Coding>> resourceAreas();

    bool m_builtIn = false;
};
