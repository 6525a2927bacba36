/*
 * Loads the role table from a resource file on first use and answers lookups from memory. The
 * other functions build on baseUrl(), whose null string for an unknown role carries through host()
 * and url().
 */
#include "platform/Sites.h"

#include "platform/AppPaths.h"
#include "platform/RegistrableDomain.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QXmlStreamReader>

namespace {

// sites.plist is a flat dictionary of strings; read it with a stream reader so the table is there
// before anything else of the platform layer.
QHash<QString, QString> loadTable()
{
    QHash<QString, QString> table;
    QFile file(AppPaths::resourceFile(QStringLiteral("sites.plist")));
    // A missing file leaves the table empty, so each role is then unknown.
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("sites.plist not found in %s", qPrintable(AppPaths::resourcesDir()));
        return table;
    }
    QXmlStreamReader xml(&file);
    QString key;
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == QLatin1String("key")) {
                key = xml.readElementText();
                --depth;
            } else if (xml.name() == QLatin1String("string") && !key.isEmpty()) {
                // A string counts only after a key, and the key is used up with it. If a key
                // occurs twice, the later value wins.
                QString value = xml.readElementText().trimmed();
                --depth;
                while (value.endsWith(QLatin1Char('/')))
                    value.chop(1);
                table.insert(key, value);
                key.clear();
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    // Pairs read before the error stay in the table.
    if (xml.hasError())
        qWarning("sites.plist: %s", qPrintable(xml.errorString()));
    return table;
}

const QHash<QString, QString> &table()
{
    // A local static is initialised once, even when several threads ask at the same time.
    static const QHash<QString, QString> t = loadTable();
    return t;
}

} // namespace

namespace Sites {

QString baseUrl(const QString &role)
{
    return table().value(role);
}

QString host(const QString &role)
{
    const QString base = baseUrl(role);
    return base.isNull() ? QString() : QUrl(base).host();
}

QString url(const QString &role, const QString &path)
{
    const QString base = baseUrl(role);
    if (base.isNull())
        return QString();
    // Joins with one slash: "list" and "/list" give the same result.
    return path.startsWith(QLatin1Char('/')) ? base + path : base + QLatin1Char('/') + path;
}

QStringList roles()
{
    QStringList r = table().keys();
    r.sort();
    return r;
}

bool isHostOfRoleDomain(const QString &role, const QString &candidate)
{
    return RegistrableDomain::sharesDomainWith(candidate, host(role));
}

} // namespace Sites
