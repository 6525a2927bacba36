#pragma once

#include <QString>
#include <QStringList>

// The options the Qt application object takes for itself (-platform, -style, …), so that the
// command line can be checked before that object exists: making it needs a display, and the
// answers to --help, --version or a wrong option do not.
namespace QtOwnOptions {

// The arguments without Qt's own options and their values ("-style fusion", "-style=fusion";
// Qt takes one or two dashes). The program name stays first.
QStringList withoutQtOptions(const QStringList &arguments);
// Qt's options as a help section ("Qt options:" and one line each).
QString helpSection();

} // namespace QtOwnOptions
