#include "SampleForum.h"

#include <QDir>
#include <QFile>

// Dynamic routes of the sample forum: the maker's server publishes the app's extraction rules at
// "/apps/<bundle id>/shell.plist" (the id of AppInfo::bundleIdentifier()). The sample answers with
// the rule file the app ships, so a refresh finds the same version; a test that needs a newer,
// older or broken file adds its own route for the same path.
void registerSampleForumRulesRoutes(SampleForum &forum)
{
    forum.addRoute(QStringLiteral("apps.velmora.test"), QStringLiteral("/apps/com.velmora.molan/shell.plist"),
                   [](const SampleRequest &) {
        QFile file(QDir(SampleForum::siteDir()).filePath(QStringLiteral("../../../resources/shell.plist")));
        if (!file.open(QIODevice::ReadOnly))
            return SampleResponse::notFound();
        return SampleResponse::bytes(file.readAll(), QByteArrayLiteral("application/x-plist"));
    });
}
