/*
 * Builds the formatter in a function-local static; en_US keeps English day and month names
 * readable under any device locale.
 */
#include "screens/VLWeather/NSDateFormatter+RFC822.h"

namespace NSDateFormatter_RFC822 {

const IcuDateFormatter &rfc822Formatter()
{
    static const IcuDateFormatter formatter =
        IcuDateFormatter::withPattern(QStringLiteral("EEE, dd MMM yyyy HH:mm:ss z"), "en_US");
    return formatter;
}

} // namespace NSDateFormatter_RFC822
