#pragma once

#include <QDateTime>
#include <QString>

// Dates in the text form of the app's SQLite files: "yyyy-MM-dd'T'HH:mm:ss ZZZZ" (ICU pattern),
// written in the device's locale and time zone with the zone as "GMT+08:00".
namespace NSDateFormatter_sqlitem {

QString sqlStringFromDate(const QDateTime &date);
// Invalid when the text does not match the form as a whole.
QDateTime sqlDateFromString(const QString &text);

} // namespace NSDateFormatter_sqlitem
