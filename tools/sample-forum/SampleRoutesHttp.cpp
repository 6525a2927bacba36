#include "SampleForum.h"

#include <QUrlQuery>

// Dynamic routes of the sample forum for the HTTP layer's tests, on the host http.molan.test:
//   /ok/<anything>      "ok <path>", marked cacheable for an hour (a cache would answer it again)
//   /status/<code>      an answer with that status
//   /set-cookie?c=<Set-Cookie line>&c=…   sets each cookie line
//   /redirect?to=<url>&status=<3xx>       a redirect (302 unless given)
//   /big                256 KiB of bytes, for progress reports
// and the external-address lookup (ip.velmora.test/), which answers a documentation address.
// Faults (stall, drop, 500) come from SampleForum::setFault on any of them.
void registerSampleForumHttpRoutes(SampleForum &forum)
{
    const QString host = QStringLiteral("http.molan.test");

    forum.addRoute(host, QStringLiteral("/ok*"), [](const SampleRequest &r) {
        return SampleResponse::bytes("ok " + r.path.toUtf8(), "text/plain; charset=UTF-8")
            .setHeader("Cache-Control", "public, max-age=3600");
    });

    forum.addRoute(host, QStringLiteral("/status/*"), [](const SampleRequest &r) {
        const int code = r.path.section(QLatin1Char('/'), 2, 2).toInt();
        SampleResponse response = SampleResponse::bytes("status " + QByteArray::number(code), "text/plain");
        response.status = code >= 100 && code <= 599 ? code : 400;
        response.reason = "Sample";
        return response;
    });

    forum.addRoute(host, QStringLiteral("/set-cookie"), [](const SampleRequest &r) {
        SampleResponse response = SampleResponse::bytes("cookies set", "text/plain");
        for (const QString &line : r.query().allQueryItemValues(QStringLiteral("c"), QUrl::FullyDecoded))
            response.addCookie(line.toUtf8());
        return response;
    });

    forum.addRoute(host, QStringLiteral("/redirect"), [](const SampleRequest &r) {
        const int status = r.queryValue(QStringLiteral("status")).toInt();
        SampleResponse response = SampleResponse::redirect(r.queryValue(QStringLiteral("to")).toUtf8(),
                                                           status >= 300 && status < 400 ? status : 302);
        for (const QString &line : r.query().allQueryItemValues(QStringLiteral("c"), QUrl::FullyDecoded))
            response.addCookie(line.toUtf8());
        return response;
    });

    forum.addRoute(host, QStringLiteral("/big"), [](const SampleRequest &) {
        return SampleResponse::bytes(QByteArray(256 * 1024, 'x'), "application/octet-stream");
    });

    forum.addRoute(QStringLiteral("ip.velmora.test"), QStringLiteral("/"), [](const SampleRequest &) {
        return SampleResponse::bytes("198.51.100.23", "text/plain; charset=UTF-8");
    });
}
