#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class HttpRequest;

// A queue of HTTP requests that runs at most maxConcurrent() of them at once, in the order added.
// It starts suspended: go() lets it run. Each request is reported through its own signals and
// then through the queue's hooks (all on the main thread); when the last outstanding request has
// been reported, queueFinished() follows once. A failing request never cancels the others.
// The queue owns the requests given to it and deletes each soon after reporting it.
class HttpQueue : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultMaxConcurrent = 4;

    explicit HttpQueue(QObject *parent = nullptr);
    // Ends every request silently.
    ~HttpQueue() override;

    void addRequest(HttpRequest *request);
    // The waiting and running requests, in the order added.
    QList<HttpRequest *> requests() const;
    int requestCount() const;
    int runningCount() const;

    int maxConcurrent() const { return m_maxConcurrent; }
    void setMaxConcurrent(int count);
    bool isSuspended() const { return m_suspended; }
    void setSuspended(bool suspended);
    void go() { setSuspended(false); }

    // Every outstanding request fails with the cancel error (waiting ones too), then
    // queueFinished() follows.
    void cancelAllRequests();
    // Cancels everything, disconnects the hooks and suspends the queue.
    void reset();
    // Lets events flow until the queue is empty or the requests' own time-outs have surely
    // passed; answers whether it ran empty.
    bool waitUntilAllRequestsAreFinished();

Q_SIGNALS:
    void requestStarted(HttpRequest *request);
    void requestFinished(HttpRequest *request);
    void requestFailed(HttpRequest *request);
    void queueFinished();

private:
    friend class HttpRequest;

    struct Entry {
        HttpRequest *identity;
        QPointer<HttpRequest> request;
        bool running = false;
    };

    void startMore();
    qsizetype indexOf(const HttpRequest *request) const;
    // Called by a request of this queue.
    void onRequestStarted(HttpRequest *request);
    void onRequestEnded(HttpRequest *request, bool ok);
    void forget(const HttpRequest *request);

    QList<Entry> m_entries;
    int m_maxConcurrent = DefaultMaxConcurrent;
    bool m_suspended = true;
    bool m_cancelling = false;  // no new starts while cancelling
};
