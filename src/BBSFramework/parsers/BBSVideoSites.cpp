#include "BBSVideoSites.h"

#include "Sites.h"

#include <QHash>
#include <QStringList>
#include <QUrl>

QString BBSVideoSites::domainOf(const QString &role)
{
    // The sites table is read once per run, so its domains are worked out once per thread: the
    // video pass asks for them for every post with a player.
    thread_local QHash<QString, QString> known;
    const auto kept = known.constFind(role);
    if (kept != known.cend())
        return *kept;
    const QString host = Sites::host(role);
    QString domain;
    if (!host.isEmpty()) {
        const QStringList labels = host.split(QLatin1Char('.'));
        domain = labels.size() <= 2 ? host : labels.mid(labels.size() - 2).join(QLatin1Char('.'));
    }
    if (known.size() < 64)
        known.insert(role, domain);
    return domain;
}

bool BBSVideoSites::belongsTo(const QString &address, const QString &role)
{
    return Sites::isHostOfRoleDomain(role, QUrl(address.trimmed(), QUrl::TolerantMode).host());
}

QString BBSVideoSites::url(const QString &role, const QString &path)
{
    return Sites::url(role, path);
}

bool BBSVideoSites::mentionsHost(const QString &text, const QString &role)
{
    const QString host = Sites::host(role);
    return !host.isEmpty() && text.contains(host, Qt::CaseInsensitive);
}
