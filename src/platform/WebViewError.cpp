/*
 * Turns a failed page load's code and origin into an Error whose description is a Chinese sentence
 * for the user. make() takes its wording from reason(), adds the address, and keeps the raw values
 * in the info map. isCancelled() recognises the result later by domain and code. Nothing here
 * holds state.
 */
#include "platform/WebViewError.h"

#include <QUrl>

namespace WebViewError {

QString domain()
{
    return QStringLiteral("WebViewErrorDomain");
}

QString reason(qint64 code, const QString &origin)
{
    // Tested before the origin, so a cancelled load reads the same wherever it was reported.
    if (code == Cancelled)
        return QStringLiteral("载入已取消");
    // Here the code is an HTTP status, so it must not reach the switch below: 410 reads as not
    // found, 503 as a site error, 403 as a refusal.
    if (origin == QLatin1String("http-status")) {
        if (code == 404 || code == 410)
            return QStringLiteral("找不到这个网页（%1）").arg(code);
        if (code >= 500)
            return QStringLiteral("网站出错了（%1）").arg(code);
        return QStringLiteral("网站拒绝了这个请求（%1）").arg(code);
    }
    // The range covers -200 to -299; -300 falls through to the switch as an invalid address.
    if (origin == QLatin1String("certificate") || (code <= -200 && code > -300))
        return QStringLiteral("网站的安全证书有问题");
    if (origin == QLatin1String("dns"))
        return QStringLiteral("找不到这个网站的服务器");
    // Chromium's network error numbers.
    switch (code) {
    case -105: // NAME_NOT_RESOLVED
    case -137: // NAME_RESOLUTION_FAILED
        return QStringLiteral("找不到这个网站的服务器");
    case -106: // INTERNET_DISCONNECTED
        return QStringLiteral("网络没有连接");
    case -7:   // TIMED_OUT
    case -118: // CONNECTION_TIMED_OUT
        return QStringLiteral("连接超时");
    case -102: // CONNECTION_REFUSED
        return QStringLiteral("网站拒绝了连接");
    case -100: // CONNECTION_CLOSED
    case -101: // CONNECTION_RESET
    case -103: // CONNECTION_ABORTED
    case -104: // CONNECTION_FAILED
    case -324: // EMPTY_RESPONSE
        return QStringLiteral("连接中断了");
    case -108: // ADDRESS_INVALID
    case -109: // ADDRESS_UNREACHABLE
        return QStringLiteral("连不上这个地址");
    case -111: // TUNNEL_CONNECTION_FAILED
    case -130: // PROXY_CONNECTION_FAILED
        return QStringLiteral("连不上代理服务器");
    case -300: // INVALID_URL
    case -301: // DISALLOWED_URL_SCHEME
    case -302: // UNKNOWN_URL_SCHEME
        return QStringLiteral("网址无效");
    case -310: // TOO_MANY_REDIRECTS
        return QStringLiteral("网页的跳转太多");
    case -6:   // FILE_NOT_FOUND
        return QStringLiteral("找不到这个文件");
    case -10:  // ACCESS_DENIED
        return QStringLiteral("没有权限打开");
    default:
        return QStringLiteral("出错了（%1）").arg(code);
    }
}

Error make(qint64 code, const QString &detail, const QString &urlText, const QString &origin)
{
    QString description = QStringLiteral("网页打不开：%1。").arg(reason(code, origin));
    // The address as people read it (not percent-escaped), so that they see which page it was.
    const QString shown = QUrl(urlText).toDisplayString();
    // An empty address leaves the description as the sentence alone, with no trailing line break.
    if (!shown.isEmpty())
        description += QStringLiteral("\n") + shown;
    QVariantMap info;
    info.insert(Error::descriptionKey(), description);
    info.insert(QStringLiteral("detail"), detail);
    info.insert(QStringLiteral("url"), urlText);
    info.insert(QStringLiteral("origin"), origin);
    return Error(domain(), code, info);
}

bool isCancelled(const Error &error)
{
    // The code alone is not enough, since another domain may use the same number.
    return error.domain == domain() && error.code == Cancelled;
}

} // namespace WebViewError
