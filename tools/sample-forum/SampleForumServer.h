#pragma once

#include "SampleRequest.h"

#include <QAtomicInt>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class SampleForum;

// The listening side of the sample forum; lives on the forum's own thread. Parses HTTP/1.1
// requests (origin-form and absolute-form, keep-alive) and writes the forum's answers.
class SampleForumServer : public QTcpServer {
    Q_OBJECT
public:
    explicit SampleForumServer(SampleForum *forum);

public Q_SLOTS:
    bool listenOn(quint16 port);
    void shutDown();
    // Answers the requests held back by Fault::Hold; answers how many were answered.
    int releaseHeld();

public:
    int heldCount() const { return m_heldCount.loadRelaxed(); }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    // Answers every complete request in the buffer; false when the connection was closed.
    bool serveBuffered(QTcpSocket *socket);

    SampleForum *m_forum;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    struct Held {
        QPointer<QTcpSocket> socket;
        SampleRequest request;
        bool keepAlive = true;
    };
    QList<Held> m_held;
    QAtomicInt m_heldCount;
};
