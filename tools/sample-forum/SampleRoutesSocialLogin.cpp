#include "SampleForum.h"

#include <QHash>
#include <QMutex>
#include <QUuid>

// Social-account sign-in on the sample forum. Each social service's OAuth authorize page (GET):
//   graph.qq.test/oauth2.0/authorize?client_id&response_type=code&redirect_uri         QQ
//   graph.qq.test/oauth/qzoneoauth_authorize?oauth_consumer_key&oauth_token&oauth_callback  QQ zone
//   open.t.qq.test/cgi-bin/oauth2/authorize?client_id&response_type=code&redirect_uri  Tencent weibo
//   api.weibo.test/oauth2/authorize?client_id&…&redirect_uri                          Sina weibo
// shows an account field (#account), a password field (#password), a "授权" button (#grant) and a
// deny button (#deny), in a form that posts to the same path without the query. Granting answers
// 302 to the return address with "code=" and a one-time code; denying answers 302 to it without
// a code.
// The passport's return addresses /login/qq.do, /login/txwb.do, /login/sinaweibo.do take the code:
//   a fresh code        "sso" and "user" (w=<name as \uXXXX escapes>&id=<digits>) on .molan.test
//   account "nosso"     its code answers "user" without "sso"
//   an unknown or used code, or none   "获取用户信息失败" and no cookies
// and passport.molan.test/register is the registration page.
namespace {

struct Grant {
    QString account;
};

QMutex &grantsLock()
{
    static QMutex lock;
    return lock;
}

QHash<QString, Grant> &grants()
{
    static QHash<QString, Grant> codes;
    return codes;
}

QString issueCode(const QString &account)
{
    const QString code = QUuid::createUuid().toString(QUuid::Id128).left(20).toUpper();
    QMutexLocker locker(&grantsLock());
    grants().insert(code, Grant{account});
    return code;
}

bool takeCode(const QString &code, Grant *grant)
{
    QMutexLocker locker(&grantsLock());
    if (code.isEmpty() || !grants().contains(code))
        return false;
    *grant = grants().take(code);
    return true;
}

QByteArray unicodeEscaped(const QString &text)
{
    QByteArray out;
    for (const QChar c : text)
        out += c.unicode() < 0x80 ? QByteArray(1, char(c.unicode())) : "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    return out;
}

QString authorizePage(const QString &title, const QString &path, const QString &returnField, const QString &returnAddress)
{
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
               "<body style=\"font-family:sans-serif;margin:32px\"><h2>%1</h2><p>墨岚社区 申请使用你的帐号登录</p>"
               "<form id=\"form\" method=\"post\" action=\"%2\">"
               "<input type=\"hidden\" name=\"%3\" value=\"%4\">"
               "<p><input id=\"account\" name=\"account\" placeholder=\"帐号\"></p>"
               "<p><input id=\"password\" name=\"password\" type=\"password\" placeholder=\"密码\"></p>"
               "<p><button id=\"grant\" type=\"submit\" name=\"action\" value=\"grant\">授权</button> "
               "<button id=\"deny\" type=\"submit\" name=\"action\" value=\"deny\">拒绝</button></p>"
               "</form></body></html>")
        .arg(title.toHtmlEscaped(), path, returnField, returnAddress.toHtmlEscaped());
}

void addAuthorize(SampleForum &forum, const QString &host, const QString &path, const QString &title, const QString &returnField)
{
    forum.addRoute(host, "GET", path, [path, title, returnField](const SampleRequest &r) {
        const QString returnAddress = r.query().queryItemValue(returnField, QUrl::FullyDecoded);
        return SampleResponse::html(authorizePage(title, path, returnField, returnAddress));
    });
    forum.addRoute(host, "POST", path, [returnField](const SampleRequest &r) {
        const QMap<QString, QString> fields = r.formFields();
        const QString returnAddress = fields.value(returnField);
        if (returnAddress.isEmpty())
            return SampleResponse::error(400, "Bad Request");
        const QString joiner = returnAddress.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?");
        if (fields.value(QStringLiteral("action")) != QLatin1String("grant"))
            return SampleResponse::redirect((returnAddress + joiner + QStringLiteral("error=access_denied")).toUtf8());
        const QString code = issueCode(fields.value(QStringLiteral("account")));
        return SampleResponse::redirect((returnAddress + joiner + QStringLiteral("code=") + code).toUtf8());
    });
}

void addReturnAddress(SampleForum &forum, const QString &path, const QString &name, const QByteArray &id)
{
    forum.addRoute(QStringLiteral("passport.molan.test"), path, [name, id](const SampleRequest &r) {
        Grant grant;
        if (!takeCode(r.queryValue(QStringLiteral("code")), &grant))
            return SampleResponse::gbkHtml(QStringLiteral("获取用户信息失败"));
        SampleResponse response = SampleResponse::gbkHtml(QStringLiteral(
            "<html><head><title>登录</title></head><body><p>登录成功</p></body></html>"));
        if (grant.account != QLatin1String("nosso"))
            response.addCookie("sso=S-" + id + "; domain=.molan.test; path=/");
        response.addCookie("user=w=" + unicodeEscaped(name) + "&id=" + id + "; domain=.molan.test; path=/");
        return response;
    });
}

} // namespace

void registerSampleForumSocialLoginRoutes(SampleForum &forum)
{
    addAuthorize(forum, QStringLiteral("graph.qq.test"), QStringLiteral("/oauth2.0/authorize"), QStringLiteral("QQ授权登录"),
                 QStringLiteral("redirect_uri"));
    addAuthorize(forum, QStringLiteral("graph.qq.test"), QStringLiteral("/oauth/qzoneoauth_authorize"), QStringLiteral("QQ空间授权"),
                 QStringLiteral("oauth_callback"));
    addAuthorize(forum, QStringLiteral("open.t.qq.test"), QStringLiteral("/cgi-bin/oauth2/authorize"), QStringLiteral("腾讯微博授权"),
                 QStringLiteral("redirect_uri"));
    addAuthorize(forum, QStringLiteral("api.weibo.test"), QStringLiteral("/oauth2/authorize"), QStringLiteral("新浪微博授权"),
                 QStringLiteral("redirect_uri"));

    addReturnAddress(forum, QStringLiteral("/login/qq.do"), QStringLiteral("墨客"), "5101");
    addReturnAddress(forum, QStringLiteral("/login/txwb.do"), QStringLiteral("岚风"), "5202");
    addReturnAddress(forum, QStringLiteral("/login/sinaweibo.do"), QStringLiteral("微澜"), "5303");

    forum.addRoute(QStringLiteral("passport.molan.test"), QStringLiteral("/register"), [](const SampleRequest &) {
        return SampleResponse::gbkHtml(QStringLiteral(
            "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\"><title>注册墨岚帐号</title></head>"
            "<body><h2>注册墨岚帐号</h2><form action=\"/register\" method=\"post\"></form></body></html>"));
    });
}
