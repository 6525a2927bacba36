#include "BBSVideoSites.h"

#include "Sites.h"

#include <QStringList>
#include <QUrl>

QString BBSVideoSites::domainOf(const QString &role)
{
    const QString host = Sites::host(role);
    if (host.isEmpty())
        return QString();
    const QStringList labels = host.split(QLatin1Char('.'));
    return labels.size() <= 2 ? host : labels.mid(labels.size() - 2).join(QLatin1Char('.'));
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
