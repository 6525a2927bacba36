#include "platform/HttpTransfer.h"

#include "platform/CookieStore.h"
#include "platform/HttpBodyDecoder.h"
#include "platform/HttpContentDecoding.h"
#include "platform/HttpError.h"
#include "platform/NetworkAccess.h"
#include "platform/StoredFileWriter.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

bool hasHeader(const HttpHeaderList &headers, const QByteArray &name)
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isCredentialHeader(const QByteArray &name)
{
    return name.compare("Cookie", Qt::CaseInsensitive) == 0 || name.compare("Authorization", Qt::CaseInsensitive) == 0;
}

int defaultPort(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

HttpTransfer::HttpTransfer(HttpRequestSpec spec, QObject *parent)
    : QObject(parent)
    , m_spec(std::move(spec))
    , m_method(m_spec.method)
    , m_body(m_spec.body)
{
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(qMax(1, m_spec.timeoutMs));
    connect(&m_idleTimer, &QTimer::timeout, this, [this] { abort(HttpError::timedOut()); });
    m_deadlineTimer.setSingleShot(true);
    connect(&m_deadlineTimer, &QTimer::timeout, this,
            [this] { abort(HttpError::deadlinePassed(m_spec.deadlineMs / 1000.0)); });
}

HttpTransfer::~HttpTransfer()
{
    m_done = true;
    m_deadlineTimer.stop();
    dropReply();
}

int HttpTransfer::silencesLimitMs(const HttpRequestSpec &spec)
{
    return qMax(1, spec.timeoutMs) * (MaxRedirects + 1) + 1000;
}

int HttpTransfer::hardLimitMs(const HttpRequestSpec &spec)
{
    const int silences = silencesLimitMs(spec);
    return spec.deadlineMs > 0 ? qMin(silences, spec.deadlineMs) : silences;
}

void HttpTransfer::start()
{
    m_result = HttpResult();
    m_redirects = 0;
    m_resent = false;
    if (!m_spec.url.isValid() || m_spec.url.isRelative()) {
        m_result.error = HttpError::make(HttpError::UnableToCreateRequest,
                                         QStringLiteral("Unable to create a request: the URL is not valid"),
                                         {{QStringLiteral("url"), m_spec.url.toString()}});
        // Reported from the event loop, as every other ending is.
        QMetaObject::invokeMethod(this, &HttpTransfer::finish, Qt::QueuedConnection);
        return;
    }
    if (m_spec.deadlineMs > 0)
        m_deadlineTimer.start(m_spec.deadlineMs);
    send(m_spec.url);
}

QNetworkRequest HttpTransfer::makeRequest(const QUrl &url) const
{
    QNetworkRequest request(url);
    // The caller's credentials were meant for the host it asked; a redirect elsewhere goes
    // without them.
    const bool sameOrigin = url.scheme().compare(m_spec.url.scheme(), Qt::CaseInsensitive) == 0
        && url.host().compare(m_spec.url.host(), Qt::CaseInsensitive) == 0
        && url.port(defaultPort(url)) == m_spec.url.port(defaultPort(m_spec.url));
    for (const auto &h : m_spec.headers) {
        if (!sameOrigin && isCredentialHeader(h.first))
            continue;
        request.setRawHeader(h.first, h.second);
    }
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, m_spec.cacheLoadControl);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (!m_spec.allowCompressedResponse && !hasHeader(m_spec.headers, "Accept-Encoding"))
        request.setRawHeader("Accept-Encoding", "identity");

    // Cookies are matched per hop: the shared store's (unless switched off) and the request's own.
    QList<QNetworkCookie> cookies;
    if (m_spec.useCookieStore)
        cookies = CookieStore::shared().cookiesForUrl(url);
    cookies += CookieStore::matching(m_spec.requestCookies, url);
    if (!cookies.isEmpty())
        request.setRawHeader("Cookie", CookieStore::headerValue(cookies));
    return request;
}

