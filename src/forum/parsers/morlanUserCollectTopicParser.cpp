/*
 * Takes the collected threads from the rows of an HTML table and the next page from the link
 * captioned "下一页". The two methods share nothing but the parsed page, so they can be called in
 * either order.
 */
#include "forum/parsers/morlanUserCollectTopicParser.h"

#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSLink.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"

std::optional<QList<std::shared_ptr<BBSItem>>> morlanUserCollectTopicParser::getAllItems()
{
    QList<std::shared_ptr<BBSItem>> rows;
    const HTMLNode page = body();
    if (page.isNull())
        return rows;
    const auto entries = page.nodesForXPath(QStringLiteral("//table[contains(@class, 'tab-bbs-list')]//tr"));
    for (const HTMLNode &entry : entries.value_or(QList<HTMLNode>())) {
        // The first cell links the board, then the thread.
        const HTMLNode link = entry.nodeForXPath(QStringLiteral("//td[1]//a[2]"));
        // The query counts links within one parent element, so the board and thread links must be
        // siblings. A row without a second link is skipped.
        if (link.isNull())
            continue;
        auto item = std::make_shared<BBSItem>();
        item->setTitle(NSString_filter::filterControlString(NSString_filter::StringFlattenHTML(link.allContents())));
        item->setUrlString(addURLPath(link.getAttributeNamed(QStringLiteral("href"))));
        const HTMLNode author = entry.nodeForXPath(QStringLiteral("//td[2]//a"));
        // The name comes from the link's title attribute, not from its visible text.
        if (!author.isNull())
            item->setAuthor(author.getAttributeNamed(QStringLiteral("title")));
        const HTMLNode date = entry.nodeForXPath(QStringLiteral("//td[4]"));
        if (!date.isNull())
            item->setUpdateDateString(date.allContents());
        rows.append(item);
    }
    return rows;
}

std::shared_ptr<BBSLink> morlanUserCollectTopicParser::getLinkInfo()
{
    const HTMLNode page = body();
    const HTMLNode link = page.isNull()
        ? HTMLNode()
        : page.nodeForXPath(QStringLiteral("//div[@id='main']//div[@class='links']//a[text()='下一页']"));
    const QString next = link.isNull() ? QString() : addURLPath(link.getAttributeNamed(QStringLiteral("href")));
    // A missing page, a missing link and an empty address all end the paging here.
    if (next.isEmpty())
        return nullptr;
    auto info = std::make_shared<BBSLink>();
    info->setNextPageLink(next);
    return info;
}
