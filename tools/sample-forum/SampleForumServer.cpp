/*
 * Reads HTTP requests from loopback sockets and answers each from the forum's routes or with the
 * fault set for it. Incoming bytes gather in m_buffers, one entry per connection; serveBuffered()
 * cuts complete requests off the front, records them, asks the forum for a fault and writes the
 * answer. Held requests wait in m_held until releaseHeld() answers them. Two socket properties,
 * "streaming" and "deaf", stop a connection from being served further.
 */
#include "SampleForumServer.h"

#include "SampleForum.h"
#include "SampleStreamWriter.h"

#include <QTcpSocket>
#include <QUrl>

#include <utility>

namespace {

// Parsed head of one request; body length known from Content-Length.
struct RequestHead {
    SampleRequest request;
    qsizetype headLength = 0;
    qsizetype contentLength = 0;
    bool keepAlive = true;
};

// False with malformed unset means that more bytes are needed; false with malformed set means that
// the connection cannot go on. The head passed in has to be a fresh one, as headers are appended
// to it.
bool parseHead(const QByteArray &buffer, RequestHead &head, bool &malformed)
{
    malformed = false;
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        // A buffer of up to 65536 bytes without a blank line may still become a head; a longer one
        // is given up, so the buffer cannot grow for ever.
        malformed = buffer.size() > 64 * 1024;
        return false;
    }
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    // The split keeps empty parts, so two spaces in a row make four parts and the line is refused.
    if (requestLine.size() != 3) {
        malformed = true;
        return false;
    }
    SampleRequest &r = head.request;
    r.method = requestLine[0];
    r.target = requestLine[1];
    const QByteArray version = requestLine[2];
    // HTTP/1.1 keeps the connection open by default and other versions close it; a Connection
    // header below can change either.
    head.keepAlive = version == "HTTP/1.1";
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        r.headers.append({name, value});
        const QByteArray lower = name.toLower();
        if (lower == "content-length") {
            head.contentLength = value.toLongLong();
        } else if (lower == "connection" || lower == "proxy-connection") {
            if (value.toLower() == "close")
                head.keepAlive = false;
            else if (value.toLower() == "keep-alive")
                head.keepAlive = true;
        } else if (lower == "cookie") {
            for (const QByteArray &c : value.split(';')) {
                const QByteArray t = c.trimmed();
                const int eq = t.indexOf('=');
                // Cuts at the first equals sign, so "a=b=c" gives the name "a" and the value
                // "b=c". A piece without a name is skipped.
                if (eq > 0)
                    r.cookies.insert(QString::fromUtf8(t.left(eq)), QString::fromUtf8(t.mid(eq + 1)));
            }
        }
    }
    QUrl url;
    if (r.target.startsWith("http://") || r.target.startsWith("https://")) {
        url = QUrl::fromEncoded(r.target);
        r.viaProxy = true;
    } else {
        const QByteArray host = r.header("Host");
        url = QUrl::fromEncoded("http://" + (host.isEmpty() ? QByteArray("127.0.0.1") : host) + r.target);
    }
    // host() leaves out the port, and lower case lets routes compare names directly.
    r.host = url.host().toLower();
    r.path = url.path(QUrl::FullyDecoded);
    if (r.path.isEmpty())
        r.path = QStringLiteral("/");
    // The query stays encoded because decoding it here would turn an escaped "&" or "=" into a
    // separator.
    r.rawQuery = url.query(QUrl::FullyEncoded);
    // The 4 counts the blank line's "\r\n\r\n", so headLength is the offset of the body.
    head.headLength = end + 4;
    return true;
}

bool hasHeader(const SampleResponse &response, const QByteArray &name)
{
    for (const auto &h : response.headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A HEAD answer keeps the Content-Length of the body it leaves out. The Connection header is only
// an announcement: the caller has to close the socket itself when keepAlive is false.
QByteArray serialise(const SampleResponse &response, bool keepAlive, bool headOnly)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
    for (const auto &h : response.headers)
        out += h.first + ": " + h.second + "\r\n";
    if (!hasHeader(response, "Content-Type"))
        out += "Content-Type: application/octet-stream\r\n";
    // A body sent in pieces has the length its route declares, or goes chunked.
    if (!response.pieces)
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    else if (!hasHeader(response, "Content-Length"))
        out += "Transfer-Encoding: chunked\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    if (!headOnly)
        out += response.body;
    return out;
}

// Writes the answer; false when the connection is to serve nothing more (a body sent in pieces
// closes it once sent).
bool writeAnswer(QTcpSocket *socket, const SampleResponse &response, bool keepAlive, bool headOnly)
{
    if (!response.pieces || headOnly) {
        socket->write(serialise(response, keepAlive, headOnly));
        return true;
    }
    // Announces "close" whatever the client asked for, since the end of the stream also ends the
    // connection.
    socket->write(serialise(response, false, false));
    // Set before the writer starts, so that onReadyRead() leaves later input alone and no second
    // answer lands in the middle of the body.
    socket->setProperty("streaming", true);
    // The last argument repeats the choice made in serialise(): the pieces are chunked exactly
    // when no Content-Length was declared.
    SampleStreamWriter::start(socket, response.pieces, response.pieceIntervalMs, !hasHeader(response, "Content-Length"));
    return false;
}

} // namespace

SampleForumServer::SampleForumServer(SampleForum *forum)
    : m_forum(forum)
{
    connect(this, &QTcpServer::newConnection, this, &SampleForumServer::onNewConnection);
}

bool SampleForumServer::listenOn(quint16 port)
{
    return listen(QHostAddress::LocalHost, port);
}

