/*
 * Runs a small web server on a thread of its own and decides what it answers. Routes, faults and
 * the request log share one mutex, so they can be read and changed while requests are served. A
 * request goes to the newest route that fits it, and without one to a file under the site folder.
 * Starting, stopping and releasing held requests wait for the server's thread to do its part, so
 * they must be called from another thread, or they would wait for themselves.
 */
#include "SampleForum.h"

#include "SampleForumServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMutexLocker>

SampleForum::SampleForum(QObject *parent)
    : QObject(parent)
{
    m_thread.setObjectName(QStringLiteral("sample-forum"));
    registerSampleForumRoutes(*this);
}

SampleForum::~SampleForum()
{
    stop();
}

bool SampleForum::start(quint16 port)
{
    // A second start keeps the running server and its port; the port asked for is ignored.
    if (m_server)
        return true;
    // The thread must be running first: the blocking call below waits until its event loop has
    // handled listenOn.
    m_thread.start();
    m_server = new SampleForumServer(this);
    m_server->moveToThread(&m_thread);
    bool ok = false;
    QMetaObject::invokeMethod(m_server, "listenOn", Qt::BlockingQueuedConnection,
                              Q_RETURN_ARG(bool, ok), Q_ARG(quint16, port));
    if (!ok) {
        stop();
        return false;
    }
    m_port = m_server->serverPort();
    return true;
}

void SampleForum::stop()
{
    // The server is shut down and then deleted on its own thread, because a QObject must be
    // deleted in the thread it lives in. Both calls need that thread's event loop, so quitting it
    // comes last.
    if (m_server) {
        QMetaObject::invokeMethod(m_server, "shutDown", Qt::BlockingQueuedConnection);
        SampleForumServer *server = m_server;
        m_server = nullptr;
        QMetaObject::invokeMethod(server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    }
    if (m_thread.isRunning()) {
        m_thread.quit();
        m_thread.wait();
    }
    m_port = 0;
}

QString SampleForum::proxyUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void SampleForum::addRoute(const QString &host, const QString &path, Handler handler)
{
    addRoute(host, QByteArray(), path, std::move(handler));
}

// An empty method fits every method. The host is kept in lower case and respond compares it as it
// stands, so a request must carry a lower-case host to match.
void SampleForum::addRoute(const QString &host, const QByteArray &method, const QString &path, Handler handler)
{
    QMutexLocker lock(&m_mutex);
    m_routes.append({host.toLower(), method, path, std::move(handler)});
}

SampleForum::Handler SampleForum::routeHandler(const QString &host, const QByteArray &method, const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    // Searched from the end, so a route added later takes precedence over an earlier one, such as
    // those the constructor registers.
    for (qsizetype i = m_routes.size() - 1; i >= 0; --i) {
        const Route &route = m_routes[i];
        if (route.host != host.toLower() || (!route.method.isEmpty() && route.method != method))
            continue;
        const bool prefix = route.path.endsWith(QLatin1Char('*'));
        if (prefix ? path.startsWith(route.path.chopped(1)) : path == route.path)
            return route.handler;
    }
    return Handler();
}

// The newest rule goes in front and is found first. A times above zero is the number of requests
// it hits; zero or less keeps it until clearFaults.
void SampleForum::setFault(const QString &host, const QString &path, Fault fault, int times)
{
    QMutexLocker lock(&m_mutex);
    m_faults.prepend({host.toLower(), path, fault, times});
}

void SampleForum::clearFaults()
{
    QMutexLocker lock(&m_mutex);
    m_faults.clear();
}

int SampleForum::releaseHeld()
{
    if (!m_server)
        return 0;
    int answered = 0;
    QMetaObject::invokeMethod(m_server, "releaseHeld", Qt::BlockingQueuedConnection, Q_RETURN_ARG(int, answered));
    return answered;
}

int SampleForum::heldCount() const
{
    return m_server ? m_server->heldCount() : 0;
}

QList<SampleRequest> SampleForum::requestLog() const
{
    QMutexLocker lock(&m_mutex);
    return m_log;
}

QList<SampleRequest> SampleForum::requestsTo(const QString &host, const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    QList<SampleRequest> found;
    for (const SampleRequest &r : m_log) {
        if (r.host == host.toLower() && (path.isNull() || r.path == path))
            found.append(r);
    }
    return found;
}

void SampleForum::clearLog()
{
    QMutexLocker lock(&m_mutex);
    m_log.clear();
}

void SampleForum::record(const SampleRequest &request)
{
    QMutexLocker lock(&m_mutex);
    m_log.append(request);
}

SampleForum::Fault SampleForum::takeFault(const SampleRequest &request)
{
    QMutexLocker lock(&m_mutex);
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        FaultRule &rule = m_faults[i];
        if (rule.host != request.host || (rule.path != QLatin1String("*") && rule.path != request.path))
            continue;
        // Copied first, since removeAt leaves rule dangling. With times at 2, the first request
        // lowers it to 1 and the second to 0, which removes the rule.
        const Fault fault = rule.fault;
        if (rule.remaining > 0 && --rule.remaining == 0)
            m_faults.removeAt(i);
        return fault;
    }
    return Fault::None;
}

