#pragma once

class QNetworkAccessManager;

// One network manager per thread: the main thread's lives with the application object, a worker
// thread's goes when the thread ends. Cookies never go through the manager's own jar: requests
// take them from the CookieStore themselves, so that the matching rules are ours everywhere.
namespace NetworkAccess {

QNetworkAccessManager *managerForCurrentThread();

} // namespace NetworkAccess
