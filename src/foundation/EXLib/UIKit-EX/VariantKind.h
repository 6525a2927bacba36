#pragma once

#include <QString>
#include <QVariant>

// What kind of value a loosely typed QVariant from JSON or a property list holds. A JSON null
// (std::nullptr_t) and an invalid QVariant are both "absent".
namespace VariantKind {

bool isAbsent(const QVariant &value);
bool isText(const QVariant &value);
// Integers, reals and booleans (a JSON true is a number).
bool isNumber(const QVariant &value);
bool isInteger(const QVariant &value);
bool isDictionary(const QVariant &value);
bool isArray(const QVariant &value);

// A number as decimal text: integers in full, reals in their shortest form, booleans as 1 and 0.
QString numberText(const QVariant &number);
// A number read as an integer: reals truncated toward zero, clamped to 64 bits (NaN is 0).
qint64 numberToInteger(const QVariant &number);

} // namespace VariantKind
