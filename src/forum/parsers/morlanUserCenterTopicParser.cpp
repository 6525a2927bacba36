/*
 * Reads a user's threads, replies or collection from a JSON answer, where the group decides which
 * of two formats is expected. getAllItems and getLinkInfo both call readPaging, which stores the
 * page and the total in the object, and getLinkInfo builds the next address from them. The group
 * must therefore be set before either call, and a base address, if one is wanted, before
 * getLinkInfo.
 */
#include "forum/parsers/morlanUserCenterTopicParser.h"

#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSLink.h"
#include "platform/IcuRegex.h"
#include "foundation/EXLib/UIKit-EX/NSDictionary+EX.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "foundation/EXLib/UIKit-EX/VLCharsetConvert.h"
#include "forum/parsers/morlanJSONValues.h"

#include <QTextDocumentFragment>

using NSDictionary_EX::safe_stringObjectForKey;

namespace {

// A title of the API as plain text: entities decoded and tags dropped; the title itself when
// that leaves nothing.
QString plainTitle(const QString &html)
{
    QString text = QTextDocumentFragment::fromHtml(html).toPlainText();
    // An image in the title leaves this character in the plain text. With it removed, a title made
    // of an image alone counts as empty and the raw title is returned.
    text.remove(QChar::ObjectReplacementCharacter);
    return text.isEmpty() ? html : text;
}

} // namespace

bool morlanUserCenterTopicParser::readGBKJSONData(const QByteArray &data, const QString &declaredCharset)
{
    if (data.isNull())
        return false;
    const QString text =
        VLCharsetConvert::stringFromAnswerData(data, VLCharsetConvert::DecodeChain::UserCentreJSON, declaredCharset);
    return !text.isNull() && readTempJSString(text);
}

std::optional<QList<std::shared_ptr<BBSItem>>> morlanUserCenterTopicParser::getAllItems()
{
    const QVariant object = jsonResultObject();
    if (object.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant dataValue = object.toMap().value(QStringLiteral("data"));
    if (dataValue.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap data = dataValue.toMap();
    QList<std::shared_ptr<BBSItem>> rows;

    // Done before the rows are read, so the paging is stored even when the answer has none.
    readPaging(data);

    if (m_group >= 2) {
        for (const QVariant &value : NSDictionary_EX::arrayObjectForKey(data, QStringLiteral("item"))) {
            if (value.metaType().id() != QMetaType::QVariantMap)
                continue;
            const QVariantMap entry = value.toMap();
            const QString title = safe_stringObjectForKey(entry, QStringLiteral("title"));
            auto item = std::make_shared<BBSItem>();
            // A collection entry without a title still becomes a row; in the format below, an
            // entry whose title is not a string is skipped.
            if (!title.isNull())
                item->setTitle(NSString_filter::filterControlString(NSString_filter::StringFlattenHTML(title)));
            item->setUrlString(safe_stringObjectForKey(entry, QStringLiteral("url")));
            item->setMHeadDes(safe_stringObjectForKey(entry, QStringLiteral("uname")));
            item->setUpdateDateString(safe_stringObjectForKey(entry, QStringLiteral("collecttime")));
            rows.append(item);
        }
        return rows;
    }

    for (const QVariant &value : NSDictionary_EX::arrayObjectForKey(data, QStringLiteral("rows"))) {
        if (value.metaType().id() != QMetaType::QVariantMap)
            continue;
        const QVariantMap entry = value.toMap();
        const QVariant title = entry.value(QStringLiteral("title"));
        if (title.metaType().id() != QMetaType::QString)
            continue;
        auto item = std::make_shared<BBSItem>();
        item->setTitle(plainTitle(title.toString()));
        item->setUrlString(safe_stringObjectForKey(entry, QStringLiteral("link")));
        // Replies are dated by the reply and threads by their writing.
        item->setUpdateDateString(
            safe_stringObjectForKey(entry, m_group == 1 ? QStringLiteral("reply_time") : QStringLiteral("compose_time")));
        item->setMHeadDes(safe_stringObjectForKey(entry, QStringLiteral("item_name")));
        rows.append(item);
    }
    return rows;
}

void morlanUserCenterTopicParser::readPaging(const QVariantMap &data)
{
    // The members hold 32 bits, so a larger number is held at the limit instead of wrapping:
    // 5000000000 becomes 2147483647.
    const auto clamped = [](qint64 value) { return qint32(qBound(qint64(INT32_MIN), value, qint64(INT32_MAX))); };
    if (m_group >= 2) {
        // The collection format counts rows: the pages are the rows over the page size, rounded up.
        const qint64 rowCount = morlanJSONValues::integer(data, QStringLiteral("total")).value_or(0);
        const qint64 pageSize = morlanJSONValues::integer(data, QStringLiteral("pageSize")).value_or(0);
        m_page = clamped(morlanJSONValues::integer(data, QStringLiteral("page")).value_or(0));
        // With 20 rows a page, 40 rows give 39 / 20 + 1 = 2 pages and 41 give 40 / 20 + 1 = 3. The
        // checks keep a zero page size out of the division and give 0 pages for no rows.
        m_total = pageSize > 0 && rowCount > 0 ? clamped((rowCount - 1) / pageSize + 1) : 0;
        return;
    }
    // Here the total is the number of the next page: "self" 2 and "next" 3 make 2 < 3, so a
    // further page exists. A missing key keeps the value stored before, unlike the branch above,
    // which falls back to 0.
    if (const auto next = morlanJSONValues::integer(data, QStringLiteral("next")))
        m_total = clamped(*next);
    if (const auto self = morlanJSONValues::integer(data, QStringLiteral("self")))
        m_page = clamped(*self);
}

QString morlanUserCenterTopicParser::pageBase() const
{
    if (!m_baseUrl.isEmpty())
        return m_baseUrl;
    // Later pages are the first page's address with "&page=<n>" of ours appended.
    return IcuRegex(QStringLiteral("&page=\\d*$")).replaceAll(mHtmlUrl(), QString());
}

std::shared_ptr<BBSLink> morlanUserCenterTopicParser::getLinkInfo()
{
    // The paging comes from the answer itself, whether or not the rows were read first.
    const QVariant object = jsonResultObject();
    if (object.metaType().id() == QMetaType::QVariantMap) {
        const QVariant data = object.toMap().value(QStringLiteral("data"));
        if (data.metaType().id() == QMetaType::QVariantMap)
            readPaging(data.toMap());
    }
    const QString base = pageBase();
    // Equal numbers mean the last page. Before any paging is read both are 0, which also gives no
    // link.
    if (m_page >= m_total || base.isEmpty())
        return nullptr;
    auto info = std::make_shared<BBSLink>();
    // The number is joined with "&", so the base address must already contain a query.
    info->setNextPageLink(QStringLiteral("%1&page=%2").arg(base).arg(m_page + 1));
    return info;
}
