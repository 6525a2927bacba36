/*
 * Writes a record's three strings to a keyed archive and reads them back, so the key texts must
 * match in both methods.
 */
#include "forum/Model/BBSBase.h"

void BBSBase::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(m_urlString, QStringLiteral("urlString"));
    coder.encodeObject(m_parentUrlString, QStringLiteral("parentUrlString"));
    coder.encodeObject(m_otherDes, QStringLiteral("otherDes"));
}

void BBSBase::initWithCoder(KeyedUnarchiver &coder)
{
    m_urlString = coder.decodeStringForKey(QStringLiteral("urlString"));
    m_parentUrlString = coder.decodeStringForKey(QStringLiteral("parentUrlString"));
    m_otherDes = coder.decodeStringForKey(QStringLiteral("otherDes"));
}

QString BBSBase::description() const
{
    // One arg() call with three texts fills the places in a single pass, so a "%20" inside a URL
    // is not taken for a place marker.
    return QStringLiteral("parentUrlString:%1\nurlString:%2\notherDes:%3\n")
        .arg(m_parentUrlString, m_urlString, m_otherDes);
}
