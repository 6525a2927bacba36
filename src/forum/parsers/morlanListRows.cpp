/*
 * Builds thread rows from a list page by running extraction rules, and holds the small helpers for
 * reading list cells. ruleRows takes the rule center, the page body and the page address from the
 * given parser. Each container under the path yields row nodes, and ruleText reads every row field
 * by field. Rows without a thread address or a title are dropped, and the rest become BBSItem
 * objects in the order the rules give them.
 */
#include "forum/parsers/morlanListRows.h"

#include "forum/parsers/BBSHtmlParser.h"
#include "forum/Model/BBSItem.h"
#include "forum/parsers/BBSParserCenter.h"
#include "platform/IcuRegex.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "platform/Sites.h"

#include <limits>

namespace morlanListRows {

namespace {

QString ruleText(const BBSParserCenter &center, const QString &path, const QVariant &container, const HTMLNode &row,
                 const HTMLNode &body, const QString &url)
{
    return center.parserPathContainerCurrentNodeBodyUrl(path, container, row, body, url).text();
}

} // namespace

QList<std::shared_ptr<BBSItem>> ruleRows(const BBSHtmlParser &parser, const QString &containerPath, Flavour flavour)
{
    QList<std::shared_ptr<BBSItem>> rows;
    const BBSParserCenter *center = parser.parserCenter();
    const HTMLNode body = parser.body();
    // Without a rule center the list is empty, which the focus and hot parsers take as the sign to
    // read the page layout themselves.
    if (!center)
        return rows;
    // The forum server's host, dots unescaped as the forum's own pattern has them.
    const IcuRegex threadAddress(Sites::host(QStringLiteral("forumServer"))
                                 + QStringLiteral("/(\\w+)-(\\w+)-(\\d+)-(\\d+)"));
    const QString page = parser.mHtmlUrl();
    // A null text stays null, because the steps below tell a rule that gave nothing from one that
    // gave a text.
    const auto clean = [](const QString &text, bool apply) {
        return apply && !text.isNull() ? NSString_filter::filterControlString(text) : text;
    };
    const bool cleanTexts = flavour == Flavour::Board;
    const bool cleanDetails = flavour != Flavour::Hot;

    for (const QVariant &container : center->itemsForPath(containerPath)) {
        const BBSRuleValue list = center->parserPathContainerCurrentNodeBodyUrl(QStringLiteral("/path"), container,
                                                                                HTMLNode(), body, page);
        for (const HTMLNode &row : list.nodes()) {
            if (row.isNull())
                continue;
            // The pattern starts with the server's host, so it is tested on the result of
            // addURLPath and not on the raw text of the rule. A path such as
            // "/post-news-123-1.html" after the host fits it.
            const QString url = parser.addURLPath(ruleText(*center, QStringLiteral("/item/url"), container, row, body, page));
            if (url.isNull() || !threadAddress.contains(url))
                continue;
            const QString title = clean(ruleText(*center, QStringLiteral("/item/title"), container, row, body, page),
                                        cleanTexts);
            if (title.isNull())
                continue;
            auto item = std::make_shared<BBSItem>();
            item->setTitle(title);
            item->setUrlString(url);
            item->setAuthor(clean(ruleText(*center, QStringLiteral("/item/author"), container, row, body, page), cleanTexts));
            item->setUpdateDateString(
                clean(ruleText(*center, QStringLiteral("/item/date"), container, row, body, page), cleanDetails));
            const QString reply = clean(ruleText(*center, QStringLiteral("/item/reply"), container, row, body, page),
                                        cleanDetails);
            // A null reply leaves the new item's count untouched, whereas a text without leading
            // digits sets it to 0.
            if (!reply.isNull())
                item->setMReplyNumber(leadingNumber(reply));
            const QString access = clean(ruleText(*center, QStringLiteral("/item/access"), container, row, body, page),
                                         cleanDetails);
            if (!access.isNull())
                item->setMAccessNumber(leadingNumber(access));
            QString others = clean(ruleText(*center, QStringLiteral("/item/others"), container, row, body, page),
                                   cleanDetails);
            if (others.isNull() && flavour == Flavour::Focus)
                others = QStringLiteral("");
            item->setOtherDes(others);
            rows.append(item);
        }
    }
    return rows;
}

// Reads from left to right and stops at the first character that is not an ASCII digit: " 128
// replies" gives 128, and "1,024" gives 1.
quint64 leadingNumber(const QString &text)
{
    quint64 value = 0;
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        const quint64 digit = quint64(text.at(i).unicode() - '0');
        // A count past the 64-bit range stops at the largest value instead of wrapping.
        if (value > (std::numeric_limits<quint64>::max() - digit) / 10)
            return std::numeric_limits<quint64>::max() - 1;
        // This cannot overflow: the test above lets a digit through only while value is at most
        // (max - digit) / 10.
        value = value * 10 + digit;
    }
    return value;
}

QString forumPostPrefix()
{
    return Sites::url(QStringLiteral("forumServer"), QStringLiteral("/post"));
}

HTMLNode lastChildElement(const HTMLNode &node)
{
    const QList<HTMLNode> children = node.children();
    // Searches from the end, so the first child met that is not a comment is the answer. With no
    // children, or only comments, the loop runs out and a null node is returned.
    for (qsizetype i = children.size() - 1; i >= 0; --i) {
        if (children.at(i).nodetype() != HTMLNode::CommentNode)
            return children.at(i);
    }
    return HTMLNode();
}

} // namespace morlanListRows
