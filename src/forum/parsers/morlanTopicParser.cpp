/*
 * Reads a board page in two stages: threads, next link and tabs are each asked of the extraction
 * rules first, and of fixed XPath queries when the rules give nothing. The choice is made
 * separately for each of the three, so a page may take its rows from the rules and its tabs from
 * the queries. Results of the two stages are not merged.
 */
#include "forum/parsers/morlanTopicParser.h"

#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSLink.h"
#include "forum/parsers/BBSParserCenter.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "forum/parsers/morlanListRows.h"

using NSString_filter::filterControlString;

std::optional<QList<std::shared_ptr<BBSItem>>> morlanTopicParser::getAllItems()
{
    const auto rows = morlanListRows::ruleRows(*this, QStringLiteral("/topic/normal/parsers/wrap"),
                                               morlanListRows::Flavour::Board);
    if (!rows.isEmpty())
        return rows;
    // tableRows returns a plain list, so a page without threads ends as an empty list and not as
    // nullopt.
    return tableRows();
}

QList<std::shared_ptr<BBSItem>> morlanTopicParser::tableRows() const
{
    QList<std::shared_ptr<BBSItem>> rows;
    const HTMLNode page = body();
    if (page.isNull())
        return rows;
    // A missing cell gives a null string, which lets the checks below leave that counter of the
    // item untouched.
    const auto cellText = [](const HTMLNode &row, const QString &xpath) {
        const HTMLNode cell = row.nodeForXPath(xpath);
        return cell.isNull() ? QString() : filterControlString(cell.allContents());
    };
    for (const HTMLNode &row : page.nodesForXPath(QStringLiteral("//table[contains(@class, 'tab-bbs-list')]//tr"))
                                   .value_or(QList<HTMLNode>())) {
        // A row without a link in its first cell, such as a heading row, is not a thread. The
        // cells are told apart by position: title, author, access count, reply count, date.
        const HTMLNode link = row.nodeForXPath(QStringLiteral("//td[1]//a"));
        if (link.isNull())
            continue;
        const QString title = filterControlString(link.allContents());
        const QString url = addURLPath(filterControlString(link.getAttributeNamed(QStringLiteral("href"))));
        if (title.isEmpty() || url.isEmpty())
            continue;
        auto item = std::make_shared<BBSItem>();
        item->setTitle(title);
        item->setUrlString(url);
        item->setAuthor(cellText(row, QStringLiteral("//td[2]//a")));
        const QString access = cellText(row, QStringLiteral("//td[3]"));
        if (!access.isNull())
            item->setMAccessNumber(morlanListRows::leadingNumber(access));
        const QString reply = cellText(row, QStringLiteral("//td[4]"));
        if (!reply.isNull())
            item->setMReplyNumber(morlanListRows::leadingNumber(reply));
        item->setUpdateDateString(cellText(row, QStringLiteral("//td[5]")));
        rows.append(item);
    }
    return rows;
}

std::shared_ptr<BBSLink> morlanTopicParser::getLinkInfo()
{
    const HTMLNode page = body();
    QString next;
    if (const BBSParserCenter *center = parserCenter()) {
        // The full rule path is given here, so the container argument stays empty; ruleTabs uses
        // short paths together with a container.
        next = addURLPath(center->parserPathContainerCurrentNodeBodyUrl(QStringLiteral("/topic/normal/parsers/nextLink/path"),
                                                                        QVariant(), HTMLNode(), page, mHtmlUrl())
                              .text());
    }
    if (next.isEmpty() && !page.isNull()) {
        // The link is recognised by its caption, which must match exactly, blanks included. A page
        // without such a link has no next page unless the rules gave one.
        const HTMLNode link = page.nodeForXPath(QStringLiteral("//div[@id='main']//div[@class='links']//a[text()='下一页']"));
        if (!link.isNull())
            next = addURLPath(link.getAttributeNamed(QStringLiteral("href")));
    }
    if (next.isEmpty())
        return nullptr;
    auto info = std::make_shared<BBSLink>();
    info->setNextPageLink(next);
    return info;
}

std::optional<QVariantList> morlanTopicParser::getTopicSubItem()
{
    QVariantList tabs = ruleTabs();
    // One usable tab from the rules is enough to keep the page's own tabs from being read.
    if (tabs.isEmpty())
        tabs = pageTabs();
    if (tabs.isEmpty())
        return std::nullopt;
    return tabs;
}

QVariantList morlanTopicParser::ruleTabs() const
{
    QVariantList tabs;
    const BBSParserCenter *center = parserCenter();
    const HTMLNode page = body();
    if (!center)
        return tabs;
    const QString url = mHtmlUrl();
    // Tabs of several rule containers are joined in the containers' order, and a tab found by two
    // of them is listed twice.
    for (const QVariant &container : center->itemsForPath(QStringLiteral("/topic/normal/parsers/subtopic"))) {
        const BBSRuleValue list = center->parserPathContainerCurrentNodeBodyUrl(QStringLiteral("/path"), container,
                                                                                HTMLNode(), page, url);
        for (const HTMLNode &row : list.nodes()) {
            // The filters name the tabs to leave out. They are evaluated again for each row, with
            // that row as the current node.
            const BBSRuleValue filters = center->parserPathContainerCurrentNodeBodyUrl(QStringLiteral("/item/filters"),
                                                                                       container, row, page, url);
            // A rule may answer with a list of texts or with a single text; both end up in one
            // list for the comparison.
            QStringList filtered = filters.texts();
            if (filters.isText())
                filtered.append(filters.text());
            const QString rawName =
                center->parserPathContainerCurrentNodeBodyUrl(QStringLiteral("/item/name"), container, row, page, url).text();
            const QString name = rawName.isNull() ? QString() : filterControlString(rawName);
            const QString link = addURLPath(
                center->parserPathContainerCurrentNodeBodyUrl(QStringLiteral("/item/url"), container, row, page, url).text());
            // The cleaned name is compared as a whole and with case: a filter "News" drops the tab
            // "News" but keeps "News 2".
            if (name.isNull() || link.isNull() || filtered.contains(name))
                continue;
            tabs.append(QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("link"), link}});
        }
    }
    return tabs;
}

QVariantList morlanTopicParser::pageTabs() const
{
    QVariantList tabs;
    const HTMLNode page = body();
    if (page.isNull())
        return tabs;
    // Takes the items without a class and the current one; an item with another class value is
    // passed over.
    const auto items = page.nodesForXPath(QStringLiteral(
        "//div[@id='main']/div[@class='bbs-type']/div[contains(@class,'tab-list')]//li[not(@class) or @class='curr']"));
    for (const HTMLNode &item : items.value_or(QList<HTMLNode>())) {
        const HTMLNode link = item.nodeForXPath(QStringLiteral("//a"));
        if (link.isNull())
            continue;
        const QString name = filterControlString(link.allContents());
        const QString url = addURLPath(link.getAttributeNamed(QStringLiteral("href")));
        // The people and member tabs are pages of their own, not thread lists.
        if (name.isEmpty() || url.isEmpty() || name == QStringLiteral("人物") || name == QStringLiteral("成员"))
            continue;
        tabs.append(QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("link"), url}});
    }
    return tabs;
}
