/*
 * Reads a number from the front of a text and ignores whatever follows it. The integer path runs
 * through leadingInteger, and leadingInt only narrows its answer; leadingDouble collects the
 * characters of a decimal number first and converts them in one go. Overflow ends at a limit or
 * infinity instead of an error, so a caller cannot tell "no number" from a real 0.
 */
#include "foundation/EXLib/UIKit-EX/NumberText.h"

#include <QByteArray>

#include <charconv>
#include <limits>
#include <system_error>

namespace {

qsizetype skipWhiteSpace(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return i;
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

} // namespace

namespace NumberText {

qint64 leadingInteger(QStringView text)
{
    qsizetype i = skipWhiteSpace(text);
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // Accumulate as a negative number so that the smallest value fits too.
    qint64 value = 0;
    const qint64 limit = std::numeric_limits<qint64>::min();
    for (; i < text.size() && isAsciiDigit(text.at(i)); ++i) {
        const int digit = text.at(i).unicode() - '0';
        // Tests whether value * 10 - digit would pass the limit, without computing it. At
        // -922337203685477580 a next digit 8 still fits exactly, while 9 stops the loop at the
        // limit.
        if (value < (limit + digit) / 10) {
            value = limit;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The smallest value has no positive counterpart, so negating it would overflow; it becomes
    // the largest value instead.
    return value == limit ? std::numeric_limits<qint64>::max() : -value;
}

int leadingInt(QStringView text)
{
    const qint64 value = leadingInteger(text);
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

double leadingDouble(QStringView text)
{
    // The longest leading decimal number: sign, digits, fraction, exponent (only with digits).
    qsizetype i = skipWhiteSpace(text);
    QByteArray number;
    auto take = [&](qsizetype at) { number.append(static_cast<char>(text.at(at).unicode())); };
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        take(i++);
    int digits = 0;
    for (; i < text.size() && isAsciiDigit(text.at(i)); ++i, ++digits)
        take(i);
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        take(i++);
        for (; i < text.size() && isAsciiDigit(text.at(i)); ++i, ++digits)
            take(i);
    }
    // A lone sign or point is no number, and from_chars is not asked about it.
    if (digits == 0)
        return 0.0;
    if (i < text.size() && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < text.size() && (text.at(j) == QLatin1Char('-') || text.at(j) == QLatin1Char('+')))
            ++j;
        // The exponent is looked at through j before anything is taken, so "2em" reads as 2 and i
        // stays on the "e".
        if (j < text.size() && isAsciiDigit(text.at(j))) {
            while (i < j)
                take(i++);
            for (; i < text.size() && isAsciiDigit(text.at(i)); ++i)
                take(i);
        }
    }
    // from_chars ignores the process locale; past the range of a double it reports so.
    double value = 0.0;
    const char *begin = number.constData();
    // from_chars accepts a leading minus but not a plus.
    if (*begin == '+')
        ++begin;
    const auto [end, error] = std::from_chars(begin, number.constData() + number.size(), value);
    Q_UNUSED(end);
    // Here value is still 0.0, so the sign of the exponent decides: "1e-400" gives 0.0 and
    // "-1e400" negative infinity.
    if (error == std::errc::result_out_of_range) {
        const bool tiny = number.contains("e-") || number.contains("E-");
        if (tiny)
            return 0.0;
        return number.startsWith('-') ? -std::numeric_limits<double>::infinity()
                                      : std::numeric_limits<double>::infinity();
    }
    return value;
}

} // namespace NumberText
