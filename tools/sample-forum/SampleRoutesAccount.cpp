#include "SampleCaptcha.h"
#include "SampleForum.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

// Routes of the account's fixtures:
//   bbs.molan.test/           the forum's root page (site/bbs.molan.test/index.html) with the
//                             site's tracking cookies: "_guid_bbs" and "wl_user" by header,
//                             "vk_<mark>" and "ml_msg" by script ("mark" from the query, "home"
//                             when none), an iframe that sets "_visit_frame", and two frames a
//                             hidden visit must refuse (a ".GIF" picture and a "com/logo/<n>" page)
//   bbs.molan.test/frame_ad.html   the iframe
//   vcode.molan.test/services/ImageCodeService   a fresh 4-digit code as a PNG and the cookie
//                             naming it
//   www.molan.test/new/includes/fn_CheckVKCode_call.asp?vk_code=   "success" for the code that
//                             the request's code cookie names, else "fail"
void registerSampleForumAccountRoutes(SampleForum &forum)
{
    const QString bbs = QStringLiteral("bbs.molan.test");

    forum.addRoute(bbs, QStringLiteral("/"), [](const SampleRequest &r) {
        QFile file(QDir(SampleForum::siteDir()).filePath(QStringLiteral("bbs.molan.test/index.html")));
        QString page = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<html><body></body></html>");
        QString mark = r.queryValue(QStringLiteral("mark"));
        if (mark.isEmpty() || mark.contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9]"))))
            mark = QStringLiteral("home");
        const QString tracking = QStringLiteral(
            "<script>document.cookie = 'vk_%1=v' + 42 + '; path=/; domain=.molan.test';"
            "document.cookie = 'ml_msg=site_msg; path=/; domain=.molan.test';</script>"
            "<iframe src=\"/frame_ad.html\" width=\"10\" height=\"10\"></iframe>"
            "<iframe src=\"http://img.molan.test/pic/top.GIF\" width=\"10\" height=\"10\"></iframe>"
            "<iframe src=\"http://www.molan.test/com/logo/123\" width=\"10\" height=\"10\"></iframe>").arg(mark);
        const qsizetype end = page.lastIndexOf(QStringLiteral("</body>"));
        page.insert(end < 0 ? page.size() : end, tracking);
        return SampleResponse::gbkHtml(page)
            .addCookie("_guid_bbs=g" + QByteArray::number(qHash(r.target)) + "; domain=.molan.test; path=/; max-age=86400")
            .addCookie("wl_user=reader; domain=.molan.test; path=/")
            .setHeader("Cache-Control", "no-store");
    });

    forum.addRoute(bbs, QStringLiteral("/frame_ad.html"), [](const SampleRequest &) {
        return SampleResponse::html(QStringLiteral("<html><body>ad</body></html>"))
            .addCookie("_visit_frame=1; domain=.molan.test; path=/")
            .setHeader("Cache-Control", "no-store");
    });

    forum.addRoute(QStringLiteral("vcode.molan.test"), QStringLiteral("/services/ImageCodeService"), [](const SampleRequest &) {
        QString code;
        QByteArray png;
        const QString token = SampleCaptcha::drawCode(&code, &png);
        return SampleResponse::bytes(png, "image/png")
            .addCookie(SampleCaptcha::cookieName() + '=' + token.toUtf8() + "; domain=.molan.test; path=/")
            .setHeader("Cache-Control", "no-store");
    });

    forum.addRoute(QStringLiteral("www.molan.test"), QStringLiteral("/new/includes/fn_CheckVKCode_call.asp"), [](const SampleRequest &r) {
        const QString expected = SampleCaptcha::codeForToken(r.cookies.value(QString::fromUtf8(SampleCaptcha::cookieName())));
        const QString typed = r.queryValue(QStringLiteral("vk_code"));
        const bool right = !expected.isEmpty() && typed == expected;
        return SampleResponse::bytes(right ? "success" : "fail", "text/plain; charset=UTF-8");
    });
}
