/*
 * Reads a forum search page through XPath queries: the result rows, the count line, the pager
 * links and the next page's address. Each method asks for body() itself and none relies on another
 * having run. A page without a body gives nullopt or a null pointer, which callers can tell apart
 * from a page that simply has no rows.
 */
#include "forum/parsers/morlanBBSSearchParser.h"

#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSLink.h"
#include "platform/IcuRegex.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"

#include <limits>

namespace {

// The search engine puts this hint in a result row when nothing was found.
const QString kNoResultHint = QStringLiteral("欢迎您搜索其他关键词");

} // namespace

// A failed row query counts as no rows and gives an empty list, not nullopt. A row is dropped
// unless it has a heading with text, a link address and a source line; the board, author, date,
// reply count and summary are optional, and their setters are skipped when the node is absent.
std::optional<QList<std::shared_ptr<BBSItem>>> morlanBBSSearchParser::searchResultList()
{
    const HTMLNode page = body();
    if (page.isNull())
        return std::nullopt;
    const auto entries = page.nodesForXPath(QStringLiteral("//div[@class='searchListOne']//ul//li"));
    QList<std::shared_ptr<BBSItem>> rows;
    for (const HTMLNode &entry : entries.value_or(QList<HTMLNode>())) {
        const HTMLNode heading = entry.nodeForXPath(QStringLiteral("//h3"));
        if (heading.isNull())
            continue;
        const QString title = heading.allContents();
        const HTMLNode link = heading.nodeForXPath(QStringLiteral("//a"));
        const QString url = link.isNull() ? QString() : addURLAllPath(link.getAttributeNamed(QStringLiteral("href")));
        if (title.isEmpty() || url.isEmpty() || title.contains(kNoResultHint))
            continue;
        const HTMLNode source = entry.nodeForXPath(QStringLiteral("//p[@class='source']"));
        if (source.isNull())
            continue;
        auto item = std::make_shared<BBSItem>();
        item->setTitle(title);
        item->setUrlString(url);
        const HTMLNode board = source.nodeForXPath(QStringLiteral("/a[1]"));
        if (!board.isNull()) {
            item->setMHeadDes(board.contents());
            // Stored as the page writes it, as is the author's link below; only the row's own
            // address goes through addURLAllPath.
            item->setParentUrlString(board.getAttributeNamed(QStringLiteral("href")));
        }
        const HTMLNode author = source.nodeForXPath(QStringLiteral("/a[2]"));
        if (!author.isNull()) {
            item->setAuthor(author.allContents());
            item->setAuthorLink(author.getAttributeNamed(QStringLiteral("href")));
        }
        const HTMLNode date = source.nodeForXPath(QStringLiteral("/span[1]"));
        if (!date.isNull())
            item->setUpdateDateString(date.onlyNodeContents().trimmed());
        const HTMLNode replies = source.nodeForXPath(QStringLiteral("/span[2]"));
        // The count is held to at least 1, so a row showing 0 is stored as 1.
        if (!replies.isNull())
            item->setMReplyNumber(qMax<quint64>(1, scanUint64String(replies.onlyNodeContents())));
        const HTMLNode summary = entry.nodeForXPath(QStringLiteral("//div/p"));
        if (!summary.isNull())
            item->setOtherDes(summary.allContents());
        rows.append(item);
    }
    return rows;
}

// The result has a single entry, with the block's text as key and the count as value. Without a
// count span the key stays and its value is an invalid QVariant.
std::optional<QVariantMap> morlanBBSSearchParser::searchResultInformation()
{
    const HTMLNode page = body();
    const HTMLNode block = page.isNull() ? HTMLNode() : page.nodeForXPath(QStringLiteral("//div[@class='topinfor']"));
    if (block.isNull())
        return std::nullopt;
    const HTMLNode count = block.nodeForXPath(QStringLiteral("/span"));
    const QString key = block.contents();
    if (key.isNull())
        return std::nullopt;
    return QVariantMap{{key, count.isNull() ? QVariant() : QVariant(count.allContents())}};
}

// Maps each pager link's text to its href; when two links share a text, the later one wins. The
// current page goes under "CURRENT" as a nested map, so page 3 gives {"CURRENT": {"3": ""}}, and
// readers must expect a map there and a string elsewhere.
std::optional<QVariantMap> morlanBBSSearchParser::searchResultPages()
{
    const HTMLNode page = body();
    const HTMLNode block = page.isNull() ? HTMLNode() : page.nodeForXPath(QStringLiteral("//div[@class='pages']"));
    if (block.isNull())
        return std::nullopt;
    QVariantMap pages;
    const HTMLNode current = block.nodeForXPath(QStringLiteral("//span[@class='current']"));
    if (!current.isNull())
        pages.insert(QStringLiteral("CURRENT"), QVariantMap{{current.allContents(), QStringLiteral("")}});
    for (const HTMLNode &link : block.nodesForXPath(QStringLiteral("//a[@href]")).value_or(QList<HTMLNode>()))
        pages.insert(link.allContents(), link.getAttributeNamed(QStringLiteral("href")));
    return pages;
}

// The next-page link is only tested for presence. The address comes from the page's own URL by
// raising its pn number, so a URL without pn gives null even when the link is there.
std::shared_ptr<BBSLink> morlanBBSSearchParser::getLinkInfo()
{
    const HTMLNode page = body();
    const QString address = mHtmlUrl();
    if (page.isNull() || address.isEmpty()
        || page.nodeForXPath(QStringLiteral("//div[@class='long-pages']//a[contains(text(),'下一页')]")).isNull())
        return nullptr;
    const IcuRegex pageNumber(QStringLiteral("pn=(\\d+)"));
    const IcuRegex::Match match = pageNumber.match(address);
    bool ok = false;
    const qint64 current = match.hasMatch ? match.captured(1).toLongLong(&ok) : 0;
    // ok stays false when nothing matched or the digits overflow qint64; the maximum is refused
    // because adding 1 would overflow.
    if (!ok || current == std::numeric_limits<qint64>::max())
        return nullptr;
    // Only the matched part is replaced, so "s?pn=2&q=x" becomes "s?pn=3&q=x".
    const QString next = address.left(match.capturedStart()) + QStringLiteral("pn=%1").arg(current + 1)
        + address.mid(match.capturedEnd());
    auto info = std::make_shared<BBSLink>();
    info->setNextPageLink(addRelateURLPath(next));
    return info;
}
