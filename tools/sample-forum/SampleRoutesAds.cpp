/*
 * Serves made-up ads as JSON from one host: the handlers read the query, choose a case by the
 * key's prefix or by how often that key has asked before, and build the answer from small helpers.
 * The native feeds count through one shared table that lives as long as the process, so their
 * answers can depend on earlier requests, while banner, splash and full-screen answers depend on
 * the query alone. One ad id goes into an ad's tracking addresses, which ties a reported
 * impression or click to the ad that was handed out. Separate routes serve pictures from the site
 * directory and acknowledge the tracking calls.
 */
#include "SampleForum.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

// The ad feed that stands in for the native-ad networks (authored JSON, no real advertiser).
// Network A answers one ad per load, its content a text meant to hold a JSON object, rotating
// through the cases below per ad id (an id starting with "same" always gets the first one).
// Network B answers batches per placement in turn: one ad, three ads, none, an error. Every ad
// has impression and click addresses under /track/, which the request log shows. The mediation
// answers batches of four ads per app key.
//
// The mediation's banner, splash and full-screen ads are one picture each with a link. A key
// starting with "fail" is refused with the feed's error number 9; one starting with "script" has
// a script link; one starting with "nopicture" names a picture the feed does not have. The splash lasts 3 seconds, 1 for a key starting with "brief". The full-screen ad
// reports the statuses 0, 1, 2 and 5 for its key, with a status 1 for another key in between.

namespace {

// The routes are registered under this name, but several addresses below spell the host out in
// their own literals; a new name has to be put in both places, or the answers point to a host
// without routes.
const QString kHost = QStringLiteral("ads.velmora.test");

// Kind becomes the path segment and ad the query value, so "click" and "A-x1-0" give
// /track/click?ad=A-x1-0. The path has to stay under /track/ for the wildcard route at the end to
// answer it.
QString track(const QString &kind, const QString &ad)
{
    return QStringLiteral("http://ads.velmora.test/track/%1?ad=%2").arg(kind, ad);
}

// The landing page of a mediation banner or full-screen ad; a script for keys starting "script".
QString mediationLink(const QString &key, const QString &kind)
{
    // Only the start of the key counts, so "script-1" gets the script link too. For other keys the
    // kind keeps the pages apart: key "main" leads to promo/banner-main from the banner and
    // promo/full-main from the full-screen ad.
    if (key.startsWith(QLatin1String("script")))
        return QStringLiteral("javascript:alert(1)");
    return QStringLiteral("http://www.molan.test/promo/%1-%2").arg(kind, key);
}

QString mediationPicture(const QString &key, const QString &file)
{
    // The prefix replaces just the file name, so the answer stays well formed and the failure
    // shows only when the picture itself is loaded.
    return QStringLiteral("http://ads.velmora.test/img/") + (key.startsWith(QLatin1String("nopicture")) ? QStringLiteral("missing.png") : file);
}

// Network A carries its content as text inside another JSON answer, so each case is turned into a
// string here and a reader has to parse twice.
QString object(const QJsonObject &fields)
{
    return QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact));
}

