/*
 * Reads one integer from a parsed JSON map by the stored type of its value, so numbers, booleans
 * and numeric texts come out alike.
 */
#include "forum/parsers/morlanJSONValues.h"

#include <cmath>

namespace morlanJSONValues {

std::optional<qint64> integer(const QVariantMap &dictionary, const QString &key)
{
    const QVariant value = dictionary.value(key);
    switch (value.metaType().id()) {
    case QMetaType::Double: {
        const double number = value.toDouble();
        // The check must precede the cast, since casting a double outside the qint64 range is
        // undefined. The cast drops the fraction: 3.9 gives 3.
        if (!std::isfinite(number) || number < -9.2e18 || number > 9.2e18)
            return std::nullopt;
        return qint64(number);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::QString: {
        bool ok = false;
        // " 42 " gives 42, while "3.5" fails to convert and counts as absent.
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace morlanJSONValues
