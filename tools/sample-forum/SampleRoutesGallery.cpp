#include "SampleForum.h"
#include "SamplePictures.h"
#include "SampleThreadPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The picture gallery thread (GBK, "/post-photo-7000200-1.shtml") and its pictures on the photo
// host, drawn here: ten pictures of several sizes for the picture list (number 1 a 1600×1200
// JPEG, the others PNGs; number 4 has a comma in its address), the first of them posted twice,
// two smilies, a 100×80 picture too small for the list, a picture given as a data: address, a
// broken picture (bytes that are no picture) and one whose answer never comes. The request log
// shows the Referer each picture was asked with.
//
// The ad feed's thread-page cases of network B (placements starting with "reader-") are answered
// from here as well: see sampleReaderAdBatch().

namespace {

const QString Photo = QStringLiteral("photo.molan.test");
const QString Forum = QStringLiteral("bbs.molan.test");

struct GalleryPicture {
    const char *name;
    int width;
    int height;
    QRgb colour;
};

// The ten pictures of the list, in page order.
const GalleryPicture Pictures[] = {
    {"g01.jpg", 1600, 1200, qRgb(190, 70, 60)},   {"g02.png", 640, 480, qRgb(60, 130, 200)},
    {"g03.png", 800, 600, qRgb(70, 160, 90)},     {"g04,wide.png", 900, 300, qRgb(210, 160, 40)},
    {"g05.png", 512, 384, qRgb(140, 80, 170)},    {"g06.png", 480, 640, qRgb(40, 150, 150)},
    {"g07.png", 600, 400, qRgb(200, 100, 150)},   {"g08.png", 720, 480, qRgb(110, 110, 190)},
    {"g09.png", 300, 200, qRgb(150, 120, 70)},    {"g10.png", 640, 360, qRgb(90, 90, 90)},
};

QString pictureUrl(const QString &name)
{
    return QStringLiteral("http://photo.molan.test/gallery/") + name;
}

QString img(const QString &src)
{
    return QStringLiteral("<img src=\"%1\">").arg(src);
}

SampleThreadPage galleryPage()
{
    SampleThreadPage page;
    page.board = QStringLiteral("photo");
    page.threadId = 7000200;
    page.title = QStringLiteral("西湖四季：十张照片");
    page.owner = {QStringLiteral("拾光人"), QStringLiteral("7200"), QStringLiteral("2024-07-01 09:00:00"),
                  QStringLiteral("春夏秋冬各拍了几张，一楼先放三张。<br>") + img(pictureUrl(QString::fromLatin1(Pictures[0].name)))
                      + img(pictureUrl(QString::fromLatin1(Pictures[1].name))) + img(pictureUrl(QString::fromLatin1(Pictures[2].name)))};
    page.clickCount = 2048;
    page.replyCount = 6;
    QString date = QStringLiteral("2024-07-01 09:%1:00");
    page.replies.append({QStringLiteral("拾光人"), QStringLiteral("7200"), date.arg(10),
                         QStringLiteral("夏天的荷塘，宽幅一张：") + img(pictureUrl(QString::fromLatin1(Pictures[3].name)))
                             + img(pictureUrl(QString::fromLatin1(Pictures[4].name)))});
    page.replies.append({QStringLiteral("湖边散步"), QStringLiteral("7301"), date.arg(12),
                         QStringLiteral("太美了 <img src=\"http://bbs.molan.test/images/face/01.gif\">"
                                        "<img src=\"http://bbs.molan.test/images/face/02.gif\"> 一楼第一张我也存了：")
                             + img(pictureUrl(QString::fromLatin1(Pictures[0].name)))});
    // Under the second reply, a comment; a deleted post left floor 3 unused.
    page.replies.last().comments = {{72000301, QStringLiteral("拾光人"), QStringLiteral("7200"), date.arg(13),
                                     QStringLiteral("谢谢，原图在楼上")}};
    page.replies.append({QStringLiteral("拾光人"), QStringLiteral("7200"), date.arg(20),
                         QStringLiteral("秋天：") + img(pictureUrl(QString::fromLatin1(Pictures[5].name)))
                             + img(pictureUrl(QString::fromLatin1(Pictures[6].name))) + img(pictureUrl(QString::fromLatin1(Pictures[7].name)))
                             + QStringLiteral("<br>小图一张：") + img(pictureUrl(QStringLiteral("small.png")))});
    page.replies.last().floor = 4;
    page.replies.append({QStringLiteral("拾光人"), QStringLiteral("7200"), date.arg(30),
                         QStringLiteral("冬天：") + img(pictureUrl(QString::fromLatin1(Pictures[8].name)))
                             + img(pictureUrl(QString::fromLatin1(Pictures[9].name)))});
    const QString inlinePicture = QString::fromLatin1(SamplePictures::encoded(SamplePictures::draw(240, 160, qRgb(30, 110, 60), 2), "PNG").toBase64());
    page.replies.append({QStringLiteral("路过的"), QStringLiteral("7302"), date.arg(35),
                         QStringLiteral("我也贴一张，直接嵌在帖子里：") + img(QStringLiteral("data:image/png;base64,") + inlinePicture)});
    page.replies.append({QStringLiteral("图床坏了"), QStringLiteral("7303"), date.arg(40),
                         QStringLiteral("这两张打不开：") + img(pictureUrl(QStringLiteral("broken.png")))
                             + img(pictureUrl(QStringLiteral("stall.png")))});
    return page;
}

QJsonObject readerAd(const QString &placement, const QString &title, const QString &desc, const QString &picture)
{
    QJsonObject properties{{QStringLiteral("title"), title}, {QStringLiteral("desc"), desc}};
    if (!picture.isNull())
        properties.insert(QStringLiteral("img"), picture);
    const QString track = QStringLiteral("http://ads.velmora.test/track/%2?ad=") + placement;
    return QJsonObject{{QStringLiteral("properties"), properties},
                       {QStringLiteral("impression"), track.arg(QStringLiteral("impression"))},
                       {QStringLiteral("click"), track.arg(QStringLiteral("click"))},
                       {QStringLiteral("landing"), QStringLiteral("http://www.molan.test/promo/") + placement}};
}

} // namespace

