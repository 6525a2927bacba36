#include "AppNetwork.h"

#include "platform/NetworkAccess.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace AppNetwork {

int runningRequestsTo(const QString &host)
{
    // The manager parents every reply it makes until the reply is deleted.
    const QList<QNetworkReply *> replies = NetworkAccess::managerForCurrentThread()->findChildren<QNetworkReply *>();
    int running = 0;
    for (const QNetworkReply *reply : replies)
        running += reply->isRunning() && reply->url().host() == host;
    return running;
}

} // namespace AppNetwork
