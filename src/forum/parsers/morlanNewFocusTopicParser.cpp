/*
 * Collects the thread links of the focus page. getAllItems lets the extraction rules try first and
 * walks the fixed layout in pageRows only if they give no row. pageRows reads the left block, then
 * hands each section on the right to appendSection, which picks one of four layouts. The links
 * found this way pass through appendRow, which filters them and builds the items, while getList is
 * a separate query for one block with its own length limits. The class keeps no rows, so each call
 * reads the page again.
 */
#include "forum/parsers/morlanNewFocusTopicParser.h"

#include "forum/Model/BBSItem.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "forum/parsers/morlanListRows.h"

namespace {

QList<HTMLNode> nodes(const HTMLNode &node, const QString &xpath)
{
    // A null node and a query without a result both become an empty list, so the loops below need
    // no checks of their own.
    return node.isNull() ? QList<HTMLNode>() : node.nodesForXPath(xpath).value_or(QList<HTMLNode>());
}

} // namespace

std::optional<QList<std::shared_ptr<BBSItem>>> morlanNewFocusTopicParser::getAllItems()
{
    const HTMLNode page = body();
    if (page.isNull())
        return std::nullopt;
    const auto rows = morlanListRows::ruleRows(*this, QStringLiteral("/topic/focus/parsers/wrap"),
                                               morlanListRows::Flavour::Focus);
    if (!rows.isEmpty())
        return rows;
    return pageRows(page);
}

void morlanNewFocusTopicParser::appendRow(QList<std::shared_ptr<BBSItem>> &rows, const QString &title,
                                          const QString &href, const QString &label) const
{
    // Only threads of the forum server, with a title of two characters or more.
    const QString url = addURLPath(href);
    // The prefix is a full address, so the test has to use the result of addURLPath; a relative
    // href would not match it. A null title has size 0 and is dropped by the same length test.
    if (title.size() < 2 || url.isNull() || !url.startsWith(morlanListRows::forumPostPrefix()))
        return;
    auto item = std::make_shared<BBSItem>();
    item->setTitle(title);
    item->setUrlString(url);
    item->setOtherDes(label);
    rows.append(item);
}

QList<std::shared_ptr<BBSItem>> morlanNewFocusTopicParser::pageRows(const HTMLNode &page) const
{
    QList<std::shared_ptr<BBSItem>> rows;
    const QString title = QStringLiteral("title");
    const QString href = QStringLiteral("href");
    // Only links with a title attribute are selected, since the row's title is read from that
    // attribute and not from the link's text.
    for (const HTMLNode &link : nodes(page, QStringLiteral("//div[contains(@class,'tui-left')]//div[contains(@class,'bd')]"
                                                           "//ul/li/div/div[@class='summary-title']//a[@title]"))) {
        appendRow(rows, link.getAttributeNamed(title), link.getAttributeNamed(href), QStringLiteral("发现"));
    }
    // If there is no right column, nodes receives a null node and gives no sections, and the rows
    // of the left block stand alone.
    const HTMLNode right = page.nodeForXPath(QStringLiteral("//div[contains(@class,'tui-right')]"));
    // Both branches find the "hd" block and step back to its parent, so a section without such a
    // block is left out. The union holds a node once even if both branches select it.
    const QList<HTMLNode> sections = nodes(
        right, QStringLiteral("//div[contains(@class,'tui-list-box') and contains(@class,'tui-section')]"
                              "/div[contains(@class,'hd')]/..|//div[contains(@class,'tui-tabsection') and "
                              "contains(@class,'topic_tab')]/div[contains(@class,'hd')]/.."));
    for (const HTMLNode &section : sections)
        appendSection(rows, section);
    return rows;
}