void SampleForumServer::shutDown()
{
    close();
    // Works on a copy of the keys, because abort() emits disconnected and its handler removes the
    // socket from m_buffers during the loop.
    const auto sockets = m_buffers.keys();
    for (QTcpSocket *socket : sockets) {
        socket->abort();
        socket->deleteLater();
    }
    m_buffers.clear();
}

int SampleForumServer::releaseHeld()
{
    int answered = 0;
    // Empties m_held before anything is written, so a request is taken from it once.
    const QList<Held> held = std::exchange(m_held, {});
    m_heldCount.storeRelaxed(0);
    for (const Held &entry : held) {
        // The QPointer turns null when the socket is deleted; such entries are dropped and not
        // counted.
        if (!entry.socket || entry.socket->state() != QAbstractSocket::ConnectedState)
            continue;
        // The route is asked now and not when the request arrived, so a route added in between
        // gives the answer.
        const bool goesOn = writeAnswer(entry.socket, m_forum->respond(entry.request), entry.keepAlive,
                                        entry.request.method == "HEAD");
        ++answered;
        // A streamed answer closes its own connection; closing here would cut it short.
        if (goesOn && !entry.keepAlive)
            entry.socket->disconnectFromHost();
    }
    return answered;
}

void SampleForumServer::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket *socket = nextPendingConnection()) {
        // The empty entry marks the socket as live; onReadyRead() ignores sockets that have none.
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // The socket is still emitting this signal, so it is deleted later and not on the spot.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void SampleForumServer::onReadyRead(QTcpSocket *socket)
{
    if (!m_buffers.contains(socket) || socket->property("streaming").toBool())
        return;
    if (socket->property("deaf").toBool()) {
        // The bytes are taken and thrown away, so they do not pile up in the socket.
        socket->readAll();
        return;
    }
    m_buffers[socket].append(socket->readAll());
    serveBuffered(socket);
}

bool SampleForumServer::serveBuffered(QTcpSocket *socket)
{
    // Loops because a client may send several requests without waiting; the answers go out in the
    // order of arrival.
    for (;;) {
        QByteArray &buffer = m_buffers[socket];
        RequestHead head;
        bool malformed = false;
        if (!parseHead(buffer, head, malformed)) {
            if (malformed) {
                // The start of a next request cannot be found after a broken head, so the
                // connection ends with this answer.
                socket->write(serialise(SampleResponse::error(400, "Bad Request"), false, false));
                socket->disconnectFromHost();
                return false;
            }
            return true;
        }
        // Nothing is consumed yet, and the head is parsed again when more arrives. A head of 100
        // bytes with Content-Length 20 waits for 120 bytes.
        if (buffer.size() < head.headLength + head.contentLength)
            return true;
        head.request.body = buffer.mid(head.headLength, head.contentLength);
        buffer.remove(0, head.headLength + head.contentLength);

        SampleRequest &request = head.request;
        // Recorded before the fault is looked up, so the log also holds requests that are dropped
        // or left unanswered. takeFault() counts down and is therefore called once per request.
        m_forum->record(request);
        switch (m_forum->takeFault(request)) {
        case SampleForum::Fault::Stall:
            // Keep the connection open and say nothing; the client's time-out ends it.
            m_buffers[socket].clear();
            return true;
        case SampleForum::Fault::Drop:
            // abort() closes at once and its disconnected handler removes the buffer entry, so the
            // buffer reference must not be used after it.
            socket->abort();
            return false;
        case SampleForum::Fault::ServerError:
            socket->write(serialise(SampleResponse::error(500, "Internal Server Error"), head.keepAlive, false));
            break;
        case SampleForum::Fault::CacheServerPage:
            socket->write(serialise(SampleResponse::html(SampleForum::cacheServerPageText()), head.keepAlive, false));
            break;
        case SampleForum::Fault::EmptyBody:
            socket->write(serialise(SampleResponse::html(QString()), head.keepAlive, false));
            break;
        case SampleForum::Fault::Hold:
            // Say nothing until the test lets the answer go; the connection waits with it.
            m_held.append({socket, request, head.keepAlive});
            // The atomic copy of the size lets another thread read heldCount() without touching
            // m_held.
            m_heldCount.storeRelaxed(int(m_held.size()));
            m_buffers[socket].clear();
            return true;
        case SampleForum::Fault::ScriptPage:
            socket->write(serialise(SampleResponse::gbkHtml(SampleForum::scriptPageText()), head.keepAlive, false));
            break;
        case SampleForum::Fault::AnswerThenDeaf:
            // Promises keep-alive even to a client that asked for "close", so that it may send
            // again on this connection.
            if (!writeAnswer(socket, m_forum->respond(request), true, request.method == "HEAD"))
                return false;
            socket->setProperty("deaf", true);
            m_buffers[socket].clear();
            return true;
        case SampleForum::Fault::Trickle:
            writeAnswer(socket, SampleResponse::trickled(m_forum->respond(request), 1000), false, false);
            // The stream owns the connection from here, so requests still in the buffer are not
            // served.
            return false;
        case SampleForum::Fault::None:
            // No tunnel is offered. The connection closes after the 405, since what follows a
            // CONNECT would not be plain HTTP.
            if (request.method == "CONNECT") {
                socket->write(serialise(SampleResponse::error(405, "Method Not Allowed"), false, false));
                head.keepAlive = false;
            } else if (!writeAnswer(socket, m_forum->respond(request), head.keepAlive, request.method == "HEAD")) {
                return false;
            }
            break;
        }
        if (!head.keepAlive) {
            // Unlike abort(), this lets the bytes already written go out before it closes.
            socket->disconnectFromHost();
            return false;
        }
    }
}
