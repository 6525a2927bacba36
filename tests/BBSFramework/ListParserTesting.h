#pragma once

// What the list-parser tests share: answers fetched from the sample forum at the addresses the
// list screens ask for, the broken inputs every parser must survive, and short digests of records.
#include "forum/Model/BBSArea.h"
#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSLink.h"
#include "forum/Model/BBSTopic.h"
#include "platform/HttpRequest.h"
#include "SampleForum.h"
#include "SampleResponse.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QStringList>
#include <QtTest>

#include <memory>
#include <optional>

namespace ListParserTesting {

// The answer body of a GET through the sample forum (which stands in as the proxy).
inline QByteArray fetch(const QString &address)
{
    TestEnvironment::forum();
    HttpRequest request{QUrl(address)};
    request.setTimeoutSeconds(15);
    if (!request.startSynchronous())
        qWarning("fetch of %s failed", qPrintable(address));
    return request.responseData();
}

// A fixture of tests/data/lists, kept as UTF-8 and encoded as the forum serves it.
inline QByteArray gbkFixture(const QString &name)
{
    QFile file(TestEnvironment::dataFile(QStringLiteral("lists/") + name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", qPrintable(name));
    return SampleEncoding::toGbk(QString::fromUtf8(file.readAll()));
}

inline QByteArray utf8Fixture(const QString &name)
{
    QFile file(TestEnvironment::dataFile(QStringLiteral("lists/") + name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", qPrintable(name));
    return file.readAll();
}

// The forum's own error page (its cache server's 503 page, sent with status 200).
inline QByteArray errorPage()
{
    return SampleEncoding::toGbk(SampleForum::cacheServerPageText());
}

// The first bytes of an answer, cut in the middle of the first occurrence of `marker` (a GBK
// character may be cut in two as well).
inline QByteArray truncatedAt(const QByteArray &answer, const QString &marker)
{
    const qsizetype at = answer.indexOf(SampleEncoding::toGbk(marker));
    if (at < 0)
        qFatal("marker %s not in the answer", qPrintable(marker));
    return answer.left(at + 3);
}

inline QString text(const QString &value)
{
    return value.isNull() ? QStringLiteral("(none)") : value;
}

inline QString count(quint64 value)
{
    return value == BBSItem::ReplyNumberUnknown ? QStringLiteral("-") : QString::number(value);
}

// "title | address | author | date | description | replies | views".
inline QString digest(const BBSItem &item)
{
    return QStringList{text(item.title()), text(item.urlString()), text(item.author()), text(item.updateDateString()),
                       text(item.otherDes()), count(item.mReplyNumber()), count(item.mAccessNumber())}
        .join(QStringLiteral(" | "));
}

inline QStringList digests(const std::optional<QList<std::shared_ptr<BBSItem>>> &items)
{
    QStringList found;
    for (const auto &item : items.value_or(QList<std::shared_ptr<BBSItem>>()))
        found.append(item ? digest(*item) : QStringLiteral("(null item)"));
    return found;
}

inline QString nextPage(const std::shared_ptr<BBSLink> &link)
{
    return link ? text(link->nextPageLink()) : QString();
}

// "group: board=link, board=link" for areas, "board=link" for boards.
template<class Record>
inline QStringList boardDigests(const std::optional<QList<std::shared_ptr<Record>>> &records)
{
    QStringList found;
    for (const auto &record : records.value_or(QList<std::shared_ptr<Record>>())) {
        if (const auto area = std::dynamic_pointer_cast<BBSArea>(record)) {
            QStringList boards;
            for (const auto &board : area->list())
                boards.append(board->name() + QLatin1Char('=') + board->link());
            found.append(QStringLiteral("%1%2: %3").arg(area->name(), area->collapse() ? QString() : QStringLiteral(" (open)"),
                                                        boards.join(QStringLiteral(", "))));
        } else if (const auto board = std::dynamic_pointer_cast<BBSTopic>(record)) {
            found.append(board->name() + QLatin1Char('=') + board->link());
        } else {
            found.append(QStringLiteral("(other record)"));
        }
    }
    return found;
}

// The parser of class P for a table row's answer, told the row's address; null when the answer
// makes none, which only a row that expects no records may do.
template<class P>
std::shared_ptr<P> parserOfRow(const QString &address, const QByteArray &answer, const QStringList &rows)
{
    std::shared_ptr<P> parser = P::initWithGBKData(answer);
    if (parser)
        parser->setMHtmlUrl(address);
    else
        QTest::qVerify(rows.isEmpty(), "rows.isEmpty()", "the answer made no parser", __FILE__, __LINE__);
    return parser;
}

} // namespace ListParserTesting
