/*
 * Reads an integer in one forward pass, stopping at the first character that is not an ASCII
 * digit.
 */
#include "forum/parsers/CheckedInteger.h"

namespace CheckedInteger {

qint64 leadingInteger(QStringView text, bool *fits)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qint64 value = 0;
    bool ok = true;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        // For "-12ab" the value goes 0, -1, -12, then the loop stops at "a".
        const qint64 digit = text.at(i).unicode() - '0';
        // Accumulated as a negative number so that the smallest value fits too.
        if (__builtin_mul_overflow(value, qint64(10), &value) || __builtin_sub_overflow(value, digit, &value)) {
            ok = false;
            break;
        }
    }
    // Only 9223372036854775808 without a minus fails here: it fits as a negative but not once
    // flipped.
    if (ok && !negative && __builtin_mul_overflow(value, qint64(-1), &value))
        ok = false;
    if (fits)
        *fits = ok;
    return ok ? value : 0;
}

} // namespace CheckedInteger
