/*
 * Converts between a QDateTime and one fixed text pattern by way of ICU's C date formatter. Both
 * directions open a formatter through makeFormat, use it once and let FormatCloser release it.
 * Failures come back as a null string or an invalid date.
 */
#include "foundation/EXLib/UIKit-EX/NSDateFormatter+sqlitem.h"

#include <unicode/udat.h>
#include <unicode/uloc.h>

#include <memory>

namespace NSDateFormatter_sqlitem {

namespace {

struct FormatCloser {
    void operator()(UDateFormat *format) const { udat_close(format); }
};
using Format = std::unique_ptr<UDateFormat, FormatCloser>;

// Each call makes its own formatter: the device's locale, calendar and time zone at that moment.
Format makeFormat()
{
    static const QString pattern = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss ZZZZ");
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat *format = udat_open(UDAT_PATTERN, UDAT_PATTERN, uloc_getDefault(), nullptr, 0,
                                    reinterpret_cast<const UChar *>(pattern.utf16()), int32_t(pattern.size()), &status);
    if (U_FAILURE(status))
        return Format();
    // Strict parsing refuses a day such as 2024-02-30 instead of rolling it into March.
    udat_setLenient(format, false);
    return Format(format);
}

} // namespace

QString sqlStringFromDate(const QDateTime &date)
{
    Format format = makeFormat();
    if (!format || !date.isValid())
        return QString();
    // Text longer than the buffer makes ICU report an overflow error, so the result is a null
    // string, not a cut one.
    UChar buffer[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = udat_format(format.get(), UDate(date.toMSecsSinceEpoch()), buffer, 128, nullptr, &status);
    if (U_FAILURE(status))
        return QString();
    return QString(reinterpret_cast<const QChar *>(buffer), length);
}

QDateTime sqlDateFromString(const QString &text)
{
    Format format = makeFormat();
    if (!format || text.isEmpty())
        return QDateTime();
    UErrorCode status = U_ZERO_ERROR;
    int32_t position = 0;
    const UDate when = udat_parse(format.get(), reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()),
                                  &position, &status);
    // udat_parse stops quietly where the pattern ends; comparing the position turns down text with
    // anything left over.
    if (U_FAILURE(status) || position != text.size())
        return QDateTime();
    // The instant is kept but expressed in UTC, whatever zone the text named.
    return QDateTime::fromMSecsSinceEpoch(qint64(when), Qt::UTC);
}

} // namespace NSDateFormatter_sqlitem
