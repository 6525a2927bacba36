// Molan: a desktop reading and posting client for the 墨岚 forum.
#include "AppCommandLine.h"
#include "AppDelegate.h"
#include "AppInfo.h"
#include "AppLifeCycle.h"
#include "MainInterface.h"
#include "MainWindowPlacement.h"
#include "UnixSignalQuitter.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QNetworkProxyFactory>

int main(int argc, char **argv)
{
    // The web engine needs shared GL contexts before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("molan"));
    QApplication::setApplicationDisplayName(AppInfo::displayName());
    QApplication::setApplicationVersion(AppInfo::version());
    QApplication::setOrganizationName(QStringLiteral("velmora"));
    if (const auto status = AppCommandLine::handle(QApplication::arguments()))
        return *status;

    // Both the network code and the web views follow the desktop's proxy (http_proxy).
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    UnixSignalQuitter::install(&app);

    AppDelegate delegate;
    MainInterface::load(&delegate);
    MainWindowPlacement placement(delegate.window(), UserDefaults::standard());
    delegate.applicationDidFinishLaunchingWithOptions();
    delegate.applicationDidBecomeActive();
    // From here the window's state and the application's end drive the life cycle.
    AppLifeCycle lifeCycle(&delegate, delegate.window());
    return app.exec();
}
