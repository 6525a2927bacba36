/*
 * Turns the settings of a request into an HttpRequestSpec, has an HttpTransfer carry it out and
 * keeps the HttpResult for the response getters. Both ways of running go through beginRun(),
 * makeSpec() and endRun(): the asynchronous one keeps a transfer in m_transfer and ends on its
 * done signal, the synchronous one blocks for a result. endRun() stores the outcome, emits
 * finished or failed and then tells the queue, if there is one. Slots may delete the request
 * during an emit, so members are touched afterwards only once a QPointer has shown that it still
 * exists.
 */
#include "platform/HttpRequest.h"

#include "platform/HttpCharset.h"
#include "platform/HttpError.h"
#include "platform/HttpQueue.h"
#include "platform/StoredFileWriter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QThread>
#include <QWaitCondition>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Guards g_defaultUserAgent, which makeSpec() reads on whatever thread a synchronous run is
// started from.
QMutex g_userAgentMutex;
QString g_defaultUserAgent;

bool onMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application object this answers false, so a synchronous run then blocks on the
    // calling thread itself.
    return app && QThread::currentThread() == app->thread();
}

// Query-component escaping of already encoded bytes (everything but the unreserved set).
QByteArray formEscape(const QByteArray &bytes)
{
    // A space becomes %20 here, not the plus sign some form encoders write.
    return bytes.toPercentEncoding();
}

QByteArray quoted(const QByteArray &text)
{
    QByteArray q = text;
    // Backslashes are doubled first; done after the quotes, it would double the ones just added.
    // The name a"b comes out as "a\"b". Line breaks are dropped because one would end the part's
    // header line early.
    q.replace('\\', "\\\\").replace('"', "\\\"").replace('\r', "").replace('\n', "");
    return '"' + q + '"';
}

} // namespace

HttpRequest::HttpRequest(const QUrl &url, QObject *parent)
    : QObject(parent)
    , m_url(url)
{
}

HttpRequest::~HttpRequest()
{
    // A request that goes away mid-run says nothing more.
    if (m_transfer) {
        // Disconnected before the delete, so that nothing the transfer emits while going away
        // reaches a half-destroyed request.
        disconnect(m_transfer, nullptr, this, nullptr);
        delete m_transfer;
    }
}

void HttpRequest::setDefaultUserAgent(const QString &userAgent)
{
    QMutexLocker lock(&g_userAgentMutex);
    g_defaultUserAgent = userAgent;
}

QString HttpRequest::defaultUserAgent()
{
    QMutexLocker lock(&g_userAgentMutex);
    return g_defaultUserAgent;
}

QByteArray HttpRequest::requestMethod() const
{
    if (!m_method.isEmpty())
        return m_method;
    return (m_hasRawBody || !m_form.isEmpty()) ? QByteArray("POST") : QByteArray("GET");
}

void HttpRequest::setRequestHeader(const QByteArray &name, const QByteArray &value)
{
    for (auto &h : m_headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            // Only the value changes; the header keeps its place and the spelling of its name from
            // the first call.
            h.second = value;
            return;
        }
    }
    m_headers.append({name, value});
}

