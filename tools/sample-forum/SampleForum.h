#pragma once

#include "SampleRequest.h"
#include "SampleResponse.h"

#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

class SampleForumServer;

// The sample forum: an HTTP/1.1 server on 127.0.0.1 that is also a forward proxy. Requests are
// routed by host name, so the app talks to bbs.molan.test and friends while every byte stays on
// loopback. The server runs on its own thread, so a test may block its main thread on a request.
class SampleForum : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<SampleResponse(const SampleRequest &)>;

    // How a matched request is answered instead of its route.
    enum class Fault {
        None,
        ServerError,      // HTTP 500
        Stall,            // accept the request and never answer
        Drop,             // close the connection without an answer
        CacheServerPage,  // the forum cache server's 503 page, with status 200 as the forum sends it
        ScriptPage,       // the forum's script page that reloads itself
        EmptyBody,        // status 200 with an empty HTML body
        Hold,             // keep the answer back until releaseHeld()
        Trickle,          // the route's answer, its body one byte a second (never silent, never done soon)
        AnswerThenDeaf,   // the route's answer, kept alive, then the connection is held open and never
                          // read again (a hostile server's: a request sent on it is never seen)
    };

    explicit SampleForum(QObject *parent = nullptr);
    ~SampleForum() override;

    // Starts listening on 127.0.0.1 (port 0 picks a free one). Answers false when it cannot listen.
    bool start(quint16 port = 0);
    void stop();
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>": the proxy address to put into http_proxy.
    QString proxyUrl() const;

    // A route answers every request to that host whose path equals `path` (or starts with it when
    // `path` ends with '*'). Later routes win over earlier ones; static files under site/<host>/
    // answer what no route does. Safe to call while running.
    void addRoute(const QString &host, const QString &path, Handler handler);
    void addRoute(const QString &host, const QByteArray &method, const QString &path, Handler handler);
    // The handler that answers host+method+path now (routes only, not static files); null when
    // none does. A later route may hand what it does not answer to the one it covers.
    Handler routeHandler(const QString &host, const QByteArray &method, const QString &path) const;

    // The next `times` requests to host+path (path "*" matches all paths of the host; times -1 is
    // "until cleared") are answered by the fault instead of the route.
    void setFault(const QString &host, const QString &path, Fault fault, int times = -1);
    void clearFaults();
    // Answers every request held back by Fault::Hold (with its route's answer, as if it came late);
    // answers how many there were. A held request whose client gave up is dropped.
    int releaseHeld();
    int heldCount() const;

    // Every request seen since the last clear, in arrival order.
    QList<SampleRequest> requestLog() const;
    QList<SampleRequest> requestsTo(const QString &host, const QString &path = QString()) const;
    void clearLog();

    // The whole answer the server would give (fault handling aside); used by the server thread.
    SampleResponse respond(const SampleRequest &request);
    // Which fault applies to this request (counting it down); used by the server thread.
    Fault takeFault(const SampleRequest &request);
    void record(const SampleRequest &request);

    // The folder of static files ("site/"); each sub-folder is named after a host.
    static QString siteDir();
    // The two texts that make the forum's error pages recognisable.
    static QString cacheServerPageText();
    static QString scriptPageText();

private:
    struct Route {
        QString host;
        QByteArray method;  // empty: any
        QString path;
        Handler handler;
    };
    struct FaultRule {
        QString host;
        QString path;
        Fault fault;
        int remaining;
    };

    SampleResponse staticFile(const SampleRequest &request) const;

    mutable QMutex m_mutex;
    QList<Route> m_routes;
    QList<FaultRule> m_faults;
    QList<SampleRequest> m_log;
    QThread m_thread;
    SampleForumServer *m_server = nullptr;
    quint16 m_port = 0;
};

// Registers the routes of every fixture host (passport, API answers, maker's server, …).
void registerSampleForumRoutes(SampleForum &forum);
