#pragma once

#include <QString>
#include <QVariant>

// Comparisons and formatting of numbers held in QVariants (integers compare exactly, anything
// else as a double). Instance operations take the number first.
namespace NSNumber_CTEX {

bool isLessThan(const QVariant &self, const QVariant &number);
bool isLessThanOrEqualTo(const QVariant &self, const QVariant &number);
bool isGreaterThan(const QVariant &self, const QVariant &number);
bool isGreaterThanOrEqualTo(const QVariant &self, const QVariant &number);
// The current locale's decimal style, rounding half up, with a secondary grouping size of n.
QString stringOfDecimalCount(const QVariant &self, qint32 n);

} // namespace NSNumber_CTEX
