/*
 * Fixed strings compiled into the program, so each call returns the same value.
 */
#include "foundation/Common/AppInfo.h"

namespace AppInfo {

QString bundleIdentifier()
{
    return QStringLiteral("com.velmora.molan");
}

QString version()
{
    return QStringLiteral("4.2");
}

QString displayName()
{
    return QStringLiteral("墨岚");
}

} // namespace AppInfo
