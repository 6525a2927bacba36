/*
 * Checks text against the ASCII range 0 to 9, so other scripts' digits are Invalid.
 */
#include "platform/NumberPadValidator.h"

QValidator::State NumberPadValidator::validate(QString &input, int &) const
{
    for (const QChar c : input) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Invalid;
    }
    return Acceptable;
}
