#include "SampleForum.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

// Fixtures of the board index screen:
//   bbs.molan.test/index_nogroups.jsp   the root page after a redesign: status 200, the ranking
//                                       still there, no board groups at all
//   bbs.molan.test/api?method=bbs.ice.itemSearch&params.key=…   (answered through the API route
//                                       of the list pages) micro-forum search answers of odd
//                                       shapes, in GBK as older API answers come:
//       "混合"    rows "12/abc", "bad", "34/def"
//       "怪行"    rows that are no "id/name": "12/", a number, "bad", null, "/9"
//       "坏数据"  "data" is a text, not a dictionary
//       "无行"    "data" without "rows"
//     any other key: not answered here.

namespace {

QByteArray gbkJson(const QJsonObject &object)
{
    return SampleEncoding::toGbk(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

const char *const kRedesignedRoot = R"(<!DOCTYPE html>
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=gbk">
<title>墨岚社区 - 新版首页</title>
</head>
<body>
<div class="header"><h1>墨岚社区</h1><p>新版首页正在建设中，版块导航稍后回来。</p></div>
<div class="content">
<div id="left"><div class="notice">版块列表已迁往新页面。</div></div>
<div id="right">
  <h3>版块排行</h3>
  <ul class="block-ranking">
    <li><a href="/list-free-1.shtml">杂谈</a><span>12034</span></li>
  </ul>
</div>
</div>
</body>
</html>
)";

} // namespace

// The micro-forum search answer of the board index fixtures for the key, or none.
std::optional<SampleResponse> sampleBoardIndexItemSearch(const QString &key)
{
    QJsonObject answer;
    if (key == QStringLiteral("混合")) {
        answer.insert(QStringLiteral("data"),
                      QJsonObject{{QStringLiteral("rows"),
                                   QJsonArray{QStringLiteral("12/abc"), QStringLiteral("bad"), QStringLiteral("34/def")}}});
    } else if (key == QStringLiteral("怪行")) {
        answer.insert(QStringLiteral("data"),
                      QJsonObject{{QStringLiteral("rows"), QJsonArray{QStringLiteral("12/"), 56, QStringLiteral("bad"),
                                                                       QJsonValue(), QStringLiteral("/9")}}});
    } else if (key == QStringLiteral("坏数据")) {
        answer.insert(QStringLiteral("data"), QStringLiteral("rows"));
    } else if (key == QStringLiteral("无行")) {
        answer.insert(QStringLiteral("data"), QJsonObject{{QStringLiteral("total"), 0}});
    } else {
        return std::nullopt;
    }
    answer.insert(QStringLiteral("success"), true);
    return SampleResponse::bytes(gbkJson(answer), "application/json; charset=GBK");
}

void registerSampleForumBoardIndexRoutes(SampleForum &forum)
{
    forum.addRoute(QStringLiteral("bbs.molan.test"), QStringLiteral("/index_nogroups.jsp"),
                   [](const SampleRequest &) { return SampleResponse::gbkHtml(QString::fromUtf8(kRedesignedRoot)); });
}
