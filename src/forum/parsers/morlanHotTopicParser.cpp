/*
 * Reads the topic rows and the next-page link of a listing page by walking down nested elements by
 * id and class. getAllItems and getLinkInfo both start from the box that bbs_more_box looks up and
 * keeps, so they can be called in either order. A level that is not found gives a null node, which
 * childWith passes on down the chain until the caller answers nil.
 */
#include "forum/parsers/morlanHotTopicParser.h"

#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSLink.h"

namespace {

HTMLNode childWith(const HTMLNode &node, const QString &attribute, const QString &value)
{
    return node.isNull() ? HTMLNode() : node.findChildWithAttributeMatchingNameAllowPartial(attribute, value, false);
}

QString firstLinkText(const HTMLNode &node)
{
    const HTMLNode link = node.isNull() ? HTMLNode() : node.findChildTag(QStringLiteral("a"));
    return link.isNull() ? QString() : link.allContents();
}

} // namespace

HTMLNode morlanHotTopicParser::bbs_more_box()
{
    // The flag, not the node, records the search, so a page without the box is not searched again.
    if (!m_boxLooked) {
        m_boxLooked = true;
        const HTMLNode wrapper = childWith(body(), QStringLiteral("id"), QStringLiteral("forumWrapper"));
        const HTMLNode main = childWith(wrapper, QStringLiteral("id"), QStringLiteral("mainDiv"));
        m_bbs_more_box = childWith(main, QStringLiteral("class"), QStringLiteral("bbs_more_box"));
    }
    return m_bbs_more_box;
}

std::optional<QList<std::shared_ptr<BBSItem>>> morlanHotTopicParser::getAllItems()
{
    const HTMLNode list = childWith(bbs_more_box(), QStringLiteral("class"), QStringLiteral("listbox"));
    if (list.isNull())
        return std::nullopt;
    QList<std::shared_ptr<BBSItem>> rows;
    for (const HTMLNode &row : list.findChildTags(QStringLiteral("ul"))) {
        if (row.isHaveAttribute(QStringLiteral("class")))
            continue;
        QString board, title, url, author, time;
        for (const HTMLNode &cell : row.children()) {
            // The class must equal a name exactly: a cell of class "listbox_time new" fills
            // nothing.
            const QString kind = cell.getAttributeNamed(QStringLiteral("class"));
            if (kind == QLatin1String("listbox_bbsname")) {
                board = firstLinkText(cell);
            } else if (kind == QLatin1String("listbox_bbs_subject")) {
                const HTMLNode link = cell.findChildTag(QStringLiteral("a"));
                title = link.isNull() ? QString() : link.allContents();
                url = link.isNull() ? QString() : link.getAttributeNamed(QStringLiteral("href"));
            } else if (kind == QLatin1String("listbox_author")) {
                author = firstLinkText(cell);
            } else if (kind == QLatin1String("listbox_time")) {
                time = cell.allContents();
            }
        }
        // Null is tested, not empty: a missing cell, or a board, subject or author cell without a
        // link, drops the whole row.
        if (board.isNull() || title.isNull() || url.isNull() || author.isNull() || time.isNull())
            continue;
        auto item = std::make_shared<BBSItem>();
        item->setTitle(title);
        item->setUrlString(url);
        item->setParentUrlString(mHtmlUrl());
        item->setOtherDes(board);
        item->setUpdateDateString(time);
        item->setAuthor(author);
        rows.append(item);
    }
    return rows;
}

std::shared_ptr<BBSLink> morlanHotTopicParser::getLinkInfo()
{
    const HTMLNode paging = childWith(bbs_more_box(), QStringLiteral("class"), QStringLiteral("page_num_tab"));
    // No paging bar gives null; a bar without a next link still gives a record, its next page left
    // unset.
    if (paging.isNull())
        return nullptr;
    auto info = std::make_shared<BBSLink>();
    for (const HTMLNode &link : paging.findChildTags(QStringLiteral("a"))) {
        // The link's whole text must equal the label; the first match wins.
        if (link.allContents() == QStringLiteral("下一页")) {
            info->setNextPageLink(link.getAttributeNamed(QStringLiteral("href")));
            break;
        }
    }
    return info;
}
