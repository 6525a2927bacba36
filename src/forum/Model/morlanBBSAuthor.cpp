/*
 * Builds the addresses and parser class names for a forum user's page. author_login() decides
 * which channels exist, and a row number then picks a title, a request and a parser, so the
 * methods must agree on how rows map to the channel table. Requests are only composed here from a
 * server name, a path and, where needed, the author's id; nothing is fetched.
 */
#include "forum/Model/morlanBBSAuthor.h"

#include "platform/Sites.h"

namespace {

// The thread channels in the order of the own page; another user's page has all but the first.
struct ThreadChannel {
    const char16_t *title;
    const char *method;   // API method; null for the favourites page
    int itemType;
};

// Rows index this table, so reordering it changes what a row asks for. The favourites must stay at
// index 0, because that is the entry skipped for other users.
constexpr ThreadChannel ThreadChannels[] = {
    {u"我的收藏", nullptr, 0},
    {u"主版发帖", "bbs.ice.getUserArticleList", 1},
    {u"副版发帖", "bbs.ice.getUserArticleList", 2},
    {u"城市发帖", "bbs.ice.getUserArticleList", 3},
    {u"主版回帖", "bbs.ice.getUserReplyList", 1},
    {u"副版回帖", "bbs.ice.getUserReplyList", 2},
    {u"城市回帖", "bbs.ice.getUserReplyList", 3},
};
constexpr qint64 ThreadChannelCount = sizeof(ThreadChannels) / sizeof(ThreadChannels[0]);

} // namespace

QString morlanBBSAuthor::author_face() const
{
    return Sites::url(QStringLiteral("avatarServer"), QStringLiteral("/logo/%1").arg(author_id()));
}

QStringList morlanBBSAuthor::getThreadChannel() const
{
    QStringList titles;
    for (qint64 k = author_login() ? 0 : 1; k < ThreadChannelCount; ++k)
        titles.append(QString::fromUtf16(ThreadChannels[k].title));
    return titles;
}

QString morlanBBSAuthor::getThreadRequest(qint64 row) const
{
    // On another user's page row 0 becomes k = 1, the first posting channel, and row 5 becomes 6,
    // the last. Row 6 gives 7, which equals the count, and is answered with a null string.
    const qint64 k = author_login() ? row : row + 1;
    if (row < 0 || k >= ThreadChannelCount)
        return QString();
    const ThreadChannel &channel = ThreadChannels[k];
    if (!channel.method)
        return Sites::url(QStringLiteral("forumServer"), QStringLiteral("/my_collect.jsp"));
    return Sites::url(QStringLiteral("forumServer"),
                      QStringLiteral("/api?method=%1&params[itemType]=%2&params[pageSize]=100&params[userId]=%3"
                                     "&params[userCate]=1&params[nextId]=")
                          .arg(QLatin1String(channel.method))
                          .arg(channel.itemType)
                          .arg(author_id()));
}

QString morlanBBSAuthor::getThreadParserClass(qint64 row) const
{
    if (author_login() && row == 0)
        return QStringLiteral("morlanUserCollectTopicParser");
    return QStringLiteral("morlanUserCenterTopicParser");
}

QStringList morlanBBSAuthor::getMessageChannel() const
{
    if (!author_login())
        return QStringList();
    return {QStringLiteral("系统消息"), QStringLiteral("用户消息")};
}

QString morlanBBSAuthor::getMessageRequest(qint64 row) const
{
    if (!author_login())
        return QString();
    // Row 0 asks for the system messages, any other row for the unread user messages.
    if (row == 0)
        return Sites::url(QStringLiteral("messageServer"),
                          QStringLiteral("/api/msg?method=messagesys.selectmessage&params.pageSize=20&params.pageNo=1"));
    return Sites::url(QStringLiteral("messageServer"),
                      QStringLiteral("/api/msg?method=messagenew.selectunreadmessage&params.pageSize=20&params.pageNo=1"));
}

QString morlanBBSAuthor::getMessageParserClass(qint64 row) const
{
    return row == 0 ? QStringLiteral("morlanSysMsgTopicParser") : QStringLiteral("morlaMsgBBSTopicParser");
}
