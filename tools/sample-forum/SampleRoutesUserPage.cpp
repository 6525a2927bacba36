#include "SampleForum.h"
#include "SampleForumPeople.h"
#include "SampleHotList.h"
#include "SamplePosts.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <algorithm>

// What the user page shows besides user 2048's own lists (those are served with the list pages):
// the avatars on the avatar host (2048, 3090 and the login account plain, 9527), the articles of a
// second user, 小满 (3090), who has main-board threads only, and for every other writer of the
// lists (the board's moderator 1001 among them) the listed threads they started and the hot
// threads they replied to on page 1, after the threads and replies anybody (the login accounts
// too) posted while the forum runs. A user id that writes nowhere (7777, say) has neither threads
// nor an avatar.

namespace {

const QString kForum = QStringLiteral("bbs.molan.test");
const QString kAvatar = QStringLiteral("avatar.molan.test");

// A round face on a square of `background`, as PNG bytes.
QByteArray avatarPng(QColor background, QColor face)
{
    QImage image(96, 96, QImage::Format_ARGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(face);
    painter.drawEllipse(QRectF(18, 10, 60, 60));
    painter.drawRoundedRect(QRectF(8, 66, 80, 40), 20, 20);
    painter.setBrush(background.darker(160));
    painter.drawEllipse(QRectF(34, 32, 8, 8));
    painter.drawEllipse(QRectF(54, 32, 8, 8));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void registerAvatars(SampleForum &forum)
{
    forum.addRoute(kAvatar, QStringLiteral("/logo/2048"), [](const SampleRequest &) {
        static const QByteArray png = avatarPng(QColor(0x2b, 0x7a, 0xc4), QColor(0xf6, 0xd7, 0xb0));
        return SampleResponse::bytes(png, "image/png");
    });
    forum.addRoute(kAvatar, QStringLiteral("/logo/3090"), [](const SampleRequest &) {
        static const QByteArray png = avatarPng(QColor(0xd9, 0x5c, 0x7a), QColor(0xfb, 0xe3, 0xc8));
        return SampleResponse::bytes(png, "image/png");
    });
    // The login account's own, for the page a newcomer opens after logging in.
    forum.addRoute(kAvatar, QStringLiteral("/logo/") + QLatin1String(SampleForumPeople::kPlainAccountId), [](const SampleRequest &) {
        static const QByteArray png = avatarPng(QColor(0x3f, 0x8f, 0x5a), QColor(0xf3, 0xe6, 0xc4));
        return SampleResponse::bytes(png, "image/png");
    });
}

// 小满's main-board threads: one page, no next.
QJsonObject xiaomanArticles(const SampleRequest &request)
{
    QJsonArray rows;
    const bool articles = request.decodedQueryValue(QStringLiteral("method")) == QLatin1String("bbs.ice.getUserArticleList");
    if (articles && request.decodedQueryValue(QStringLiteral("params[itemType]")) == QLatin1String("1")) {
        const auto row = [](const QString &title, const QString &link, const QString &board, const QString &time) {
            return QJsonObject{{QStringLiteral("title"), title},
                               {QStringLiteral("link"), link},
                               {QStringLiteral("item_name"), board},
                               {QStringLiteral("compose_time"), time},
                               {QStringLiteral("reply_time"), time}};
        };
        rows.append(row(QStringLiteral("周末去城郊看雪，有一起的吗"), QStringLiteral("http://bbs.molan.test/post-travel-4512378-1.shtml"),
                        QStringLiteral("旅游"), QStringLiteral("2026-12-11 21:05")));
        rows.append(row(QStringLiteral("推荐几本冬夜读的书"), QStringLiteral("http://bbs.molan.test/post-free-4508816-1.shtml"),
                        QStringLiteral("杂谈"), QStringLiteral("2026-12-08 19:30")));
    }
    QJsonObject data{{QStringLiteral("rows"), rows}, {QStringLiteral("self"), 1}, {QStringLiteral("next"), QJsonValue()}};
    return QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("code"), 0}, {QStringLiteral("data"), data}};
}

void registerSecondUser(SampleForum &forum)
{
    // Every other user and method stays with the route this one covers.
    const SampleForum::Handler covered = forum.routeHandler(kForum, "GET", QStringLiteral("/api"));
    forum.addRoute(kForum, "GET", QStringLiteral("/api"), [covered](const SampleRequest &request) {
        const QString method = request.decodedQueryValue(QStringLiteral("method"));
        const bool userList = method == QLatin1String("bbs.ice.getUserArticleList")
            || method == QLatin1String("bbs.ice.getUserReplyList");
        if (userList && request.decodedQueryValue(QStringLiteral("params[userId]")) == QLatin1String("3090"))
            return SampleResponse::json(QJsonDocument(xiaomanArticles(request)).toJson(QJsonDocument::Compact));
        if (covered)
            return covered(request);
        return SampleResponse::notFound();
    });
}

QJsonObject userThreadRow(const SampleListedThread &thread)
{
    return QJsonObject{{QStringLiteral("title"), thread.title},
                       {QStringLiteral("link"), QStringLiteral("http://bbs.molan.test") + thread.path()},
                       {QStringLiteral("item_name"), thread.boardName.isEmpty() ? thread.board : thread.boardName},
                       {QStringLiteral("compose_time"), thread.postedAt().left(16)},
                       {QStringLiteral("reply_time"), thread.lastReplyAt().left(16)}};
}

QList<SampleListedThread> grownHotThreads()
{
    QList<SampleListedThread> threads;
    for (int page = 1; page <= 3; ++page) {
        for (const SampleHotRow &row : sampleGrownHotRows(page))
            threads.append(row.thread);
    }
    return threads;
}

// The main-board threads a member started (articles) or answered on page 1 (replies); one page.
QJsonArray memberThreads(const QString &userId, bool articles)
{
    constexpr int kMostReplies = 10;
    QJsonArray rows;
    // What the member posted while the forum runs comes first, the latest first.
    if (articles) {
        for (const SamplePosts::Thread &started : SamplePosts::shared().threadsBy(userId))
            rows.append(userThreadRow(SampleListedThread::find(started.board, started.id)));
    } else {
        for (const auto &[board, id] : SamplePosts::shared().threadsAnsweredBy(userId))
            rows.append(userThreadRow(SampleListedThread::find(board, id)));
    }
    QList<SampleListedThread> listed = articles ? SampleListedThread::handWritten() : QList<SampleListedThread>();
    listed += grownHotThreads();
    for (const SampleListedThread &thread : std::as_const(listed)) {
        if (articles && thread.authorId == userId) {
            rows.append(userThreadRow(thread));
            continue;
        }
        if (articles || thread.authorId == userId || rows.size() >= kMostReplies)
            continue;
        const std::optional<SampleThreadPage> first = thread.page(1);
        const bool answered = std::any_of(first->replies.cbegin(), first->replies.cend(),
                                          [&](const SampleThreadPost &post) { return post.userId == userId; });
        if (answered)
            rows.append(userThreadRow(thread));
    }
    return rows;
}

void registerMembers(SampleForum &forum)
{
    const SampleForum::Handler covered = forum.routeHandler(kForum, "GET", QStringLiteral("/api"));
    forum.addRoute(kForum, "GET", QStringLiteral("/api"), [covered](const SampleRequest &request) {
        const QString method = request.decodedQueryValue(QStringLiteral("method"));
        const bool articles = method == QLatin1String("bbs.ice.getUserArticleList");
        const bool replies = method == QLatin1String("bbs.ice.getUserReplyList");
        const QString userId = request.decodedQueryValue(QStringLiteral("params[userId]"));
        // 2048 and 3090 keep their own fixtures.
        if ((!articles && !replies) || userId == QLatin1String("2048") || userId == QLatin1String("3090"))
            return covered ? covered(request) : SampleResponse::notFound();
        const bool mainBoards = request.decodedQueryValue(QStringLiteral("params[itemType]")) == QLatin1String("1");
        const QJsonArray rows = mainBoards && !userId.isEmpty() ? memberThreads(userId, articles) : QJsonArray();
        const QJsonObject data{{QStringLiteral("rows"), rows}, {QStringLiteral("self"), 1}, {QStringLiteral("next"), QJsonValue()}};
        const QJsonObject answer{{QStringLiteral("success"), true}, {QStringLiteral("code"), 0}, {QStringLiteral("data"), data}};
        return SampleResponse::json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
    });
}

} // namespace

void registerSampleForumUserPageRoutes(SampleForum &forum)
{
    registerAvatars(forum);
    registerSecondUser(forum);
    registerMembers(forum);
}
