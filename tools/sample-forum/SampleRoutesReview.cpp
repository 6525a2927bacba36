#include "SampleForum.h"

// Dynamic routes of the sample forum: the maker's server publishes, per app, whether a version of
// it is under review. The sample answers for this app with review off for its current version;
// a test that needs review on adds its own route for the same path.
void registerSampleForumReviewRoutes(SampleForum &forum)
{
    forum.addRoute(QStringLiteral("apps.velmora.test"), QStringLiteral("/apps/com.velmora.molan/conf.plist"),
                   [](const SampleRequest &) {
        return SampleResponse::bytes(QByteArrayLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n"
            "<dict>\n"
            "\t<key>review</key><false/>\n"
            "\t<key>review_v</key><string>4.2</string>\n"
            "</dict>\n"
            "</plist>\n"), QByteArrayLiteral("application/x-plist"));
    });
}