void HttpTransfer::send(const QUrl &url)
{
    QNetworkAccessManager *nam = NetworkAccess::managerForCurrentThread();
    const QNetworkRequest request = makeRequest(url);
    QNetworkReply *reply = nullptr;
    if (m_method == "GET" && m_body.isEmpty())
        reply = nam->get(request);
    else if (m_method == "HEAD")
        reply = nam->head(request);
    else
        reply = nam->sendCustomRequest(request, m_method, m_body);
    m_reply = reply;
    m_result.finalUrl = url;
    m_result.body.clear();
    m_decoder.reset();
    m_damage.clear();
    m_receivedBytes = 0;
    m_bodyReady = false;
    connect(reply, &QNetworkReply::finished, this, &HttpTransfer::onReplyFinished);
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpTransfer::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &HttpTransfer::onReadyRead);
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        m_idleTimer.start();
        // The network layer ends every upload with a meaningless (0, 0).
        if (sent == 0 && total <= 0)
            return;
        Q_EMIT uploadProgress(sent, total);
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        m_idleTimer.start();
        Q_EMIT downloadProgress(received, total);
    });
    m_idleTimer.start();
}

void HttpTransfer::takeCookies(QNetworkReply *reply, const QUrl &url)
{
    const auto cookies = reply->header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
    if (cookies.isEmpty())
        return;
    if (m_spec.useCookieStore)
        CookieStore::shared().setCookiesFromUrl(cookies, url);
    for (QNetworkCookie cookie : cookies) {
        if (CookieStore::isAddressHost(url.host()))
            cookie.setDomain(QString());  // host-only, as the store keeps it
        cookie.normalize(url);
        for (qsizetype i = m_result.cookies.size() - 1; i >= 0; --i) {
            if (m_result.cookies[i].hasSameIdentifier(cookie))
                m_result.cookies.removeAt(i);
        }
        m_result.cookies.append(cookie);
        // A request with its own cookies keeps what the server sets along a redirect chain, so
        // the next hop sends it where it matches, as a browser would.
        if (!m_spec.useCookieStore)
            m_spec.requestCookies.append(cookie);
    }
}

Error HttpTransfer::networkError(QNetworkReply *reply)
{
    HttpError::Code code = HttpError::ConnectionFailure;
    switch (reply->error()) {
    case QNetworkReply::TimeoutError:
        code = HttpError::TimedOut;
        break;
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        code = HttpError::Authentication;
        break;
    case QNetworkReply::OperationCanceledError:
        code = HttpError::Cancelled;
        break;
    default:
        break;
    }
    return HttpError::make(code, reply->errorString(), {{QStringLiteral("url"), reply->url().toString()}});
}

bool HttpTransfer::followsRedirect(QNetworkReply *reply) const
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return m_spec.followRedirects && isRedirect(status) && !reply->rawHeader("Location").isEmpty();
}

void HttpTransfer::failTooLarge(const QString &description)
{
    abort(HttpError::tooLarge(description, m_result.finalUrl));
}

void HttpTransfer::onMetaData()
{
    QNetworkReply *reply = m_reply;
    if (m_done || !reply || sender() != reply || m_bodyReady)
        return;
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull() || followsRedirect(reply))
        return;
    setUpBody(reply);
}

void HttpTransfer::setUpBody(QNetworkReply *reply)
{
    m_bodyReady = true;
    const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
    if (declared.isValid() && declared.toLongLong() > m_spec.maxResponseBytes) {
        failTooLarge(QStringLiteral("The answer is %1 bytes long, more than the %2 bytes this request accepts")
                         .arg(declared.toLongLong())
                         .arg(m_spec.maxResponseBytes));
        return;
    }
    // The network layer opens compressed answers only when it chose the Accept-Encoding itself.
    const QByteArray coding = reply->rawHeader("Content-Encoding");
    const bool askedOurselves = !m_spec.allowCompressedResponse || hasHeader(m_spec.headers, "Accept-Encoding");
    if (askedOurselves && HttpContentDecoding::isCompressed(coding))
        m_decoder = std::make_unique<HttpBodyDecoder>(coding, m_spec.maxResponseBytes);
}

