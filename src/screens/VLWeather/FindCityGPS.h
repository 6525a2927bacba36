#pragma once

#include "platform/Error.h"
#include "screens/VLWeather/FindCityGPSDelegate.h"

#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QObject>
#include <QPointer>

class ReverseGeocoder;

// Finds the device's place: one fix from a position source, then the names of the placemarks at
// it from the reverse geocoder, handed to the delegate. The position source is the desktop's
// default one (GeoClue 2), or, when the run's configuration names an NMEA log (environment
// variable MOLAN_NMEA_LOG), Qt's NMEA source replaying that log. A desktop asks no one for
// permission: a source that exists counts as authorized while in use; none means location
// services are off. Main thread.
class FindCityGPS : public QObject {
    Q_OBJECT
public:
    // The delegate is held without ownership; its owner clears it before it goes.
    explicit FindCityGPS(FindCityGPSDelegate *delegate, QObject *parent = nullptr);
    ~FindCityGPS() override;

    // Location services are on: a position source can be made.
    static bool GPSEnable();
    // The NMEA log the run's configuration names; empty when none.
    static QString nmeaLogPath();
    // A new position source (see above), or none. A configured log that cannot be read gives none.
    static QGeoPositionInfoSource *createPositionSource(QObject *parent);

    // Makes a fresh position source and starts updating when there is one.
    void startSetUpLocation();
    // Starts the attempt again at once.
    void reflush();
    // Reverse-geocodes the fix; the names go to the delegate.
    void locationAddressWithLocation(const QGeoPositionInfo &location);

    FindCityGPSDelegate *mDelegate() const { return m_mDelegate; }
    void setMDelegate(FindCityGPSDelegate *delegate) { m_mDelegate = delegate; }
    QGeoPositionInfoSource *mLocaltion() const { return m_mLocaltion; }
    QGeoCoordinate coordinate() const { return m_coordinate; }
    bool isStartUpdating() const { return m_isStartUpdating; }
    bool isGeocoding() const;

private:
    void stopUpdating();
    void didUpdateLocation(const QGeoPositionInfo &location);
    void didFailWithError(const Error &error);
    void didChangeAuthorizationToDenied();
    // The delegate takes the error; without one that does, an alert shows it.
    void reportFailure(const Error &error);

    FindCityGPSDelegate *m_mDelegate = nullptr;
    QPointer<QGeoPositionInfoSource> m_mLocaltion;
    QPointer<ReverseGeocoder> m_geoCoder;
    QGeoCoordinate m_coordinate;
    bool m_isStartUpdating = false;
};
