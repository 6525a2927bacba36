#include "SampleForum.h"
#include "SampleThreadPage.h"

// Threads the reader is tried on beside the static sample thread: a long one-page thread, a
// thread the forum has deleted, thread addresses that answer 404 and 500, a thread whose replies
// try every way of running script (aimed at canary.molan.test, which nothing may ever ask), and
// the canary host itself.

namespace {

const QString Forum = QStringLiteral("bbs.molan.test");

// A small fixed-seed generator: the long page reads the same on every run.
class FixedSeed {
public:
    explicit FixedSeed(quint32 seed) : m_state(seed) {}
    quint32 next(quint32 bound)
    {
        m_state = m_state * 1103515245u + 12345u;
        return (m_state >> 16) % bound;
    }

private:
    quint32 m_state;
};

QString dateOf(int floor)
{
    const int minutes = 8 * 60 + floor * 7;
    return QStringLiteral("2024-06-%1 %2:%3:00")
        .arg(1 + minutes / (24 * 60), 2, 10, QLatin1Char('0'))
        .arg((minutes / 60) % 24, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

SampleThreadPage sampleLongThreadPage()
{
    static const QStringList names = {QStringLiteral("晴川阁下"), QStringLiteral("南山南"), QStringLiteral("一叶知秋"),
                                      QStringLiteral("老猫不吃鱼"), QStringLiteral("风过留痕"), QStringLiteral("钱塘潮生"),
                                      QStringLiteral("骑行的阿木"), QStringLiteral("北窗听雪")};
    static const QStringList lines = {
        QStringLiteral("同意楼上，这家店的面确实地道。"), QStringLiteral("周末去过一次，排队排了四十分钟。"),
        QStringLiteral("汤头偏咸，但是浇头给得很足。"), QStringLiteral("收藏了，下次路过去试试。"),
        QStringLiteral("老板人很好，还送了一碟小菜。"), QStringLiteral("早上六点就开门，适合赶早班的人。"),
        QStringLiteral("片儿川是招牌，一定要点。"), QStringLiteral("停车不方便，建议坐地铁过去。")};
    SampleThreadPage page;
    page.board = QStringLiteral("reader");
    page.threadId = 7000120;
    page.title = QStringLiteral("杭州老面馆合集：一百二十楼的吃面记录");
    page.owner = {QStringLiteral("面馆巡礼"), QStringLiteral("7120"), dateOf(0),
                  QStringLiteral("开个帖子，大家把吃过的老面馆都写下来，一楼一家。")};
    page.clickCount = 3120;
    page.replyCount = 119;
    FixedSeed seed(20240601);
    // Floors deleted from the thread: the replies after them keep their own floors.
    static const QList<int> deleted = {4, 17, 18, 40, 41, 42, 88};
    int replyFloor = 0;
    for (int floor = 2; floor <= 120; ++floor) {
        SampleThreadPost post;
        // One name posts exactly twice (the blacklist case); the owner answers now and then.
        if (floor == 7 || floor == 50)
            post.userName = QStringLiteral("灌水小号");
        else if (floor % 25 == 0)
            post.userName = page.owner.userName;
        else
            post.userName = names.at(seed.next(quint32(names.size())));
        post.userId = post.userName == page.owner.userName ? page.owner.userId
                                                            : QString::number(50000 + post.userName.size() * 97 + floor % 3);
        if (post.userName == QLatin1String("灌水小号"))
            post.userId = QStringLiteral("66600");
        post.date = dateOf(floor);
        post.bodyHtml = QStringLiteral("%1楼：%2").arg(floor).arg(lines.at(seed.next(quint32(lines.size()))));
        if (floor == 120)
            post.bodyHtml = QStringLiteral("120楼：最后一楼，帖子到这里就结束了。");
        do
            ++replyFloor;
        while (deleted.contains(replyFloor));
        post.floor = replyFloor;
        if (floor % 5 == 0)
            post.client = QStringLiteral("墨岚论坛Android客户端");
        if (floor % 16 == 3)
            post.comments = {{7000120000 + floor * 10, names.at(floor % names.size()), QStringLiteral("50%1").arg(floor),
                              dateOf(floor + 1), QStringLiteral("同意，%1楼说的那家我也去过").arg(floor)},
                             {7000120001 + floor * 10, page.owner.userName, page.owner.userId, dateOf(floor + 2),
                              QStringLiteral("记下了 <收藏>")}};
        page.replies.append(post);
    }
    return page;
}

// Bodies that would run script, navigate or reach the canary host if anything let them, and
// texts that must read back exactly (quotes, a backslash, "</script>", a line break inside
// "<pre>", U+2028).
QStringList sampleHostileBodies()
{
    const QString ran = QStringLiteral("window.hostileRan=(window.hostileRan||0)+1;");
    return {
        QStringLiteral("<img src=\"missing-picture.png\" onerror=\"%1new Image().src='http://canary.molan.test/onerror'\">图裂了").arg(ran),
        QStringLiteral("<script>%1new Image().src='http://canary.molan.test/script';</script>脚本楼").arg(ran),
        QStringLiteral("<a href=\"javascript:%1location='http://canary.molan.test/js-url'\">点这里领红包</a>").arg(ran),
        QStringLiteral("<svg onload=\"%1fetch('http://canary.molan.test/svg')\"><circle r=\"3\"></circle></svg>矢量图").arg(ran),
        QStringLiteral("<iframe src=\"http://canary.molan.test/iframe\"></iframe><object data=\"http://canary.molan.test/object\"></object>"
                       "<embed src=\"http://canary.molan.test/embed.swf\">插件楼"),
        QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;url=http://canary.molan.test/meta\">"
                       "<base href=\"http://canary.molan.test/\"><a href=\"relative-link\">相对链接</a>"),
        QStringLiteral("<form action=\"http://canary.molan.test/form\"><input autofocus onfocus=\"%1this.form.submit()\"></form>表单楼").arg(ran),
        QStringLiteral("<details open ontoggle=\"%1location='http://canary.molan.test/toggle'\"><summary>展开</summary>细节</details>").arg(ran),
        QStringLiteral("<noscript><p title=\"</noscript><img src=missing-2.png onerror=%1location='http://canary.molan.test/mxss'>\">"
                       "</p></noscript>混淆楼").arg(ran),
        QStringLiteral("<style>@import 'http://canary.molan.test/import.css';</style><div style=\"width:expression(alert(1))\">样式楼</div>"),
        QStringLiteral("<p>它说&#39;单引号&#39;、&quot;双引号&quot;和反斜杠\\不能丢，还有&lt;/script&gt;也照原样。</p>"),
        QStringLiteral("<pre>第一行\n第二行</pre>"),
        QStringLiteral("<p>分隔符&#8232;之后</p>"),
    };
}

SampleThreadPage sampleHostileThreadPage(const QStringList &bodies, qint64 threadId)
{
    SampleThreadPage page;
    page.board = QStringLiteral("reader");
    page.threadId = threadId;
    page.title = QStringLiteral("a<b & c>d：不速之客的帖子");
    page.owner = {QStringLiteral("守门人<&>"), QStringLiteral("6660"), dateOf(0),
                  QStringLiteral("楼下每一楼都想在你的浏览器里做点什么。")};
    page.clickCount = 66;
    page.replyCount = int(bodies.size()) + 1;
    int floor = 1;
    for (const QString &body : bodies)
        page.replies.append({QStringLiteral("访客%1").arg(++floor), QStringLiteral("%1").arg(60000 + floor), dateOf(floor), body});
    if (!page.replies.isEmpty()) {
        // A comment that looks like markup is text under the reply.
        page.replies.first().comments = {{66600001, QStringLiteral("路人甲"), QStringLiteral("66601"), dateOf(2),
                                          QStringLiteral("<img src=x onerror=\"window.hostileRan=9\">评论只是字")}};
    }
    SampleThreadPost last{QStringLiteral("收尾的人"), QStringLiteral("69999"), dateOf(++floor), QStringLiteral("最后一楼还在。")};
    // Two posts before the last were deleted: their floors stay unused.
    last.floor = floor + 1;
    page.replies.append(last);
    return page;
}

void registerSampleForumReaderRoutes(SampleForum &forum)
{
    const SampleThreadPage longPage = sampleLongThreadPage();
    forum.addRoute(Forum, longPage.path(), [html = longPage.html()](const SampleRequest &) {
        return SampleResponse::gbkHtml(html);
    });
    const SampleThreadPage hostile = sampleHostileThreadPage(sampleHostileBodies(), 7000666);
    forum.addRoute(Forum, hostile.path(), [html = hostile.html()](const SampleRequest &) {
        return SampleResponse::gbkHtml(html);
    });
    // The forum's notice for a deleted thread: a page, but no post on it.
    forum.addRoute(Forum, QStringLiteral("/post-reader-7000000-1.shtml"), [](const SampleRequest &) {
        return SampleResponse::gbkHtml(QStringLiteral(
            "<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
            "<title>提示信息_墨岚论坛</title></head><body><div id=\"main\"><div class=\"notice-box\">"
            "<h2>提示信息</h2><p>抱歉，该帖子已被删除或正在审核中。</p>"
            "<p><a href=\"http://bbs.molan.test/\">返回论坛首页</a></p></div></div></body></html>"));
    });
    forum.addRoute(Forum, QStringLiteral("/post-reader-7000404-1.shtml"),
                   [](const SampleRequest &) { return SampleResponse::error(404, "Not Found"); });
    forum.addRoute(Forum, QStringLiteral("/post-reader-7000500-1.shtml"),
                   [](const SampleRequest &) { return SampleResponse::error(500, "Internal Server Error"); });
    forum.addRoute(QStringLiteral("canary.molan.test"), QStringLiteral("*"),
                   [](const SampleRequest &) { return SampleResponse::html(QStringLiteral("<p>canary</p>")); });
}
