#pragma once

#include "Error.h"

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QNetworkRequest>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QNetworkReply;

using HttpHeaderList = QList<QPair<QByteArray, QByteArray>>;

// Everything needed to send one request, as plain values, so that it can cross threads.
struct HttpRequestSpec {
    QUrl url;
    QByteArray method = "GET";
    HttpHeaderList headers;
    QByteArray body;
    int timeoutMs = 10000;
    bool useCookieStore = true;
    QList<QNetworkCookie> requestCookies;
    bool allowCompressedResponse = true;
    bool followRedirects = true;
    QNetworkRequest::CacheLoadControl cacheLoadControl = QNetworkRequest::PreferNetwork;
    QString downloadDestinationPath;
};

// What came back, as plain values.
struct HttpResult {
    int status = 0;
    QByteArray reason;
    HttpHeaderList headers;
    QByteArray body;
    QList<QNetworkCookie> cookies;  // every cookie the answers set, the last of each name wins
    QUrl finalUrl;
    Error error;
};

// Runs one request on the current thread's network manager: our own cookie matching on every
// hop, redirects followed by hand (at most five), an inactivity time-out that always applies,
// and a status outside 2xx turned into a failure. Emits done() exactly once, unless destroyed
// first.
class HttpTransfer : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxRedirects = 5;

    explicit HttpTransfer(HttpRequestSpec spec, QObject *parent = nullptr);
    ~HttpTransfer() override;

    void start();
    // Ends the transfer now with this error (a cancel, an outer time limit).
    void abort(const Error &error);

    // Runs the request to its end on the calling thread, in a local event loop with a limit.
    static HttpResult runBlocking(const HttpRequestSpec &spec);
    // The longest a transfer of this spec may take before it is ended, redirects included.
    static int hardLimitMs(const HttpRequestSpec &spec);

Q_SIGNALS:
    void uploadProgress(qint64 sent, qint64 total);
    void downloadProgress(qint64 received, qint64 total);
    void done(const HttpResult &result);

private:
    void send(const QUrl &url);
    void onReplyFinished();
    void finish();
    void dropReply();
    QNetworkRequest makeRequest(const QUrl &url) const;
    void takeCookies(QNetworkReply *reply, const QUrl &url);
    static Error networkError(QNetworkReply *reply);

    HttpRequestSpec m_spec;
    QByteArray m_method;
    QByteArray m_body;
    QPointer<QNetworkReply> m_reply;
    QTimer m_idleTimer;
    int m_redirects = 0;
    bool m_resent = false;
    bool m_done = false;
    HttpResult m_result;
};
