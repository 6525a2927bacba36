/*
 * Reads the hot article list and works out the address of its next page. readRows tries the
 * extraction rules first and falls back on tableRows, which reads the "tab-bbs-list" table
 * directly. getAllItems and getLinkInfo both go through readRows and may be called in either
 * order. The result stays in m_rows for the life of the parser, so a body that changed after the
 * first call would not be read again.
 */
#include "forum/parsers/morlanNewStyleHotParser.h"

#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSLink.h"
#include "forum/parsers/BBSParserCenter.h"
#include "platform/IcuRegex.h"
#include "platform/Sites.h"
#include "forum/parsers/morlanListRows.h"

#include <limits>

std::optional<QList<std::shared_ptr<BBSItem>>> morlanNewStyleHotParser::getAllItems()
{
    return readRows();
}

std::optional<QList<std::shared_ptr<BBSItem>>> morlanNewStyleHotParser::readRows()
{
    // Read once: the next-page answer depends on whether the page had rows.
    if (!m_rowsRead) {
        // Set before the reading, so a page that gives nothing is remembered too and not read a
        // second time.
        m_rowsRead = true;
        if (body().isNull()) {
            m_rows = std::nullopt;
        } else {
            const auto rows = morlanListRows::ruleRows(*this, QStringLiteral("/topic/hot/parsers/wrap"),
                                                       morlanListRows::Flavour::Hot);
            // A nullopt from tableRows means that neither the rules nor the table matched; an
            // empty list means the table was there but had no usable row.
            m_rows = rows.isEmpty() ? tableRows() : std::optional(rows);
        }
    }
    return m_rows;
}

std::optional<QList<std::shared_ptr<BBSItem>>> morlanNewStyleHotParser::tableRows() const
{
    const HTMLNode table =
        body().findChildWithAttributeMatchingNameAllowPartial(QStringLiteral("class"), QStringLiteral("tab-bbs-list"), true);
    if (table.isNull())
        return std::nullopt;
    QList<std::shared_ptr<BBSItem>> rows;
    for (const HTMLNode &row : table.nodesForXPath(QStringLiteral("//tr")).value_or(QList<HTMLNode>())) {
        const HTMLNode cell = row.nodeForXPath(QStringLiteral("/td[@class='td-title']"));
        const HTMLNode link = cell.isNull() ? HTMLNode() : cell.nodeForXPath(QStringLiteral("/a"));
        const HTMLNode author = row.nodeForXPath(QStringLiteral("//a[@class='author']"));
        if (link.isNull() || author.isNull())
            continue;
        const QString text = link.allContents();
        // For "[ab]cd" close is 3, so the description is "ab" and the title "cd". Without a "]"
        // close is -1, and the whole text becomes the title.
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        auto item = std::make_shared<BBSItem>();
        // "[board]title": the bracketed board name is the row's description.
        if (text.startsWith(QLatin1Char('[')) && close > 0) {
            item->setOtherDes(text.mid(1, close - 1));
            item->setTitle(text.mid(close + 1));
        } else {
            item->setTitle(text);
            item->setOtherDes(QStringLiteral("未知版块"));
        }
        item->setUrlString(addURLPath(link.getAttributeNamed(QStringLiteral("href"))));
        item->setAuthor(author.allContents());
        // The date is taken by position, not by class, so a column added at the end of the table
        // would take its place.
        item->setUpdateDateString(morlanListRows::lastChildElement(row).allContents());
        rows.append(item);
    }
    return rows;
}

std::shared_ptr<BBSLink> morlanNewStyleHotParser::getLinkInfo()
{
    const auto rows = readRows();
    // A page without rows ends the paging. The number in the address could be counted up almost
    // without end, so this is what stops the fallback below.
    if (!rows || rows->isEmpty())
        return nullptr;
    QString next;
    if (const BBSParserCenter *center = parserCenter()) {
        next = center->parserPathContainerCurrentNodeBodyUrl(QStringLiteral("/topic/hot/parsers/nextLink/path"), QVariant(),
                                                             HTMLNode(), body(), mHtmlUrl())
                   .text();
    }
    if (next.isEmpty()) {
        const IcuRegex pageNumber(QStringLiteral("hotArticle.jsp\\?pn=(\\d+)"));
        const IcuRegex::Match match = pageNumber.match(mHtmlUrl());
        // Starts as true because the conversion that sets it is skipped when the address has no
        // page number. Such an address counts as page 1 and leads to "pn=2".
        bool readable = true;
        const qint64 page = match.hasMatch ? match.captured(1).toLongLong(&readable) : 1;
        // The last page a 64-bit number can name has no next one (and one beyond it is none either).
        if (!readable || page == std::numeric_limits<qint64>::max())
            return nullptr;
        next = Sites::url(QStringLiteral("forumServer"), QStringLiteral("/hotArticle.jsp?pn=%1").arg(page + 1));
    }
    auto info = std::make_shared<BBSLink>();
    info->setNextPageLink(next);
    return info;
}
