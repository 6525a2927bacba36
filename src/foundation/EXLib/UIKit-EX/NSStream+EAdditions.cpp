/*
 * Starts one TCP connection without waiting for it and gives each output asked for a shared
 * pointer to the same socket, which lives until the last holder lets go.
 */
#include "foundation/EXLib/UIKit-EX/NSStream+EAdditions.h"

namespace NSStream_EAdditions {

void getStreamsToHostNamed(const QString &hostName, int port, std::shared_ptr<QTcpSocket> *inputStream,
                           std::shared_ptr<QTcpSocket> *outputStream)
{
    Q_ASSERT(!hostName.isEmpty());
    Q_ASSERT(port >= 1 && port <= 65535);
    Q_ASSERT(inputStream || outputStream);
    auto socket = std::make_shared<QTcpSocket>();
    socket->connectToHost(hostName, quint16(port));
    if (inputStream)
        *inputStream = socket;
    if (outputStream)
        *outputStream = socket;
}

} // namespace NSStream_EAdditions
