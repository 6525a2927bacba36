#include "SampleForum.h"

#include <QJsonDocument>
#include <QJsonObject>

// The new-thread answers the posting routes do not give, on top of them:
//   bbs.molan.test/api?method=bbs.ice.compose (POST form), by "params.title":
//     "refused…"  failure without any message ({"success": false})
//   every other request to bbs.molan.test/api goes to the posting routes.
void registerSampleForumNewThreadRoutes(SampleForum &forum)
{
    const QString host = QStringLiteral("bbs.molan.test");
    const QString path = QStringLiteral("/api");
    const SampleForum::Handler earlier = forum.routeHandler(host, "POST", path);
    forum.addRoute(host, "POST", path, [earlier](const SampleRequest &r) {
        if (r.queryValue(QStringLiteral("method")) == QLatin1String("bbs.ice.compose")
            && r.formFields().value(QStringLiteral("params.title")).startsWith(QLatin1String("refused")))
            return SampleResponse::json(QJsonDocument(QJsonObject{{"success", false}}).toJson(QJsonDocument::Compact));
        return earlier ? earlier(r) : SampleResponse::notFound();
    });
}
