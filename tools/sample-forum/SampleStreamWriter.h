#pragma once

#include "SampleResponse.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QTcpSocket;

// Writes a body made piece by piece onto a connection whose head has gone out: as fast as the
// client takes it (never more than a little ahead of it, so a huge body is never held), or one
// piece per interval. It closes the connection at the end, and goes with the connection.
class SampleStreamWriter : public QObject {
    Q_OBJECT
public:
    // Chunked: each piece framed as a chunk, and the last chunk written at the end.
    static void start(QTcpSocket *socket, SampleResponse::Pieces pieces, int intervalMs, bool chunked);

private:
    SampleStreamWriter(QTcpSocket *socket, SampleResponse::Pieces pieces, bool chunked);
    // Writes the next piece; false once the body has ended.
    bool writeNext();
    void pump();

    QPointer<QTcpSocket> m_socket;
    SampleResponse::Pieces m_pieces;
    bool m_chunked;
    bool m_ended = false;
    qint64 m_sent = 0;
    QTimer m_timer;
};
