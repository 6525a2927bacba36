/*
 * Sorts a QVariant by the id of its stored type alone and tries no conversion, so the text "12"
 * counts as text and not as a number. The two number readers switch on the same ids to pick a
 * conversion that fits the value's range. They are meant for values isNumber() accepts; anything
 * else falls through to toLongLong(), which gives 0 for what it can't convert.
 */
#include "foundation/EXLib/UIKit-EX/VariantKind.h"

#include <cmath>
#include <limits>

namespace VariantKind {

bool isAbsent(const QVariant &value)
{
    return !value.isValid() || value.metaType().id() == QMetaType::Nullptr;
}

bool isText(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QString;
}

bool isInteger(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool isNumber(const QVariant &value)
{
    const int type = value.metaType().id();
    return isInteger(value) || type == QMetaType::Double || type == QMetaType::Float;
}

bool isDictionary(const QVariant &value)
{
    const int type = value.metaType().id();
    return type == QMetaType::QVariantMap || type == QMetaType::QVariantHash;
}

bool isArray(const QVariant &value)
{
    const int type = value.metaType().id();
    return type == QMetaType::QVariantList || type == QMetaType::QStringList;
}

QString numberText(const QVariant &number)
{
    switch (number.metaType().id()) {
    case QMetaType::Bool:
        return number.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // Unsigned values need their own branch: read as signed, 18446744073709551615 would come out
    // as -1.
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QString::number(number.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return number.toString();
    default:
        return QString::number(number.toLongLong());
    }
}

qint64 numberToInteger(const QVariant &number)
{
    const int type = number.metaType().id();
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double value = number.toDouble();
        if (std::isnan(value))
            return 0;
        // As a double this literal rounds up to 2^63, the first value too big for qint64. The test
        // must therefore be >= and come before the cast, which is undefined for a value out of
        // range.
        if (value >= 9223372036854775807.0)
            return std::numeric_limits<qint64>::max();
        if (value <= -9223372036854775808.0)
            return std::numeric_limits<qint64>::min();
        // In range by now, so 2.9 gives 2 and -2.9 gives -2.
        return static_cast<qint64>(value);
    }
    if (type == QMetaType::ULong || type == QMetaType::ULongLong) {
        const qulonglong value = number.toULongLong();
        return value > static_cast<qulonglong>(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                                    : static_cast<qint64>(value);
    }
    return number.toLongLong();
}

} // namespace VariantKind
