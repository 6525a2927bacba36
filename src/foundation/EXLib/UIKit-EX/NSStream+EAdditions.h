#pragma once

#include <QString>
#include <QTcpSocket>

#include <memory>

// A socket to a host and port for reading and writing. Desktop sockets are two-way, so both
// directions asked for are the same socket; it connects as soon as events flow.
namespace NSStream_EAdditions {

// The caller gives a host name, a port from 1 to 65535 and at least one of the two outputs.
void getStreamsToHostNamed(const QString &hostName, int port, std::shared_ptr<QTcpSocket> *inputStream,
                           std::shared_ptr<QTcpSocket> *outputStream);

} // namespace NSStream_EAdditions
