/*
 * Builds thread rows from a JSON list whose entries carry ids instead of addresses. getAllItems
 * passes the board and note id of an entry to comURLFrom, which looks the board up in the table
 * that TopicList loads on first use and keeps in the object. An entry whose address cannot be made
 * gives no row, so the result may be shorter than the list, or empty.
 */
#include "forum/parsers/morlanTopicFocus.h"

#include "platform/AppLog.h"
#include "forum/Model/BBSItem.h"
#include "foundation/EXLib/UIKit-EX/NSDictionary+EX.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "platform/PropertyList.h"
#include "platform/Sites.h"
#include "foundation/Common/Utility.h"

#include <QDebug>

QVariantList morlanTopicFocus::TopicList()
{
    if (!m_topicListRead) {
        // Set before the read, so a missing or malformed file is tried once and the table then
        // stays empty for this parser.
        m_topicListRead = true;
        const QVariant list = PropertyList::readFile(Utility::appResourceFile(QStringLiteral("TopList.plist")));
        if (list.metaType().id() == QMetaType::QVariantList)
            m_mTopicList = list.toList();
    }
    return m_mTopicList;
}

QString morlanTopicFocus::comURLFrom(const QString &categoryId, const QString &noteId)
{
    if (categoryId.isEmpty() || noteId.isNull())
        return QString();
    for (const QVariant &value : TopicList()) {
        const QVariantMap entry = value.toMap();
        if (NSDictionary_EX::safe_stringObjectForKey(entry, QStringLiteral("s")) != categoryId)
            continue;
        const QString site = NSDictionary_EX::safe_stringObjectForKey(entry, QStringLiteral("c"));
        QString base;
        // The site code picks the root: board "x" with code "t" and note "12" ends in
        // "/techforum/content/x/1/12.shtml".
        if (site == QLatin1String("p"))
            base = Sites::url(QStringLiteral("mainSite"), QStringLiteral("/publicforum/content"));
        else if (site == QLatin1String("t"))
            base = Sites::url(QStringLiteral("mainSite"), QStringLiteral("/techforum/content"));
        else if (site == QLatin1String("c"))
            base = Sites::url(QStringLiteral("citySite"), QStringLiteral("/morlancity/Content"));
        // An unknown code ends the search here; a later entry with the same board id is not tried.
        if (base.isEmpty())
            return QString();
        // One arg call with three strings fills the markers in a single pass, so a percent sign
        // inside an id is not taken for a marker.
        return QStringLiteral("%1/%2/1/%3.shtml").arg(base, categoryId, noteId);
    }
    return QString();
}

std::optional<QList<std::shared_ptr<BBSItem>>> morlanTopicFocus::getAllItems()
{
    const QVariant object = jsonResultObject();
    if (object.metaType().id() == QMetaType::QVariantList)
        qCDebug(lcMolan).noquote() << object;
    if (object.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant listValue = object.toMap().value(QStringLiteral("list"));
    // An empty list gives nullopt, while a filled list whose entries are all skipped gives an
    // empty list of rows.
    if (listValue.metaType().id() != QMetaType::QVariantList || listValue.toList().isEmpty())
        return std::nullopt;
    QList<std::shared_ptr<BBSItem>> rows;
    const QString root = Sites::url(QStringLiteral("focusSite"), QStringLiteral("/"));
    for (const QVariant &value : listValue.toList()) {
        if (value.metaType().id() != QMetaType::QVariantMap)
            continue;
        const QVariantMap entry = value.toMap();
        const QString category = NSDictionary_EX::safe_stringObjectForKey(entry, QStringLiteral("categoryId"));
        const QString note = NSDictionary_EX::safe_stringObjectForKey(entry, QStringLiteral("noteId"));
        const QString title = NSDictionary_EX::safe_stringObjectForKey(entry, QStringLiteral("title"));
        if (category.isNull() || note.isNull() || title.isNull())
            continue;
        const QString url = comURLFrom(category, note);
        if (url.isNull())
            continue;
        auto item = std::make_shared<BBSItem>();
        item->setParentUrlString(root);
        item->setTitle(NSString_filter::filterAllWarningString(title));
        item->setAuthor(NSDictionary_EX::safe_stringObjectForKey(entry, QStringLiteral("author")));
        item->setUrlString(url);
        rows.append(item);
    }
    return rows;
}
