#include "services/PageFetchHooks.h"

bool PageFetchHooks::willRestartFilterResultError(const QString &text)
{
    return text.contains(QLatin1String("<p>Morlan cache server</p>"))
        && text.contains(QLatin1String("503 Service Unavailable"))
        && text.contains(QLatin1String("Error 503 Service Unavailable"))
        && text.contains(QLatin1String("Morlan Cache Meditation:"));
}

void PageFetchHooks::requestCancel(HttpRequest *request)
{
    Q_UNUSED(request);
    endUserReflushEvent();
}