void HttpTransfer::onReadyRead()
{
    QNetworkReply *reply = m_reply;
    if (m_done || !reply || sender() != reply)
        return;
    takeBody(reply);
}

bool HttpTransfer::takeBody(QNetworkReply *reply)
{
    if (!m_bodyReady) {
        // The body of a redirect is no part of the answer, and a reply that is no HTTP answer
        // (a redirect to another scheme) carries nothing to keep.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 0 || followsRedirect(reply)) {
            reply->readAll();
            return true;
        }
        setUpBody(reply);
        if (m_done)
            return false;
    }
    const QByteArray piece = reply->readAll();
    if (piece.isEmpty())
        return true;
    m_receivedBytes += piece.size();
    if (m_receivedBytes > m_spec.maxResponseBytes) {
        failTooLarge(QStringLiteral("The answer is longer than the %1 bytes this request accepts").arg(m_spec.maxResponseBytes));
        return false;
    }
    if (!m_decoder) {
        m_result.body.append(piece);
        return true;
    }
    if (m_damage.isEmpty() && !m_decoder->feed(piece, m_result.body)) {
        if (m_decoder->status() == HttpBodyDecoder::Status::TooLarge) {
            failTooLarge(QStringLiteral("The answer is too large: %1").arg(m_decoder->error()));
            return false;
        }
        // Damage is reported once the whole answer is in, after its status.
        m_damage = m_decoder->error();
        m_result.body.clear();
    }
    return true;
}

void HttpTransfer::onReplyFinished()
{
    QNetworkReply *reply = m_reply;
    if (m_done || !reply || sender() != reply)
        return;
    m_reply = nullptr;
    reply->deleteLater();
    m_idleTimer.stop();

    const QUrl url = reply->url();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0) {
        // A keep-alive connection that the other end closed under a request takes that request
        // down with it; a request that changes nothing is sent once more on a fresh connection,
        // as browsers do.
        const bool closedUnderUs = reply->error() == QNetworkReply::RemoteHostClosedError
            || reply->error() == QNetworkReply::ProxyConnectionClosedError;
        if (closedUnderUs && !m_resent && (m_method == "GET" || m_method == "HEAD")) {
            m_resent = true;
            send(url);
            return;
        }
        m_result.body.clear();
        m_result.error = networkError(reply);
        finish();
        return;
    }
    takeCookies(reply, url);

    const QByteArray location = reply->rawHeader("Location");
    if (m_spec.followRedirects && isRedirect(status) && !location.isEmpty()) {
        if (m_redirects >= MaxRedirects) {
            m_result.error = HttpError::make(HttpError::TooManyRedirects, QStringLiteral("Too many redirects"),
                                             {{QStringLiteral("url"), url.toString()}});
            finish();
            return;
        }
        ++m_redirects;
        // 303 always, and 301/302 after anything but GET or HEAD, continue as a GET without body.
        if (status == 303 || ((status == 301 || status == 302) && m_method != "GET" && m_method != "HEAD")) {
            m_method = "GET";
            m_body.clear();
        }
        const QUrl target = url.resolved(QUrl::fromEncoded(location));
        const QString scheme = target.scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
            // A server may send the request anywhere on the web, never into the machine's files.
            m_result.error = HttpError::make(HttpError::ConnectionFailure,
                                             QStringLiteral("The server redirected to an address off the web"),
                                             {{QStringLiteral("url"), url.toString()}});
            finish();
            return;
        }
        send(target);
        return;
    }

    if (!takeBody(reply))
        return;
    if (status >= 200 && status <= 299 && reply->error() != QNetworkReply::NoError) {
        // A good status whose body then broke off (the connection dropped, the network layer
        // could not open it) is no answer.
        m_result.body.clear();
        m_result.error = networkError(reply);
        // Given up as in abort(): its connection is not to serve again.
        NetworkAccess::dropKeptConnections(reply->manager());
        finish();
        return;
    }
    m_result.status = status;
    m_result.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    m_result.headers = reply->rawHeaderPairs();
    const QByteArray coding = reply->rawHeader("Content-Encoding");
    if (m_decoder && m_damage.isEmpty() && !m_decoder->finish()) {
        m_damage = m_decoder->error();
        m_result.body.clear();
    }
    const QString damage = m_damage;
    if (status < 200 || status > 299) {
        m_result.error = HttpError::make(
            HttpError::HttpStatus,
            QStringLiteral("The server answered with HTTP status %1 %2").arg(status).arg(QString::fromLatin1(m_result.reason)),
            {{QStringLiteral("status"), status}, {QStringLiteral("url"), url.toString()}});
    } else if (!damage.isEmpty()) {
        NetworkAccess::dropKeptConnections(reply->manager());
        m_result.error = HttpError::make(HttpError::DamagedAnswer,
                                         QStringLiteral("The answer could not be read: %1").arg(damage),
                                         {{QStringLiteral("url"), url.toString()},
                                          {QStringLiteral("contentEncoding"), QString::fromLatin1(coding)}});
    } else if (!m_spec.downloadDestinationPath.isEmpty()) {
        // Whole and every write checked: a full disk fails the download, never leaves a cut file.
        // A download lasts one run, so the disk is not waited for.
        const StoredFile::Written written = StoredFileWriter::shared().writeOneRunFile(m_spec.downloadDestinationPath, m_result.body, {},
                                                                                       m_spec.maxResponseBytes);
        if (!written.ok) {
            m_result.error = HttpError::make(HttpError::FileWrite,
                                             QStringLiteral("Unable to write the download to %1 (%2)")
                                                 .arg(m_spec.downloadDestinationPath, written.errorText));
        } else {
            m_result.body.clear();
        }
    }
    finish();
}

