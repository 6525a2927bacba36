#include "platform/NetworkAccess.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QThread>
#include <QThreadStorage>

namespace NetworkAccess {

QNetworkAccessManager *managerForCurrentThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        static QPointer<QNetworkAccessManager> mainManager;
        if (!mainManager)
            mainManager = new QNetworkAccessManager(app);
        return mainManager;
    }
    static QThreadStorage<QNetworkAccessManager *> workerManagers;
    if (!workerManagers.hasLocalData())
        workerManagers.setLocalData(new QNetworkAccessManager);
    return workerManagers.localData();
}

} // namespace NetworkAccess
