/*
 * Turns a coordinate into placemark maps with one GET whose JSON answer is picked apart here. The
 * guarded request pointer is the only state: it is set while a question is open, and isGeocoding
 * reads nothing else. A new question first cancels the open one, and both handlers clear the
 * pointer before they call the completion, so the completion may ask again at once.
 */
#include "screens/VLWeather/ReverseGeocoder.h"

#include "platform/HttpRequest.h"
#include "platform/Sites.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace {
constexpr double kTimeoutSeconds = 20.0;
const QString kDomain = QStringLiteral("ReverseGeocoder");

QList<QVariantMap> placemarksOf(const QJsonArray &array)
{
    static const QStringList names{QStringLiteral("locality"), QStringLiteral("administrativeArea"),
                                   QStringLiteral("subLocality")};
    QList<QVariantMap> placemarks;
    for (const QJsonValue &value : array) {
        // An entry that is no object becomes an empty object and so an empty map, which keeps the
        // list as long as the host's.
        const QJsonObject object = value.toObject();
        QVariantMap placemark;
        for (const QString &name : names) {
            if (object.value(name).isString())
                placemark.insert(name, object.value(name).toString());
        }
        placemarks.append(placemark);
    }
    return placemarks;
}
} // namespace

ReverseGeocoder::ReverseGeocoder(QObject *parent) : QObject(parent) {}

ReverseGeocoder::~ReverseGeocoder()
{
    cancelGeocode();
}

bool ReverseGeocoder::isGeocoding() const
{
    return !m_request.isNull();
}

void ReverseGeocoder::cancelGeocode()
{
    if (m_request) {
        m_request->clearDelegatesAndCancel();
        // Deleted later, not at once, as the cancel may come from inside one of the request's own
        // signals.
        m_request->deleteLater();
    }
    m_request = nullptr;
}

void ReverseGeocoder::reverseGeocodeLocation(const QGeoCoordinate &coordinate, Completion completion)
{
    cancelGeocode();
    QUrl url(Sites::url(QStringLiteral("geocoding"), QStringLiteral("/reverse")));
    QUrlQuery query;
    // Fixed notation with six decimals: 39.904211 stays whole, where the default format would send
    // 39.9042.
    query.addQueryItem(QStringLiteral("lat"), QString::number(coordinate.latitude(), 'f', 6));
    query.addQueryItem(QStringLiteral("lon"), QString::number(coordinate.longitude(), 'f', 6));
    url.setQuery(query);
    auto *request = new HttpRequest(url, this);
    request->setTimeoutSeconds(kTimeoutSeconds);
    request->setUseCookieStore(false);
    m_request = request;
    connect(request, &HttpRequest::finished, this, [this, completion](HttpRequest *done) {
        const QByteArray body = done->responseData();
        done->deleteLater();
        m_request = nullptr;
        const QJsonDocument document = QJsonDocument::fromJson(body);
        const QJsonValue list = document.object().value(QStringLiteral("placemarks"));
        // Broken JSON gives an empty object above and ends as error 2 too; an empty array is a
        // valid answer with no placemarks.
        if (!list.isArray()) {
            completion({}, Error(kDomain, 2, {{Error::descriptionKey(), QStringLiteral("No placemarks in the answer")}}));
            return;
        }
        completion(placemarksOf(list.toArray()), Error());
    });
    connect(request, &HttpRequest::failed, this, [this, completion](HttpRequest *done) {
        const Error cause = done->error();
        done->deleteLater();
        m_request = nullptr;
        completion({}, Error(kDomain, 1, {{Error::descriptionKey(), cause.localizedDescription()}}));
    });
    request->startAsynchronous();
}
