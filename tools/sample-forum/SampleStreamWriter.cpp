/*
 * Writes a generated body to a socket piece by piece, ending at the first empty piece. With an
 * interval, a timer sends one piece per tick; without one, pump fills the socket's buffer and
 * bytesWritten calls it again as the buffer drains.
 */
#include "SampleStreamWriter.h"

#include <QTcpSocket>

namespace {

// How far the writer may run ahead of the client.
constexpr qint64 MaxUnsentBytes = 256 * 1024;

} // namespace

void SampleStreamWriter::start(QTcpSocket *socket, SampleResponse::Pieces pieces, int intervalMs, bool chunked)
{
    // The socket becomes the writer's parent and deletes it, so nobody else needs to hold or free
    // it.
    auto *writer = new SampleStreamWriter(socket, std::move(pieces), chunked);
    if (intervalMs > 0) {
        connect(&writer->m_timer, &QTimer::timeout, writer, [writer] { writer->writeNext(); });
        writer->m_timer.start(intervalMs);
        return;
    }
    connect(socket, &QTcpSocket::bytesWritten, writer, &SampleStreamWriter::pump);
    writer->pump();
}

SampleStreamWriter::SampleStreamWriter(QTcpSocket *socket, SampleResponse::Pieces pieces, bool chunked)
    : QObject(socket)
    , m_socket(socket)
    , m_pieces(std::move(pieces))
    , m_chunked(chunked)
{
}

void SampleStreamWriter::pump()
{
    while (m_socket && m_socket->bytesToWrite() < MaxUnsentBytes) {
        if (!writeNext())
            return;
    }
}

bool SampleStreamWriter::writeNext()
{
    // A timer tick or bytesWritten may still arrive after the end or a disconnect.
    if (m_ended || !m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    // The offset counts body bytes only, without chunk framing.
    const QByteArray piece = m_pieces(m_sent);
    if (piece.isEmpty()) {
        m_ended = true;
        m_timer.stop();
        if (m_chunked)
            m_socket->write("0\r\n\r\n");
        // Pending data is still sent before the connection closes.
        m_socket->disconnectFromHost();
        return false;
    }
    m_sent += piece.size();
    // The chunk size is in hexadecimal: 300 bytes are announced as "12c".
    if (m_chunked)
        m_socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
    else
        m_socket->write(piece);
    return true;
}
