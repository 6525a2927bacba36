#include "SampleCaptcha.h"
#include "SampleForum.h"
#include "SamplePosts.h"

#include <QAtomicInt>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <zlib.h>

// The forum's native posting answers on the sample forum:
//   bbs.molan.test/api?method=bbs.ice.reply (POST form), by the text of "params.content":
//     "captcha…"   "请输入验证码" until "params.vCode" equals the code of the captcha cookie sent
//     "tea…"       "您发帖太快了，先喝杯茶喘口气"
//     "members…"   an empty message; data {"message": "非本版成员", "error_code": "-111"}
//     "inactive…"  "您的帐号未激活"
//     "other…"     "内容含有不允许发布的词语"
//     "nonjson…"   an HTML page
//     anything else  success, "发帖成功"
//   sent gzip-compressed when the request accepts gzip, as the forum does. A reply that succeeds
//   is kept (SamplePosts): it ends the thread "params.item"/"params.artId".
//   bbs.molan.test/api?method=bbs.ice.compose (POST form), by "params.title":
//     "captcha…"  "请输入验证码" until "params.vCode" equals the code of the captcha cookie sent
//     "quiet…"    success without a message;  "saved…"  success with "已保存为草稿"
//     "html…"     failure with a message in HTML;  anything else  success, "发帖成功"
//   A thread that succeeds (but the one saved as a draft) is kept: the board "params.item" lists it.
//   photo.molan.test/photo?act=uploadphoto&watermark=1 (multipart "gid", "app", "file"), by the
//   uploaded JPEG's width: 500 → status 500 with a JSON body naming a photo; 404 → a JSON answer
//   without any address; any other → the photo's addresses (medium, big, plain); no file →
//   "没有收到图片". An uploaded picture is served at its three addresses while the forum runs.
namespace {

QByteArray gzipped(const QByteArray &data)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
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

SampleResponse jsonAnswer(const QJsonObject &object)
{
    return SampleResponse::json(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The reply is kept for the thread it answers, and the forum says so.
SampleResponse replyPosted(const SampleRequest &r, const QMap<QString, QString> &fields)
{
    const QString board = fields.value(QStringLiteral("params.item"));
    QString thread = fields.value(QStringLiteral("params.artId"));
    if (thread.isEmpty())
        thread = fields.value(QStringLiteral("params.postId"));
    bool numbered = false;
    const qint64 id = thread.toLongLong(&numbered);
    if (!board.isEmpty() && numbered)
        SamplePosts::shared().addReply(board, id, SamplePosts::postBy(r, SamplePosts::bodyOfText(fields.value(QStringLiteral("params.content")))));
    return jsonAnswer({{"success", 1}, {"message", QStringLiteral("发帖成功")}});
}

SampleResponse replyAnswer(const SampleRequest &r)
{
    const QMap<QString, QString> fields = r.formFields();
    const QString content = fields.value(QStringLiteral("params.content"));
    if (content.startsWith(QLatin1String("captcha"))) {
        const QString expected = SampleCaptcha::codeForToken(r.cookies.value(QString::fromUtf8(SampleCaptcha::cookieName())));
        if (expected.isEmpty() || fields.value(QStringLiteral("params.vCode")) != expected)
            return jsonAnswer({{"success", 0}, {"message", QStringLiteral("请输入验证码")}});
        return replyPosted(r, fields);
    }
    if (content.startsWith(QLatin1String("tea")))
        return jsonAnswer({{"success", 0}, {"message", QStringLiteral("您发帖太快了，先喝杯茶喘口气")}});
    if (content.startsWith(QLatin1String("members")))
        return jsonAnswer({{"success", 0}, {"message", QString()},
                           {"data", QJsonObject{{"message", QStringLiteral("非本版成员")}, {"error_code", "-111"}}}});
    if (content.startsWith(QLatin1String("inactive")))
        return jsonAnswer({{"success", 0}, {"message", QStringLiteral("您的帐号未激活")}});
    if (content.startsWith(QLatin1String("other")))
        return jsonAnswer({{"success", 0}, {"message", QStringLiteral("内容含有不允许发布的词语")}});
    if (content.startsWith(QLatin1String("nonjson")))
        return SampleResponse::html(QStringLiteral("<html><body>服务器忙</body></html>"));
    return replyPosted(r, fields);
}

// The width in a JPEG's start-of-frame segment, or -1.
int jpegWidth(const QByteArray &jpeg)
{
    for (qsizetype i = 2; i + 9 < jpeg.size();) {
        if (uchar(jpeg.at(i)) != 0xFF)
            return -1;
        const uchar marker = uchar(jpeg.at(i + 1));
        const int length = (uchar(jpeg.at(i + 2)) << 8) | uchar(jpeg.at(i + 3));
        if (marker >= 0xC0 && marker <= 0xC2)
            return (uchar(jpeg.at(i + 7)) << 8) | uchar(jpeg.at(i + 8));
        i += 2 + length;
    }
    return -1;
}

SampleResponse composeAnswer(const SampleRequest &r)
{
    const QMap<QString, QString> fields = r.formFields();
    const QString title = fields.value(QStringLiteral("params.title"));
    if (title.startsWith(QLatin1String("captcha"))) {
        const QString expected = SampleCaptcha::codeForToken(r.cookies.value(QString::fromUtf8(SampleCaptcha::cookieName())));
        if (expected.isEmpty() || fields.value(QStringLiteral("params.vCode")) != expected)
            return jsonAnswer({{"success", false}, {"message", QStringLiteral("请输入验证码")}});
    }
    if (title.startsWith(QLatin1String("saved")))
        return jsonAnswer({{"success", true}, {"message", QStringLiteral("已保存为草稿")}});
    if (title.startsWith(QLatin1String("html")))
        return jsonAnswer({{"success", false}, {"message", QStringLiteral("<p>标题<b>太长</b></p>")}});
    const QString board = fields.value(QStringLiteral("params.item"));
    if (!board.isEmpty())
        SamplePosts::shared().addThread(board, title, SamplePosts::postBy(r, SamplePosts::bodyOfText(fields.value(QStringLiteral("params.content")))));
    if (title.startsWith(QLatin1String("quiet")))
        return jsonAnswer({{"success", true}, {"message", QString()}});
    return jsonAnswer({{"success", true}, {"message", QStringLiteral("发帖成功")}});
}

} // namespace

void registerSampleForumPostingRoutes(SampleForum &forum)
{
    forum.addRoute(QStringLiteral("bbs.molan.test"), "POST", QStringLiteral("/api"), [](const SampleRequest &r) {
        if (r.queryValue(QStringLiteral("method")) == QLatin1String("bbs.ice.compose"))
            return composeAnswer(r);
        if (r.queryValue(QStringLiteral("method")) != QLatin1String("bbs.ice.reply"))
            return SampleResponse::notFound();
        SampleResponse response = replyAnswer(r);
        if (r.header("Accept-Encoding").contains("gzip")) {
            response.body = gzipped(response.body);
            response.setHeader("Content-Encoding", "gzip");
        }
        return response;
    });

    // The photo service: the answer's message carries the file name HTML-escaped, as the service
    // writes it; a JPEG 500 or 404 pixels wide gets the failing answers above.
    forum.addRoute(QStringLiteral("photo.molan.test"), "POST", QStringLiteral("/photo"), [](const SampleRequest &r) {
        if (r.queryValue(QStringLiteral("act")) != QLatin1String("uploadphoto"))
            return jsonAnswer({{"error", "unknown act"}, {"result", QJsonValue()}, {"data", QJsonValue()}});
        SamplePart file;
        for (const SamplePart &part : r.multipartParts()) {
            if (part.name == QLatin1String("file") && !part.data.isEmpty())
                file = part;
        }
        if (file.data.isEmpty())
            return jsonAnswer({{"error", QStringLiteral("没有收到图片")}, {"result", "fail"},
                               {"data", QJsonObject{{"photo", QJsonArray()}}}});
        const int width = jpegWidth(file.data);
        if (width == 404)
            return jsonAnswer({{"result", "ok"}, {"data", QJsonObject{{"photo", QJsonArray{QJsonObject{{"size", 1}}}}}}});
        const QString path = QStringLiteral("/upload/2026/12/%1").arg(QString::fromLatin1(QByteArray::number(qHash(file.data), 16)));
        SamplePosts::shared().keepPicture(path, file.data);
        const QString base = QStringLiteral("http://photo.molan.test") + path;
        const QJsonObject photo{{"mediumurl", base + QStringLiteral("_m.jpg")}, {"bigurl", base + QStringLiteral("_b.jpg")},
                                {"url", base + QStringLiteral(".jpg")}};
        SampleResponse response = jsonAnswer({{"error", 0},
                                              {"result", QStringLiteral("图片 &quot;%1&quot; 上传成功").arg(file.fileName)},
                                              {"data", QJsonObject{{"photo", QJsonArray{photo}}}}});
        if (width == 500) {
            response.status = 500;
            response.reason = "Internal Server Error";
        }
        return response;
    });
    // An uploaded picture at each of its addresses (medium, big, plain: the same bytes here).
    forum.addRoute(QStringLiteral("photo.molan.test"), "GET", QStringLiteral("/upload/*"), [](const SampleRequest &r) {
        static const QRegularExpression address(QStringLiteral("^(/upload/\\d{4}/\\d{2}/[0-9a-f]+)(?:_m|_b)?\\.jpg$"));
        const QRegularExpressionMatch match = address.match(r.path);
        const QByteArray bytes = match.hasMatch() ? SamplePosts::shared().picture(match.captured(1)) : QByteArray();
        if (bytes.isEmpty())
            return SampleResponse::notFound();
        return SampleResponse::bytes(bytes, bytes.startsWith("\x89PNG") ? "image/png" : "image/jpeg");
    });
}
