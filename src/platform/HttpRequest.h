#pragma once

#include "platform/Error.h"
#include "platform/HttpTransfer.h"

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

class HttpQueue;

// One HTTP request: what to send, how to run it, and what came back.
//
// Sending: URL, method (GET, or POST once a body is given), headers, a form body (url-encoded,
// or multipart as soon as a data or file part is added), a time-out that always applies (an
// answer that stays silent that long ends the request), a deadline for the whole request and a
// bound on the answer's size (both always apply), the shared CookieStore on or off, the
// request's own cookies (sent only where they match), and a user-info dictionary for the caller.
//
// Running: startAsynchronous() on the main thread; startSynchronous() from any thread (on the
// main thread it runs on a thread and network manager of its own and waits at most the time-out
// limit). Every signal of an asynchronous run is emitted on the main thread. cancel() ends a
// running request as a failure with the HttpError::Cancelled error; clearDelegatesAndCancel()
// ends it without any signal. An answer outside 2xx is a failure (HttpError::HttpStatus, with the
// status); its body is still kept.
class HttpRequest : public QObject {
    Q_OBJECT
public:
    static constexpr double DefaultTimeoutSeconds = 10.0;
    // Longer time-outs are cut to this (the limits derived from a time-out must stay countable).
    static constexpr double MaximumTimeoutSeconds = 86400.0;
    static constexpr double DefaultDeadlineSeconds = 600.0;
    // Every answer unless the caller bounds it otherwise: far above any page, picture or file the
    // app fetches, far below what would strain memory.
    static constexpr qint64 DefaultMaximumResponseBytes = qint64(64) * 1024 * 1024;
    // The most a body to send may hold (form, upload parts and files together); a larger one
    // fails (HttpError::TooLarge) before anything is read or sent.
    static constexpr qint64 MaximumRequestBodyBytes = qint64(64) * 1024 * 1024;

    explicit HttpRequest(const QUrl &url = QUrl(), QObject *parent = nullptr);
    ~HttpRequest() override;

    // The User-Agent every request sends when it has no "User-Agent" header of its own.
    static void setDefaultUserAgent(const QString &userAgent);
    static QString defaultUserAgent();

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url) { m_url = url; }
    // "GET" until set, or "POST" when a body is given and no method was set.
    QByteArray requestMethod() const;
    void setRequestMethod(const QByteArray &method) { m_method = method.toUpper(); }

    // Headers by name, case-blind; setting one again replaces it.
    // Virtual so that a request class with a header policy holds to it however it is reached.
    virtual void setRequestHeader(const QByteArray &name, const QByteArray &value);
    void removeRequestHeader(const QByteArray &name);
    bool hasRequestHeader(const QByteArray &name) const;
    QByteArray requestHeader(const QByteArray &name) const;
    HttpHeaderList requestHeaders() const { return m_headers; }

    // Seconds; zero, negative, infinite or not a number fall back to the default; more than a day
    // is a day.
    void setTimeoutSeconds(double seconds);
    double timeoutSeconds() const { return m_timeoutSeconds; }
    // The longest the whole request may take, however steadily bytes arrive (the time-out above
    // only ends silences). Seconds, with the same fallbacks as the time-out.
    void setDeadlineSeconds(double seconds);
    double deadlineSeconds() const { return m_deadlineSeconds; }
    // The most the answer's body may hold, as it comes and, compressed, once opened; a larger
    // answer fails (HttpError::TooLarge) as soon as it passes the bound or declares a larger
    // length. Zero or negative falls back to the default.
    void setMaximumResponseBytes(qint64 bytes);
    qint64 maximumResponseBytes() const { return m_maxResponseBytes; }

    QVariantMap userInfo() const { return m_userInfo; }
    void setUserInfo(const QVariantMap &userInfo) { m_userInfo = userInfo; }

    // Whether the shared CookieStore gives this request its cookies and keeps the answer's.
    void setUseCookieStore(bool use) { m_useCookieStore = use; }
    bool useCookieStore() const { return m_useCookieStore; }
    // Cookies of the request's own, sent (on every hop) only to the hosts and paths they match.
    void setRequestCookies(const QList<QNetworkCookie> &cookies) { m_requestCookies = cookies; }
    QList<QNetworkCookie> requestCookies() const { return m_requestCookies; }

    // Off: the answer is asked for uncompressed ("identity") unless an Accept-Encoding is set.
    void setAllowCompressedResponse(bool allow) { m_allowCompressed = allow; }
    bool allowCompressedResponse() const { return m_allowCompressed; }
    // AlwaysNetwork: never answered from a cache, and caches on the way are told so.
    void setCacheLoadControl(QNetworkRequest::CacheLoadControl control) { m_cacheLoadControl = control; }
    QNetworkRequest::CacheLoadControl cacheLoadControl() const { return m_cacheLoadControl; }
    void setFollowRedirects(bool follow) { m_followRedirects = follow; }
    // A successful answer's body goes to this file instead of staying in memory.
    void setDownloadDestinationPath(const QString &path) { m_downloadDestinationPath = path; }
    QString downloadDestinationPath() const { return m_downloadDestinationPath; }

    // Form fields, in order; text is encoded in the post charset (UTF-8 unless set, e.g. "GBK").
    void addPostValue(const QString &key, const QString &value);
    void setPostValue(const QString &key, const QString &value);
    void setPostStringEncoding(const QByteArray &charset) { m_postCharset = charset; }
    // Data and file parts make the form multipart/form-data.
    void addData(const QByteArray &data, const QString &fileName, const QByteArray &contentType, const QString &key);
    void addFile(const QString &path, const QString &fileName, const QByteArray &contentType, const QString &key);
    // A body as given; replaces any form.
    void setPostBody(const QByteArray &body, const QByteArray &contentType = QByteArray());

    void startAsynchronous();
    // What this request would send, as plain values, for a caller that runs several transfers
    // itself (HttpTransfer); a body that cannot be built gives its error.
    Error transferSpec(HttpRequestSpec &spec) const { return makeSpec(spec); }
    // Answers true when the request finished with a 2xx answer.
    bool startSynchronous();
    void cancel();
    void clearDelegatesAndCancel();

    bool isExecuting() const { return m_executing; }
    bool isFinished() const { return m_finished; }
    bool isCancelled() const { return m_cancelled; }

    int responseStatusCode() const { return m_result.status; }
    QByteArray responseStatusMessage() const { return m_result.reason; }
    HttpHeaderList responseHeaders() const { return m_result.headers; }
    QByteArray responseHeader(const QByteArray &name) const;
    // The body held in memory (empty when it went to the download destination).
    QByteArray responseData() const { return m_result.body; }
    // The body as text: the charset the answer declares, else UTF-8 when the bytes are valid
    // UTF-8, else GB18030.
    QString responseString() const;
    // The body in memory, else the download destination file's contents, else a null array.
    QByteArray responseDataOrDownloadedFile() const;
    QList<QNetworkCookie> responseCookies() const { return m_result.cookies; }
    QUrl finalUrl() const { return m_result.finalUrl; }
    Error error() const { return m_result.error; }
    // Lets the owner turn an answer it cannot use into a failure its listeners can read.
    void setError(const Error &error) { m_result.error = error; }

