#include "HttpError.h"

namespace HttpError {

QString domain()
{
    return QStringLiteral("HTTPRequestErrorDomain");
}

Error make(Code code, const QString &description, QVariantMap details)
{
    details.insert(Error::descriptionKey(), description);
    return Error(domain(), code, details);
}

Error cancelled()
{
    return make(Cancelled, QStringLiteral("The request was cancelled"));
}

Error timedOut()
{
    return make(TimedOut, QStringLiteral("The request timed out"));
}

int statusOf(const Error &error)
{
    if (error.domain != domain() || error.code != HttpStatus)
        return 0;
    return error.userInfo.value(QStringLiteral("status")).toInt();
}

} // namespace HttpError
