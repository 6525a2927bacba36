/*
 * Formats and strictly parses dates through one ICU formatter. The two factories build it from a
 * pattern or from styles, and leave it null when ICU refuses; format and parse then answer with
 * null values. Copies of an IcuDateFormatter share the same ICU object through the shared pointer.
 */
#include "foundation/EXLib/UIKit-EX/IcuDateFormatter.h"

#include "foundation/EXLib/UIKit-EX/IcuDate.h"

#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace {

// Both sides hold UTF-16, so no conversion is needed; the explicit length keeps embedded zero
// characters.
icu::UnicodeString toUnicode(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), static_cast<int32_t>(text.size()));
}

icu::DateFormat::EStyle icuStyle(IcuDateFormatter::Style style)
{
    switch (style) {
    case IcuDateFormatter::Style::None:
        return icu::DateFormat::kNone;
    case IcuDateFormatter::Style::Short:
        return icu::DateFormat::kShort;
    case IcuDateFormatter::Style::Medium:
        return icu::DateFormat::kMedium;
    case IcuDateFormatter::Style::Long:
        return icu::DateFormat::kLong;
    case IcuDateFormatter::Style::Full:
        return icu::DateFormat::kFull;
    }
    // Reached only by a value outside the enumeration.
    return icu::DateFormat::kNone;
}

} // namespace

IcuDateFormatter IcuDateFormatter::withPattern(const QString &pattern, const char *locale, const char *zone)
{
    IcuDateFormatter formatter;
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_shared<icu::SimpleDateFormat>(
        toUnicode(pattern), locale ? icu::Locale(locale) : icu::Locale::getDefault(), status);
    if (U_FAILURE(status))
        return formatter;
    // The formatter takes ownership of the zone, so it is not freed here.
    format->adoptTimeZone(zone ? icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone))
                               : icu::TimeZone::createDefault());
    // Strict parsing refuses impossible dates such as 31 February instead of carrying them over
    // into March.
    format->setLenient(false);
    formatter.m_format = std::move(format);
    return formatter;
}

IcuDateFormatter IcuDateFormatter::withStyles(Style dateStyle, Style timeStyle)
{
    IcuDateFormatter formatter;
    std::shared_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle), icu::Locale::getDefault()));
    if (!format)
        return formatter;
    format->adoptTimeZone(icu::TimeZone::createDefault());
    format->setLenient(false);
    formatter.m_format = std::move(format);
    return formatter;
}

QString IcuDateFormatter::format(const QDateTime &date) const
{
    if (!m_format || !date.isValid())
        return {};
    icu::UnicodeString out;
    m_format->format(IcuDate::toUDate(date), out);
    // The length is passed because ICU's buffer need not end in a zero.
    return QString(reinterpret_cast<const QChar *>(out.getBuffer()), out.length());
}

QDateTime IcuDateFormatter::parse(const QString &text) const
{
    if (!m_format || text.isEmpty())
        return {};
    const icu::UnicodeString source = toUnicode(text);
    icu::ParsePosition position(0);
    const UDate udate = m_format->parse(source, position);
    // ICU accepts a matching prefix, so the end position is checked too: with yyyy-MM-dd,
    // "2024-05-01x" stops at 10 of 11 and is refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != source.length())
        return {};
    return IcuDate::fromUDate(udate);
}
