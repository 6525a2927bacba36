#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QNetworkRequest>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>

class HttpBodyDecoder;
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
    // The most the answer's body may hold, compressed as it comes and opened alike.
    qint64 maxResponseBytes = qint64(64) * 1024 * 1024;
    // The longest the whole transfer may take, redirects included (0: no such limit).
    int deadlineMs = 600000;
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
// hop, redirects followed by hand (at most five), an inactivity time-out that always applies, a
// deadline for the whole transfer (a trickle that never falls silent still ends), a bound on the
// body checked as bytes arrive (a declared Content-Length over it ends the transfer at once; a
// compressed body is opened as it comes, bounded while opening), and a status outside 2xx
// turned into a failure. Emits done() exactly once, unless destroyed first.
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
    // The longest a transfer of this spec may take before it is ended, redirects included: its
    // deadline, or less when silences as long as the time-out on every hop would end it sooner.
    static int hardLimitMs(const HttpRequestSpec &spec);

Q_SIGNALS:
    void uploadProgress(qint64 sent, qint64 total);
    void downloadProgress(qint64 received, qint64 total);
    void done(const HttpResult &result);

private:
    // A silence as long as the time-out on every hop, and a second more.
    static int silencesLimitMs(const HttpRequestSpec &spec);
    void send(const QUrl &url);
    void onReplyFinished();
    // Headers are in: a declared length over the bound ends the transfer; a body we asked to
    // have compressed gets its decoder.
    void onMetaData();
    void setUpBody(QNetworkReply *reply);
    void onReadyRead();
    // Takes what the reply holds of the body; false when the transfer was ended for it.
    bool takeBody(QNetworkReply *reply);
    bool followsRedirect(QNetworkReply *reply) const;
    void failTooLarge(const QString &description);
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
    QTimer m_deadlineTimer;
    std::unique_ptr<HttpBodyDecoder> m_decoder;
    QString m_damage;            // why a compressed body could not be opened
    qint64 m_receivedBytes = 0;  // of this hop's body, as it came
    bool m_bodyReady = false;    // this hop's headers were looked at
    int m_redirects = 0;
    bool m_resent = false;
    bool m_done = false;
    HttpResult m_result;
};
