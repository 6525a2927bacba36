/*
 * Archives the paging record and reads it back under the same keys. The class derives from Coding
 * directly, so there is no base part to call first, and it makes no page URLs of its own.
 */
#include "forum/Model/BBSLink.h"

void BBSLink::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(m_firstPageLink, QStringLiteral("firstPageLink"));
    coder.encodeObject(m_prevPageLink, QStringLiteral("prevPageLink"));
    coder.encodeObject(m_lastPageLink, QStringLiteral("lastPageLink"));
    coder.encodeObject(m_nextPageLink, QStringLiteral("nextPageLink"));
    coder.encodeObjects(m_allPageLinks, QStringLiteral("allPageLinks"));
    coder.encodeInteger(m_currentPage, QStringLiteral("currentPage"));
    coder.encodeInteger(m_totalPage, QStringLiteral("totalPage"));
}

void BBSLink::initWithCoder(KeyedUnarchiver &coder)
{
    // No key is tested for presence here, so decoding overwrites each of these fields, whatever
    // the object held before.
    m_firstPageLink = coder.decodeStringForKey(QStringLiteral("firstPageLink"));
    m_prevPageLink = coder.decodeStringForKey(QStringLiteral("prevPageLink"));
    m_lastPageLink = coder.decodeStringForKey(QStringLiteral("lastPageLink"));
    m_nextPageLink = coder.decodeStringForKey(QStringLiteral("nextPageLink"));
    // The element type must fit what encodeObjects wrote from this list, which holds BBSBase
    // records.
    m_allPageLinks = coder.decodeObjectsForKey<BBSBase>(QStringLiteral("allPageLinks"));
    m_currentPage = coder.decodeIntegerForKey(QStringLiteral("currentPage"));
    m_totalPage = coder.decodeIntegerForKey(QStringLiteral("totalPage"));
}

QString BBSLink::getPageLink(quint64 page) const
{
    Q_UNUSED(page);
    return QString();
}
