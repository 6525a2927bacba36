// Molan: a desktop reading and posting client for the 墨岚 forum.
#include "app/AppCommandLine.h"
#include "app/AppDelegate.h"
#include "foundation/Common/AppInfo.h"
#include "app/AppLifeCycle.h"
#include "platform/AppLog.h"
#include "platform/AppPaths.h"
#include "platform/StoredFileWriter.h"
#include "platform/DesktopOpener.h"
#include "app/MainInterface.h"
#include "app/MainWindowPlacement.h"
#include "app/SingleInstance.h"
#include "platform/UnixSignalQuitter.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QNetworkProxyFactory>

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("molan"));
    QCoreApplication::setApplicationVersion(AppInfo::version());
    QCoreApplication::setOrganizationName(QStringLiteral("velmora"));
    // Help, version and a wrong option are answered before anything needs a display.
    if (const auto status = AppCommandLine::handle(AppCommandLine::arguments(argc, argv)))
        return *status;

    // The web engine needs shared GL contexts before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(AppInfo::displayName());
    // A second start hands over to the running copy: two would write the same files.
    SingleInstance instance(SingleInstance::defaultRuntimeDir(), AppPaths::dataDir());
    if (!instance.becomeTheRunningCopy()) {
        if (!instance.askRunningCopyToRaise(1500))
            qCWarning(lcMolan, "another copy holds this data folder but does not answer");
        return 0;
    }
    // What writes cut short by a kill or a crash left beside the stored files goes, now that no
    // other copy writes here: wherever the app keeps files, the picture cache included, whether
    // or not this run shows a picture. (The temporary folder is shared by every copy of this
    // user's; its files last one run.)
    for (const QString &folder : {AppPaths::dataDir(), AppPaths::documentsDir(), AppPaths::documentsFile(QStringLiteral("config")),
                                  AppPaths::documentsFile(QStringLiteral("smiles")), AppPaths::cachesDir(),
                                  AppPaths::cachesFile(QStringLiteral("webimages"))})
        StoredFileWriter::shared().removeLeftovers(folder);

    // Both the network code and the web views follow the desktop's proxy (http_proxy).
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    UnixSignalQuitter::install(&app);
    // Web addresses go through the desktop's opener, whose failure at its end is then told.
    DesktopOpener::install(&app);

    AppDelegate delegate;
    MainInterface::load(&delegate);
    MainWindowPlacement placement(delegate.window(), UserDefaults::standard());
    QObject::connect(&instance, &SingleInstance::raiseRequested, delegate.window(), [window = delegate.window()] {
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->activateWindow();
    });
    delegate.applicationDidFinishLaunchingWithOptions();
    delegate.applicationDidBecomeActive();
    // From here the window's state and the application's end drive the life cycle.
    AppLifeCycle lifeCycle(&delegate, delegate.window());
    return app.exec();
}
