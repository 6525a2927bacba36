/*
 * Builds feed addresses, fetches JSON objects from them, and sends tracking hits and landing pages
 * on their way. A fetch ends in one call of its callback, with either the object and an empty
 * error or an empty object and an error coded 1 to 3 here or taken from the request. Hits and
 * landings take addresses that may name other hosts, so both pass the same scheme and host check
 * first.
 */
#include "platform/AdFeed.h"

#include "platform/DesktopBrowser.h"
#include "platform/Error.h"
#include "platform/HttpRequest.h"
#include "platform/Sites.h"

#include <QDebug>
#include <QJsonDocument>
#include <QUrlQuery>

namespace {
const QString kFeedRole = QStringLiteral("adFeed");
const QString kErrorDomain = QStringLiteral("AdFeed");
constexpr double kTimeoutSeconds = 25;

// What the ad layer may request or open: an http(s) address naming a host.
bool isWebAddressWithHost(const QUrl &address)
{
    return AdFeed::isWebAddress(address) && !address.host().isEmpty();
}
}

namespace AdFeed {

QUrl url(const QString &path, const Query &query)
{
    const QString base = Sites::baseUrl(kFeedRole);
    if (base.isEmpty())
        return QUrl();
    QUrl address(base + path);
    QUrlQuery items;
    // Encoded by hand so that reserved characters in a value cannot split the query or change
    // meaning: "a+b&c" goes out as "a%2Bb%26c".
    for (const auto &[key, value] : query)
        items.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(key)), QString::fromLatin1(QUrl::toPercentEncoding(value)));
    address.setQuery(items);
    return address;
}

void fetch(QObject *owner, const QString &path, const Query &query, Answer answer)
{
    const QUrl address = url(path, query);
    // Without a feed the callback runs before fetch() returns, so a caller must have its state
    // ready before it asks.
    if (address.isEmpty()) {
        answer(QJsonObject(), Error(kErrorDomain, 1, {{Error::descriptionKey(), QStringLiteral("no ad feed")}}));
        return;
    }
    auto *request = new HttpRequest(address, owner);
    request->setTimeoutSeconds(kTimeoutSeconds);
    QObject::connect(request, &HttpRequest::finished, request, [answer](HttpRequest *done) {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(done->responseData(), &parseError);
        // The request is still emitting its signal here, so it may only be deleted later, from the
        // event loop.
        done->deleteLater();
        // Valid JSON that is not an object, such as an array, is refused here as well as text that
        // does not parse.
        if (!document.isObject()) {
            answer(QJsonObject(), Error(kErrorDomain, 2, {{Error::descriptionKey(), parseError.errorString()}}));
            return;
        }
        const QJsonObject object = document.object();
        // The key's presence alone makes the answer a failure, even when its value is empty or
        // null.
        if (object.contains(QStringLiteral("error"))) {
            answer(QJsonObject(), Error(kErrorDomain, 3, {{Error::descriptionKey(), object.value(QStringLiteral("error")).toVariant().toString()}}));
            return;
        }
        answer(object, Error());
    });
    QObject::connect(request, &HttpRequest::failed, request, [answer](HttpRequest *done) {
        const Error error = done->error();
        done->deleteLater();
        answer(QJsonObject(), error);
    });
    request->startAsynchronous();
}

void hit(const QUrl &address)
{
    if (!isWebAddressWithHost(address))
        return;
    // Has no owner, so the two connections below must delete it, one for each way it can end.
    auto *request = new HttpRequest(address);
    request->setTimeoutSeconds(kTimeoutSeconds);
    // A tracker may live on any host: the app's cookies (the forum login among them) are not
    // its business, and what it sets is not ours to keep.
    request->setUseCookieStore(false);
    QObject::connect(request, &HttpRequest::finished, request, &QObject::deleteLater);
    QObject::connect(request, &HttpRequest::failed, request, &QObject::deleteLater);
    request->startAsynchronous();
}

bool isWebAddress(const QUrl &address)
{
    const QString scheme = address.scheme().toLower();
    return address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool openLanding(const QUrl &address)
{
    if (!isWebAddressWithHost(address))
        return false;
    return DesktopBrowser::open(address);
}

} // namespace AdFeed
