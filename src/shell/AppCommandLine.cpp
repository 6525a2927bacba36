/*
 * Answers the command line with an exit status, or with nothing when the program is to start.
 * Parse errors are checked first, then help, version and stray arguments, and the first match
 * decides: "--help --bogus" is refused with 2, while "--help file" prints the help. Messages use
 * the application name, so it has to be set beforehand.
 */
#include "AppCommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr int kUsageError = 2;

void print(FILE *stream, const QString &text)
{
    std::fputs(qPrintable(text), stream);
    // Flushed at once, so the text is out however soon the caller ends the program.
    std::fflush(stream);
}

} // namespace

std::optional<int> AppCommandLine::handle(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("AppCommandLine", "Reads and posts on the 墨岚 forum."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QString program = QCoreApplication::applicationName();
    // parse() only reports errors, whereas process() would exit by itself.
    if (!parser.parse(arguments)) {
        print(stderr, QStringLiteral("%1: %2\n").arg(program, parser.errorText())
                          + QCoreApplication::translate("AppCommandLine", "Try '%1 --help' for more information.\n").arg(program));
        return kUsageError;
    }
    if (parser.isSet(help)) {
        print(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("%1 %2\n").arg(program, QCoreApplication::applicationVersion()));
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        print(stderr, QStringLiteral("%1: ").arg(program)
                          + QCoreApplication::translate("AppCommandLine", "unexpected argument '%1'.\n")
                                .arg(parser.positionalArguments().first())
                          + QCoreApplication::translate("AppCommandLine", "Try '%1 --help' for more information.\n").arg(program));
        return kUsageError;
    }
    return std::nullopt;
}
