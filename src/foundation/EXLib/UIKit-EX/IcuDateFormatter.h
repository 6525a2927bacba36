#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class DateFormat;
U_NAMESPACE_END

// One ICU date formatter: an ICU pattern, or the locale's date and time styles. Without a stated
// locale or zone, the machine's current ones (ICU reads LANG/LC_ALL and TZ). Not for use from two
// threads at once.
class IcuDateFormatter {
public:
    enum class Style { None, Short, Medium, Long, Full };

    static IcuDateFormatter withPattern(const QString &pattern, const char *locale = nullptr, const char *zone = nullptr);
    static IcuDateFormatter withStyles(Style dateStyle, Style timeStyle);

    bool isValid() const { return m_format != nullptr; }
    QString format(const QDateTime &date) const;
    // Null when the whole text does not match (the formatter is strict, as the platform's are).
    QDateTime parse(const QString &text) const;

private:
    std::shared_ptr<icu::DateFormat> m_format;
};
