#include "SampleForum.h"

// Dynamic routes of the sample forum: plain pages to fetch, a redirect that leaves the forum's
// hosts, and a page that looks almost like the cache server's error page.
void registerSampleForumFetchRoutes(SampleForum &forum)
{
    const auto page = [](const SampleRequest &request) {
        return SampleResponse::gbkHtml(QStringLiteral("<html><body><p>页面 %1%2</p></body></html>")
                                           .arg(request.host, request.path));
    };
    forum.addRoute(QStringLiteral("bbs.molan.test"), QStringLiteral("/fetch/page*"), page);
    forum.addRoute(QStringLiteral("apps.velmora.test"), QStringLiteral("/fetch/page*"), page);
    forum.addRoute(QStringLiteral("bbs.molan.test"), QStringLiteral("/fetch/away"), [](const SampleRequest &) {
        return SampleResponse::redirect("http://apps.velmora.test/fetch/page");
    });
    forum.addRoute(QStringLiteral("bbs.molan.test"), QStringLiteral("/fetch/almost-cache-page"), [](const SampleRequest &) {
        QString text = SampleForum::cacheServerPageText();
        text.remove(QStringLiteral("Morlan Cache Meditation:"));
        return SampleResponse::html(text);
    });
    forum.addRoute(QStringLiteral("bbs.molan.test"), QStringLiteral("/fetch/gone"), [](const SampleRequest &) {
        return SampleResponse::error(404, "Not Found");
    });
}
