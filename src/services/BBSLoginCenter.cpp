/*
 * Supplies the user object for the login base class and builds the requests that act for the
 * logged-in account. Both requests carry the cookies of mLoginResCookie() and switch the shared
 * cookie store off. The bookmark is sent from a worker thread that also frees its request, whereas
 * the report is only prepared and handed to the caller to send.
 */
#include "services/BBSLoginCenter.h"

#include "services/BBSUser.h"
#include "services/BBSUserRunThreads.h"
#include "platform/HttpRequest.h"
#include "platform/IcuRegex.h"
#include "services/Settings.h"
#include "platform/Sites.h"
#include "services/morlanBBSUser.h"

#include <QDateTime>
#include <QUrlQuery>

// The object is created once and never deleted, so the pointer stays valid until the process ends.
BBSLoginCenter *BBSLoginCenter::loginCenter()
{
    static BBSLoginCenter *center = new BBSLoginCenter;
    return center;
}

std::shared_ptr<BBSUser> BBSLoginCenter::makeUser() const
{
    return std::make_shared<morlanBBSUser>();
}

// A null pointer is refused as well, because the cast of a null shared pointer is null.
bool BBSLoginCenter::acceptsUser(const std::shared_ptr<BBSUser> &user) const
{
    return std::dynamic_pointer_cast<morlanBBSUser>(user) != nullptr;
}

bool BBSLoginCenter::isLogined()
{
    return currentUser()->logined();
}

QString BBSLoginCenter::getUserCenterUrl()
{
    // The pointer is kept in a local so that both checks look at the same user.
    const auto user = currentUser();
    if (!user->logined() || !user->mLoginInfo().contains(QStringLiteral("idWriter")))
        return QString();
    return Sites::url(QStringLiteral("userCentre"), QStringLiteral("/interface/user/myArticle.jsp?act=getmyarticlenotype"));
}

// Falls back to the saved name when the user has no "user" entry, so a name returned here does not
// prove a login.
QString BBSLoginCenter::getUserName()
{
    const QVariant user = currentUser()->getUserInfoObjectForKey(QStringLiteral("user"));
    return user.isValid() ? user.toString() : Settings::defaultSetting()->username();
}

QString BBSLoginCenter::CheckValideCode(bool *cancelled, const QString &referer, const QString &initCode)
{
    return currentUser()->CheckValideCode(cancelled, referer, initCode);
}

