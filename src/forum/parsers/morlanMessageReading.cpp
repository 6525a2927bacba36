/*
 * Turns answers of the message API into BBSMsgItem rows and works out the address of the page that
 * follows. The Fields value tells messages which keys hold the two parties, and tells nextPage
 * which method to name, so one set of functions serves both channels. messages and total accept
 * the same shape of answer. Nothing is stored here: the caller keeps the total and hands it to
 * nextPage.
 */
#include "forum/parsers/morlanMessageReading.h"

#include "forum/Model/BBSLink.h"
#include "forum/Model/BBSMsgItem.h"
#include "platform/IcuRegex.h"
#include "foundation/EXLib/UIKit-EX/NSDictionary+EX.h"
#include "platform/Sites.h"
#include "forum/parsers/morlanJSONValues.h"

#include <QTextDocumentFragment>

namespace morlanMessageReading {

namespace {

// A field of a message as plain text: entities decoded, tags dropped; null when absent or null.
QString plainField(const QVariantMap &entry, const QString &key)
{
    const QString text = NSDictionary_EX::safe_stringObjectForKey(entry, key);
    // A null text leaves at once and stays null, the mark by which messages recognises that a
    // required field is absent.
    if (text.isNull())
        return text;
    QString plain = QTextDocumentFragment::fromHtml(text).toPlainText();
    // An image in the HTML becomes this placeholder character in the plain text and would show up
    // as a stray mark.
    plain.remove(QChar::ObjectReplacementCharacter);
    return plain;
}

// The number of a "name=<digits>" item of the address; 0 when absent or too large.
quint64 queryNumber(const QString &address, const QString &pattern)
{
    const IcuRegex::Match match = IcuRegex(pattern).match(address);
    bool ok = false;
    const quint64 number = match.hasMatch ? match.captured(1).toULongLong(&ok) : 0;
    return ok ? number : 0;
}

} // namespace

std::optional<QList<std::shared_ptr<BBSMsgItem>>> messages(const QVariant &answer, const Fields &fields,
                                                            quint64 &totalMsg)
{
    // Each level is checked by its type before it is converted. toMap and toList would turn a
    // wrong type into an empty container, and a malformed answer would look like an empty list of
    // messages.
    if (answer.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant dataValue = answer.toMap().value(QStringLiteral("data"));
    if (dataValue.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap data = dataValue.toMap();
    const QVariant listValue = data.value(QStringLiteral("list"));
    if (listValue.metaType().id() != QMetaType::QVariantList)
        return std::nullopt;
    // Written only once the shape is known to be right, so after a nullopt the caller's earlier
    // total still stands.
    totalMsg = total(answer).value_or(0);

    QList<std::shared_ptr<BBSMsgItem>> rows;
    for (const QVariant &value : listValue.toList()) {
        if (value.metaType().id() != QMetaType::QVariantMap)
            continue;
        const QVariantMap entry = value.toMap();
        const QString content = plainField(entry, QStringLiteral("content"));
        const QString otherAuthor = plainField(entry, fields.otherAuthor);
        const QString otherAuthorId = plainField(entry, fields.otherAuthorId);
        // The content and the other party's name and id are required, while the user's own name,
        // own id and the date may be null. An incomplete entry costs only its own row.
        if (content.isNull() || otherAuthor.isNull() || otherAuthorId.isNull())
            continue;
        auto item = std::make_shared<BBSMsgItem>();
        item->setAuthor(plainField(entry, fields.author));
        item->setAuthorid(plainField(entry, fields.authorId));
        item->setOtherAuthor(otherAuthor);
        item->setOthreAuthorid(otherAuthorId);
        item->setContent(content);
        item->setPostDateString(plainField(entry, QStringLiteral("createDate")));
        item->setType(fields.type);
        rows.append(item);
    }
    return rows;
}

std::optional<quint64> total(const QVariant &answer)
{
    const QVariantMap data = answer.toMap().value(QStringLiteral("data")).toMap();
    if (answer.metaType().id() != QMetaType::QVariantMap
        || answer.toMap().value(QStringLiteral("data")).metaType().id() != QMetaType::QVariantMap
        || data.value(QStringLiteral("list")).metaType().id() != QMetaType::QVariantList)
        return std::nullopt;
    // The clamp comes before the cast: a total of -1 would otherwise become a huge unsigned
    // number, and nextPage would go on offering pages.
    return quint64(qMax<qint64>(0, morlanJSONValues::integer(data, QStringLiteral("total")).value_or(0)));
}

std::shared_ptr<BBSLink> nextPage(const QString &pageAddress, quint64 totalMsg, const Fields &fields)
{
    const quint64 page = queryNumber(pageAddress, QStringLiteral("params.pageNo=(\\d+)"));
    const quint64 size = queryNumber(pageAddress, QStringLiteral("params.pageSize=(\\d+)"));
    // Page numbers past 90000 are no page of the API; a product past 64 bits is past every total.
    quint64 read = 0;
    // Page 2 with size 20 means 40 messages read: a total of 41 leads to page 3, a total of 40
    // ends the paging. A page or size of 0 stands for a number that queryNumber could not read.
    if (page == 0 || page > 90000 || size == 0 || __builtin_mul_overflow(page, size, &read) || read >= totalMsg)
        return nullptr;
    auto info = std::make_shared<BBSLink>();
    // The size is carried over unchanged, because a page number marks the same place in the
    // channel only while the page size stays the same.
    info->setNextPageLink(Sites::url(QStringLiteral("messageServer"),
                                     QStringLiteral("/api/msg?method=%1&params.pageSize=%2&params.pageNo=%3")
                                         .arg(fields.method)
                                         .arg(size)
                                         .arg(page + 1)));
    return info;
}

} // namespace morlanMessageReading
