#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// Readings of JSON answers in which a null value counts as absent.
namespace morlanJSONValues {

// The integer of a number or of a text that is a whole number; absent for a missing key, a null
// or anything else.
std::optional<qint64> integer(const QVariantMap &dictionary, const QString &key);

} // namespace morlanJSONValues