// Only null arguments are refused; empty ones go into the query as they are. True means the
// request was handed to a worker, not that the server accepted the bookmark.
bool BBSLoginCenter::AddCollectByPop(const QString &title, const QString &url, const QString &username, const QString &userId)
{
    if (title.isNull() || url.isNull() || username.isNull() || userId.isNull())
        return false;
    // Both groups are greedy, so the last two hyphens delimit the article:
    // "post-funinfo-123456-1.shtml" gives "funinfo" and "123456", and "post-a-b-5-1.shtml" gives
    // "a-b" and "5".
    const IcuRegex::Match match = IcuRegex(QStringLiteral("post-(\\S+)-(\\S+)-")).match(url);
    if (!match.hasMatch)
        return false;
    const QString board = match.captured(1);
    const QString article = match.captured(2);
    // Every value is escaped on its own, so a title with '&' or '#' stays one value.
    QUrlQuery query;
    // Encodes before adding, because QUrlQuery expects delimiters inside a value to be escaped
    // already: "a&b" goes in as "a%26b".
    const auto add = [&query](const QString &key, const QString &value) {
        query.addQueryItem(key, QString::fromUtf8(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("var"), QStringLiteral("add_mark"));
    add(QStringLiteral("method"), QStringLiteral("bbsArticleMark.insert"));
    add(QStringLiteral("params.blockId"), board);
    add(QStringLiteral("params.articleId"), article);
    add(QStringLiteral("params.title"), title);
    add(QStringLiteral("params.authorId"), userId);
    add(QStringLiteral("params.authorName"), username);
    add(QStringLiteral("params.markResId"), article);
    add(QStringLiteral("params.markFloorId"), QStringLiteral("0"));
    add(QStringLiteral("params.grade"), QStringLiteral("1"));
    add(QStringLiteral("_"), QString::number(QDateTime::currentSecsSinceEpoch()));
    QUrl address(Sites::url(QStringLiteral("mainSite"), QStringLiteral("/api/tw")));
    address.setQuery(query);

    auto *request = new HttpRequest(address);
    request->setRequestHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    request->setRequestHeader("Referer", url.toUtf8());
    request->setRequestHeader("Accept-Encoding", "gzip,deflate,sdch");
    request->setRequestCookies(mLoginResCookie());
    currentUser()->setRequestCurrentUserAgent(request);
    request->setAllowCompressedResponse(false);
    request->setUseCookieStore(false);
    // The raw pointer passes to the worker, which deletes it in AddCollectThreadPost(); it must
    // not be touched here after this call.
    BBSUserRunThreads::shared().start([request] { AddCollectThreadPost(request); }, nullptr);
    return true;
}

// Takes ownership: the request is deleted after the blocking call returns, whatever the outcome.
void BBSLoginCenter::AddCollectThreadPost(HttpRequest *request)
{
    if (!request)
        return;
    request->startSynchronous();
    delete request;
}

// Refuses with nullptr before anything is allocated. The reply id, page and floor are optional; an
// empty reply id is sent as "0", while page and floor go out as given.
HttpRequest *BBSLoginCenter::reportPostRequestBBSItem(const QString &url, const QString &category, const QString &artId,
                                                      const QString &replyId, const QString &authorId, const QString &authorName,
                                                      const QString &authorTime, const QString &reason, const QString &page,
                                                      const QString &floor)
{
    const QString reporter = getUserName();
    // The login is checked separately because getUserName() can return the saved name without one.
    if (reporter.isEmpty() || !isLogined() || category.isEmpty() || artId.isEmpty() || authorId.isEmpty() || authorName.isEmpty()
        || reason.isEmpty() || authorTime.isNull())
        return nullptr;
    auto *request = new HttpRequest(QUrl(Sites::url(QStringLiteral("forumServer"), QStringLiteral("/ml_report.jsp"))));
    request->setRequestMethod("POST");
    request->setRequestHeader("Referer", url.toUtf8());
    request->setRequestHeader("Origin", Sites::baseUrl(QStringLiteral("mainSite")).toUtf8());
    request->setRequestHeader("Accept-Encoding", "sdch");
    request->setRequestCookies(mLoginResCookie());
    request->setUseCookieStore(false);
    request->setAllowCompressedResponse(false);
    // The forum takes the report as multipart form data; the body's own type goes with it.
    const QList<QPair<QString, QString>> fields{
        {QStringLiteral("item"), category},        {QStringLiteral("artId"), artId},
        {QStringLiteral("replyId"), replyId.isEmpty() ? QStringLiteral("0") : replyId},
        {QStringLiteral("authorId"), authorId},    {QStringLiteral("author"), authorName},
        {QStringLiteral("authorTime"), authorTime}, {QStringLiteral("reason"), reason},
        {QStringLiteral("reporter"), reporter},    {QStringLiteral("page"), page},
        {QStringLiteral("floor"), floor}};
    // The time in hexadecimal varies the boundary between reports: 1000000000000 ms becomes
    // "e8d4a51000".
    const QByteArray boundary = "----MolanReport" + QByteArray::number(QDateTime::currentMSecsSinceEpoch(), 16);
    QByteArray body;
    // Each part is a delimiter line, its header, a blank line and the value. The delimiter is the
    // boundary with two more hyphens in front, and the CRLF after the value belongs to the next
    // delimiter.
    for (const auto &field : fields) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + field.first.toUtf8() + "\"\r\n\r\n";
        body += field.second.toUtf8() + "\r\n";
    }
    // The two trailing hyphens mark the end of the body; without them a multipart parser would
    // expect another part.
    body += "--" + boundary + "--\r\n";
    // The header names the boundary without the two leading hyphens used in the body.
    request->setPostBody(body, "multipart/form-data; boundary=" + boundary);
    return request;
}