// The thread page ad batches of network B: "reader-quote" an ad whose title holds an apostrophe
// and markup, "reader-nopic" one without picture, "reader-jspic" one whose picture address is a
// javascript: URL; any other "reader-" placement gets all three.
QByteArray sampleReaderAdBatch(const QString &placement)
{
    const QJsonObject quote = readerAd(placement, QStringLiteral("It's <b>湖光</b>'); window.adRan=1;//"),
                                       QStringLiteral("<img src=x onerror=\"window.adRan=2\">游船半价"),
                                       QStringLiteral("http://photo.molan.test/gallery/g02.png"));
    const QJsonObject noPicture = readerAd(placement, QStringLiteral("没有图片的推广"), QStringLiteral("只有文字"), QString());
    const QJsonObject scriptPicture = readerAd(placement, QStringLiteral("脚本图片"), QStringLiteral("图片地址是脚本"),
                                               QStringLiteral("javascript:window.adRan=3"));
    QJsonArray ads;
    if (placement == QLatin1String("reader-quote"))
        ads = {quote};
    else if (placement == QLatin1String("reader-nopic"))
        ads = {noPicture};
    else if (placement == QLatin1String("reader-jspic"))
        ads = {scriptPicture};
    else
        ads = {quote, noPicture, scriptPicture};
    return QJsonDocument(QJsonObject{{QStringLiteral("ads"), ads}}).toJson(QJsonDocument::Compact);
}

void registerSampleForumGalleryRoutes(SampleForum &forum)
{
    const SampleThreadPage page = galleryPage();
    forum.addRoute(Forum, page.path(), [html = page.html()](const SampleRequest &) { return SampleResponse::gbkHtml(html); });

    forum.addRoute(Photo, QStringLiteral("/gallery/*"), [](const SampleRequest &request) {
        const QString name = request.path.section(QLatin1Char('/'), -1);
        for (int i = 0; i < int(std::size(Pictures)); ++i) {
            const GalleryPicture &picture = Pictures[i];
            if (name != QLatin1String(picture.name))
                continue;
            const bool jpeg = name.endsWith(QLatin1String(".jpg"));
            return SampleResponse::bytes(SamplePictures::encoded(SamplePictures::draw(picture.width, picture.height, picture.colour, i + 1), jpeg ? "JPG" : "PNG"),
                                         jpeg ? "image/jpeg" : "image/png");
        }
        if (name == QLatin1String("small.png"))
            return SampleResponse::bytes(SamplePictures::encoded(SamplePictures::draw(100, 80, qRgb(220, 120, 40), 1), "PNG"), "image/png");
        if (name == QLatin1String("broken.png"))
            return SampleResponse::bytes("<html><body>图片已删除</body></html>", "image/png");
        return SampleResponse::notFound();
    });
    // The picture that never comes: the request is seen and left unanswered.
    forum.setFault(Photo, QStringLiteral("/gallery/stall.png"), SampleForum::Fault::Stall);
}
