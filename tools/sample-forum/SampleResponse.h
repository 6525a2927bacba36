#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// What a route answers. Helpers build the usual kinds of answer.
struct SampleResponse {
    int status = 200;
    QByteArray reason = "OK";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    SampleResponse &setHeader(const QByteArray &name, const QByteArray &value);
    SampleResponse &addCookie(const QByteArray &setCookieLine);

    static SampleResponse html(const QString &text);      // UTF-8, declared
    static SampleResponse gbkHtml(const QString &text);   // GBK bytes, "charset=GBK" declared
    static SampleResponse gbkHtmlUndeclared(const QString &text); // GBK bytes, no charset anywhere in the header
    static SampleResponse json(const QByteArray &jsonText);
    static SampleResponse bytes(const QByteArray &data, const QByteArray &contentType);
    static SampleResponse redirect(const QByteArray &location, int status = 302);
    static SampleResponse error(int status, const QByteArray &reason);
    static SampleResponse notFound();
};

// Text encoding helpers shared by the routes and the tests.
namespace SampleEncoding {
QByteArray toGbk(const QString &text);
QString fromGbk(const QByteArray &bytes);
}
