/*
 * Turns a web search engine's result page into forum rows, an error message or a next-page link.
 * The three readers each start from the page body and keep no state between them, so they can be
 * called in any order. Result rows and the next link are found by XPath, while the error text is
 * chosen from words in the document's title.
 */
#include "forum/parsers/BaiduSearchTopicParser.h"

#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSLink.h"
#include "forum/html/HTMLParser.h"

#include <QUrl>

namespace {

// A cell whose title contains this text is a hint to try other keywords, not a result, so it is
// skipped.
const QString kNoResultHint = QStringLiteral("欢迎您搜索其他关键词");

} // namespace

std::shared_ptr<BBSItem> BaiduSearchTopicParser::BBSItemClass() const
{
    return std::make_shared<BBSItem>();
}

std::optional<QList<std::shared_ptr<BBSItem>>> BaiduSearchTopicParser::searchResultList()
{
    const HTMLNode page = body();
    if (page.isNull())
        return std::nullopt;
    // A query that yields no list counts as an empty result; only a missing body gives nullopt.
    const auto cells =
        page.nodesForXPath(QStringLiteral("//div[@id='container']//div[@id='content_left']//td[@class='c-default']"));
    QList<std::shared_ptr<BBSItem>> rows;
    for (const HTMLNode &cell : cells.value_or(QList<HTMLNode>())) {
        const HTMLNode heading = cell.findChildTag(QStringLiteral("h3"));
        const HTMLNode link = heading.isNull() ? HTMLNode() : heading.findChildTag(QStringLiteral("a"));
        if (link.isNull())
            continue;
        const QString url = link.getAttributeNamed(QStringLiteral("href"));
        const QString title = link.allContents();
        if (title.isEmpty() || url.isEmpty() || title.contains(kNoResultHint))
            continue;
        const HTMLNode summary = cell.findChildWithAttributeMatchingNameAllowPartial(QStringLiteral("class"),
                                                                                     QStringLiteral("c-abstract"), true);
        const std::shared_ptr<BBSItem> item = BBSItemClass();
        // An override of BBSItemClass may return null, which drops just this row.
        if (!item)
            continue;
        item->setTitle(title);
        item->setUrlString(url);
        // A missing summary does not cost the row: its description is left null.
        item->setOtherDes(summary.isNull() ? QString() : summary.allContents());
        item->setParentUrlString(QString());
        item->setUpdateDateString(QString());
        item->setAuthor(QString());
        item->setAuthorLink(QString());
        item->setMAccessNumber(0);
        item->setMReplyNumber(0);
        item->setMHeadDes(QString());
        rows.append(item);
    }
    return rows;
}

QString BaiduSearchTopicParser::getErrorInfo()
{
    const HTMLNode page = body();
    // Both signs are needed: the body has exactly one child, and a class matching wrongC is found.
    if (page.isNull() || page.children().size() != 1
        || page.findChildWithAttributeMatchingNameAllowPartial(QStringLiteral("class"), QStringLiteral("wrongC"), true)
               .isNull())
        return QString();
    const auto document = mHTMLParser();
    const HTMLNode head = document ? document->head() : HTMLNode();
    const HTMLNode titleNode = head.isNull() ? HTMLNode() : head.findChildFromFirstLevelTagAllowPartial(QStringLiteral("title"), false);
    const QString title = titleNode.isNull() ? QString() : titleNode.allContents();
    // The first match wins, so a title holding both 升级 and 失败 gives the upgrade message. A title
    // with none of the three words gives null, even on an error page.
    if (title.contains(QStringLiteral("升级")))
        return QStringLiteral("被搜索网站的服务器正在升级，请稍后再试！");
    if (title.contains(QStringLiteral("失败")))
        return QStringLiteral("搜索失败！");
    if (title.contains(QStringLiteral("出错啦"))) {
        const QString host = QUrl(mHtmlUrl()).host();
        return QStringLiteral("出错啦 - %1").arg(host.isEmpty() ? QStringLiteral("搜索网站") : host);
    }
    return QString();
}

std::shared_ptr<BBSLink> BaiduSearchTopicParser::getLinkInfo()
{
    const HTMLNode page = body();
    // The link must carry both the next-page text and an href; without such a link the answer is
    // null.
    const HTMLNode next =
        page.isNull() ? HTMLNode() : page.nodeForXPath(QStringLiteral("p[@id='page']//a[contains(text(),'下一页>')][@href]"));
    if (next.isNull())
        return nullptr;
    const QString url = addURLPath(next.getAttributeNamed(QStringLiteral("href")));
    if (url.isNull())
        return nullptr;
    auto info = std::make_shared<BBSLink>();
    info->setNextPageLink(url);
    return info;
}
