#include "platform/WebViewError.h"

namespace WebViewError {

QString domain()
{
    return QStringLiteral("WebViewErrorDomain");
}

Error make(qint64 code, const QString &description, const QString &urlText, const QString &origin)
{
    QVariantMap info;
    info.insert(Error::descriptionKey(), description);
    info.insert(QStringLiteral("url"), urlText);
    info.insert(QStringLiteral("origin"), origin);
    return Error(domain(), code, info);
}

bool isCancelled(const Error &error)
{
    return error.domain == domain() && error.code == Cancelled;
}

} // namespace WebViewError