// Tries the layouts in a fixed order: tabs, a list with a heading, a headline with summary, then
// plain links. Each of the first three returns once its marker is found, even if it adds no row,
// so a section is not read under two layouts and its threads are not listed twice.
void morlanNewFocusTopicParser::appendSection(QList<std::shared_ptr<BBSItem>> &rows, const HTMLNode &section) const
{
    const QString title = QStringLiteral("title");
    const QString href = QStringLiteral("href");
    // A tabbed section: body i holds the threads of tab i; bodies past the tabs have no label.
    const QList<HTMLNode> tabs = nodes(section, QStringLiteral("/div[@class='hd']/ul/li/a"));
    if (!tabs.isEmpty()) {
        const QList<HTMLNode> bodies = nodes(section, QStringLiteral("/div[contains(@class,'bd')]/div[@class='bd']"));
        for (qsizetype i = 0; i < bodies.size(); ++i) {
            const QString label = i < tabs.size() ? NSString_filter::filterAllWarningString(tabs.at(i).allContents())
                                                  : QString();
            for (const HTMLNode &link : nodes(bodies.at(i), QStringLiteral("//ul/li/h3/a")))
                appendRow(rows, link.getAttributeNamed(title), link.getAttributeNamed(href), label);
        }
        return;
    }
    // Used by both the layout with a heading and the plain one at the end, which differ in the
    // path to their links ("h3/a" against "span/a") and in the label.
    const QList<HTMLNode> lists = nodes(
        section, QStringLiteral("//div[contains(@class,'bd')]/div[contains(@class,'tui-text-list') or "
                                "contains(@class,'tui-topnews')]"));
    const HTMLNode heading = section.nodeForXPath(QStringLiteral("//div[@class='hd']/h2"));
    const QString headingText = heading.isNull() ? QString() : heading.allContents();
    // A heading without text counts as no heading, and the section falls through to the layouts
    // below.
    if (!headingText.isEmpty()) {
        for (const HTMLNode &list : lists) {
            for (const HTMLNode &link : nodes(list, QStringLiteral("//ul/li/h3/a")))
                appendRow(rows, link.getAttributeNamed(title), link.getAttributeNamed(href), headingText);
        }
        return;
    }
    // A headline with its summary: one row from the link's own text.
    const HTMLNode headline =
        section.nodeForXPath(QStringLiteral("//ul/li[contains(@class,'cf')]/div[@class='summary']/../h3/a"));
    if (!headline.isNull()) {
        appendRow(rows, headline.allContents(), headline.getAttributeNamed(href), QString());
        return;
    }
    // Only sections without heading text get here, so the label is an empty string that is not
    // null in either case.
    for (const HTMLNode &list : lists) {
        for (const HTMLNode &link : nodes(list, QStringLiteral("//ul/li/span/a")))
            appendRow(rows, link.getAttributeNamed(title), link.getAttributeNamed(href),
                      headingText.isNull() ? QStringLiteral("") : headingText);
    }
}

QList<std::shared_ptr<BBSItem>> morlanNewFocusTopicParser::getList(const HTMLNode &page, const QString &divId,
                                                                   const QString &name) const
{
    QList<std::shared_ptr<BBSItem>> rows;
    // The id goes into the query as an XPath literal, so no quote in it can change the query.
    if (page.isNull() || divId.contains(QLatin1Char('\'')))
        return rows;
    for (const HTMLNode &link : nodes(page, QStringLiteral("//div[@id='%1']//p/a").arg(divId))) {
        const QString text = link.allContents();
        const QString url = addURLPath(link.getAttributeNamed(QStringLiteral("href")));
        // Keeps texts of 3 to 1023 UTF-16 units. A text of exactly 2 is dropped here, although
        // appendRow would accept it as a title.
        if (text.size() <= 2 || text.size() > 1023 || url.isNull() || !url.startsWith(morlanListRows::forumPostPrefix()))
            continue;
        auto item = std::make_shared<BBSItem>();
        item->setTitle(text);
        item->setUrlString(url);
        item->setOtherDes(name);
        rows.append(item);
    }
    return rows;
}
