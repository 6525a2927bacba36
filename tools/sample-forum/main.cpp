// The sample forum as a program, for the demo: serves the fixture forum on 127.0.0.1 and acts as
// the proxy that the app reaches through http_proxy.
#include "SampleForum.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sample-forum"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local sample forum and proxy for Molan"));
    parser.addHelpOption();
    QCommandLineOption portOption({QStringLiteral("p"), QStringLiteral("port")},
                                  QStringLiteral("Port to listen on (127.0.0.1)."),
                                  QStringLiteral("port"), QStringLiteral("8790"));
    parser.addOption(portOption);
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        QTextStream(stderr) << "sample-forum: bad port " << parser.value(portOption) << '\n';
        return 2;
    }
    SampleForum forum;
    if (!forum.start(static_cast<quint16>(port))) {
        QTextStream(stderr) << "sample-forum: cannot listen on 127.0.0.1:" << port << '\n';
        return 1;
    }
    QTextStream(stdout) << "sample forum on " << forum.proxyUrl() << Qt::endl;
    return app.exec();
}
