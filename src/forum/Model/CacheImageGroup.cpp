/*
 * Archives the two pictures as nested objects under one key each; decoding names their type again
 * as the template argument.
 */
#include "forum/Model/CacheImageGroup.h"

void CacheImageGroup::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(m_img1, QStringLiteral("img1"));
    coder.encodeObject(m_img2, QStringLiteral("img2"));
}

void CacheImageGroup::initWithCoder(KeyedUnarchiver &coder)
{
    m_img1 = coder.decodeObjectForKey<CacheImage>(QStringLiteral("img1"));
    m_img2 = coder.decodeObjectForKey<CacheImage>(QStringLiteral("img2"));
}
