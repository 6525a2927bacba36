#include "SampleForum.h"

// Dynamic routes of the sample forum for thread pages (the pages themselves are static files under
// site/bbs.molan.test/): the pictures of the sample thread and the answers of the video sites'
// playlist services that the thread's video players ask for.

namespace {

// A 4×3 green PNG: every picture of the sample thread.
QByteArray samplePicture()
{
    return QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAQAAAADCAIAAAA7ljmRAAAAEElEQVR4nGPQWBAFRww4OQAG8g2ZOFMw0wAAAABJRU5ErkJggg==");
}

void registerPictures(SampleForum &forum)
{
    forum.addRoute(QStringLiteral("photo.molan.test"), QStringLiteral("/thread/*"),
                   [](const SampleRequest &) { return SampleResponse::bytes(samplePicture(), "image/png"); });
    // The forum's smilies, shown in the posts of the sample thread.
    forum.addRoute(QStringLiteral("bbs.molan.test"), QStringLiteral("/images/face/*"),
                   [](const SampleRequest &) { return SampleResponse::bytes(samplePicture(), "image/png"); });
    // A "picture" whose bytes are no picture.
    forum.addRoute(QStringLiteral("photo.molan.test"), QStringLiteral("/broken/*"), [](const SampleRequest &) {
        return SampleResponse::bytes("<html><body>not found</body></html>", "image/jpeg");
    });
}

void registerVideoServices(SampleForum &forum)
{
    // Sohu: the playlist's first video id.
    forum.addRoute(QStringLiteral("pl.hd.sohu.test"), QStringLiteral("/pl/videolist"), [](const SampleRequest &request) {
        if (request.queryValue(QStringLiteral("playlistid")).isEmpty())
            return SampleResponse::json(R"({"status":-1})");
        return SampleResponse::json(R"({"status":1,"vid":6650123,"playlistid":")"
                                    + request.queryValue(QStringLiteral("playlistid")).toUtf8() + R"("})");
    });
    // Tudou: one result per picture of the item (the aerial cut has two parts).
    forum.addRoute(QStringLiteral("api.tudou.test"), QStringLiteral("/v3/gw"), [](const SampleRequest &request) {
        if (request.queryValue(QStringLiteral("method")) != QLatin1String("item.info.get")
            || request.queryValue(QStringLiteral("appKey")).isEmpty())
            return SampleResponse::json(R"({"error":"bad request"})");
        return SampleResponse::json(
            R"({"multiResult":{"results":[)"
            R"({"itemCode":"Ab3XyZ9kLm","picUrl":"http://g3.tdimg.test/153/482/206/p.jpg"},)"
            R"({"itemCode":"Ab3XyZ9kLm","picUrl":"http://g3.tdimg.test/153/482/207/p.jpg"}]}})");
    });
    // PPS: the stream address, through the play-list service.
    forum.addRoute(QStringLiteral("dp.pps.test"), QStringLiteral("/get_play_url_cdn.php"), [](const SampleRequest &request) {
        const QString sid = request.queryValue(QStringLiteral("sid"));
        if (sid == QLatin1String("PFVOLD"))
            return SampleResponse::bytes("http://cdn.pps.test/old/PFVOLD.pfv?key=1", "text/plain");
        return SampleResponse::bytes("http://api.ipd.pps.test/play/" + sid.toUtf8() + ".json", "text/plain");
    });
    forum.addRoute(QStringLiteral("api.ipd.pps.test"), QStringLiteral("/play/*"), [](const SampleRequest &request) {
        const QByteArray sid = request.path.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0).toUtf8();
        return SampleResponse::json(R"({"dm":"http://cdn.pps.test/vod/","tkl":[{"vs":[{"bid":1},{"m3u8Location":")" + sid
                                    + R"(/index.m3u8"}]}]})");
    });
    // Ku6: the file of the video.
    forum.addRoute(QStringLiteral("v.ku6.test"), QStringLiteral("/fetchVideo4Player/*"), [](const SampleRequest &request) {
        const QByteArray id = request.path.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0).toUtf8();
        return SampleResponse::json(R"({"status":1,"data":{"f":"http://main.gslb.ku6.test/broadcast/sub?channel=910&id=)" + id
                                    + R"("}})");
    });
    // Tencent video: a script assignment around the JSON.
    forum.addRoute(QStringLiteral("vv.video.qq.test"), QStringLiteral("/geturl"), [](const SampleRequest &request) {
        const QByteArray vid = request.queryValue(QStringLiteral("vid")).toUtf8();
        return SampleResponse::bytes(R"(QZOutputJson={"s":"o","vd":{"vi":{"url":"http://video.qq.test/flv/)" + vid
                                         + R"(.mp4","st":2}}};)",
                                     "application/javascript");
    });
}

} // namespace

void registerSampleForumThreadsRoutes(SampleForum &forum)
{
    registerPictures(forum);
    registerVideoServices(forum);
}
