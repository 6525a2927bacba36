/*
 * Supplies the quote's escaped line break and its plain-text conversion.
 */
#include "screens/reader/ReplyQuote.h"

namespace ReplyQuote {

QString lineBreak()
{
    return QStringLiteral("&#13;&#10;");
}

QString asText(const QString &quote)
{
    // A null quote comes back null, not empty.
    if (quote.isNull())
        return quote;
    return QString(quote).replace(lineBreak(), QStringLiteral("\n"));
}

} // namespace ReplyQuote
