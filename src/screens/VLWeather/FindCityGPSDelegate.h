#pragma once

#include "platform/Error.h"

#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QStringList>

class FindCityGPS;

// The receiver of a locator's results.
class FindCityGPSDelegate {
public:
    virtual ~FindCityGPSDelegate() = default;
    // Whether the place names of this fix are wanted.
    virtual bool locationFinderCanReverseGeocoder(FindCityGPS *finder, const QGeoCoordinate &coordinate) = 0;
    virtual void locationFinderDidUpdateToLocation(FindCityGPS *finder, const QGeoPositionInfo &location)
    {
        Q_UNUSED(finder);
        Q_UNUSED(location);
    }
    // Answers whether the delegate takes failures; the locator shows an alert for one that does not.
    virtual bool locationFinderDidFailWithError(FindCityGPS *finder, const Error &error)
    {
        Q_UNUSED(finder);
        Q_UNUSED(error);
        return false;
    }
    // The names of the placemarks at the fix (locality, administrative area, sub-locality of
    // each, as far as present); possibly empty.
    virtual void locationFinderDidReverseGeocoder(FindCityGPS *finder, const QStringList &names)
    {
        Q_UNUSED(finder);
        Q_UNUSED(names);
    }
};
