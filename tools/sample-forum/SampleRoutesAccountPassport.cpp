#include "SampleCaptcha.h"
#include "SampleForumPeople.h"
#include "SampleForum.h"

#include <QUrlQuery>

// The passport and the account APIs of the sample forum, GBK like the forum:
//   passport.molan.test/login.jsp    the login page
//   passport.molan.test/login (POST, vwriter, vpassword, rmflag, vc) by account:
//     "plain"     success
//     "coded"     an "errMsg" asking for the code until "vc" equals the code that the code cookie
//                 sent along names
//     "limited"   the day's limit
//     "headonly"  no redirect: head scripts set "user" and "temp" (and "sso") themselves
//     "nok"       "sso" but a redirect without k and no "temp"
//     "foreign"   a redirect outside the passport's domain
//   any other account, or a password other than "pass1234": "密码错误"
//   Success sets "sso", "user" (w=…&id=…) and "temp" (k=…) on .molan.test and sends a body script
//   to R = passport.molan.test/sso/go?dest=…&t=…&c=…&k=…
//   passport.<site>/online/domain.jsp?t&c&k&domain   sets that domain's "sso" (four passports)
//   www.molan.test/api/msg?method=messagenew.deletemessagebatch   (with the message pages)
//   www.molan.test/api/tw    the bookmark API, answers "ok"
//   bbs.molan.test/ml_report.jsp (multipart)   "1"; reason "dup" "0"; reason "spaced" " 1\n";
//                                               reason "odd" other text
namespace {

QString page(const QString &head, const QString &body)
{
    return QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\"><title>登录</title>%1</head><body>%2</body></html>")
        .arg(head, body);
}

QString errorPage(const QString &message)
{
    return page(QString(), QStringLiteral("<div class=\"login\"><span id=\"errMsg\">%1</span></div>").arg(message));
}

SampleResponse success(const QString &name, bool withK, const QString &redirectHost)
{
    // Each account its own id, none of them a writer of the forum's pages.
    const QByteArray id = name == QLatin1String("nok")       ? QByteArray("2002")
                          : name == QLatin1String("coded")   ? QByteArray(SampleForumPeople::kCodedAccountId)
                          : name == QLatin1String("foreign") ? QByteArray(SampleForumPeople::kForeignAccountId)
                                                             : QByteArray(SampleForumPeople::kPlainAccountId);
    // "dest=" comes first: a reader that looks for "t=" anywhere would take its value.
    const QString r = QStringLiteral("http://") + redirectHost + QStringLiteral("/sso/go?dest=http%3A%2F%2Fbbs.molan.test%2F&t=T%2B1&c=C1")
        + (withK ? QStringLiteral("&k=K1") : QString());
    SampleResponse response = SampleResponse::gbkHtml(page(QString(), QStringLiteral("<p>登录成功</p><script>location.href=\"%1\";</script>").arg(r)));
    response.addCookie("sso=S-" + id + "; domain=.molan.test; path=/");
    response.addCookie("user=w=" + name.toUtf8() + "&id=" + id + "; domain=.molan.test; path=/");
    if (withK)
        response.addCookie("temp=k=K1&v=3; domain=.molan.test; path=/");
    return response;
}

} // namespace

void registerSampleForumAccountPassportRoutes(SampleForum &forum)
{
    const QString passport = QStringLiteral("passport.molan.test");

    forum.addRoute(passport, QStringLiteral("/login.jsp"), [](const SampleRequest &) {
        return SampleResponse::gbkHtml(page(QString(), QStringLiteral("<form action=\"/login\" method=\"post\"></form>")));
    });

    forum.addRoute(passport, "POST", QStringLiteral("/login"), [](const SampleRequest &r) {
        const QMap<QString, QString> fields = r.formFields();
        const QString name = fields.value(QStringLiteral("vwriter"));
        if (fields.value(QStringLiteral("vpassword")) != QLatin1String("pass1234"))
            return SampleResponse::gbkHtml(errorPage(QStringLiteral("密码错误")));
        if (name == QLatin1String("plain"))
            return success(name, true, QStringLiteral("passport.molan.test"));
        if (name == QLatin1String("coded")) {
            const QString expected = SampleCaptcha::codeForToken(r.cookies.value(QString::fromUtf8(SampleCaptcha::cookieName())));
            if (expected.isEmpty() || fields.value(QStringLiteral("vc")) != expected)
                return SampleResponse::gbkHtml(errorPage(QStringLiteral("请输入验证码")));
            return success(name, true, QStringLiteral("passport.molan.test"));
        }
        if (name == QLatin1String("limited"))
            return SampleResponse::gbkHtml(errorPage(QStringLiteral("超过当天登陆次数")));
        if (name == QLatin1String("nok"))
            return success(name, false, QStringLiteral("passport.molan.test"));
        if (name == QLatin1String("foreign"))
            return success(name, true, QStringLiteral("evil.example.test"));
        if (name == QLatin1String("headonly")) {
            const QString head = QStringLiteral(
                "<script>document.cookie='sso=S-3003; domain=.molan.test; path=/';"
                "document.cookie='user=w=headonly&id=3003; domain=.molan.test; path=/; expires=Thu, 01 Jan 1970 00:00:00 GMT';</script>"
                "<script>document.cookie='temp=k=K3&lv=9; domain=.molan.test; path=/';</script>");
            return SampleResponse::gbkHtml(page(head, QStringLiteral("<p>登录成功</p>")));
        }
        return SampleResponse::gbkHtml(errorPage(QStringLiteral("密码错误")));
    });

    forum.addRoute(passport, QStringLiteral("/sso/go"), [](const SampleRequest &) {
        return SampleResponse::gbkHtml(page(QString(), QStringLiteral("<p>ok</p>"))).addCookie("sso_trace=1; domain=.molan.test; path=/");
    });

    const QStringList passports{QStringLiteral("passport.molan.test"), QStringLiteral("passport.lanmo.test"),
                                QStringLiteral("passport.moyun.test"), QStringLiteral("passport.qinglan.test")};
    for (const QString &host : passports) {
        forum.addRoute(host, QStringLiteral("/online/domain.jsp"), [](const SampleRequest &r) {
            const QString domain = r.queryValue(QStringLiteral("domain"));
            return SampleResponse::bytes("ok", "text/plain")
                .addCookie("sso=" + r.queryValue(QStringLiteral("t")).toUtf8() + "; domain=" + domain.toUtf8() + "; path=/");
        });
    }

    forum.addRoute(QStringLiteral("www.molan.test"), QStringLiteral("/api/tw"), [](const SampleRequest &) {
        return SampleResponse::bytes("ok", "text/plain");
    });

    forum.addRoute(QStringLiteral("bbs.molan.test"), "POST", QStringLiteral("/ml_report.jsp"), [](const SampleRequest &r) {
        QString reason;
        for (const SamplePart &part : r.multipartParts()) {
            if (part.name == QLatin1String("reason"))
                reason = QString::fromUtf8(part.data);
        }
        if (reason == QLatin1String("dup"))
            return SampleResponse::bytes("0", "text/plain");
        if (reason == QLatin1String("odd"))
            return SampleResponse::bytes("maybe later", "text/plain");
        if (reason == QLatin1String("spaced"))
            return SampleResponse::bytes(" 1\n", "text/plain");
        return SampleResponse::bytes("1", "text/plain");
    });
}
