/*
 * Turns a QVariant tree into indented text by recursion. The public entry starts at depth 0
 * outside any container, and each list or map calls back with depth + 1 and the container flag
 * set. That flag turns quoting on for strings, so a lone string comes back unchanged.
 */
#include "forum/parsers/PropertyListDescription.h"

#include <QDateTime>
#include <QTimeZone>

namespace {

// Empty text needs quotes, or it would leave no trace in the output. Letters and digits are judged
// by Unicode, so accented words stay bare, while "a b" and "a-b" are quoted.
bool needsQuotes(const QString &text)
{
    if (text.isEmpty())
        return true;
    for (QChar c : text) {
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'.' || c == u'/' || c == u':'))
            return true;
    }
    return false;
}

QString quoted(const QString &text)
{
    if (!needsQuotes(text))
        return text;
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += QLatin1Char('\\') + c;
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

QString describeAt(const QVariant &value, int depth, bool inContainer)
{
    const QString indent(4 * depth, QLatin1Char(' '));
    const QString inner(4 * (depth + 1), QLatin1Char(' '));
    switch (value.typeId()) {
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        if (list.isEmpty())
            return QStringLiteral("(\n%1)").arg(indent);
        QStringList parts;
        for (const QVariant &item : list)
            parts << inner + describeAt(item, depth + 1, true);
        // One arg call fills both places at once, so a "%2" inside an item's text is left alone;
        // chained calls would replace it.
        return QStringLiteral("(\n%1\n%2)").arg(parts.join(QLatin1String(",\n")), indent);
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QString text = QStringLiteral("{\n");
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            text += inner + quoted(it.key()) + QLatin1String(" = ") + describeAt(it.value(), depth + 1, true)
                + QLatin1String(";\n");
        return text + indent + QLatin1Char('}');
    }
    case QMetaType::QString:
        return inContainer ? quoted(value.toString()) : value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDateTime:
        // Converting to UTC first makes the literal +0000 true: 10:00 at UTC+2 is written as
        // 08:00:00 +0000.
        return value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
    case QMetaType::QByteArray:
        return QLatin1Char('<') + QString::fromLatin1(value.toByteArray().toHex()) + QLatin1Char('>');
    default:
        return value.isValid() ? value.toString() : QString();
    }
}

} // namespace

namespace PropertyListDescription {

QString describe(const QVariant &value)
{
    return describeAt(value, 0, false);
}

} // namespace PropertyListDescription
