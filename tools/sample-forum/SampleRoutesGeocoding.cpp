/*
 * Answers coordinate lookups from a small fixed table, so the same query gives the same reply. The
 * route handler parses the two numbers, scans the table in order and turns a matching row into a
 * JSON object. The table is built on first use and then shared read-only by later requests.
 */
#include "SampleForum.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A box of coordinates and the placemark names the geocoding host gives for it.
struct PlaceBox {
    double south, north, west, east;
    QString locality, administrativeArea, subLocality;
    bool serverError = false;
};

const QList<PlaceBox> &boxes()
{
    // The latitude ranges don't overlap, so a coordinate matches one row at most; 41.6, 120.4
    // yields only subLocality 朝阳区, a name the first row also uses.
    static const QList<PlaceBox> table = {
        {39.80, 40.10, 116.20, 116.60, QStringLiteral("北京市"), QStringLiteral("北京市"), QStringLiteral("朝阳区")},
        {41.50, 41.70, 120.30, 120.60, QString(), QString(), QStringLiteral("朝阳区")},
        {28.00, 28.40, 112.80, 113.20, QStringLiteral("长沙县"), QStringLiteral("长沙市"), QString()},
        {30.50, 30.70, 114.20, 114.40, QString(), QString(), QString(), true},
    };
    return table;
}

} // namespace

// The reverse geocoder's host: "/reverse?lat=…&lon=…" answers the placemarks of the box the
// coordinate is in (none outside every box); one box answers a server error.
void registerSampleForumGeocodingRoutes(SampleForum &forum)
{
    forum.addRoute(QStringLiteral("geocode.maps.test"), QStringLiteral("/reverse"), [](const SampleRequest &request) {
        bool latOk = false;
        bool lonOk = false;
        const double lat = request.queryValue(QStringLiteral("lat")).toDouble(&latOk);
        const double lon = request.queryValue(QStringLiteral("lon")).toDouble(&lonOk);
        // Empty or non-numeric text fails here instead of being looked up as 0.
        if (!latOk || !lonOk)
            return SampleResponse::error(400, "Bad Request");
        QJsonArray placemarks;
        for (const PlaceBox &box : boxes()) {
            // Edges count as inside: latitude 39.80 still matches the first row.
            if (lat < box.south || lat > box.north || lon < box.west || lon > box.east)
                continue;
            if (box.serverError)
                return SampleResponse::error(500, "Internal Server Error");
            QJsonObject placemark;
            // A null name leaves its key out of the object, rather than sending an empty string.
            if (!box.locality.isNull())
                placemark.insert(QStringLiteral("locality"), box.locality);
            if (!box.administrativeArea.isNull())
                placemark.insert(QStringLiteral("administrativeArea"), box.administrativeArea);
            if (!box.subLocality.isNull())
                placemark.insert(QStringLiteral("subLocality"), box.subLocality);
            placemarks.append(placemark);
        }
        return SampleResponse::json(QJsonDocument(QJsonObject{{QStringLiteral("placemarks"), placemarks}}).toJson());
    });
}
