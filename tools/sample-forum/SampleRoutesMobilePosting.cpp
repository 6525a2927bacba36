/*
 * Builds each mobile page as one HTML string and answers it in GBK. The form handlers check the
 * login cookie first, then either show a form or store the text in the shared SamplePosts and
 * redirect. The redirect leads back into the "/m/post-*" and "/m/list-*" routes here, and the
 * thread page is built anew from SampleListedThread on each request. No state is kept in this code
 * itself: what a form needs on its next round travels in its hidden fields.
 */
#include "SampleForum.h"
#include "SampleListedThread.h"
#include "SamplePosts.h"

#include <QRegularExpression>
#include <QUrl>

// The forum's mobile posting pages on the sample forum (GBK, as the forum serves them):
//   bbs.molan.test/m/compose.jsp?item=<board id>&sub=<board name>   new-thread form
//   bbs.molan.test/m/reply.jsp?item=<board id>&id=<thread id>       reply form, with a link to
//                                                                    another thread of the board
//   Both pages carry ".header-static" and ".footer-static" around the form, whose text area is
//   "#textAreaContainer". Without the login cookie "sso" they are a login-required page instead.
//   The forms post back to their own path (GBK form body):
//     text empty          the form again with "内容不能为空" (status 200)
//     no "sso" cookie     the login-required page
//     otherwise           the thread or the reply is kept (SamplePosts: the board's list and the
//                         thread's pages show it), and 302 to "/m/list-<item>-1.shtml" (new
//                         thread) or "/m/post-<item>-<id>-1.shtml" (reply)
//   bbs.molan.test/m/post-<board>-<id>-<page>.shtml: the thread's page as the forum's mobile site
//   shows it (title, posts, paging), the same thread as its desktop pages; /m/list-*.shtml a small
//   page. Both have the same header and footer, so that a page reached from the form is styled as
//   the forms are.
namespace {

const QString kLoginRequired = QStringLiteral("您尚未登录，请先登录后再发帖。");
const QString kEmptyText = QStringLiteral("内容不能为空");

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Wraps a body in the shared header, footer and styles. The title is escaped here, but the body
// goes in as markup, so callers must escape any text inside it first. Both values are given to a
// single arg() call, which replaces the markers in one pass: a "%1" typed in a post stays plain
// text.
QString mobilePage(const QString &title, const QString &body)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"gbk\">"
                          "<meta name=\"viewport\" content=\"width=device-width\"><title>%1</title>"
                          "<style>.header-static,.footer-static{display:block;height:48px;background:#a54a00;color:#fff;"
                          "font-size:18px;line-height:48px;padding:0 12px}"
                          "#textAreaContainer{width:96%;height:180px;font-size:16px}"
                          ".error{color:#c00;font-weight:bold}"
                          ".post{border-bottom:1px solid #ddd;padding:6px 0}.post-info{color:#888;font-size:13px;margin:0}"
                          "img{max-width:100%;height:auto}</style></head>"
                          "<body><div class=\"header-static\">墨岚论坛 手机版</div>%2"
                          "<div class=\"footer-static\">墨岚论坛 · 关于我们 · 意见反馈</div></body></html>")
        .arg(escaped(title), body);
}

// Any non-empty value of the cookie counts as logged in; its content is not compared with
// anything.
bool loggedIn(const SampleRequest &r)
{
    return !r.cookies.value(QStringLiteral("sso")).isEmpty();
}

SampleResponse loginRequired()
{
    return SampleResponse::gbkHtml(mobilePage(
        QStringLiteral("请先登录"),
        QStringLiteral("<p id=\"loginRequired\">%1</p><p><a href=\"http://passport.molan.test/login.jsp\">登录</a></p>")
            .arg(kLoginRequired)));
}

// `hidden`: the form's hidden fields, already escaped; `extra`: markup after the form.
QString form(const QString &action, const QString &heading, const QString &hidden, const QString &error,
             bool withTitle, const QString &extra)
{
    const QString errorLine = error.isEmpty() ? QString() : QStringLiteral("<p class=\"error\" id=\"formError\">%1</p>").arg(error);
    const QString titleField = withTitle ? QStringLiteral("<p>标题：<input type=\"text\" name=\"title\" id=\"postTitle\"></p>") : QString();
    // Only the action is escaped here; heading, hidden, error and extra are inserted as markup.
    // Passing all six to one arg() call keeps percent signs in user text, such as "%4" in a board
    // name, from being taken for a later marker.
    return QStringLiteral("<h3 id=\"heading\">%1</h3>%2<form id=\"postForm\" method=\"post\" action=\"%3\">%4%5"
                          "<textarea id=\"textAreaContainer\" name=\"content\"></textarea>"
                          "<p><input type=\"submit\" id=\"submitButton\" value=\"发表\"></p></form>%6")
        .arg(heading, errorLine, escaped(action), hidden, titleField, extra);
}

