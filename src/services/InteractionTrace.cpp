#include "services/InteractionTrace.h"

#include "platform/AppPaths.h"
#include "platform/IcuRegex.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "platform/PropertyList.h"

namespace InteractionTrace {

QString build(const QString &traceText, const QString &message, const QString &userAgent)
{
    const IcuRegex::Match stamp = IcuRegex(QStringLiteral("\\d{13}")).match(traceText);
    const QString messageDigest = NSString_filter::MD5String(message + (stamp.hasMatch ? stamp.captured(0) : QString()));
    const QString traceDigest = NSString_filter::MD5String(traceText);
    return QStringList{traceText, messageDigest.toLower(), traceDigest.toLower(), userAgent}.join(QLatin1Char('|'));
}

QString newThreadTraceText(const QString &stamp)
{
    static const QString pattern = PropertyList::readFile(AppPaths::resourceFile(QStringLiteral("posting.plist")))
                                       .toMap()
                                       .value(QStringLiteral("newThreadTrace"))
                                       .toString();
    return pattern.isEmpty() ? QString() : QString(pattern).arg(stamp);
}

} // namespace InteractionTrace
