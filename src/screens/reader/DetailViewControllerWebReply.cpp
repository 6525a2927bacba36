// The forum reader's operations for the reply page shown in a web view: which boards use it, the
// page's request and the quote of a post.
#include "screens/reader/DetailViewController.h"

#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSPost.h"
#include "platform/IcuRegex.h"
#include "services/PostingRoute.h"
#include "screens/reader/ReplyQuote.h"
#include "screens/reader/ReplyWebViewController.h"
#include "services/Settings.h"
#include "platform/Sites.h"

#include <QUrl>

namespace {

QString queryEscaped(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Board id and thread id of the item: its own fields first, else the address's.
QPair<QString, QString> boardAndThreadOf(const BBSItem &item)
{
    QString board = item.categoryID();
    QString thread = item.threadID();
    if (board.isEmpty() || thread.isEmpty()) {
        const IcuRegex::Match ids = IcuRegex(QStringLiteral("post-(\\S+)-(\\S+)-")).match(item.urlString());
        if (board.isEmpty() && ids.hasMatch)
            board = ids.captured(1);
        if (thread.isEmpty() && ids.hasMatch)
            thread = ids.captured(2);
    }
    return {board, thread};
}

} // namespace

bool DetailViewController::haveWebReply() const
{
    const std::shared_ptr<BBSItem> item = mBBSItem();
    return !item || !PostingRoute::throughComposers(boardAndThreadOf(*item).first);
}

QNetworkRequest DetailViewController::getReplyRequest(const QString &) const
{
    const std::shared_ptr<BBSItem> item = mBBSItem();
    if (!item)
        return {};
    const auto [board, thread] = boardAndThreadOf(*item);
    if (board.isEmpty() || thread.isEmpty())
        return {};
    // Same answer as requestUseCustomCookies(): the login's cookies, none when logged out.
    if (Settings::defaultSetting()->isLogined()) {
        if (const auto cookies = Settings::defaultSetting()->requestUseCustomCookies())
            ReplyWebViewController::storeForumCookies(*cookies);
    }
    const QString forum = Sites::baseUrl(QStringLiteral("forumServer"));
    QNetworkRequest request(QUrl::fromEncoded(
        (forum + QStringLiteral("/m/reply.jsp?item=%1&id=%2").arg(queryEscaped(board), queryEscaped(thread))).toUtf8()));
    request.setRawHeader("Referer", QUrl(forum + QStringLiteral("/m/post-%1-%2-1.shtml").arg(board, thread)).toEncoded());
    return request;
}

QString DetailViewController::doCustomReply(const std::shared_ptr<BBSPost> &post)
{
    if (!post)
        return QString();
    const QString lineBreak = ReplyQuote::lineBreak();
    QString quote = QStringLiteral("　　@%1 %2").arg(post->rpUserName(), post->rpDateString()) + lineBreak;
    const QString content = post->contentText();
    if (!content.isNull())
        quote += content;
    quote += lineBreak + QStringLiteral("-----------------------") + lineBreak;
    return quote;
}
