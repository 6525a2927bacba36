#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class BBSLink;
class BBSMsgItem;

// What the user-message and system-message parsers share: both read the main site's message API
// ("/api/msg?method=…&params.pageSize=<s>&params.pageNo=<n>"), whose answer is
// {"data": {"total": n, "list": [message, …]}}; only the field names and the method differ.
namespace morlanMessageReading {

struct Fields {
    QString author;        // the user's own name
    QString authorId;
    QString otherAuthor;   // the other party
    QString otherAuthorId;
    qint64 type;           // 1 between users, 0 from the system
    QString method;        // the API method of the channel
};

// The messages of an answer; nil unless it is {"data": {"list": [...]}}. `totalMsg` takes
// "data"'s "total" (0 when absent).
std::optional<QList<std::shared_ptr<BBSMsgItem>>> messages(const QVariant &answer, const Fields &fields,
                                                            quint64 &totalMsg);
// "data"'s "total" of an answer of that shape (0 when absent); nil for any other answer.
std::optional<quint64> total(const QVariant &answer);
// The next page of the channel while the pages read so far hold fewer than `totalMsg`; else nil.
std::shared_ptr<BBSLink> nextPage(const QString &pageAddress, quint64 totalMsg, const Fields &fields);

} // namespace morlanMessageReading