void HttpRequest::removeRequestHeader(const QByteArray &name)
{
    m_headers.removeIf([&](const auto &h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

bool HttpRequest::hasRequestHeader(const QByteArray &name) const
{
    for (const auto &h : m_headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray HttpRequest::requestHeader(const QByteArray &name) const
{
    for (const auto &h : m_headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return QByteArray();
}

void HttpRequest::setTimeoutSeconds(double seconds)
{
    // The upper bound also keeps the milliseconds within an int: 86400 s gives 86,400,000, while
    // an int holds up to 2,147,483,647.
    m_timeoutSeconds = (std::isfinite(seconds) && seconds > 0) ? std::min(seconds, MaximumTimeoutSeconds)
                                                                : DefaultTimeoutSeconds;
}

void HttpRequest::setDeadlineSeconds(double seconds)
{
    m_deadlineSeconds = (std::isfinite(seconds) && seconds > 0) ? std::min(seconds, MaximumTimeoutSeconds)
                                                                 : DefaultDeadlineSeconds;
}

void HttpRequest::setMaximumResponseBytes(qint64 bytes)
{
    m_maxResponseBytes = bytes > 0 ? bytes : DefaultMaximumResponseBytes;
}

void HttpRequest::addPostValue(const QString &key, const QString &value)
{
    FormPart part;
    part.key = key;
    part.text = value;
    m_form.append(part);
}

void HttpRequest::setPostValue(const QString &key, const QString &value)
{
    // Removes every text field with this key, then appends, so the field moves to the end of the
    // form. Data and file parts with the same key stay.
    m_form.removeIf([&](const FormPart &p) { return !p.isData && p.key == key; });
    addPostValue(key, value);
}

void HttpRequest::addData(const QByteArray &data, const QString &fileName, const QByteArray &contentType,
                          const QString &key)
{
    FormPart part;
    part.key = key;
    part.data = data;
    part.fileName = fileName;
    part.contentType = contentType.isEmpty() ? QByteArray("application/octet-stream") : contentType;
    part.isData = true;
    m_form.append(part);
}

void HttpRequest::addFile(const QString &path, const QString &fileName, const QByteArray &contentType,
                          const QString &key)
{
    FormPart part;
    part.key = key;
    part.filePath = path;
    // Without a name the last path component is used, so /tmp/a.png is sent as a.png. The file
    // itself is not opened until makeBody() runs, so it must still be there when the request
    // starts.
    part.fileName = fileName.isEmpty() ? path.section(QLatin1Char('/'), -1) : fileName;
    part.contentType = contentType.isEmpty() ? QByteArray("application/octet-stream") : contentType;
    part.isData = true;
    m_form.append(part);
}

void HttpRequest::setPostBody(const QByteArray &body, const QByteArray &contentType)
{
    m_form.clear();
    m_rawBody = body;
    m_rawBodyType = contentType;
    // A flag of its own, since an empty body also counts as given and makes the default method
    // POST. Once set, makeBody() sends the raw body even if form fields are added later.
    m_hasRawBody = true;
}

QByteArray HttpRequest::encodeText(const QString &text) const
{
    const QByteArray bytes = HttpCharset::encode(text, m_postCharset);
    // Tests for null rather than empty, so text that encodes to no bytes is kept as it is and only
    // a null result falls back to UTF-8.
    return bytes.isNull() ? text.toUtf8() : bytes;
}

// Picks one of three shapes: the raw body, a url-encoded form, or multipart when some part is data
// or a file. Expects body and contentType empty on entry, as the url-encoded branch places its
// separators by whether body is still empty. With no body at all it succeeds and leaves both
// empty. After a failure body may hold a partial form and must not be sent.
bool HttpRequest::makeBody(QByteArray &body, QByteArray &contentType, Error &error) const
{
    if (m_hasRawBody) {
        if (m_rawBody.size() > MaximumRequestBodyBytes) {
            error = bodyTooLarge();
            return false;
        }
        body = m_rawBody;
        contentType = m_rawBodyType;
        return true;
    }
    if (m_form.isEmpty())
        return true;
    const bool multipart = std::any_of(m_form.begin(), m_form.end(), [](const FormPart &p) { return p.isData; });
    if (!multipart) {
        for (const FormPart &p : m_form) {
            if (!body.isEmpty())
                body += '&';
            // Keys and values are put into the post charset first and escaped after, so the
            // escapes stand for bytes of that charset. Fields a=1 and b=2 give a=1&b=2.
            body += formEscape(encodeText(p.key)) + '=' + formEscape(encodeText(p.text));
        }
        contentType = "application/x-www-form-urlencoded; charset=" + m_postCharset;
        return true;
    }
    // The parts are not searched for the boundary; 64 random bits make a clash with their contents
    // very unlikely.
    const QByteArray boundary = "----MolanFormBoundary" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    for (const FormPart &p : m_form) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=" + quoted(encodeText(p.key));
        if (!p.isData) {
            body += "\r\n\r\n" + encodeText(p.text) + "\r\n";
            continue;
        }
        QByteArray data = p.data;
        if (!p.filePath.isEmpty()) {
            // Only a regular file within the body's bound: a pipe or a device in its place never
            // blocks, and an endless one is not read to its end.
            const StoredFile::Contents file = StoredFileWriter::shared().read(p.filePath, MaximumRequestBodyBytes - body.size());
            // EFBIG is told apart so that an oversized file is reported as TooLarge and not as an
            // unreadable one.
            if (file.outcome != StoredFile::Outcome::Read && file.errorNumber == EFBIG) {
                error = bodyTooLarge();
                return false;
            }
            if (file.outcome != StoredFile::Outcome::Read) {
                error = HttpError::make(HttpError::UnableToCreateRequest,
                                        QStringLiteral("Unable to read the file %1 for the upload").arg(p.filePath));
                return false;
            }
            data = file.bytes;
        }
        // Continues the Content-Disposition line begun above, which is why that line was left
        // without its line end.
        body += "; filename=" + quoted(encodeText(p.fileName)) + "\r\n";
        body += "Content-Type: " + p.contentType + "\r\n\r\n" + data + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    contentType = "multipart/form-data; boundary=" + boundary;
    // Still needed after the check on each file, because data parts, text and the lines around the
    // parts count towards the bound too.
    if (body.size() > MaximumRequestBodyBytes) {
        body.clear();
        error = bodyTooLarge();
        return false;
    }
    return true;
}

Error HttpRequest::bodyTooLarge() const
{
    return HttpError::tooLarge(QStringLiteral("The body to send is larger than the %1 bytes a request may send")
                                   .arg(MaximumRequestBodyBytes),
                               m_url);
}

Error HttpRequest::makeSpec(HttpRequestSpec &spec) const
{
    // The address is filled in before anything can fail, as startSynchronous() reports spec.url as
    // the final URL even when the body could not be built.
    spec.url = m_url;
    spec.method = requestMethod();
    spec.headers = m_headers;
    spec.timeoutMs = int(std::lround(m_timeoutSeconds * 1000.0));
    spec.useCookieStore = m_useCookieStore;
    spec.requestCookies = m_requestCookies;
    spec.allowCompressedResponse = m_allowCompressed;
    spec.followRedirects = m_followRedirects;
    spec.cacheLoadControl = m_cacheLoadControl;
    spec.downloadDestinationPath = m_downloadDestinationPath;
    spec.maxResponseBytes = m_maxResponseBytes;
    spec.deadlineMs = int(std::lround(m_deadlineSeconds * 1000.0));
    Error error;
    QByteArray contentType;
    if (!makeBody(spec.body, contentType, error))
        return error;
    // Headers the caller set win over the derived ones. They are added to the spec alone, so
    // m_headers stays unchanged and a later run with another body derives its type anew.
    if (!contentType.isEmpty() && !hasRequestHeader("Content-Type"))
        spec.headers.append({"Content-Type", contentType});
    const QString userAgent = defaultUserAgent();
    if (!userAgent.isEmpty() && !hasRequestHeader("User-Agent"))
        spec.headers.append({"User-Agent", userAgent.toUtf8()});
    return Error();
}

void HttpRequest::beginRun()
{
    // Clears what an earlier run left, so the same object can be run again without showing old
    // results.
    m_result = HttpResult();
    m_executing = true;
    m_finished = false;
    m_cancelled = false;
}

// The one place where a run ends. State and result are stored before the signals, so slots can
// read the response and isExecuting() is already false.
void HttpRequest::endRun(const HttpResult &result)
{
    m_result = result;
    m_executing = false;
    m_finished = true;
    m_cancelled = result.error.domain == HttpError::domain() && result.error.code == HttpError::Cancelled;
    if (m_transfer) {
        // The transfer is still reporting; it must outlive this request if a slot deletes it.
        m_transfer->setParent(nullptr);
        m_transfer->deleteLater();
        m_transfer = nullptr;
    }
    QPointer<HttpRequest> self(this);
    QPointer<HttpQueue> queue = m_queue;
    // Taken from the result handed in, so a slot that calls setError() changes what error()
    // answers but not which hook the queue emits.
    const bool ok = result.error.isNull();
    if (ok)
        Q_EMIT finished(this);
    else
        Q_EMIT failed(this);
    // A slot may have deleted this request by now. The queue pointer is therefore a local copy,
    // and onRequestEnded() first looks the address up: forget() has then removed the entry, and
    // the call returns without using the request.
    if (queue)
        queue->onRequestEnded(this, ok);
}

void HttpRequest::failWithoutRunning(const Error &error)
{
    // Goes through the usual begin and end, so listeners and the queue hear of the failure as for
    // any other, though started is not emitted.
    beginRun();
    HttpResult result;
    result.error = error;
    result.finalUrl = m_url;
    endRun(result);
}

void HttpRequest::startAsynchronous()
{
    Q_ASSERT_X(onMainThread(), "HttpRequest::startAsynchronous", "asynchronous runs start on the main thread");
    if (m_executing)
        return;
    beginRun();
    HttpRequestSpec spec;
    const Error problem = makeSpec(spec);
    auto *transfer = new HttpTransfer(spec, this);
    // Stored before started is emitted, so that a slot calling cancel() has a transfer to abort.
    m_transfer = transfer;
    connect(transfer, &HttpTransfer::done, this, &HttpRequest::endRun);
    connect(transfer, &HttpTransfer::uploadProgress, this,
            [this](qint64 sent, qint64 total) { Q_EMIT uploadProgress(this, sent, total); });
    connect(transfer, &HttpTransfer::downloadProgress, this,
            [this](qint64 received, qint64 total) { Q_EMIT downloadProgress(this, received, total); });
    QPointer<HttpRequest> self(this);
    Q_EMIT started(this);
    if (!self)
        return;
    if (m_queue)
        m_queue->onRequestStarted(this);
    // A slot may have ended this run, or ended it and begun another; in both cases m_transfer no
    // longer points to this transfer, which must not be started.
    if (!self || m_transfer != transfer)
        return;
    if (!problem.isNull()) {
        // Reported from the event loop, as every other ending is.
        QMetaObject::invokeMethod(transfer, [transfer, problem] { transfer->abort(problem); }, Qt::QueuedConnection);
        // The transfer is the context of the queued call, so if it is deleted first the call is
        // dropped.
        return;
    }
    transfer->start();
}

// Runs the transfer on a new thread while the calling thread blocks without handling events. If
// the wait runs out the caller leaves with a time-out error while the worker may still be busy, so
// the spec is copied into the worker and the outcome lives in a shared_ptr held by both sides.
HttpResult HttpRequest::runOnOwnThread(const HttpRequestSpec &spec)
{
    struct Shared {
        QMutex mutex;
        QWaitCondition doneCondition;
        bool done = false;
        HttpResult result;
    };
    auto shared = std::make_shared<Shared>();
    QThread *thread = QThread::create([spec, shared] {
        const HttpResult result = HttpTransfer::runBlocking(spec);
        QMutexLocker lock(&shared->mutex);
        shared->result = result;
        shared->done = true;
        shared->doneCondition.wakeAll();
    });
    thread->setObjectName(QStringLiteral("http-synchronous"));
    // Nobody joins the thread, so its object is deleted once it has finished, even if the caller
    // gave up earlier.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    // The worker ends itself at the same limit; the margin only guards against a stuck thread.
    QDeadlineTimer deadline(HttpTransfer::hardLimitMs(spec) + 2000);
    QMutexLocker lock(&shared->mutex);
    // The flag is checked in a loop because a wait can wake without cause, and because the worker
    // may be done before the wait begins. The deadline is one point in time, so repeated waits do
    // not lengthen it.
    while (!shared->done) {
        if (!shared->doneCondition.wait(&shared->mutex, deadline))
            break;
    }
    if (!shared->done)
        return HttpResult{0, {}, {}, {}, {}, spec.url, HttpError::timedOut()};
    return shared->result;
}

bool HttpRequest::startSynchronous()
{
    if (m_executing)
        return false;
    beginRun();
    HttpRequestSpec spec;
    // The spec is complete before started is emitted, so changes a slot makes to the request take
    // effect only in a later run.
    const Error problem = makeSpec(spec);
    QPointer<HttpRequest> self(this);
    Q_EMIT started(this);
    if (!self)
        return false;
    HttpResult result;
    if (!problem.isNull()) {
        result.error = problem;
        result.finalUrl = spec.url;
    } else if (onMainThread()) {
        // The main thread hands the work to a thread of its own; other threads run the transfer in
        // place.
        result = runOnOwnThread(spec);
    } else {
        result = HttpTransfer::runBlocking(spec);
    }
    endRun(result);
    // self comes first because a slot may have deleted the request; result is a local and stays
    // valid.
    return self && result.error.isNull();
}

void HttpRequest::cancel()
{
    // Does nothing without a transfer, as for a request still waiting in a queue; HttpQueue ends
    // those through failWithoutRunning().
    if (m_transfer)
        m_transfer->abort(HttpError::cancelled());
}

void HttpRequest::disconnectSignals()
{
    // Names this class's own signals one by one. A blanket disconnect would also cut destroyed(),
    // by which the queue learns that a request is gone.
    disconnect(this, &HttpRequest::started, nullptr, nullptr);
    disconnect(this, &HttpRequest::finished, nullptr, nullptr);
    disconnect(this, &HttpRequest::failed, nullptr, nullptr);
    disconnect(this, &HttpRequest::uploadProgress, nullptr, nullptr);
    disconnect(this, &HttpRequest::downloadProgress, nullptr, nullptr);
}

void HttpRequest::clearDelegatesAndCancel()
{
    // Disconnected first, so that the failure caused by the cancelling finds no listeners. A queue
    // is still told, since endRun() calls it directly and not through a signal.
    disconnectSignals();
    cancel();
}

QByteArray HttpRequest::responseHeader(const QByteArray &name) const
{
    for (const auto &h : m_result.headers) {
        // When a header occurs more than once, the first one is returned.
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return QByteArray();
}

QString HttpRequest::responseString() const
{
    return HttpCharset::decode(m_result.body, HttpCharset::charsetOfContentType(responseHeader("Content-Type")));
}

QByteArray HttpRequest::responseDataOrDownloadedFile() const
{
    if (!m_result.body.isEmpty())
        return m_result.body;
    if (!m_downloadDestinationPath.isEmpty()) {
        // The file is read anew on each call, up to the same bound as the answer itself.
        const StoredFile::Contents file = StoredFileWriter::shared().read(m_downloadDestinationPath, m_maxResponseBytes);
        // An empty file gives an empty array that is not null, as null stands for having no
        // answer.
        if (file.outcome == StoredFile::Outcome::Read)
            return file.bytes.isNull() ? QByteArray("") : file.bytes;
    }
    // A successful empty answer is empty data, not none.
    if (m_finished && m_result.error.isNull())
        return QByteArray("");
    return QByteArray();
}
