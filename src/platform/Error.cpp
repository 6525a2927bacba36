/*
 * Builds an error value and the text that presents it to people.
 */
#include "platform/Error.h"

Error::Error(QString errorDomain, qint64 errorCode, QVariantMap info)
    : domain(std::move(errorDomain))
    , code(errorCode)
    , userInfo(std::move(info))
{
}

QString Error::localizedDescription() const
{
    // A missing key gives an invalid QVariant, whose string is empty, so missing and empty
    // descriptions both end in the fallback sentence.
    const QString text = userInfo.value(descriptionKey()).toString();
    if (!text.isEmpty())
        return text;
    return QStringLiteral("The operation couldn't be completed. (%1 error %2.)").arg(domain).arg(code);
}

QString Error::descriptionKey()
{
    return QStringLiteral("NSLocalizedDescription");
}
