#pragma once

#include <QStringList>

#include <optional>

// The program's command line, by Qt's conventions: --help (-h), --help-all (with Qt's own
// options) and --version (-v) print and end the program with status 0; an option it does not
// know, or an argument (it takes none), is refused with a message on the error output and
// status 2. It is read before the application object exists, so that these answers need no
// display; Qt's own options (-platform, -style, …) are let through for that object.
class AppCommandLine {
public:
    // The status to end the program with, or none when it is to run.
    static std::optional<int> handle(const QStringList &arguments);
    // The program's arguments as the application object would read them.
    static QStringList arguments(int argc, char **argv);
};
