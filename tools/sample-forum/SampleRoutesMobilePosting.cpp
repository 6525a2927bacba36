#include "SampleForum.h"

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
//     otherwise           302 to "/m/list-<item>-1.shtml" (new thread) or
//                         "/m/post-<item>-<id>-1.shtml" (reply)
//   bbs.molan.test/m/post-*.shtml, /m/list-*.shtml: small mobile pages with the same header and
//   footer, so that a page reached from the form is styled as the forms are.
namespace {

const QString kLoginRequired = QStringLiteral("您尚未登录，请先登录后再发帖。");
const QString kEmptyText = QStringLiteral("内容不能为空");

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QString mobilePage(const QString &title, const QString &body)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"gbk\">"
                          "<meta name=\"viewport\" content=\"width=device-width\"><title>%1</title>"
                          "<style>.header-static,.footer-static{display:block;height:48px;background:#a54a00;color:#fff;"
                          "font-size:18px;line-height:48px;padding:0 12px}"
                          "#textAreaContainer{width:96%;height:180px;font-size:16px}"
                          ".error{color:#c00;font-weight:bold}</style></head>"
                          "<body><div class=\"header-static\">墨岚论坛 手机版</div>%2"
                          "<div class=\"footer-static\">墨岚论坛 · 关于我们 · 意见反馈</div></body></html>")
        .arg(escaped(title), body);
}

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
    return QStringLiteral("<h3 id=\"heading\">%1</h3>%2<form id=\"postForm\" method=\"post\" action=\"%3\">%4%5"
                          "<textarea id=\"textAreaContainer\" name=\"content\"></textarea>"
                          "<p><input type=\"submit\" id=\"submitButton\" value=\"发表\"></p></form>%6")
        .arg(heading, errorLine, escaped(action), hidden, titleField, extra);
}

QString hiddenField(const QString &name, const QString &value)
{
    return QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">").arg(name, escaped(value));
}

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
    const QString other = QStringLiteral("<p>相关帖子：<a id=\"otherThread\" href=\"/m/post-%1-3398121-1.shtml\">九溪的枫叶红了</a></p>")
                              .arg(escaped(item));
    return SampleResponse::gbkHtml(mobilePage(QStringLiteral("回复"), form(QStringLiteral("/m/reply.jsp"), heading, hidden, error, false, other)));
}

QByteArray queryComponent(const QString &value)
{
    return QUrl::toPercentEncoding(value);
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
        if (!loggedIn(r))
            return loginRequired();
        const QMap<QString, QString> fields = r.formFieldsGbk();
        const QString item = fields.value(QStringLiteral("item"));
        if (fields.value(QStringLiteral("content")).trimmed().isEmpty())
            return composePage(item, fields.value(QStringLiteral("sub")), kEmptyText);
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
        if (fields.value(QStringLiteral("content")).trimmed().isEmpty())
            return replyPage(item, id, kEmptyText);
        return SampleResponse::redirect("http://bbs.molan.test/m/post-" + queryComponent(item) + '-' + queryComponent(id) + "-1.shtml");
    });

    forum.addRoute(host, "GET", QStringLiteral("/m/post-*"), [](const SampleRequest &r) {
        return SampleResponse::gbkHtml(mobilePage(QStringLiteral("帖子"), QStringLiteral("<p id=\"mobileThread\">%1</p>").arg(escaped(r.path))));
    });
    forum.addRoute(host, "GET", QStringLiteral("/m/list-*"), [](const SampleRequest &r) {
        return SampleResponse::gbkHtml(mobilePage(QStringLiteral("列表"), QStringLiteral("<p id=\"mobileList\">%1</p>").arg(escaped(r.path))));
    });
}
