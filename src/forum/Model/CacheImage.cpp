/*
 * Saves and restores a picture record's three strings and two sizes through a keyed archive. Each
 * key is spelled out in both methods, so renaming it on one side alone would lose that field on
 * reading.
 */
#include "forum/Model/CacheImage.h"

void CacheImage::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(m_imageURL, QStringLiteral("imageURL"));
    coder.encodeObject(m_imageDesc, QStringLiteral("imageDesc"));
    coder.encodeObject(m_bbsURL, QStringLiteral("bbsURL"));
    coder.encodeInteger(m_width, QStringLiteral("width"));
    coder.encodeInteger(m_height, QStringLiteral("height"));
}

void CacheImage::initWithCoder(KeyedUnarchiver &coder)
{
    m_imageURL = coder.decodeStringForKey(QStringLiteral("imageURL"));
    m_imageDesc = coder.decodeStringForKey(QStringLiteral("imageDesc"));
    m_bbsURL = coder.decodeStringForKey(QStringLiteral("bbsURL"));
    m_width = coder.decodeIntegerForKey(QStringLiteral("width"));
    m_height = coder.decodeIntegerForKey(QStringLiteral("height"));
}
