#pragma once

#include <QString>
#include <QVariantMap>

namespace NSDictionary_EXC {

// Whether the key is among the dictionary's keys with a value (a JSON null counts as absent).
bool isContainsKey(const QVariantMap &dictionary, const QString &key);

} // namespace NSDictionary_EXC