// The value is escaped, quotes included, so it cannot end the attribute early. The name is
// inserted as it is and has to be a fixed, plain string.
QString hiddenField(const QString &name, const QString &value)
{
    return QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">").arg(name, escaped(value));
}

// Serves both the first GET and the answer to an empty text. The board name is kept in a hidden
// field because the POST has no other source for the heading when the form is shown again.
SampleResponse composePage(const QString &item, const QString &sub, const QString &error)
{
    const QString heading = QStringLiteral("发帖到：<span id=\"boardName\">%1</span>").arg(escaped(sub));
    const QString hidden = hiddenField(QStringLiteral("item"), item) + hiddenField(QStringLiteral("sub"), sub);
    return SampleResponse::gbkHtml(mobilePage(QStringLiteral("发帖"), form(QStringLiteral("/m/compose.jsp"), heading, hidden, error, true, QString())));
}

SampleResponse replyPage(const QString &item, const QString &id, const QString &error)
{
    const QString heading = QStringLiteral("回复帖子 <span id=\"threadId\">%1</span>").arg(escaped(id));
    const QString hidden = hiddenField(QStringLiteral("item"), item) + hiddenField(QStringLiteral("id"), id);
    // The linked thread has a fixed id and is looked up in the board of the form, whatever thread
    // is being answered.
    const SampleListedThread related = SampleListedThread::find(item, 3398121);
    const QString other = QStringLiteral("<p>相关帖子：<a id=\"otherThread\" href=\"/m/post-%1-%2-1.shtml\">%3</a></p>")
                              .arg(escaped(item))
                              .arg(related.id)
                              .arg(escaped(related.title));
    return SampleResponse::gbkHtml(mobilePage(QStringLiteral("回复"), form(QStringLiteral("/m/reply.jsp"), heading, hidden, error, false, other)));
}

// Encodes the UTF-8 bytes of the value, so that a submitted "a/b" becomes "a%2Fb" and stays within
// one path segment of the redirect address.
QByteArray queryComponent(const QString &value)
{
    return QUrl::toPercentEncoding(value);
}

// Must stay in step with the address pattern in mobileThreadPage, or the paging links would lead
// to its 404 page.
QString mobileThreadPath(const SampleListedThread &thread, int page)
{
    return QStringLiteral("/m/post-%1-%2-%3.shtml").arg(thread.board).arg(thread.id).arg(page);
}

// The body is inserted as HTML, while name and date are escaped as text. The floor label is not
// escaped: callers pass fixed text or a number.
QString mobilePost(const SampleThreadPost &post, const QString &floor)
{
    return QStringLiteral("<div class=\"post\"><p class=\"post-info\"><span class=\"author\">%1</span> "
                          "<span class=\"floor\">%2</span> <span class=\"time\">%3</span></p>"
                          "<div class=\"post-body\">%4</div></div>")
        .arg(escaped(post.userName), floor, escaped(post.date), post.bodyHtml);
}

// The thread's page `number` on the mobile site: the posts of its desktop page, and its paging.
SampleResponse mobileThreadPage(const SampleRequest &r)
{
    // The digit limits keep the conversions below in range: 12 digits fit a qint64 and 4 fit an
    // int. The board part allows no hyphen, so an address splits in one way only:
    // "/m/post-reader-7000120-1.shtml" gives "reader", 7000120 and 1.
    static const QRegularExpression address(QStringLiteral("^/m/post-([A-Za-z0-9_]+)-(\\d{1,12})-(\\d{1,4})\\.shtml$"));
    const QRegularExpressionMatch match = address.match(r.path);
    const SampleListedThread thread = match.hasMatch() ? SampleListedThread::find(match.captured(1), match.captured(2).toLongLong())
                                                       : SampleListedThread();
    const std::optional<SampleThreadPage> page = match.hasMatch() ? thread.page(match.captured(3).toInt()) : std::nullopt;
    // A malformed address and a page the thread does not give both end here, with the same 404.
    if (!page) {
        SampleResponse missing = SampleResponse::gbkHtml(
            mobilePage(QStringLiteral("帖子"), QStringLiteral("<p id=\"missingThread\">帖子不存在或已被删除。</p>")));
        missing.status = 404;
        missing.reason = "Not Found";
        return missing;
    }
    QString body = QStringLiteral("<h3 id=\"threadTitle\">%1</h3>").arg(escaped(page->title));
    // Floors are counted by position. With 20 posts per page, for example, page 3 would start from
    // 40 and its first reply would be floor 41, since the loop increments before printing.
    int floor = (page->page - 1) * SampleThreadPage::PostsPerPage;
    if (page->page == 1) {
        body += mobilePost(page->owner, QStringLiteral("楼主"));
        // The opening post takes floor 1, so the first reply on page 1 is numbered 2.
        floor = 1;
    }
    for (const SampleThreadPost &reply : page->replies)
        body += mobilePost(reply, QStringLiteral("%1楼").arg(++floor));
    // A link is added only where a neighbouring page exists: a one-page thread shows "第1/1页"
    // alone, page 2 of 3 gets both links.
    QString paging = QStringLiteral("第%1/%2页").arg(page->page).arg(page->totalPages);
    if (page->page > 1)
        paging += QStringLiteral(" <a href=\"%1\">上一页</a>").arg(mobileThreadPath(thread, page->page - 1));
    if (page->page < page->totalPages)
        paging += QStringLiteral(" <a href=\"%1\">下一页</a>").arg(mobileThreadPath(thread, page->page + 1));
    body += QStringLiteral("<p class=\"pages\">%1</p>").arg(paging);
    // The title is passed unescaped because mobilePage escapes it; doing it here too would show
    // "&amp;" in the title for a plain "&".
    return SampleResponse::gbkHtml(mobilePage(page->title, body));
}

} // namespace

