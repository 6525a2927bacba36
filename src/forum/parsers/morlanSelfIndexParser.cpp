/*
 * Turns the index page into folded groups of links. getAllAreas selects the blocks with two
 * queries, the hot block first, and getSubAreas makes a group from each block's heading and links.
 */
#include "forum/parsers/morlanSelfIndexParser.h"

#include "forum/Model/BBSArea.h"
#include "forum/Model/BBSTopic.h"
#include "forum/html/HTMLNode.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"

using NSString_filter::filterControlString;

std::optional<QList<std::shared_ptr<Coding>>> morlanSelfIndexParser::getAllAreas()
{
    const HTMLNode page = body();
    // A missing page gives an empty list, not nullopt, so a caller sees the same as for a page
    // without blocks.
    if (page.isNull())
        return QList<std::shared_ptr<Coding>>();
    QList<std::shared_ptr<Coding>> areas =
        getSubAreas(page.nodesForXPath(QStringLiteral("//div[@id='hot_block']")).value_or(QList<HTMLNode>()));
    // The whole class attribute is compared: a block with the class "new_block first" would not
    // match.
    areas.append(getSubAreas(page.nodesForXPath(QStringLiteral("//div[@class='new_block']")).value_or(QList<HTMLNode>())));
    return areas;
}

QList<std::shared_ptr<Coding>> morlanSelfIndexParser::getSubAreas(const QList<HTMLNode> &blocks) const
{
    QList<std::shared_ptr<Coding>> areas;
    for (const HTMLNode &block : blocks) {
        const HTMLNode heading = block.nodeForXPath(QStringLiteral("//div[@class='mb_block-type']/h3"));
        if (heading.isNull())
            continue;
        auto area = std::make_shared<BBSArea>();
        area->setName(filterControlString(heading.allContents()));
        area->setCollapse(true);
        for (const HTMLNode &link : block.nodesForXPath(QStringLiteral("//li//a")).value_or(QList<HTMLNode>()))
            area->mutableList().append(BBSTopic::initWithValueLink(
                filterControlString(link.allContents()), addURLPath(link.getAttributeNamed(QStringLiteral("href")))));
        // A block with a heading but no links still gives a group, an empty one.
        areas.append(area);
    }
    return areas;
}
