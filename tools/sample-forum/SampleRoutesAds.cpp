#include "SampleForum.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

// The ad feed that stands in for the native-ad networks (authored JSON, no real advertiser).
// Network A answers one ad per load, its content a text meant to hold a JSON object, rotating
// through the cases below per ad id (an id starting with "same" always gets the first one).
// Network B answers batches per placement in turn: one ad, three ads, none, an error. Every ad
// has impression and click addresses under /track/, which the request log shows.

namespace {

const QString kHost = QStringLiteral("ads.velmora.test");

QString track(const QString &kind, const QString &ad)
{
    return QStringLiteral("http://ads.velmora.test/track/%1?ad=%2").arg(kind, ad);
}

QString object(const QJsonObject &fields)
{
    return QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact));
}

// The contents of network A, in turn.
QStringList networkAContents()
{
    const QJsonObject icon{{QStringLiteral("url"), QStringLiteral("http://ads.velmora.test/img/icon-a.png")},
                           {QStringLiteral("w"), 120},
                           {QStringLiteral("h"), 90}};
    return {
        object({{QStringLiteral("title"), QStringLiteral("冬季书展")},
                {QStringLiteral("subtitle"), QStringLiteral("满百减二十")},
                {QStringLiteral("desc"), QStringLiteral("不该读到的说明")},
                {QStringLiteral("rating"), QStringLiteral("4.5")},
                {QStringLiteral("cta_install"), QStringLiteral("去看看")},
                {QStringLiteral("icon"), icon},
                {QStringLiteral("landing_url"), QStringLiteral("http://www.molan.test/promo/books")}}),
        object({{QStringLiteral("title"), QStringLiteral("没有说明的广告")},
                {QStringLiteral("landing_url"), QStringLiteral("http://www.molan.test/promo/plain")}}),
        object({{QStringLiteral("title"), QStringLiteral("大图标")},
                {QStringLiteral("desc"), QStringLiteral("高清图标")},
                {QStringLiteral("icon_xhdpi"), QJsonObject{{QStringLiteral("url"), QStringLiteral("http://ads.velmora.test/img/icon-xh.png")},
                                                          {QStringLiteral("w"), 240},
                                                          {QStringLiteral("h"), 180}}},
                {QStringLiteral("landing_url"), QStringLiteral("http://www.molan.test/promo/xhdpi")}}),
        object({{QStringLiteral("title"), QStringLiteral("图标退回")},
                {QStringLiteral("icon_xhdpi"), QStringLiteral("http://ads.velmora.test/img/not-a-dictionary.png")},
                {QStringLiteral("icon"), icon},
                {QStringLiteral("landing_url"), QStringLiteral("http://www.molan.test/promo/fallback")}}),
        object({{QStringLiteral("title"), QStringLiteral("短图标")},
                {QStringLiteral("icon"), QJsonObject{{QStringLiteral("url"), QStringLiteral("a.pn")}}},
                {QStringLiteral("landing_url"), QStringLiteral("http://www.molan.test/promo/short")}}),
        object({{QStringLiteral("title"), QStringLiteral("转义地址")},
                {QStringLiteral("landing_url"), QStringLiteral("http://www.molan.test/promo/%u4E66\\u5C55?from=ad")}}),
        object({{QStringLiteral("title"), QStringLiteral("商店应用")},
                {QStringLiteral("landing_url"), QStringLiteral("http://itunes.store.test/cn/app/molan/id123456789")}}),
        object({{QStringLiteral("title"), QStringLiteral("脚本链接")},
                {QStringLiteral("landing_url"), QStringLiteral("javascript:alert(1)")}}),
        object({{QStringLiteral("title"), QStringLiteral("没有落地页")}}),
        QStringLiteral("<html>this is no JSON</html>"),
    };
}

QJsonObject networkBAd(const QString &placement, int batch, int index)
{
    const QString ad = QStringLiteral("B-%1-%2-%3").arg(placement).arg(batch).arg(index);
    return QJsonObject{
        {QStringLiteral("properties"),
         QJsonObject{{QStringLiteral("title"), QStringLiteral("推广 %1").arg(index + 1)},
                     {QStringLiteral("desc"), QStringLiteral("第%1批的第%2条").arg(batch + 1).arg(index + 1)},
                     {QStringLiteral("img"), QStringLiteral("http://ads.velmora.test/img/%1.png").arg(ad)}}},
        {QStringLiteral("impression"), track(QStringLiteral("impression"), ad)},
        {QStringLiteral("click"), track(QStringLiteral("click"), ad)},
        {QStringLiteral("landing"), QStringLiteral("http://www.molan.test/promo/%1").arg(ad)}};
}

QMutex g_lock;
QHash<QString, int> g_turns;

int nextTurn(const QString &key)
{
    QMutexLocker locker(&g_lock);
    return g_turns[key]++;
}

} // namespace

void registerSampleForumAdsRoutes(SampleForum &forum)
{
    forum.addRoute(kHost, QStringLiteral("/a/native"), [](const SampleRequest &request) {
        const QString id = request.queryValue(QStringLiteral("id"));
        if (id.isEmpty())
            return SampleResponse::json(R"({"error":"no id"})");
        const QStringList contents = networkAContents();
        const int turn = id.startsWith(QLatin1String("same")) ? 0 : nextTurn(QStringLiteral("a:") + id) % contents.size();
        const QString ad = QStringLiteral("A-%1-%2").arg(id).arg(turn);
        return SampleResponse::json(QJsonDocument(QJsonObject{{QStringLiteral("content"), contents.at(turn)},
                                                              {QStringLiteral("impression"), track(QStringLiteral("impression"), ad)},
                                                              {QStringLiteral("click"), track(QStringLiteral("click"), ad)}})
                                        .toJson(QJsonDocument::Compact));
    });
    forum.addRoute(kHost, QStringLiteral("/b/native"), [](const SampleRequest &request) {
        const QString placement = request.queryValue(QStringLiteral("placement"));
        if (placement.isEmpty() || request.queryValue(QStringLiteral("app")).isEmpty())
            return SampleResponse::json(R"({"error":"no app or placement"})");
        const int batch = nextTurn(QStringLiteral("b:") + placement);
        const int sizes[] = {1, 3, 0, -1};
        const int size = sizes[batch % 4];
        if (size < 0)
            return SampleResponse::error(500, "Ad Server Busy");
        QJsonArray ads;
        for (int i = 0; i < size; ++i)
            ads.append(networkBAd(placement, batch, i));
        return SampleResponse::json(QJsonDocument(QJsonObject{{QStringLiteral("ads"), ads}}).toJson(QJsonDocument::Compact));
    });
    forum.addRoute(kHost, QStringLiteral("/track/*"), [](const SampleRequest &) { return SampleResponse::json("{}"); });
}
