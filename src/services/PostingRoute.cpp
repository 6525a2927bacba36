/*
 * Decides whether a board posts through the app's composers, by exact lookup in the rule file's
 * list, and cuts board ids out of list addresses.
 */
#include "services/PostingRoute.h"

#include "forum/parsers/BBSParserCenter.h"
#include "platform/IcuRegex.h"

bool PostingRoute::throughComposers(const QString &boardId)
{
    return listed(BBSParserCenter::shareInstance()->itemsForPath(QStringLiteral("/posting/composers")), boardId);
}

bool PostingRoute::listed(const QVariantList &composerBoards, const QString &boardId)
{
    if (boardId.isEmpty())
        return false;
    for (const QVariant &board : composerBoards) {
        // The list comes from a server: anything but a text names no board.
        if (board.typeId() == QMetaType::QString && board.toString() == boardId)
            return true;
    }
    return false;
}

QString PostingRoute::boardOfListAddress(const QString &address)
{
    // The greedy match runs to the last hyphen, so "list-a-b-2.shtml" gives "a-b" and the page
    // number stays out.
    const IcuRegex::Match board = IcuRegex(QStringLiteral("list-(\\S+)-")).match(address);
    return board.hasMatch ? board.captured(1) : QString();
}