// The contents of network A, in turn.
QStringList networkAContents()
{
    // Shared by the first and the fourth case; the fourth also has an icon_xhdpi that is a plain
    // text, so a reader has a usable icon left to fall back to.
    const QJsonObject icon{{QStringLiteral("url"), QStringLiteral("http://ads.velmora.test/img/icon-a.png")},
                           {QStringLiteral("w"), 120},
                           {QStringLiteral("h"), 90}};
    // The order is the rotation order, and a case's position becomes the number at the end of its
    // ad id, so inserting one in the middle renumbers those after it. The cases vary one thing at
    // a time: a subtitle beside a desc, missing fields, an icon address of four characters, a link
    // with a literal %u4E66 and a literal backslash escape, a store link, a script link, no link,
    // and last a text that fails only at the inner parse.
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

// Batch and index count from zero in the ad id but from one in the visible texts: batch 1, index 2
// of placement "p" is ad B-p-1-2, shown as 推广 3 and 第2批的第3条.
QJsonObject networkBAd(const QString &placement, int batch, int index)
{
    // The same id names the picture, and its "B-" start is what the /img/B-* route matches; with
    // another prefix the pictures would no longer reach that route.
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

// The ad mediation's native batches: four ads each, with and without a description, icon or
// image, served by network B or by another network. The `n`-th batch of a key tells its ads
// apart by that number.
QJsonArray mediationBatch(const QString &key, int batch)
{
    // A null pointer means that the field is left out of the answer altogether, which is a
    // different case for a reader than an empty text.
    struct Case {
        const char *title;
        const char *desc;
        const char *icon;
        const char *image;
        const char *source;
    };
    static const Case cases[] = {
        {"墨岚书城冬季特惠", "全场图书满百减二十，会员再享九折", "/img/mg-icon.png", nullptr, "netb"},
        {"只有图标的推广", nullptr, "/img/mg-icon.png", nullptr, "other"},
        {"大图推广", "带大图和说明的推广", "/img/mg-icon.png", "/img/mg-image.png", "netb"},
        {"什么图也没有", nullptr, nullptr, nullptr, nullptr},
    };
    QJsonArray ads;
    // The bound is written out, so it has to change together with the number of rows in the table.
    for (int i = 0; i < 4; ++i) {
        const Case &c = cases[i];
        const QString ad = QStringLiteral("MG-%1-%2-%3").arg(key).arg(batch).arg(i);
        // Title and link are present in every ad; the fields that follow are optional. The title
        // ends with the batch number counted from one, so the first ad of a key's second batch
        // ends in " 2", while its id is MG-key-1-0.
        QJsonObject context{{QStringLiteral("title"), QStringLiteral("%1 %2").arg(QString::fromUtf8(c.title)).arg(batch + 1)},
                            {QStringLiteral("linkUrl"), QStringLiteral("http://www.molan.test/promo/%1").arg(ad)}};
        if (c.desc)
            context.insert(QStringLiteral("desc"), QString::fromUtf8(c.desc));
        if (c.icon)
            context.insert(QStringLiteral("iconUrl"), QStringLiteral("http://") + kHost + QLatin1String(c.icon));
        if (c.image)
            context.insert(QStringLiteral("imageUrl"), QStringLiteral("http://") + kHost + QLatin1String(c.image));
        if (c.source)
            context.insert(QStringLiteral("pname"), QLatin1String(c.source));
        ads.append(QJsonObject{{QStringLiteral("context"), context},
                               {QStringLiteral("impression"), track(QStringLiteral("impression"), ad)},
                               {QStringLiteral("click"), track(QStringLiteral("click"), ad)}});
    }
    return ads;
}

// Guards g_turns, so that two requests handled at the same time can't get the same turn or disturb
// the table while it grows.
QMutex g_lock;
// Requests seen so far for each key. Callers put "a:", "b:" or "mg:" in front, so one id used on
// several networks has a separate count on each.
QHash<QString, int> g_turns;

// Returns the count before raising it. A key not seen yet is inserted with 0, so the first call
// gives 0, the second 1; callers reduce the number to their own range.
int nextTurn(const QString &key)
{
    QMutexLocker locker(&g_lock);
    return g_turns[key]++;
}

} // namespace

// The thread page cases (SampleRoutesGallery.cpp).
QByteArray sampleReaderAdBatch(const QString &placement);

void registerSampleForumAdsRoutes(SampleForum &forum)
{
    forum.addRoute(kHost, QStringLiteral("/a/native"), [](const SampleRequest &request) {
        const QString id = request.queryValue(QStringLiteral("id"));
        if (id.isEmpty())
            return SampleResponse::json(R"({"error":"no id"})");
        const QStringList contents = networkAContents();
        // The modulus follows the list, so an added case joins the rotation by itself. With ten
        // cases the eleventh load of an id has turn 10 % 10 = 0 and starts over, with the same ad
        // id as the first load. Ids starting with "same" skip the counter.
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
        // Decided before the counter is touched, so these placements take no turn in the rotation
        // below.
        if (placement.startsWith(QLatin1String("reader-")))
            return SampleResponse::json(sampleReaderAdBatch(placement));
        const int batch = nextTurn(QStringLiteral("b:") + placement);
        // Indexed by the batch number modulo 4, with -1 marking the error. The ad id keeps the
        // full batch number: the fifth request is batch 4, has one ad again, and names it
        // B-placement-4-0 rather than repeating batch 0.
        const int sizes[] = {1, 3, 0, -1};
        const int size = sizes[batch % 4];
        // The failing turn is an HTTP error without ads, whereas size 0 passes through the loop
        // below and gives a good answer with an empty list.
        if (size < 0)
            return SampleResponse::error(500, "Ad Server Busy");
        QJsonArray ads;
        for (int i = 0; i < size; ++i)
            ads.append(networkBAd(placement, batch, i));
        return SampleResponse::json(QJsonDocument(QJsonObject{{QStringLiteral("ads"), ads}}).toJson(QJsonDocument::Compact));
    });
    // A key starting with "error" is refused with the feed's error number 7.
    forum.addRoute(kHost, QStringLiteral("/mg/native"), [](const SampleRequest &request) {
        const QString key = request.queryValue(QStringLiteral("key"));
        if (key.isEmpty() || request.queryValue(QStringLiteral("type")).isEmpty())
            return SampleResponse::json(R"({"error":1})");
        if (key.startsWith(QLatin1String("error")))
            return SampleResponse::json(R"({"error":7})");
        // Reached only once the request is accepted, so refused ones leave no gap in the batch
        // numbers. The type has to be present, but its value plays no part.
        const int batch = nextTurn(QStringLiteral("mg:") + key);
        return SampleResponse::json(QJsonDocument(QJsonObject{{QStringLiteral("ads"), mediationBatch(key, batch)}}).toJson(QJsonDocument::Compact));
    });
    forum.addRoute(kHost, QStringLiteral("/mg/banner"), [](const SampleRequest &request) {
        const QString key = request.queryValue(QStringLiteral("key"));
        if (key.isEmpty() || key.startsWith(QLatin1String("fail")))
            return SampleResponse::json(R"({"error":9})");
        // Made from the key alone, so repeated loads of one banner report under the same id.
        const QString ad = QStringLiteral("BANNER-") + key;
        return SampleResponse::json(QJsonDocument(QJsonObject{{QStringLiteral("image"), mediationPicture(key, QStringLiteral("mg-banner.png"))},
                                                              {QStringLiteral("width"), 600},
                                                              {QStringLiteral("height"), 90},
                                                              {QStringLiteral("link"), mediationLink(key, QStringLiteral("banner"))},
                                                              {QStringLiteral("impression"), track(QStringLiteral("impression"), ad)},
                                                              {QStringLiteral("click"), track(QStringLiteral("click"), ad)}})
                                        .toJson(QJsonDocument::Compact));
    });
    forum.addRoute(kHost, QStringLiteral("/mg/splash"), [](const SampleRequest &request) {
        const QString key = request.queryValue(QStringLiteral("key"));
        if (key.isEmpty() || key.startsWith(QLatin1String("fail")))
            return SampleResponse::json(R"({"error":9})");
        return SampleResponse::json(QJsonDocument(QJsonObject{{QStringLiteral("image"), QStringLiteral("http://ads.velmora.test/img/mg-splash.png")},
                                                              {QStringLiteral("seconds"), key.startsWith(QLatin1String("brief")) ? 1 : 3},
                                                              {QStringLiteral("impression"), track(QStringLiteral("impression"), QStringLiteral("SPLASH-") + key)}})
                                        .toJson(QJsonDocument::Compact));
    });
    forum.addRoute(kHost, QStringLiteral("/mg/interstitial"), [](const SampleRequest &request) {
        const QString key = request.queryValue(QStringLiteral("key"));
        if (key.isEmpty() || key.startsWith(QLatin1String("fail")))
            return SampleResponse::json(R"({"error":9})");
        auto status = [](const QString &appKey, int value, int after) {
            return QJsonObject{{QStringLiteral("appKey"), appKey}, {QStringLiteral("status"), value}, {QStringLiteral("after"), after}};
        };
        // The order of the array is the sequence to play. The foreign key's status 1 stands before
        // the key's own, so a reader that ignores appKey would take that status too early.
        const QJsonArray statuses{status(key, 0, 50), status(QStringLiteral("another-") + key, 1, 300), status(key, 1, 300),
                                  status(key, 2, 2000), status(key, 5, 1000)};
        const QString ad = QStringLiteral("FULL-") + key;
        return SampleResponse::json(QJsonDocument(QJsonObject{{QStringLiteral("image"), mediationPicture(key, QStringLiteral("mg-full.png"))},
                                                              {QStringLiteral("link"), mediationLink(key, QStringLiteral("full"))},
                                                              {QStringLiteral("click"), track(QStringLiteral("click"), ad)},
                                                              {QStringLiteral("statuses"), statuses}})
                                        .toJson(QJsonDocument::Compact));
    });
    // The pictures the native ads name: every network-B ad shows one picture, every icon another.
    auto picture = [](const QString &file) {
        // The file name is captured by value because the handler is kept by the route and runs
        // after this function's locals are gone. The file is opened on each request, and one that
        // can't be opened gives a not-found answer.
        return [file](const SampleRequest &) {
            QFile source(QDir(SampleForum::siteDir()).filePath(kHost + QStringLiteral("/img/") + file));
            if (!source.open(QIODevice::ReadOnly))
                return SampleResponse::notFound();
            return SampleResponse::bytes(source.readAll(), "image/png");
        };
    };
    forum.addRoute(kHost, QStringLiteral("/img/B-*"), picture(QStringLiteral("mg-image.png")));
    // Matches the icon-a.png and icon-xh.png addresses of network A, whatever size their JSON
    // declares.
    forum.addRoute(kHost, QStringLiteral("/img/icon-*"), picture(QStringLiteral("mg-icon.png")));
    // The reply is the same for any kind and ad id, known or not; nothing is counted here.
    forum.addRoute(kHost, QStringLiteral("/track/*"), [](const SampleRequest &) { return SampleResponse::json("{}"); });
}
