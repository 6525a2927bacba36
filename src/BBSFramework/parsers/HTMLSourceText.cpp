#include "HTMLSourceText.h"

namespace {

// Writes the "<" of every opener after the last closer as "&lt;".
void escapeUnclosed(QString &text, QLatin1String opener, QLatin1String closer)
{
    const qsizetype lastClose = text.lastIndexOf(closer, -1, Qt::CaseInsensitive);
    qsizetype from = lastClose < 0 ? 0 : lastClose + closer.size();
    while ((from = text.indexOf(opener, from, Qt::CaseInsensitive)) >= 0) {
        const qsizetype after = from + opener.size();
        // "<script" and "<style" only as a tag name ("<scripts>" is no script).
        const bool tagEnds = opener.endsWith(QLatin1Char('-')) || after >= text.size()
            || text.at(after).isSpace() || text.at(after) == QLatin1Char('>') || text.at(after) == QLatin1Char('/');
        if (tagEnds) {
            text.replace(from, 1, QStringLiteral("&lt;"));
            from += 4;
        } else {
            from = after;
        }
    }
}

bool mayHaveUnclosed(const QString &text, QLatin1String opener)
{
    return text.contains(opener, Qt::CaseInsensitive);
}

} // namespace

namespace HTMLSourceText {

QByteArray utf8ForReading(const QString &text)
{
    const bool nul = text.contains(QChar(0));
    const bool comment = mayHaveUnclosed(text, QLatin1String("<!--"));
    const bool script = mayHaveUnclosed(text, QLatin1String("<script"));
    const bool style = mayHaveUnclosed(text, QLatin1String("<style"));
    if (!nul && !comment && !script && !style)
        return text.toUtf8();
    QString repaired = text;
    if (nul)
        repaired.replace(QChar(0), QChar(QChar::ReplacementCharacter));
    if (comment)
        escapeUnclosed(repaired, QLatin1String("<!--"), QLatin1String("-->"));
    if (script)
        escapeUnclosed(repaired, QLatin1String("<script"), QLatin1String("</script"));
    if (style)
        escapeUnclosed(repaired, QLatin1String("<style"), QLatin1String("</style"));
    return repaired.toUtf8();
}

} // namespace HTMLSourceText
