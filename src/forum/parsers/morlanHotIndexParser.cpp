/*
 * Turns each link of the ranking list into a board, its address passed through addURLPath; a
 * missing body or a query without a result gives an empty list, never nil.
 */
#include "forum/parsers/morlanHotIndexParser.h"

#include "forum/Model/BBSTopic.h"

std::optional<QList<std::shared_ptr<Coding>>> morlanHotIndexParser::getAllAreas()
{
    QList<std::shared_ptr<Coding>> boards;
    const HTMLNode page = body();
    if (page.isNull())
        return boards;
    const auto links = page.nodesForXPath(QStringLiteral("//div[@id='right']//ul[@class='block-ranking']/li/a"));
    for (const HTMLNode &link : links.value_or(QList<HTMLNode>()))
        boards.append(BBSTopic::initWithValueLink(link.contents(), addURLPath(link.getAttributeNamed(QStringLiteral("href")))));
    return boards;
}