void HttpTransfer::dropReply()
{
    m_idleTimer.stop();
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        // Aborting closes the connection of an answer still coming in.
        reply->abort();
        reply->deleteLater();
    }
}

void HttpTransfer::abort(const Error &error)
{
    if (m_done)
        return;
    // Given up for the answer (a bound passed, a silence or the deadline), not merely no longer
    // wanted (a cancel). Once that answer had begun, the network layer may have it whole already
    // (a small gzip bomb arrives in one piece) and keep its connection for the next request to
    // that server, which a server that sent such an answer need never read: the connection goes,
    // and the next request opens its own.
    const bool cancelled = error.domain == HttpError::domain() && error.code == HttpError::Cancelled;
    QNetworkAccessManager *distrusted = nullptr;
    if (!cancelled && m_reply && !m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull())
        distrusted = m_reply->manager();
    dropReply();
    if (distrusted)
        NetworkAccess::dropKeptConnections(distrusted);
    // What had come of the body is no answer.
    m_result.body.clear();
    m_result.error = error;
    finish();
}

void HttpTransfer::finish()
{
    if (m_done)
        return;
    m_done = true;
    m_idleTimer.stop();
    m_deadlineTimer.stop();
    m_decoder.reset();
    Q_EMIT done(m_result);
}

HttpResult HttpTransfer::runBlocking(const HttpRequestSpec &spec)
{
    HttpResult result;
    QEventLoop loop;
    HttpTransfer transfer(spec);
    QObject::connect(&transfer, &HttpTransfer::done, &loop, [&](const HttpResult &r) {
        result = r;
        loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &transfer, [&] { transfer.abort(HttpError::timedOut()); });
    // The transfer keeps its own deadline; this ends one that would outlast its silences.
    limit.start(silencesLimitMs(spec));
    transfer.start();
    if (!transfer.m_done)
        loop.exec();
    return result;
}
