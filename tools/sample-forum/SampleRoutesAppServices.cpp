#include "SampleForum.h"

// Dynamic routes of the sample forum for the application delegate's outside services:
//   photo.molan.test/share/picture.png    a small PNG picture; /share/broken.png answers 500
//   apps.velmora.test/download/push_apps.txt   the maker's list of promoted apps: two good
//       records (one with a device type), one whose id is two characters and one of five fields
//   itunes.store.test/lookup?id=…&country=…    the store's version lookup, by id:
//       900000001 a newer version (9.9), 900000002 the running one (4.2), 900000003 an older
//       one (0.1), 900000004 an answer that is no JSON, 900000005 a server error; the promoted
//       apps of the list answer 3.0
//   itunes.store.test/app/id<id> and the review page: plain pages
void registerSampleForumAppServicesRoutes(SampleForum &forum)
{
    forum.addRoute(QStringLiteral("photo.molan.test"), QStringLiteral("/share/picture.png"), [](const SampleRequest &) {
        static const char png[] =
            "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x08\x00\x00\x00\x06\x08\x02"
            "\x00\x00\x00\x71\x67\x48\xac\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\x38\xa1\xa1\x81\x15\x31\x0c\xa4"
            "\x04\x00\x80\xf7\x34\x81\x45\xca\x22\xfd\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
        return SampleResponse::bytes(QByteArray(png, sizeof(png) - 1), "image/png");
    });
    forum.addRoute(QStringLiteral("photo.molan.test"), QStringLiteral("/share/broken.png"), [](const SampleRequest &) {
        return SampleResponse::error(500, "Internal Server Error");
    });

    forum.addRoute(QStringLiteral("apps.velmora.test"), QStringLiteral("/download/push_apps.txt"), [](const SampleRequest &) {
        const QString list = QStringLiteral(
            "\r\n  810000001|molanweather://|-|2.1|墨岚天气|出门前看看天气;"
            "\r\n12|short://|-|1.0|短号|编号太短;"
            "\r\n810000002|five://|-|1.0|五段;"
            "\r\n810000003|molanphoto://|-|3.0|墨岚相册|看图更方便|2\r\n ");
        return SampleResponse::bytes(list.toUtf8(), "text/plain; charset=UTF-8");
    });

    forum.addRoute(QStringLiteral("itunes.store.test"), QStringLiteral("/lookup"), [](const SampleRequest &r) {
        const QString id = r.queryValue(QStringLiteral("id"));
        const auto version = [](const char *v) {
            return SampleResponse::json(QByteArray("{\"resultCount\":1,\"results\":[{\"version\":\"") + v + "\"}]}");
        };
        if (id == QLatin1String("900000001"))
            return version("9.9");
        if (id == QLatin1String("900000002"))
            return version("4.2");
        if (id == QLatin1String("900000003"))
            return version("0.1");
        if (id == QLatin1String("900000004"))
            return SampleResponse::bytes("not json at all", "text/plain");
        if (id == QLatin1String("900000005"))
            return SampleResponse::error(500, "Internal Server Error");
        if (id.startsWith(QLatin1String("81000000")))
            return version("3.0");
        return SampleResponse::json("{\"resultCount\":0,\"results\":[]}");
    });
    forum.addRoute(QStringLiteral("itunes.store.test"), QStringLiteral("/app/*"), [](const SampleRequest &r) {
        return SampleResponse::html(QStringLiteral("<html><head><title>App Store</title></head><body>%1</body></html>").arg(r.path));
    });
    forum.addRoute(QStringLiteral("itunes.store.test"), QStringLiteral("/WebObjects/MZStore.woa/wa/viewContentsUserReviews"),
                   [](const SampleRequest &r) {
        return SampleResponse::html(QStringLiteral("<html><head><title>评论</title></head><body>%1</body></html>")
                                        .arg(r.queryValue(QStringLiteral("id"))));
    });
}
