#include "SampleForum.h"

#include <QDir>
#include <QFile>

#include <zlib.h>

// Dynamic routes of the sample forum for answers that do not tell the truth about their bytes:
//   http.molan.test/compressed/<coding>   a GBK page compressed with that coding ("gzip",
//       "deflate" (zlib-wrapped), "raw-deflate", or "damaged-gzip": a gzip stream cut short),
//       sent compressed only when the request's Accept-Encoding names gzip or deflate
//   bbs.molan.test/mislabelled/<page>?meta=<charset>&header=<charset>
//       a page of the forum's site served as GBK, its meta tag naming the given charset and the
//       Content-Type the other (none when not given)

namespace {

// zlib's windowBits: 15 + 16 writes a gzip wrapper, 15 a zlib one, -15 none.
QByteArray compressed(const QByteArray &data, int windowBits)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.truncate(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}

QString compressedPageText()
{
    QString page = QStringLiteral("<html><head><title>压缩的页面</title></head><body>\n");
    for (int i = 1; i <= 40; ++i)
        page += QStringLiteral("<div class=\"post\" id=\"p%1\">第%1楼：压缩过的帖子也要读得出来。</div>\n").arg(i);
    return page + QStringLiteral("</body></html>\n");
}

void registerCompressed(SampleForum &forum)
{
    forum.addRoute(QStringLiteral("http.molan.test"), QStringLiteral("/compressed/*"), [](const SampleRequest &request) {
        const QString coding = request.path.section(QLatin1Char('/'), 2, 2);
        const QByteArray accepted = request.header("Accept-Encoding").toLower();
        SampleResponse response = SampleResponse::gbkHtml(compressedPageText());
        QByteArray body;
        QByteArray name;
        if (coding == QLatin1String("gzip") && accepted.contains("gzip")) {
            body = compressed(response.body, 15 + 16);
            name = "gzip";
        } else if (coding == QLatin1String("deflate") && accepted.contains("deflate")) {
            body = compressed(response.body, 15);
            name = "deflate";
        } else if (coding == QLatin1String("raw-deflate") && accepted.contains("deflate")) {
            body = compressed(response.body, -15);
            name = "deflate";
        } else if (coding == QLatin1String("damaged-gzip") && accepted.contains("gzip")) {
            body = compressed(response.body, 15 + 16);
            body.chop(body.size() / 2);
            name = "gzip";
        }
        if (!name.isEmpty()) {
            response.body = body;
            response.setHeader("Content-Encoding", name);
        }
        return response;
    });
}

void registerMislabelled(SampleForum &forum)
{
    forum.addRoute(QStringLiteral("bbs.molan.test"), QStringLiteral("/mislabelled/*"), [](const SampleRequest &request) {
        const QString name = request.path.section(QLatin1Char('/'), 2);
        if (name.isEmpty() || name.contains(QLatin1String("..")))
            return SampleResponse::notFound();
        QFile file(QDir(SampleForum::siteDir()).filePath(QStringLiteral("bbs.molan.test/") + name));
        if (!file.open(QIODevice::ReadOnly))
            return SampleResponse::notFound();
        QString page = QString::fromUtf8(file.readAll());
        const QString meta = request.queryValue(QStringLiteral("meta"));
        if (!meta.isEmpty())
            page.replace(QLatin1String("charset=gbk"), QStringLiteral("charset=") + meta, Qt::CaseInsensitive);
        const QString header = request.queryValue(QStringLiteral("header"));
        SampleResponse response = SampleResponse::gbkHtmlUndeclared(page);
        if (!header.isEmpty())
            response.setHeader("Content-Type", "text/html; charset=" + header.toLatin1());
        return response;
    });
}

} // namespace

void registerSampleForumEncodingRoutes(SampleForum &forum)
{
    registerCompressed(forum);
    registerMislabelled(forum);
}
