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

namespace {
// How long a start waits for an ending copy to let the data folder go: that copy's last writes,
// and its leaving.
constexpr int kEndingCopyWaitMs = StoredFileWriter::exitWaitMs + 10000;
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("molan"));
    QCoreApplication::setApplicationVersion(AppInfo::version());
    QCoreApplication::setOrganizationName(QStringLiteral("velmora"));
    // Help, version and a wrong option are answered before anything needs a display.
    if (const auto status = AppCommandLine::handle(AppCommandLine::arguments(argc, argv)))
        return *status;

    // A library's cache on the disk must never end the app: the software GL driver's shader cache
    // is written through a mapping of its file, which faults (SIGBUS) when the disk has no room.
    // A user who set it keeps their choice.
    for (const char *name : {"MESA_SHADER_CACHE_DISABLE", "MESA_GLSL_CACHE_DISABLE"}) {
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, "true");
    }
    // The web engine needs shared GL contexts before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(AppInfo::displayName());
    // A second start hands over to the running copy: two would write the same files. A copy that
    // holds the folder but does not answer is ending (its last writes on their way to the disk):
    // this one starts once that copy has let the folder go.
    SingleInstance instance(SingleInstance::defaultRuntimeDir(), AppPaths::dataDir());
    if (!instance.becomeTheRunningCopy()) {
        if (instance.askRunningCopyToRaise(1500))
            return 0;
        if (!instance.becomeTheRunningCopyWithin(kEndingCopyWaitMs)) {
            qCWarning(lcMolan, "another copy holds this data folder but does not answer");
            return 0;
        }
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
    // An ending copy answers no later start: that start waits for the folder instead.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &instance, &SingleInstance::stopListening);

    int status = 0;
    {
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
        status = app.exec();
    }
    // The end of the run, in this order: the windows went at the quit, the stores handed over
    // their quit saves, and the screens what they kept on their way out; now every write lands
    // (or is told as failed, in the log) while this copy still holds the data folder, and only
    // then is the folder let go (`instance`, last), so a copy started meanwhile reads all of it.
    UserDefaults::standard().synchronize();
    StoredFileWriter::shared().finish(StoredFileWriter::exitWaitMs);
    return status;
}
