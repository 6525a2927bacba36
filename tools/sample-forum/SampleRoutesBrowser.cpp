#include "SampleForum.h"

#include <QThread>

// Dynamic routes of the sample forum for the in-app browser, on the main site www.molan.test:
//   /browser/page.html         a page with a title, a link to the second page and an iframe that
//                              answers 1 s late (the page has ended only when its frame has)
//   /browser/slow-frame.html   that iframe
//   /browser/second.html       the page the link leads to
//   /browser/stall.html, /browser/drop.html   plain pages; tests stall them or drop their
//                              connection with SampleForum::setFault
// and the web search page of the search host, which shows the word it was given (GBK-escaped).
void registerSampleForumBrowserRoutes(SampleForum &forum)
{
    const QString host = QStringLiteral("www.molan.test");

    forum.addRoute(host, QStringLiteral("/browser/page.html"), [](const SampleRequest &) {
        return SampleResponse::html(QStringLiteral(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>墨岚样板页</title></head>"
            "<body style=\"font-family:sans-serif;margin:24px;line-height:1.6\">"
            "<h1 id=\"heading\">秋日游园记</h1>"
            "<p id=\"para\">周末和朋友去植物园看银杏，满地金黄，拍了很多照片。</p>"
            "<p><a id=\"next\" href=\"/browser/second.html\">下一页：湖边茶室</a></p>"
            "<p id=\"blank\">      </p>"
            "<p id=\"lines\">银杏叶黄了<br>湖边茶室午后人不多</p>"
            "<p>点心：<span id=\"amp\">茶&amp;点</span></p>"
            "<iframe id=\"frame\" src=\"/browser/slow-frame.html\" style=\"width:90%;height:120px;border:1px solid #bbb\">"
            "</iframe></body></html>"));
    });

    forum.addRoute(host, QStringLiteral("/browser/slow-frame.html"), [](const SampleRequest &) {
        QThread::msleep(1000);
        return SampleResponse::html(QStringLiteral(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>框架</title></head>"
            "<body style=\"font-family:sans-serif\">园内导览图（框架页）</body></html>"));
    });

    forum.addRoute(host, QStringLiteral("/browser/second.html"), [](const SampleRequest &) {
        return SampleResponse::html(QStringLiteral(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>湖边茶室</title></head>"
            "<body style=\"font-family:sans-serif;margin:24px\"><p>茶室临湖，午后人不多。</p></body></html>"));
    });

    const auto plain = [](const SampleRequest &) {
        return SampleResponse::html(QStringLiteral(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>普通页</title></head><body>普通页</body></html>"));
    };
    forum.addRoute(host, QStringLiteral("/browser/stall.html"), plain);
    forum.addRoute(host, QStringLiteral("/browser/drop.html"), plain);

    forum.addRoute(QStringLiteral("m.websearch.test"), QStringLiteral("/ssid=0/from=844b/bd_pade_type/s"),
                   [](const SampleRequest &r) {
        // The word comes escaped from GBK bytes.
        const QByteArray raw = r.query().queryItemValue(QStringLiteral("word"), QUrl::FullyEncoded).toLatin1();
        const QString word = SampleEncoding::fromGbk(QByteArray::fromPercentEncoding(raw));
        QString shown = word.toHtmlEscaped();
        return SampleResponse::html(QStringLiteral(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>搜索：%1</title></head>"
            "<body><p id=\"word\">%1</p></body></html>").arg(shown));
    });
}
