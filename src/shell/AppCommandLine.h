#pragma once

#include <QStringList>

#include <optional>

// The program's command line, by Qt's conventions: --help (-h) and --version (-v) print and end
// the program with status 0; an option it does not know, or an argument (it takes none), is
// refused with a message on the error output and status 2. Qt's own options (-platform, -style,
// …) are taken by the application object before this sees the arguments.
class AppCommandLine {
public:
    // The status to end the program with, or none when it is to run.
    static std::optional<int> handle(const QStringList &arguments);
};
