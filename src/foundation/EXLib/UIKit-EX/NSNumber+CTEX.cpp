/*
 * Compares numbers held in QVariants and formats one with ICU. The four predicates share one
 * three-way comparison and read only the sign of its answer, so a change there shifts them
 * together. The formatter stands apart and takes its style from ICU's default locale on each call.
 */
#include "foundation/EXLib/UIKit-EX/NSNumber+CTEX.h"

#include "foundation/EXLib/UIKit-EX/VariantKind.h"

#include <unicode/decimfmt.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <memory>

namespace NSNumber_CTEX {

namespace {

bool isUnsignedInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isSignedInteger(const QVariant &value)
{
    return VariantKind::isInteger(value) && !isUnsignedInteger(value);
}

// -1, 0 or 1, as the platform's number comparison answers.
int compare(const QVariant &a, const QVariant &b)
{
    if (VariantKind::isInteger(a) && VariantKind::isInteger(b)) {
        // Mixed signs never meet past the 63-bit range, so handle the negative side first.
        const bool aNegative = isSignedInteger(a) && a.toLongLong() < 0;
        const bool bNegative = isSignedInteger(b) && b.toLongLong() < 0;
        if (aNegative != bNegative)
            return aNegative ? -1 : 1;
        if (aNegative) {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        // Neither value is negative here, so both fit quint64 and large unsigned values keep their
        // rank: 2^63 compares above 1.
        const quint64 x = a.toULongLong(), y = b.toULongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // An integer paired with a fraction also comes here, where a double is exact only up to 2^53.
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace

bool isLessThan(const QVariant &self, const QVariant &number)
{
    return compare(self, number) < 0;
}

bool isLessThanOrEqualTo(const QVariant &self, const QVariant &number)
{
    return compare(self, number) <= 0;
}

bool isGreaterThan(const QVariant &self, const QVariant &number)
{
    return compare(self, number) > 0;
}

bool isGreaterThanOrEqualTo(const QVariant &self, const QVariant &number)
{
    return compare(self, number) >= 0;
}

QString stringOfDecimalCount(const QVariant &self, qint32 n)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(icu::Locale::getDefault(), status));
    // The rounding and grouping setters belong to DecimalFormat, not to the NumberFormat that the
    // factory returns.
    auto *decimal = dynamic_cast<icu::DecimalFormat *>(format.get());
    if (U_FAILURE(status) || !decimal)
        return {};
    decimal->setRoundingMode(icu::DecimalFormat::kRoundHalfUp);
    decimal->setSecondaryGroupingSize(n);
    icu::UnicodeString out;
    // Signed integers are formatted as 64-bit values, so digits past 2^53 are not rounded away.
    if (isSignedInteger(self))
        decimal->format(static_cast<int64_t>(self.toLongLong()), out);
    else
        decimal->format(self.toDouble(), out);
    // Both string types hold UTF-16, so the units are copied as they are; the length is passed
    // because the ICU buffer need not end in a zero.
    return QString(reinterpret_cast<const QChar *>(out.getBuffer()), out.length());
}

} // namespace NSNumber_CTEX
