#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

// What a route answers. Helpers build the usual kinds of answer.
struct SampleResponse {
    // The next piece of a body made while it is sent, given how many bytes went before; an empty
    // piece ends the body.
    using Pieces = std::function<QByteArray(qint64 sent)>;

    int status = 200;
    QByteArray reason = "OK";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Instead of `body`: a body sent piece by piece (too large to hold, or sent slowly), with
    // this pause between pieces (0: as fast as the client takes them). Its length is the route's
    // own "Content-Length" header, or the body goes chunked without one. The connection closes
    // after it.
    Pieces pieces;
    int pieceIntervalMs = 0;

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
    // The same answer with its body sent one byte at a time, `intervalMs` apart.
    static SampleResponse trickled(SampleResponse response, int intervalMs);
};

// Text encoding helpers shared by the routes and the tests.
namespace SampleEncoding {
QByteArray toGbk(const QString &text);
QString fromGbk(const QByteArray &bytes);
}
