#include "SampleForum.h"

#include <QFile>

// The smiley icons of the composers' picker are static files (site/bbs.molan.test/images/smilies/).
// Beside them, icons that go wrong, under "/images/smilies/faulty/":
//   stall.png        the first two requests get no answer at all, later ones the icon;
//   missing.png      404;
//   error.png        500 with an HTML page;
//   notapicture.png  200 whose body is an HTML page, not a picture.

namespace {
const QString kHost = QStringLiteral("bbs.molan.test");
const QString kFaulty = QStringLiteral("/images/smilies/faulty/");

QByteArray goodIcon()
{
    QFile file(SampleForum::siteDir() + QStringLiteral("/bbs.molan.test/images/smilies/sm01.png"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const char *const kErrorPage = "<html><head><title>500</title></head><body><h1>服务器忙</h1></body></html>";
} // namespace

void registerSampleForumSmiliesRoutes(SampleForum &forum)
{
    forum.setFault(kHost, kFaulty + QStringLiteral("stall.png"), SampleForum::Fault::Stall, 2);
    forum.addRoute(kHost, kFaulty + QLatin1Char('*'), [](const SampleRequest &request) {
        const QString name = request.path.mid(kFaulty.size());
        if (name == QLatin1String("stall.png"))
            return SampleResponse::bytes(goodIcon(), "image/png");
        if (name == QLatin1String("error.png")) {
            SampleResponse answer = SampleResponse::html(QString::fromUtf8(kErrorPage));
            answer.status = 500;
            answer.reason = "Internal Server Error";
            return answer;
        }
        if (name == QLatin1String("notapicture.png"))
            return SampleResponse::bytes(QByteArray(kErrorPage), "image/png");
        return SampleResponse::notFound();
    });
}
