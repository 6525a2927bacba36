#include "SampleForum.h"
#include "SampleThreadPage.h"

#include <QBuffer>
#include <QImage>

// The links a reader's post can hold, on a thread of their own: the owner (user 12345) and a
// poster whose id starts with the owner's (user 123456, posting twice under two names); a
// relative link, a page of the main site, a lookalike of the forum's host, a picture inside a
// link and another thread of the forum. Beside it the pages those links lead to: the thread the
// static sample thread's owner links to, the main site's page and the lookalike host's page.

namespace {

const QString Forum = QStringLiteral("bbs.molan.test");

SampleResponse plainPage(const QString &title)
{
    return SampleResponse::gbkHtml(QStringLiteral("<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" "
                                                  "content=\"text/html; charset=gbk\"><title>%1</title></head>"
                                                  "<body><p>%1</p></body></html>")
                                       .arg(title));
}

QByteArray picture()
{
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(QColor(70, 130, 180));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

SampleThreadPage linksThreadPage()
{
    SampleThreadPage page;
    page.board = QStringLiteral("reader");
    page.threadId = 7000123;
    page.title = QStringLiteral("帖子里的各种链接");
    page.owner = {QStringLiteral("溪畔人"), QStringLiteral("12345"), QStringLiteral("2024-06-01 08:00:00"),
                  QStringLiteral("楼主先说两句：链接都在楼下。")};
    page.clickCount = 321;
    page.replyCount = 4;
    page.replies = {
        {QStringLiteral("山月"), QStringLiteral("123456"), QStringLiteral("2024-06-01 08:10:00"),
         QStringLiteral("<a id=\"relativeLink\" href=\"notes/page.html\">相对链接</a>　"
                        "<a id=\"siteLink\" href=\"http://www.molan.test/news/7000123.html\">主站的新闻</a>　"
                        "<a id=\"lookalikeLink\" href=\"http://bbs.molan.test.evil.test/collect.html\">仿冒的论坛</a>")},
        {QStringLiteral("溪畔人"), QStringLiteral("12345"), QStringLiteral("2024-06-01 08:20:00"),
         QStringLiteral("<a id=\"pictureLink\" href=\"http://www.molan.test/album/7000123.html\">"
                        "<img id=\"linkedPicture\" src=\"http://bbs.molan.test/pic/7000123-1.jpg\" width=\"240\" "
                        "height=\"160\"></a>")},
        {QStringLiteral("山月改名了"), QStringLiteral("123456"), QStringLiteral("2024-06-01 08:30:00"),
         QStringLiteral("还有一个帖子：<a id=\"threadLink\" href=\"http://bbs.molan.test/post-travel-3398121-1.shtml\">"
                        "秋天的九溪十八涧</a>")},
    };
    // The renamed poster's reply came from the app, after a deleted post's floor.
    page.replies.last().floor = 4;
    page.replies.last().client = QStringLiteral("墨岚论坛iPhone客户端");
    return page;
}

} // namespace

void registerSampleForumReaderLinksRoutes(SampleForum &forum)
{
    const SampleThreadPage links = linksThreadPage();
    forum.addRoute(Forum, links.path(), [html = links.html()](const SampleRequest &) {
        return SampleResponse::gbkHtml(html);
    });
    forum.addRoute(Forum, QStringLiteral("/pic/7000123-1.jpg"), [bytes = picture()](const SampleRequest &) {
        return SampleResponse::bytes(bytes, "image/jpeg");
    });

    SampleThreadPage linked;
    linked.board = QStringLiteral("travel");
    linked.threadId = 3398121;
    linked.title = QStringLiteral("秋天的九溪十八涧，骑车慢慢看");
    linked.owner = {QStringLiteral("山间听雨"), QStringLiteral("4512"), QStringLiteral("2023-10-14 09:12:00"),
                    QStringLiteral("九溪的枫叶红了，从龙井村骑下来，一路都是溪水声。")};
    linked.replies = {{QStringLiteral("晴川阁下"), QStringLiteral("88231"), QStringLiteral("2023-10-14 10:02:00"),
                       QStringLiteral("照片呢？等图。")}};
    linked.clickCount = 2087;
    linked.replyCount = 1;
    forum.addRoute(Forum, linked.path(), [html = linked.html()](const SampleRequest &) {
        return SampleResponse::gbkHtml(html);
    });

    forum.addRoute(QStringLiteral("www.molan.test"), QStringLiteral("/news/7000123.html"),
                   [](const SampleRequest &) { return plainPage(QStringLiteral("墨岚新闻")); });
    forum.addRoute(QStringLiteral("www.molan.test"), QStringLiteral("/album/7000123.html"),
                   [](const SampleRequest &) { return plainPage(QStringLiteral("墨岚相册")); });
    forum.addRoute(Forum, QStringLiteral("/notes/page.html"),
                   [](const SampleRequest &) { return plainPage(QStringLiteral("论坛的说明页")); });
    forum.addRoute(QStringLiteral("bbs.molan.test.evil.test"), QStringLiteral("*"),
                   [](const SampleRequest &) { return plainPage(QStringLiteral("不是墨岚")); });
}
