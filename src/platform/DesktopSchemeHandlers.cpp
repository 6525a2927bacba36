/*
 * Answers whether the desktop can open a URL scheme by reading its association files directly.
 * hasHandler turns the scheme into a key, associationFiles lists the candidate files from the XDG
 * variables or their defaults, and namesHandler scans them one at a time until one names a
 * program. Nothing is cached, so a later question sees associations changed meanwhile.
 */
#include "platform/DesktopSchemeHandlers.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTextStream>
#include <QUrl>

namespace {

// The mimeapps.list files in the order the desktop reads them (XDG MIME applications).
QStringList associationFiles()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = QDir::homePath();
    QString configHome = env.value(QStringLiteral("XDG_CONFIG_HOME"));
    if (configHome.isEmpty())
        configHome = home + QStringLiteral("/.config");
    QString dataHome = env.value(QStringLiteral("XDG_DATA_HOME"));
    if (dataHome.isEmpty())
        dataHome = home + QStringLiteral("/.local/share");
    QStringList configDirs = env.value(QStringLiteral("XDG_CONFIG_DIRS")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (configDirs.isEmpty())
        configDirs << QStringLiteral("/etc/xdg");
    QStringList dataDirs = env.value(QStringLiteral("XDG_DATA_DIRS")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (dataDirs.isEmpty())
        dataDirs << QStringLiteral("/usr/local/share") << QStringLiteral("/usr/share");

    // With no XDG variables set and the home /home/u, the list starts with
    // /home/u/.config/mimeapps.list, /etc/xdg/mimeapps.list and
    // /home/u/.local/share/applications/mimeapps.list. Files that do not exist are listed too;
    // namesHandler passes over them.
    QStringList files{configHome + QStringLiteral("/mimeapps.list")};
    for (const QString &dir : configDirs)
        files << dir + QStringLiteral("/mimeapps.list");
    files << dataHome + QStringLiteral("/applications/mimeapps.list");
    for (const QString &dir : dataDirs)
        files << dir + QStringLiteral("/applications/mimeapps.list") << dir + QStringLiteral("/applications/defaults.list");
    return files;
}

// True when the file gives the key a non-empty value in one of the two accepted sections; whether
// the program named there exists is not checked. A file that cannot be opened counts as naming
// none.
bool namesHandler(const QString &path, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    QString section;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // A header sets the section for the lines after it, up to the next header.
        if (line.startsWith(QLatin1Char('['))) {
            section = line;
            continue;
        }
        if (section != QLatin1String("[Default Applications]") && section != QLatin1String("[Added Associations]"))
            continue;
        // The first "=" splits the line: "x-scheme-handler/mailto=mail.desktop" gives the key and
        // its value. A line with no "=", or with nothing before it, is passed over.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && line.left(equals).trimmed() == key
            && !line.mid(equals + 1).trimmed().isEmpty())
            return true;
    }
    return false;
}

} // namespace

namespace DesktopSchemeHandlers {

bool hasHandler(const QString &scheme)
{
    if (scheme.isEmpty())
        return false;
    // namesHandler compares keys case-sensitively, so "MAILTO" has to become
    // "x-scheme-handler/mailto" first.
    const QString key = QStringLiteral("x-scheme-handler/") + scheme.toLower();
    for (const QString &path : associationFiles())
        if (namesHandler(path, key))
            return true;
    return false;
}

bool canOpenUrl(const QUrl &url)
{
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    // Web and file addresses always have the desktop browser or file manager.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file"))
        return true;
    return hasHandler(scheme);
}

} // namespace DesktopSchemeHandlers
