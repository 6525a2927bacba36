#pragma once

#include <QHash>
#include <QTcpServer>

class QTcpSocket;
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

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    // Answers every complete request in the buffer; false when the connection was closed.
    bool serveBuffered(QTcpSocket *socket);

    SampleForum *m_forum;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
