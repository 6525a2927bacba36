/*
 * Builds the list of board groups from the index page, or from a property list in the app's
 * resources when the page yields none. getAllAreas asks pageAreas first and turns to resourceAreas
 * only if that list is empty. The choice is kept in m_builtIn, so areasAreBuiltIn means something
 * only after getAllAreas has run. Both paths produce folded BBSArea objects filled with BBSTopic
 * entries, so a caller can treat them alike.
 */
#include "forum/parsers/morlanIndexParser.h"

#include "forum/Model/BBSArea.h"
#include "forum/Model/BBSTopic.h"
#include "foundation/EXLib/UIKit-EX/NSDictionary+EX.h"
#include "platform/PropertyList.h"
#include "foundation/Common/Utility.h"

std::optional<QList<std::shared_ptr<Coding>>> morlanIndexParser::getAllAreas()
{
    const QList<std::shared_ptr<Coding>> areas = pageAreas();
    // Set again on each call, so the flag describes the latest result. A group without links still
    // counts as a group and keeps the fallback from being used.
    m_builtIn = areas.isEmpty();
    return m_builtIn ? resourceAreas() : areas;
}

QList<std::shared_ptr<Coding>> morlanIndexParser::pageAreas() const
{
    QList<std::shared_ptr<Coding>> areas;
    const HTMLNode page = body();
    if (page.isNull())
        return areas;
    for (const HTMLNode &group :
         page.nodesForXPath(QStringLiteral("//*[@class='bbs-block-detail']")).value_or(QList<HTMLNode>())) {
        auto area = std::make_shared<BBSArea>();
        area->setName(group.getAttributeNamed(QStringLiteral("_type")));
        area->setCollapse(true);
        for (const HTMLNode &link : group.nodesForXPath(QStringLiteral("//li//a")).value_or(QList<HTMLNode>()))
            area->mutableList().append(BBSTopic::initWithValueLink(
                link.contents(), addURLPath(link.getAttributeNamed(QStringLiteral("href")))));
        areas.append(area);
    }
    return areas;
}

QList<std::shared_ptr<Coding>> morlanIndexParser::resourceAreas()
{
    QList<std::shared_ptr<Coding>> areas;
    const QVariant groups = PropertyList::readFile(Utility::appResourceFile(QStringLiteral("index.plist")));
    // toList of an invalid variant is an empty list, so the loop is then skipped and the result
    // stays empty.
    for (const QVariant &value : groups.toList()) {
        // Without this check toMap would turn a stray value into an empty map, and an area without
        // boards would be appended.
        if (value.metaType().id() != QMetaType::QVariantMap)
            continue;
        const QVariantMap entry = value.toMap();
        auto area = std::make_shared<BBSArea>();
        area->setName(NSDictionary_EX::safe_stringObjectForKey(entry, QStringLiteral("area")));
        area->setCollapse(true);
        for (const QVariant &board : NSDictionary_EX::arrayObjectForKey(entry, QStringLiteral("list"))) {
            const QVariantMap fields = board.toMap();
            area->mutableList().append(
                BBSTopic::initWithValueLink(NSDictionary_EX::safe_stringObjectForKey(fields, QStringLiteral("topic")),
                                            NSDictionary_EX::safe_stringObjectForKey(fields, QStringLiteral("url"))));
        }
        areas.append(area);
    }
    return areas;
}
