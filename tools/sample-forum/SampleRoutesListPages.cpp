#include "SampleForum.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

// Dynamic routes of the sample forum for the list screens: the pages whose content depends on the
// query (the hot list and the collection by page number; the forum search has its own file), the
// user centre's JSON answers (a user's threads and replies, the micro-forum search), the main
// site's message API, and the photo service's upload answer. The pages themselves are files under
// site/<host>/, kept as UTF-8 and served as GBK like the forum's own.

// The board index fixtures' micro-forum search answers of odd shapes (SampleRoutesBoardIndex.cpp).
std::optional<SampleResponse> sampleBoardIndexItemSearch(const QString &key);

namespace {

const QString kForum = QStringLiteral("bbs.molan.test");
const QString kMainSite = QStringLiteral("www.molan.test");
const QString kPhoto = QStringLiteral("photo.molan.test");

// A positive page number from the query; 1 when absent or unreadable.
int pageNumber(const SampleRequest &request, const QString &key)
{
    bool ok = false;
    const int n = request.decodedQueryValue(key).toInt(&ok);
    return ok && n > 0 ? n : 1;
}

// A page file of a host's folder served as GBK; null response body when the file is missing.
SampleResponse gbkPage(const QString &host, const QString &relativePath)
{
    QFile file(QDir(SampleForum::siteDir()).filePath(host + QLatin1Char('/') + relativePath));
    if (!file.open(QIODevice::ReadOnly))
        return SampleResponse::notFound();
    return SampleResponse::gbkHtml(QString::fromUtf8(file.readAll()));
}

bool pageFileExists(const QString &host, const QString &relativePath)
{
    return QFile::exists(QDir(SampleForum::siteDir()).filePath(host + QLatin1Char('/') + relativePath));
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// --- Hot list and collection --------------------------------------------------------------------

void registerPagedLists(SampleForum &forum)
{
    // Pages 1 to 3 have threads; every later page is the list without rows.
    forum.addRoute(kForum, QStringLiteral("/hotArticle.jsp"), [](const SampleRequest &request) {
        const QString page = QStringLiteral("hot/pn-%1.html").arg(pageNumber(request, QStringLiteral("pn")));
        return gbkPage(kForum, pageFileExists(kForum, page) ? page : QStringLiteral("hot/empty.html"));
    });
    forum.addRoute(kForum, QStringLiteral("/my_collect.jsp"), [](const SampleRequest &request) {
        return gbkPage(kForum, QStringLiteral("my_collect/page-%1.html").arg(pageNumber(request, QStringLiteral("page"))));
    });
}

// --- User centre API ----------------------------------------------------------------------------

struct UserThread {
    const char16_t *title;      // null: a JSON null title
    const char *link;
    const char16_t *board;
    const char *composeTime;
    const char *replyTime;
};

// The threads and replies of user 2048 (北窗听雪), two pages each.
const UserThread kArticlesPage1[] = {
    {u"冬至那天，楼下的饺子馆排起了长队", "http://bbs.molan.test/post-free-4512378-1.shtml", u"杂谈",
     "2026-12-12 11:20", "2026-12-12 11:40"},
    {u"<b>今年</b>最后一场雪 &amp; 一壶茶", "http://bbs.molan.test/post-free-4507700-1.shtml", u"杂谈",
     "2026-12-10 07:30", "2026-12-10 09:00"},
    {nullptr, "http://bbs.molan.test/post-free-4500300-1.shtml", u"杂谈", "2026-12-01 10:00", "2026-12-01 10:00"},
};
const UserThread kArticlesPage2[] = {
    {u"雪后的古城墙", "http://bbs.molan.test/post-travel-4500200-1.shtml", u"旅游", "2026-11-20 16:00",
     "2026-11-21 08:00"},
};

QJsonObject threadRow(const UserThread &row)
{
    QJsonObject object{{QStringLiteral("link"), QString::fromLatin1(row.link)},
                       {QStringLiteral("item_name"), QString::fromUtf16(row.board)},
                       {QStringLiteral("compose_time"), QString::fromLatin1(row.composeTime)},
                       {QStringLiteral("reply_time"), QString::fromLatin1(row.replyTime)}};
    object.insert(QStringLiteral("title"), row.title ? QJsonValue(QString::fromUtf16(row.title)) : QJsonValue());
    return object;
}

// A page of the article or reply list: "self" the page, "next" the next page or null on the last.
QJsonObject userThreadAnswer(const SampleRequest &request)
{
    QJsonArray rows;
    const int page = pageNumber(request, QStringLiteral("page"));
    const bool known = request.decodedQueryValue(QStringLiteral("params[userId]")) == QLatin1String("2048");
    if (known && page == 1) {
        for (const UserThread &row : kArticlesPage1)
            rows.append(threadRow(row));
    } else if (known && page == 2) {
        for (const UserThread &row : kArticlesPage2)
            rows.append(threadRow(row));
    }
    QJsonObject data{{QStringLiteral("rows"), rows}, {QStringLiteral("self"), page}};
    data.insert(QStringLiteral("next"), known && page < 2 ? QJsonValue(page + 1) : QJsonValue());
    return QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("code"), 0}, {QStringLiteral("data"), data}};
}