void registerSampleForumMobilePostingRoutes(SampleForum &forum)
{
    const QString host = QStringLiteral("bbs.molan.test");

    forum.addRoute(host, "GET", QStringLiteral("/m/compose.jsp"), [](const SampleRequest &r) {
        if (!loggedIn(r))
            return loginRequired();
        return composePage(r.queryValue(QStringLiteral("item")), r.queryValue(QStringLiteral("sub")), QString());
    });
    forum.addRoute(host, "POST", QStringLiteral("/m/compose.jsp"), [](const SampleRequest &r) {
        // Checked again on POST, before the fields are read, so a form sent after the cookie is
        // gone stores nothing.
        if (!loggedIn(r))
            return loginRequired();
        // Browsers submit a form in the charset of its page, so the fields have to be decoded as
        // GBK.
        const QMap<QString, QString> fields = r.formFieldsGbk();
        const QString item = fields.value(QStringLiteral("item"));
        const QString content = fields.value(QStringLiteral("content"));
        // Trimming serves this test only: text of nothing but spaces or line breaks is refused,
        // while accepted text is passed on with its outer whitespace.
        if (content.trimmed().isEmpty())
            return composePage(item, fields.value(QStringLiteral("sub")), kEmptyText);
        // The title, unlike the text, is not required; an empty one is stored as it is.
        SamplePosts::shared().addThread(item, fields.value(QStringLiteral("title")).trimmed(),
                                        SamplePosts::postBy(r, SamplePosts::bodyOfText(content)));
        return SampleResponse::redirect("http://bbs.molan.test/m/list-" + queryComponent(item) + "-1.shtml");
    });

    forum.addRoute(host, "GET", QStringLiteral("/m/reply.jsp"), [](const SampleRequest &r) {
        if (!loggedIn(r))
            return loginRequired();
        return replyPage(r.queryValue(QStringLiteral("item")), r.queryValue(QStringLiteral("id")), QString());
    });
    forum.addRoute(host, "POST", QStringLiteral("/m/reply.jsp"), [](const SampleRequest &r) {
        if (!loggedIn(r))
            return loginRequired();
        const QMap<QString, QString> fields = r.formFieldsGbk();
        const QString item = fields.value(QStringLiteral("item"));
        const QString id = fields.value(QStringLiteral("id"));
        const QString content = fields.value(QStringLiteral("content"));
        if (content.trimmed().isEmpty())
            return replyPage(item, id, kEmptyText);
        bool numbered = false;
        const qint64 threadId = id.toLongLong(&numbered);
        // An id that is no number, or too large for a qint64, stores nothing, yet the redirect
        // still follows. For "12a" it leads to an address that mobileThreadPage does not match,
        // hence to the 404 page.
        if (numbered)
            SamplePosts::shared().addReply(item, threadId, SamplePosts::postBy(r, SamplePosts::bodyOfText(content)));
        // Leads to page 1 even when the thread has more pages. Redirecting after the POST means
        // that reloading the page does not send the reply again.
        return SampleResponse::redirect("http://bbs.molan.test/m/post-" + queryComponent(item) + '-' + queryComponent(id) + "-1.shtml");
    });

    // The wildcard is wider than the addresses served; mobileThreadPage does the exact matching.
    forum.addRoute(host, "GET", QStringLiteral("/m/post-*"), mobileThreadPage);
    // Shows the requested path instead of threads. The path comes from the request, so it is
    // escaped before it goes into the markup.
    forum.addRoute(host, "GET", QStringLiteral("/m/list-*"), [](const SampleRequest &r) {
        return SampleResponse::gbkHtml(mobilePage(QStringLiteral("列表"), QStringLiteral("<p id=\"mobileList\">%1</p>").arg(escaped(r.path))));
    });
}
