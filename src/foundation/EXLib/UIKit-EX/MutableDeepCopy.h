#pragma once

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// Fully independent copies of nested collections: every dictionary and array is copied level by
// level (hashes stay hashes), leaves are copied as values.
namespace MutableDeepCopy {

QVariant mutableDeepCopy(const QVariant &value);
QVariantList mutableDeepCopy(const QVariantList &array);
QVariantMap mutableDeepCopy(const QVariantMap &dictionary);

} // namespace MutableDeepCopy
