#pragma once

#include <QString>

// The names and key rules that the keyed archiver and unarchiver share.
namespace KeyedArchiveFormat {

inline constexpr int version = 1;

inline QString archiverKey() { return QStringLiteral("$archiver"); }
inline QString archiverName() { return QStringLiteral("KeyedArchiver"); }
inline QString versionKey() { return QStringLiteral("$version"); }
inline QString rootKey() { return QStringLiteral("$root"); }
inline QString classKey() { return QStringLiteral("$class"); }

// Keys starting with '$' are reserved for the format; a record's own such key gets one more '$'.
inline QString escapedKey(const QString &key)
{
    return key.startsWith(QLatin1Char('$')) ? QLatin1Char('$') + key : key;
}
// The record's key, or a null string for one of the format's own keys.
inline QString unescapedKey(const QString &stored)
{
    if (!stored.startsWith(QLatin1Char('$')))
        return stored;
    return stored.startsWith(QLatin1String("$$")) ? stored.mid(1) : QString();
}

} // namespace KeyedArchiveFormat
