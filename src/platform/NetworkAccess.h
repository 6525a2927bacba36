#pragma once

#include <QList>

class QNetworkAccessManager;
class QNetworkReply;

// One network manager per thread: the main thread's lives with the application object, a worker
// thread's goes when the thread ends. Cookies never go through the manager's own jar: requests
// take them from the CookieStore themselves, so that the matching rules are ours everywhere.
namespace NetworkAccess {

QNetworkAccessManager *managerForCurrentThread();

// The connections `manager` keeps open for later requests are used no more: the thread's later
// requests go through a new manager, and this one goes, closing them, once its last reply has
// gone (the replies it still runs end as they would). For an answer given up once it had begun:
// the network layer may already have taken it whole and kept its connection for the next request
// to that server, which a server that sent such an answer need not ever read.
void dropKeptConnections(QNetworkAccessManager *manager);

// Every reply the current thread's managers have made and not yet deleted, those of managers
// being dropped included.
QList<QNetworkReply *> repliesOfCurrentThread();

} // namespace NetworkAccess
