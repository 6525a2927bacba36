/*
 * Reads the tabbed hot page by looking up elements by id, class and tag, without extraction rules.
 * getAllItems finds the tabs and joins the lists that getHotItems builds from them, so rows stay
 * grouped by tab and carry the tab's label as their description. Each row also records the address
 * of the page it came from.
 */
#include "forum/parsers/morlanNewHotParser.h"

#include "forum/Model/BBSItem.h"
#include "forum/html/HTMLNode.h"

std::optional<QList<std::shared_ptr<BBSItem>>> morlanNewHotParser::getAllItems()
{
    const HTMLNode page = body();
    if (page.isNull())
        return std::nullopt;
    // The order has to match the ids: labels[i] belongs to "hot-tab" followed by i + 1. A further
    // tab needs both a label here and a higher loop limit.
    static const char16_t *const labels[] = {u"主版", u"副版", u"城市"};
    QList<std::shared_ptr<BBSItem>> rows;
    for (int i = 0; i < 3; ++i) {
        const HTMLNode tab = page.findChildWithAttributeMatchingNameAllowPartial(
            QStringLiteral("id"), QStringLiteral("hot-tab%1").arg(i + 1), false);
        // A missing tab comes back as nullopt and adds nothing, so the other tabs are still
        // listed.
        rows.append(getHotItems(tab, QString::fromUtf16(labels[i])).value_or(QList<std::shared_ptr<BBSItem>>()));
    }
    return rows;
}

std::optional<QList<std::shared_ptr<BBSItem>>> morlanNewHotParser::getHotItems(const HTMLNode &tab,
                                                                               const QString &title) const
{
    if (tab.isNull())
        return std::nullopt;
    QList<std::shared_ptr<BBSItem>> rows;
    const HTMLNode list = tab.findChildWithAttributeMatchingNameAllowPartial(QStringLiteral("class"),
                                                                             QStringLiteral("bbstime-list"), false);
    if (list.isNull())
        return rows;
    for (const HTMLNode &entry : list.findChildTags(QStringLiteral("li"))) {
        const HTMLNode subject = entry.findChildWithAttributeMatchingNameAllowPartial(QStringLiteral("class"),
                                                                                      QStringLiteral("bbstitle"), false);
        const HTMLNode heading = entry.findChildTag(QStringLiteral("h2"));
        // The link inside the h2 supplies the row's date, while the title comes from the
        // "bbstitle" element.
        const HTMLNode time = heading.isNull() ? HTMLNode() : heading.findChildTag(QStringLiteral("a"));
        const HTMLNode author = entry.findChildWithAttributeMatchingNameAllowPartial(QStringLiteral("class"),
                                                                                     QStringLiteral("author"), false);
        const QString href = subject.getAttributeNamed(QStringLiteral("href"));
        // An entry needs its title element with an address, its time and its author; if one is
        // missing, the whole entry is skipped.
        if (subject.isNull() || href.isNull() || time.isNull() || author.isNull())
            continue;
        auto item = std::make_shared<BBSItem>();
        item->setTitle(subject.allContents());
        item->setUrlString(addURLPath(href));
        item->setUpdateDateString(time.allContents());
        item->setAuthor(author.allContents());
        item->setParentUrlString(mHtmlUrl());
        item->setOtherDes(title);
        rows.append(item);
    }
    return rows;
}