// Micro-forums whose name holds the key, as "id/name" texts.
QJsonObject itemSearchAnswer(const SampleRequest &request)
{
    static const char16_t *const boards[] = {u"1001/跑步俱乐部", u"1002/猫奴联盟", u"1003/周末徒步", u"1105/阳台种菜"};
    const QString key = request.decodedQueryValue(QStringLiteral("params.key"));
    QJsonArray rows;
    for (const char16_t *board : boards) {
        const QString text = QString::fromUtf16(board);
        if (!key.isEmpty() && text.section(QLatin1Char('/'), 1).contains(key))
            rows.append(text);
    }
    return QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("rows"), rows}}}};
}

void registerUserCentreApi(SampleForum &forum)
{
    forum.addRoute(kForum, "GET", QStringLiteral("/api"), [](const SampleRequest &request) {
        const QString method = request.decodedQueryValue(QStringLiteral("method"));
        if (method == QLatin1String("bbs.ice.getUserArticleList"))
            return SampleResponse::json(compact(userThreadAnswer(request)));
        if (method == QLatin1String("bbs.ice.getUserReplyList")) {
            // The reply list comes in GBK, as older API answers of the forum do.
            QByteArray body = SampleEncoding::toGbk(QString::fromUtf8(compact(userThreadAnswer(request))));
            return SampleResponse::bytes(body, "application/json; charset=GBK");
        }
        if (method == QLatin1String("bbs.ice.itemSearch")) {
            if (auto shaped = sampleBoardIndexItemSearch(request.decodedQueryValue(QStringLiteral("params.key"))))
                return *shaped;
            return SampleResponse::json(compact(itemSearchAnswer(request)));
        }
        return SampleResponse::json(R"({"success":false,"code":404,"message":"unknown method"})");
    });
}

// --- Messages -----------------------------------------------------------------------------------

