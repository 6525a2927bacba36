#include "SampleForum.h"
#include "SampleThreadPage.h"

// A thread for the reader's selection menu and picture gestures: a post whose plain text holds a
// web address (a selection that looks like a link), a post of 1024 characters without a break,
// a post with a picture, and a plain post.

namespace {

const QString Forum = QStringLiteral("bbs.molan.test");

QString unbrokenText()
{
    QString text;
    for (int i = 0; i < 1024; ++i)
        text += QChar(u'a' + i % 26);
    return text;
}

SampleThreadPage menusThreadPage()
{
    SampleThreadPage page;
    page.board = QStringLiteral("reader");
    page.threadId = 7000132;
    page.title = QStringLiteral("选中文字试一试");
    page.owner = {QStringLiteral("江边客"), QStringLiteral("13200"), QStringLiteral("2024-07-02 09:00:00"),
                  QStringLiteral("<span id=\"linkText\">http://www.molan.test/a.html</span>")};
    page.clickCount = 132;
    page.replyCount = 3;
    page.replies = {
        {QStringLiteral("长句子"), QStringLiteral("13201"), QStringLiteral("2024-07-02 09:10:00"),
         QStringLiteral("<span id=\"longText\">%1</span>").arg(unbrokenText())},
        {QStringLiteral("拍照的人"), QStringLiteral("13202"), QStringLiteral("2024-07-02 09:20:00"),
         QStringLiteral("<img id=\"menusPicture\" src=\"http://bbs.molan.test/pic/7000123-1.jpg\" width=\"240\" "
                        "height=\"160\">")},
        {QStringLiteral("路过"), QStringLiteral("13203"), QStringLiteral("2024-07-02 09:30:00"),
         QStringLiteral("<span id=\"plainText\">一句平常的话</span>")},
    };
    // The picture draws a comment; the plain post comes after a deleted one.
    page.replies[1].comments = {{71320201, QStringLiteral("路过"), QStringLiteral("13203"), QStringLiteral("2024-07-02 09:25:00"),
                                 QStringLiteral("拍得不错")}};
    page.replies[2].floor = 4;
    return page;
}

} // namespace

void registerSampleForumReaderMenusRoutes(SampleForum &forum)
{
    const SampleThreadPage page = menusThreadPage();
    forum.addRoute(Forum, page.path(), [html = page.html()](const SampleRequest &) { return SampleResponse::gbkHtml(html); });
}
