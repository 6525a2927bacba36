#include "platform/RegistrableDomain.h"

#include <QHostAddress>

#include <libpsl.h>

namespace {

// The system's list when it is newer than the copy built into libpsl; loaded once and kept.
const psl_ctx_t *suffixList()
{
    static const psl_ctx_t *const list = [] {
        const psl_ctx_t *latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    return list;
}

// Host names compare in lower case; "[::1]" is the address ::1 and "example.com." is example.com.
QString normalised(const QString &host)
{
    QString name = host.trimmed().toLower();
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name;
}

bool isAddress(const QString &name)
{
    return QHostAddress().setAddress(name);
}

} // namespace

namespace RegistrableDomain {

QString of(const QString &host)
{
    const QString name = normalised(host);
    // libpsl reads "127.0.0.1" as a name under ".1"; an address has no domain above it.
    if (name.isEmpty() || isAddress(name) || !suffixList())
        return QString();
    const QByteArray utf8 = name.toUtf8();
    const char *domain = psl_registrable_domain(suffixList(), utf8.constData());
    return domain ? QString::fromUtf8(domain) : QString();
}

bool isWithin(const QString &host, const QString &domain)
{
    const QString h = normalised(host);
    const QString d = normalised(domain);
    if (h.isEmpty() || d.isEmpty())
        return false;
    return h == d || h.endsWith(QLatin1Char('.') + d);
}

bool sharesDomainWith(const QString &host, const QString &reference)
{
    const QString h = normalised(host);
    const QString r = normalised(reference);
    if (h.isEmpty() || r.isEmpty())
        return false;
    if (h == r)
        return true;
    const QString domain = of(r);
    return !domain.isEmpty() && !isAddress(h) && isWithin(h, domain);
}

} // namespace RegistrableDomain