// The user messages of user 2048: seven stored, of which three are malformed (no content, no id
// of the other party, a null id).
QJsonArray userMessages()
{
    const auto entry = [](const QJsonValue &otherName, const QJsonValue &otherId, const QJsonValue &content,
                          const char *date) {
        QJsonObject object{{QStringLiteral("userName"), QStringLiteral("北窗听雪")},
                           {QStringLiteral("userId"), QStringLiteral("2048")},
                           {QStringLiteral("createDate"), QString::fromLatin1(date)}};
        if (!otherName.isUndefined())
            object.insert(QStringLiteral("otherUserName"), otherName);
        if (!otherId.isUndefined())
            object.insert(QStringLiteral("otherUserId"), otherId);
        if (!content.isUndefined())
            object.insert(QStringLiteral("content"), content);
        return object;
    };
    return QJsonArray{
        entry(QStringLiteral("小满"), QStringLiteral("3090"), QStringLiteral("周末一起去看雪吗？"), "2026-12-12 10:01"),
        entry(QStringLiteral("书虫阿九"), QStringLiteral("5120"), QStringLiteral("书单收到了 &lt;谢谢&gt; &amp; 回头聊"),
              "2026-12-11 22:30"),
        entry(QStringLiteral("南山"), QStringLiteral("6001"), QJsonValue(QJsonValue::Undefined), "2026-12-11 20:00"),
        entry(QStringLiteral("早起的鸟"), QJsonValue(QJsonValue::Undefined), QStringLiteral("没有对方编号的消息"),
              "2026-12-11 19:00"),
        entry(QStringLiteral("匿名的猫"), QJsonValue(), QStringLiteral("对方编号是空值的消息"), "2026-12-11 18:00"),
        entry(QStringLiteral("老街修车铺"), 4411, QStringLiteral("车修好了，来取吧"), "2026-12-10 17:45"),
        entry(QStringLiteral("灶台边"), QStringLiteral("7007"), QStringLiteral("腊肉给你留了一块"), "2026-12-09 12:00"),
    };
}

// 23 system notices to user 2048.
QJsonArray systemMessages()
{
    QJsonArray list;
    for (int i = 1; i <= 23; ++i) {
        list.append(QJsonObject{{QStringLiteral("toUserName"), QStringLiteral("北窗听雪")},
                                {QStringLiteral("toUserId"), QStringLiteral("2048")},
                                {QStringLiteral("fromUserName"), QStringLiteral("墨岚社区")},
                                {QStringLiteral("fromUserId"), QStringLiteral("1")},
                                {QStringLiteral("content"), QStringLiteral("系统通知第%1条：您的帖子获得了推荐。").arg(i)},
                                {QStringLiteral("createDate"), QStringLiteral("2026-12-%1 08:00").arg(i, 2, 10, QLatin1Char('0'))}});
    }
    return list;
}

QJsonObject messagePage(const QJsonArray &all, const SampleRequest &request)
{
    const int size = pageNumber(request, QStringLiteral("params.pageSize"));
    const int page = pageNumber(request, QStringLiteral("params.pageNo"));
    QJsonArray list;
    for (qsizetype i = qsizetype(page - 1) * size; i < all.size() && i < qsizetype(page) * size; ++i)
        list.append(all.at(i));
    return QJsonObject{{QStringLiteral("success"), true},
                       {QStringLiteral("code"), QStringLiteral("0")},
                       {QStringLiteral("message"), QStringLiteral("ok")},
                       {QStringLiteral("data"), QJsonObject{{QStringLiteral("total"), all.size()},
                                                            {QStringLiteral("list"), list}}}};
}

void registerMessages(SampleForum &forum)
{
    forum.addRoute(kMainSite, QStringLiteral("/api/msg"), [](const SampleRequest &request) {
        const QString method = request.decodedQueryValue(QStringLiteral("method"));
        if (method == QLatin1String("messagenew.selectunreadmessage"))
            return SampleResponse::json(compact(messagePage(userMessages(), request)));
        if (method == QLatin1String("messagesys.selectmessage"))
            return SampleResponse::json(compact(messagePage(systemMessages(), request)));
        // Deleting a conversation: the ids "bad" name none.
        if (method == QLatin1String("messagenew.deletemessagebatch")) {
            if (request.formFields().value(QStringLiteral("params.otherUserIds")) == QLatin1String("bad"))
                return SampleResponse::json(QStringLiteral("{\"success\":0,\"message\":\"没有这个会话\"}").toUtf8());
            return SampleResponse::json(QStringLiteral("{\"success\":1,\"message\":\"删除成功\"}").toUtf8());
        }
        return SampleResponse::json(R"({"success":false,"code":"404","message":"unknown method","data":null})");
    });
}

} // namespace

void registerSampleForumListPagesRoutes(SampleForum &forum)
{
    registerPagedLists(forum);
    registerUserCentreApi(forum);
    registerMessages(forum);
}