SampleResponse SampleForum::respond(const SampleRequest &request)
{
    // The handler is copied under the lock and called after its release, so it can itself use
    // methods here that take the mutex, and a slow one does not hold up the log.
    Handler handler;
    {
        QMutexLocker lock(&m_mutex);
        for (qsizetype i = m_routes.size() - 1; i >= 0; --i) {
            const Route &route = m_routes[i];
            if (route.host != request.host)
                continue;
            if (!route.method.isEmpty() && route.method != request.method)
                continue;
            const bool prefix = route.path.endsWith(QLatin1Char('*'));
            if (prefix ? request.path.startsWith(route.path.chopped(1)) : request.path == route.path) {
                handler = route.handler;
                break;
            }
        }
    }
    if (handler)
        return handler(request);
    return staticFile(request);
}

QString SampleForum::siteDir()
{
    return QStringLiteral(SAMPLE_FORUM_SITE_DIR);
}

SampleResponse SampleForum::staticFile(const SampleRequest &request) const
{
    // site/<host>/<path>; a folder answers its index.html. Paths never leave the host's folder.
    const QString hostDir = QDir(siteDir()).filePath(request.host);
    if (request.host.isEmpty() || request.host.contains(QLatin1Char('/')) || !QFileInfo(hostDir).isDir())
        return SampleResponse::notFound();
    // cleanPath folds /a/../b into /b; whatever still holds two dots in a row is refused, a file
    // name such as a..b too.
    const QString clean = QDir::cleanPath(QStringLiteral("/") + request.path);
    if (clean.contains(QLatin1String("..")))
        return SampleResponse::notFound();
    QString file = hostDir + clean;
    if (QFileInfo(file).isDir())
        file = QDir(file).filePath(QStringLiteral("index.html"));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return SampleResponse::notFound();
    const QByteArray data = f.readAll();
    // Pages of a host whose folder holds a ".gbk" marker are kept as UTF-8 and served as GBK,
    // as the forum itself serves them.
    const bool gbk = QFileInfo::exists(QDir(hostDir).filePath(QStringLiteral(".gbk")));
    const QString suffix = QFileInfo(file).suffix().toLower();
    const bool page = suffix == QLatin1String("html") || suffix == QLatin1String("shtml")
        || suffix == QLatin1String("htm") || suffix == QLatin1String("jsp");
    if (page)
        return gbk ? SampleResponse::gbkHtml(QString::fromUtf8(data)) : SampleResponse::html(QString::fromUtf8(data));
    if (suffix == QLatin1String("json"))
        return SampleResponse::json(data);
    if (suffix == QLatin1String("plist") || suffix == QLatin1String("xml"))
        return SampleResponse::bytes(data, "text/xml");
    if (suffix == QLatin1String("txt"))
        return SampleResponse::bytes(data, "text/plain; charset=UTF-8");
    return SampleResponse::bytes(data, QMimeDatabase().mimeTypeForFile(file).name().toUtf8());
}

QString SampleForum::cacheServerPageText()
{
    return QStringLiteral(
        "<html><head><title>503 Service Unavailable</title></head><body>\n"
        "<h1>Error 503 Service Unavailable</h1>\n<p>Service Unavailable</p>\n"
        "<h3>Guru Meditation:</h3>\n<p>Morlan Cache Meditation: XID: 1840321</p>\n"
        "<hr>\n<p>Morlan cache server</p>\n</body></html>\n");
}

// The page reloads itself as soon as its script runs, so a client that runs scripts asks again at
// once, while one that does not is left with an empty body.
QString SampleForum::scriptPageText()
{
    return QStringLiteral(
        "<html><head><script type=\"text/javascript\">"
        "window.setInterval('window.status=location.href',1000);location.reload();"
        "</script></head><body></body></html>\n");
}
