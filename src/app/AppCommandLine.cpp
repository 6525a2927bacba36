#include "app/AppCommandLine.h"

#include "app/QtOwnOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr int kUsageError = 2;

void print(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

int refuse(const QString &program, const QString &reason)
{
    print(stderr, QStringLiteral("%1: %2\n").arg(program, reason)
                      + QCoreApplication::translate("AppCommandLine", "Try '%1 --help' for more information.\n").arg(program));
    return kUsageError;
}

} // namespace

QStringList AppCommandLine::arguments(int argc, char **argv)
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list.append(QString::fromLocal8Bit(argv[i]));
    return list;
}

std::optional<int> AppCommandLine::handle(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("AppCommandLine", "Reads and posts on the 墨岚 forum."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QString program = QCoreApplication::applicationName();
    if (!parser.parse(QtOwnOptions::withoutQtOptions(arguments)))
        return refuse(program, parser.errorText());
    const bool helpAll = parser.isSet(QStringLiteral("help-all"));
    if (parser.isSet(help) || helpAll) {
        // Without an application object the parser does not know the program's path.
        QString text = parser.helpText();
        if (!arguments.isEmpty())
            text.replace(QLatin1String("<executable_name>"), arguments.first());
        print(stdout, helpAll ? text + QtOwnOptions::helpSection() : text);
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("%1 %2\n").arg(program, QCoreApplication::applicationVersion()));
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return refuse(program, QCoreApplication::translate("AppCommandLine", "unexpected argument '%1'.")
                                   .arg(parser.positionalArguments().first()));
    return std::nullopt;
}
