// Molan: a desktop reading and posting client for the 墨岚 forum.
#include "AppInfo.h"
#include "UnixSignalQuitter.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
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

    // Both the network code and the web views follow the desktop's proxy (http_proxy).
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    UnixSignalQuitter::install(&app);

    QMainWindow window;
    window.setWindowTitle(AppInfo::displayName());
    auto *label = new QLabel(AppInfo::displayName(), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
