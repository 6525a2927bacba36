#pragma once

#include "platform/Error.h"

#include <QGeoCoordinate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>

class HttpRequest;

// Asks the geocoding host (role "geocoding" of the sites table) for the placemarks at a
// coordinate: GET /reverse?lat=…&lon=… answered with {"placemarks": [{"locality": …,
// "administrativeArea": …, "subLocality": …}, …]}. One question at a time; the answer comes on the
// main thread, or never once the geocoder is cancelled or gone.
class ReverseGeocoder : public QObject {
    Q_OBJECT
public:
    // Placemarks in the host's order (absent names left out), or an error of the domain
    // "ReverseGeocoder": 1 the host could not be asked or refused, 2 the answer is no placemark list.
    using Completion = std::function<void(const QList<QVariantMap> &placemarks, const Error &error)>;

    explicit ReverseGeocoder(QObject *parent = nullptr);
    ~ReverseGeocoder() override;

    void reverseGeocodeLocation(const QGeoCoordinate &coordinate, Completion completion);
    void cancelGeocode();
    bool isGeocoding() const;

private:
    QPointer<HttpRequest> m_request;
};
