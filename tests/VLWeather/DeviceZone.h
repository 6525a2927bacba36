#pragma once

#include <QByteArray>

#include <unicode/timezone.h>

#include <ctime>

// Sets the device's time zone for Qt and ICU alike while it lives; the zone before comes back.
class DeviceZone {
public:
    explicit DeviceZone(const QByteArray &zone) : m_previous(qgetenv("TZ")) { set(zone); }
    ~DeviceZone() { set(m_previous.isEmpty() ? QByteArrayLiteral("UTC") : m_previous); }
    DeviceZone(const DeviceZone &) = delete;
    DeviceZone &operator=(const DeviceZone &) = delete;

    static void set(const QByteArray &zone)
    {
        qputenv("TZ", zone);
        tzset();
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.constData())));
    }

private:
    QByteArray m_previous;
};
