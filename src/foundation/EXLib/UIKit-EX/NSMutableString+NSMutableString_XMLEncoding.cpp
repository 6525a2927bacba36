/*
 * Escapes and unescapes by whole-string replacements in the caller's own string; each pass sees
 * the output of the one before, so the order of the lines matters.
 */
#include "foundation/EXLib/UIKit-EX/NSMutableString+NSMutableString_XMLEncoding.h"

namespace NSMutableString_NSMutableString_XMLEncoding {

QString &xmlSimpleEscape(QString &text)
{
    text.replace(QStringLiteral("&"), QStringLiteral("&amp;"));
    text.replace(QStringLiteral("\""), QStringLiteral("&quot;"));
    text.replace(QStringLiteral("'"), QStringLiteral("&#x27;"));
    text.replace(QStringLiteral(">"), QStringLiteral("&gt;"));
    text.replace(QStringLiteral("<"), QStringLiteral("&lt;"));
    return text;
}

QString &xmlSimpleUnescape(QString &text)
{
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#x27;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&#x39;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&#x92;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&#x96;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    // Were this done first, "&amp;lt;" would become "&lt;" and then "<", losing a level of
    // escaping; done last it ends as the text "&lt;".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

} // namespace NSMutableString_NSMutableString_XMLEncoding
