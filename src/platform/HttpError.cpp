/*
 * Builds the HTTP layer's errors through make(), which gives them one domain and puts the
 * description among the details, and reads a status back out of them.
 */
#include "platform/HttpError.h"

namespace HttpError {

QString domain()
{
    return QStringLiteral("HTTPRequestErrorDomain");
}

Error make(Code code, const QString &description, QVariantMap details)
{
    // Replaces an entry the caller's details already hold under the description key.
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

Error deadlinePassed(double seconds)
{
    return make(TimedOut, QStringLiteral("The answer did not arrive in full within %1 s").arg(seconds));
}

Error tooLarge(const QString &description, const QUrl &url)
{
    return make(TooLarge, description, {{QStringLiteral("url"), url.toString()}});
}

int statusOf(const Error &error)
{
    // Codes mean something only within their domain, so both must match; an HttpStatus error
    // without a "status" entry also gives 0.
    if (error.domain != domain() || error.code != HttpStatus)
        return 0;
    return error.userInfo.value(QStringLiteral("status")).toInt();
}

} // namespace HttpError
