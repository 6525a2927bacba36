/*
 * Runs HTTP requests a few at a time. addRequest() appends an entry, startMore() starts waiting
 * entries in order while there is room, and a request that ends calls onRequestEnded(), which
 * drops its entry, emits the hooks and starts the next. Slots run inside these calls and may add,
 * cancel or delete requests, or delete the queue itself, so the code holds QPointers and looks at
 * m_entries afresh after emitting. A request deleted from outside leaves through forget().
 */
#include "platform/HttpQueue.h"

#include "platform/HttpError.h"
#include "platform/HttpRequest.h"
#include "platform/HttpTransfer.h"
#include "platform/RunLoopWait.h"

#include <algorithm>
#include <climits>
#include <cmath>

HttpQueue::HttpQueue(QObject *parent)
    : QObject(parent)
{
}

HttpQueue::~HttpQueue()
{
    // Emptying m_entries and cutting each request's links to the queue before cancelling it keeps
    // the cancelling from calling back into a queue that is being destroyed.
    const QList<Entry> entries = m_entries;
    m_entries.clear();
    for (const Entry &e : entries) {
        if (HttpRequest *request = e.request) {
            disconnect(request, nullptr, this, nullptr);
            request->m_queue = nullptr;
            request->clearDelegatesAndCancel();
            delete request;
        }
    }
}

void HttpQueue::addRequest(HttpRequest *request)
{
    if (!request || indexOf(request) >= 0 || request->isExecuting())
        return;
    request->setParent(this);
    request->m_queue = this;
    m_entries.append({request, request, false});
    // When destroyed() is emitted the entry's QPointer is already null, so forget() finds the
    // entry by its stored address, which is compared and not dereferenced.
    connect(request, &QObject::destroyed, this, [this, request] { forget(request); });
    startMore();
}

QList<HttpRequest *> HttpQueue::requests() const
{
    QList<HttpRequest *> list;
    for (const Entry &e : m_entries) {
        if (e.request)
            list.append(e.request);
    }
    return list;
}

int HttpQueue::requestCount() const
{
    return int(m_entries.size());
}

int HttpQueue::runningCount() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry &e) { return e.running; }));
}

void HttpQueue::setMaxConcurrent(int count)
{
    // Lowering the limit stops no running request: with 4 running and a new limit of 2, the next
    // start waits until only 1 is left.
    m_maxConcurrent = qMax(1, count);
    startMore();
}

void HttpQueue::setSuspended(bool suspended)
{
    m_suspended = suspended;
    startMore();
}

qsizetype HttpQueue::indexOf(const HttpRequest *request) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].identity == request)
            return i;
    }
    return -1;
}

void HttpQueue::startMore()
{
    QPointer<HttpQueue> self(this);
    // Each start may report at once (hooks can add, cancel or suspend), so look again every time.
    while (self && !m_suspended && !m_cancelling && runningCount() < m_maxConcurrent) {
        HttpRequest *next = nullptr;
        for (Entry &e : m_entries) {
            if (!e.running && e.request) {
                // Marked before the start, so that a nested startMore() counts this request and
                // does not pick it again.
                e.running = true;
                next = e.request;
                break;
            }
        }
        if (!next)
            return;
        next->startAsynchronous();
    }
}

void HttpQueue::onRequestStarted(HttpRequest *request)
{
    if (indexOf(request) >= 0)
        Q_EMIT requestStarted(request);
}

void HttpQueue::onRequestEnded(HttpRequest *request, bool ok)
{
    const qsizetype i = indexOf(request);
    if (i < 0)
        return;
    // Removed before the hooks run, so they see the queue without it, and its later deletion finds
    // nothing left to forget.
    m_entries.removeAt(i);
    QPointer<HttpQueue> self(this);
    QPointer<HttpRequest> alive(request);
    if (ok)
        Q_EMIT requestFinished(request);
    else
        Q_EMIT requestFailed(request);
    if (alive) {
        alive->m_queue = nullptr;
        alive->deleteLater();
    }
    if (!self)
        return;
    startMore();
    if (self && m_entries.isEmpty())
        Q_EMIT queueFinished();
}

void HttpQueue::forget(const HttpRequest *request)
{
    const qsizetype i = indexOf(request);
    if (i < 0)
        return;
    m_entries.removeAt(i);
    QPointer<HttpQueue> self(this);
    startMore();
    if (self && m_entries.isEmpty())
        Q_EMIT queueFinished();
}

void HttpQueue::cancelAllRequests()
{
    // A copy, because the hooks change m_entries while the loop runs; requests they add meanwhile
    // are not in it and are not cancelled.
    QList<QPointer<HttpRequest>> outstanding;
    for (const Entry &e : m_entries)
        outstanding.append(e.request);
    QPointer<HttpQueue> self(this);
    // Without this, each ending would make onRequestEnded() start a waiting request, only for the
    // loop to cancel it next.
    m_cancelling = true;
    for (const QPointer<HttpRequest> &request : outstanding) {
        if (!self)
            return;
        if (!request || indexOf(request) < 0)
            continue;
        if (request->isExecuting())
            request->cancel();
        else
            request->failWithoutRunning(HttpError::cancelled());
    }
    if (!self)
        return;
    m_cancelling = false;
    // Requests added by the hooks meanwhile run as usual.
    startMore();
}

void HttpQueue::reset()
{
    QPointer<HttpQueue> self(this);
    // Suspended first, so that requests the hooks add during the cancelling stay waiting instead
    // of starting when it ends.
    m_suspended = true;
    cancelAllRequests();
    if (!self)
        return;
    disconnect(this, &HttpQueue::requestStarted, nullptr, nullptr);
    disconnect(this, &HttpQueue::requestFinished, nullptr, nullptr);
    disconnect(this, &HttpQueue::requestFailed, nullptr, nullptr);
    disconnect(this, &HttpQueue::queueFinished, nullptr, nullptr);
}

bool HttpQueue::waitUntilAllRequestsAreFinished()
{
    // The requests end by their own time-outs; run one after another, they would take at most this.
    qint64 limitMs = 0;
    for (const Entry &e : m_entries) {
        if (e.request) {
            HttpRequestSpec spec;
            spec.timeoutMs = int(std::lround(e.request->timeoutSeconds() * 1000.0));
            spec.deadlineMs = int(std::lround(e.request->deadlineSeconds() * 1000.0));
            limitMs += HttpTransfer::hardLimitMs(spec);
        }
    }
    // The queue may be deleted while events flow, so self is tested before m_entries. Suspension
    // is not lifted here: waiting requests in a suspended queue stay put until the limit passes.
    QPointer<HttpQueue> self(this);
    return RunLoopWait::waitUntil([&] { return !self || m_entries.isEmpty(); }, int(qMin<qint64>(limitMs, INT_MAX)));
}
