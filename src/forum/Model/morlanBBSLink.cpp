#include "forum/Model/morlanBBSLink.h"

#include "platform/IcuRegex.h"

QString morlanBBSLink::getPageLink(quint64 page) const
{
    if (m_oldPageURL.isNull())
        return QString();
    const QString current = QStringLiteral("-%1.shtml").arg(currentPage());
    // Matched as a pattern (its point stands for any character), replaced literally.
    if (!IcuRegex(current).contains(m_oldPageURL))
        return QString();
    QString url = m_oldPageURL;
    return url.replace(current, QStringLiteral("-%1.shtml").arg(page));
}
