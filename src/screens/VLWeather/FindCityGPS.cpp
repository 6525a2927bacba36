/*
 * Runs one locating attempt at a time: a position source is made, its first usable fix stops it,
 * and the fix goes to the delegate, which decides whether the place names are looked up. Source
 * errors and unusable fixes also end the attempt. Failures other than denied access fall back to
 * an alert when the delegate does not take them. Another attempt needs startSetUpLocation or
 * reflush, since stopping also cuts the signal connections.
 */
#include "screens/VLWeather/FindCityGPS.h"

#include "platform/AlertView.h"
#include "screens/VLWeather/ReverseGeocoder.h"

#include <QFile>
#include <QNmeaPositionInfoSource>

namespace {
const QString kLocationDomain = QStringLiteral("VLLocationDomain");
}

FindCityGPS::FindCityGPS(FindCityGPSDelegate *delegate, QObject *parent) : QObject(parent), m_mDelegate(delegate) {}

FindCityGPS::~FindCityGPS()
{
    m_mDelegate = nullptr;
    stopUpdating();
}

QString FindCityGPS::nmeaLogPath()
{
    return qEnvironmentVariable("MOLAN_NMEA_LOG");
}

QGeoPositionInfoSource *FindCityGPS::createPositionSource(QObject *parent)
{
    const QString log = nmeaLogPath();
    if (log.isEmpty())
        return QGeoPositionInfoSource::createDefaultSource(parent);
    auto *file = new QFile(log);
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        return nullptr;
    }
    // Simulation mode replays the log at the pace of its recorded timestamps.
    auto *source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, parent);
    // The source does not own its device, so parenting the file to it keeps the file open for as
    // long as the source lives and frees both together.
    file->setParent(source);
    source->setDevice(file);
    return source;
}

bool FindCityGPS::GPSEnable()
{
    QGeoPositionInfoSource *source = createPositionSource(nullptr);
    delete source;
    return source != nullptr;
}

bool FindCityGPS::isGeocoding() const
{
    return m_geoCoder && m_geoCoder->isGeocoding();
}

void FindCityGPS::startSetUpLocation()
{
    // Stopping first disconnects the old source, so nothing it still emits before its deferred
    // deletion can be taken for a result of the new attempt.
    stopUpdating();
    if (m_mLocaltion)
        m_mLocaltion->deleteLater();
    m_mLocaltion = createPositionSource(this);
    // No source: location services are off, and nothing starts.
    if (!m_mLocaltion)
        return;
    m_mLocaltion->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    connect(m_mLocaltion, &QGeoPositionInfoSource::positionUpdated, this, &FindCityGPS::didUpdateLocation);
    connect(m_mLocaltion, &QGeoPositionInfoSource::errorOccurred, this, [this](QGeoPositionInfoSource::Error error) {
        // Denied access takes its own path with code 2; every other source error becomes code 1
        // with a readable text.
        if (error == QGeoPositionInfoSource::AccessError)
            didChangeAuthorizationToDenied();
        else
            didFailWithError(Error(kLocationDomain, 1, {{Error::descriptionKey(), QStringLiteral("定位失败")}}));
    });
    m_mLocaltion->startUpdates();
    m_isStartUpdating = true;
}

void FindCityGPS::reflush()
{
    startSetUpLocation();
}

void FindCityGPS::stopUpdating()
{
    if (m_mLocaltion) {
        // Disconnecting before stopping keeps anything emitted during the stop from coming back
        // here.
        disconnect(m_mLocaltion, nullptr, this, nullptr);
        m_mLocaltion->stopUpdates();
    }
    m_isStartUpdating = false;
}

void FindCityGPS::didUpdateLocation(const QGeoPositionInfo &location)
{
    // A fix without a position, or with a negative accuracy, is no fix.
    const bool negativeAccuracy = location.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)
                                  && location.attribute(QGeoPositionInfo::HorizontalAccuracy) < 0;
    if (!location.isValid() || !location.coordinate().isValid() || negativeAccuracy) {
        didFailWithError(Error());
        return;
    }
    // The source is stopped before the delegate hears of the fix, so a delegate that restarts
    // locating from its callback does not have the new attempt stopped afterwards.
    stopUpdating();
    m_coordinate = location.coordinate();
    // The delegate may delete this finder in its first callback; the guarded pointer is tested
    // before any member is read again.
    QPointer<FindCityGPS> self(this);
    if (m_mDelegate)
        m_mDelegate->locationFinderDidUpdateToLocation(this, location);
    if (self && m_mDelegate && m_mDelegate->locationFinderCanReverseGeocoder(this, m_coordinate))
        locationAddressWithLocation(location);
}

void FindCityGPS::didFailWithError(const Error &error)
{
    stopUpdating();
    reportFailure(error);
}

void FindCityGPS::didChangeAuthorizationToDenied()
{
    // The delegate's answer is ignored here, so denied access never raises the alert.
    stopUpdating();
    if (m_mDelegate)
        m_mDelegate->locationFinderDidFailWithError(this, Error(kLocationDomain, 2));
}

void FindCityGPS::reportFailure(const Error &error)
{
    if (m_mDelegate && m_mDelegate->locationFinderDidFailWithError(this, error))
        return;
    auto *alert = new AlertView(QStringLiteral("获取详细信息失败"), error.localizedDescription(), nullptr,
                                QStringLiteral("确认"), {});
    alert->show();
}

void FindCityGPS::locationAddressWithLocation(const QGeoPositionInfo &location)
{
    if (m_geoCoder)
        m_geoCoder->deleteLater();
    m_geoCoder = new ReverseGeocoder(this);
    m_geoCoder->reverseGeocodeLocation(location.coordinate(), [this](const QList<QVariantMap> &placemarks, const Error &error) {
        QStringList names;
        for (const QVariantMap &placemark : placemarks) {
            for (const char *key : {"locality", "administrativeArea", "subLocality"}) {
                const QString name = placemark.value(QLatin1String(key)).toString();
                if (!name.isEmpty())
                    names.append(name);
            }
        }
        // Names win over an error that came with them, and an empty list without an error still
        // counts as a result. Just an error with no names at all is a failure.
        if (!names.isEmpty() || error.isNull()) {
            if (m_mDelegate)
                m_mDelegate->locationFinderDidReverseGeocoder(this, names);
            return;
        }
        reportFailure(error);
    });
}