Q_SIGNALS:
    void started(HttpRequest *request);
    void finished(HttpRequest *request);
    void failed(HttpRequest *request);
    void uploadProgress(HttpRequest *request, qint64 sent, qint64 total);
    void downloadProgress(HttpRequest *request, qint64 received, qint64 total);

private:
    friend class HttpQueue;

    struct FormPart {
        QString key;
        QString text;
        QByteArray data;
        QString fileName;
        QByteArray contentType;
        QString filePath;
        bool isData = false;
    };

    // Builds what to send; answers a null error, or why it cannot be sent.
    Error makeSpec(HttpRequestSpec &spec) const;
    bool makeBody(QByteArray &body, QByteArray &contentType, Error &error) const;
    Error bodyTooLarge() const;
    QByteArray encodeText(const QString &text) const;
    void beginRun();
    // Reports a failure for a request that never ran (a queue cancelling its waiting ones).
    void failWithoutRunning(const Error &error);
    void endRun(const HttpResult &result);
    void disconnectSignals();
    static HttpResult runOnOwnThread(const HttpRequestSpec &spec);

    QUrl m_url;
    QByteArray m_method;
    HttpHeaderList m_headers;
    double m_timeoutSeconds = DefaultTimeoutSeconds;
    double m_deadlineSeconds = DefaultDeadlineSeconds;
    qint64 m_maxResponseBytes = DefaultMaximumResponseBytes;
    QVariantMap m_userInfo;
    bool m_useCookieStore = true;
    QList<QNetworkCookie> m_requestCookies;
    bool m_allowCompressed = true;
    bool m_followRedirects = true;
    QNetworkRequest::CacheLoadControl m_cacheLoadControl = QNetworkRequest::PreferNetwork;
    QString m_downloadDestinationPath;
    QList<FormPart> m_form;
    QByteArray m_postCharset = "UTF-8";
    QByteArray m_rawBody;
    QByteArray m_rawBodyType;
    bool m_hasRawBody = false;

    QPointer<HttpTransfer> m_transfer;
    QPointer<HttpQueue> m_queue;
    bool m_executing = false;
    bool m_finished = false;
    bool m_cancelled = false;
    HttpResult m_result;
};
