/*
 * Walks a QVariant tree depth first and appends one indented line after another to m_out. write()
 * and validate() run the same walk, and m_produceOutput decides in writeLine() whether text is
 * kept, so both accept and refuse the same values. writeValue() chooses by metatype and calls
 * itself for container items; the first failure stops the walk and its reason stays in m_error.
 * Output built up to a failure is dropped by write().
 */
#include "platform/PropertyListXmlWriter.h"

#include "platform/PropertyList.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Escapes text for element content. Answers false for characters XML 1.0 cannot carry.
bool escapeText(const QString &text, QByteArray *out)
{
    QString escaped;
    escaped.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A surrogate pair is two QChars for one character, so both halves are copied together and
        // the index skips the second. A high half without its partner is refused.
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            escaped += c;
            escaped += text.at(++i);
            continue;
        }
        // A low half reached here has no high half before it. U+FFFE and U+FFFF are not XML
        // characters.
        if (c.isLowSurrogate() || u == 0xFFFE || u == 0xFFFF)
            return false;
        // Of the control characters below 0x20, XML 1.0 allows tab, line feed and carriage return;
        // even a numeric reference cannot carry the others.
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r')
            return false;
        switch (u) {
        case '<': escaped += QLatin1String("&lt;"); break;
        case '>': escaped += QLatin1String("&gt;"); break;
        case '&': escaped += QLatin1String("&amp;"); break;
        case '\r': escaped += QLatin1String("&#13;"); break;
        default: escaped += c;
        }
    }
    *out = escaped.toUtf8();
    return true;
}

// std::to_chars writes the shortest digits that read back to the same value of that very type,
// independent of the locale. Keeping float as float matters: 0.1f gives "0.1", while widened to
// double it would give 0.10000000149011612.
template<typename Number>
QByteArray shortestText(Number value)
{
    if (std::isnan(value))
        return QByteArrayLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QByteArrayLiteral("+infinity") : QByteArrayLiteral("-infinity");
    char buffer[64];
    // No terminating zero is written, so the length comes from result.ptr. The shortest form of a
    // double fits well within 64 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, result.ptr - buffer);
}

QString typeName(const QVariant &value)
{
    const char *name = value.metaType().name();
    return name ? QString::fromLatin1(name) : QStringLiteral("unknown");
}

} // namespace

QByteArray PropertyListXmlWriter::write(const QVariant &value, QString *error)
{
    // The header goes straight into m_out, ahead of the walk. The value starts at depth 0 and is
    // therefore not indented inside <plist>.
    PropertyListXmlWriter writer(true);
    writer.m_out = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n");
    const bool ok = writer.writeValue(value, 0);
    if (error)
        *error = writer.m_error;
    if (!ok)
        return QByteArray();
    writer.m_out += "</plist>\n";
    return writer.m_out;
}

bool PropertyListXmlWriter::validate(const QVariant &value, QString *error)
{
    // Escaping and number formatting still run; just the appending is skipped.
    PropertyListXmlWriter writer(false);
    const bool ok = writer.writeValue(value, 0);
    if (error)
        *error = writer.m_error;
    return ok;
}

bool PropertyListXmlWriter::fail(const QString &reason)
{
    // The innermost reason comes first and is kept.
    if (m_error.isEmpty())
        m_error = reason;
    return false;
}

void PropertyListXmlWriter::writeLine(int depth, const QByteArray &line)
{
    if (!m_produceOutput)
        return;
    m_out += QByteArray(depth, '\t');
    m_out += line;
    m_out += '\n';
}

bool PropertyListXmlWriter::writeString(const char *element, const QString &text, int depth)
{
    QByteArray escaped;
    if (!escapeText(text, &escaped))
        return fail(QStringLiteral("the string \"%1\" holds a character a property list cannot carry")
                        .arg(text.left(40)));
    const QByteArray name(element);
    // Tags and text go out as one line, because indentation or a line break between them would
    // become part of the string.
    writeLine(depth, '<' + name + '>' + escaped + "</" + name + '>');
    return true;
}

bool PropertyListXmlWriter::writeDictionaryEntry(const QString &key, const QVariant &value, int depth)
{
    // A refused key stops before its value is visited. Both share one depth, so a key adds no
    // nesting level.
    return writeString("key", key, depth) && writeValue(value, depth);
}

bool PropertyListXmlWriter::writeValue(const QVariant &value, int depth)
{
    if (depth >= PropertyList::MaximumDepth)
        return fail(QStringLiteral("the value is nested deeper than %1 levels").arg(PropertyList::MaximumDepth));
    // This concerns an invalid QVariant. A null QString inside a valid one passes and is written
    // as an empty <string>.
    if (!value.isValid())
        return fail(QStringLiteral("a null value is no property-list value"));

    switch (value.metaType().id()) {
    case QMetaType::Bool:
        writeLine(depth, value.toBool() ? QByteArrayLiteral("<true/>") : QByteArrayLiteral("<false/>"));
        return true;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        writeLine(depth, "<integer>" + QByteArray::number(value.toLongLong()) + "</integer>");
        return true;
    // Unsigned types have their own branch so that values above the signed range keep their
    // digits: 18446744073709551615 is written in full, not as -1.
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        writeLine(depth, "<integer>" + QByteArray::number(value.toULongLong()) + "</integer>");
        return true;
    case QMetaType::Float:
        writeLine(depth, "<real>" + shortestText(value.toFloat()) + "</real>");
        return true;
    case QMetaType::Double:
        writeLine(depth, "<real>" + shortestText(value.toDouble()) + "</real>");
        return true;
    case QMetaType::QString:
        return writeString("string", value.toString(), depth);
    case QMetaType::QByteArray: {
        const QByteArray base64 = value.toByteArray().toBase64();
        writeLine(depth, QByteArrayLiteral("<data>"));
        // Lines of 76 characters keep large data readable in an editor.
        for (qsizetype i = 0; i < base64.size(); i += 76)
            writeLine(depth, base64.mid(i, 76));
        writeLine(depth, QByteArrayLiteral("</data>"));
        return true;
    }
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        if (!date.isValid())
            return fail(QStringLiteral("an invalid date is no property-list value"));
        // The output has whole seconds. Rounding down keeps times before 1970 in order: -1500 ms
        // becomes -2 s, 23:59:58, where truncation would give -1 s.
        const QDateTime utc = QDateTime::fromSecsSinceEpoch(
            static_cast<qint64>(std::floor(date.toMSecsSinceEpoch() / 1000.0)), Qt::UTC);
        // Tested after conversion to UTC, which can move a date near a year's end into the next or
        // previous year.
        if (utc.date().year() < 1 || utc.date().year() > 9999)
            return fail(QStringLiteral("the date %1 lies outside the years 1 to 9999").arg(date.toString(Qt::ISODate)));
        writeLine(depth, "<date>" + utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toLatin1() + "</date>");
        return true;
    }
    case QMetaType::QStringList: {
        QVariantList list;
        for (const QString &s : value.toStringList())
            list.append(s);
        // Same depth, since converting the list adds no level of nesting.
        return writeValue(list, depth);
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        if (list.isEmpty()) {
            writeLine(depth, QByteArrayLiteral("<array/>"));
            return true;
        }
        writeLine(depth, QByteArrayLiteral("<array>"));
        for (const QVariant &item : list) {
            if (!writeValue(item, depth + 1))
                return false;
        }
        writeLine(depth, QByteArrayLiteral("</array>"));
        return true;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        const QVariantMap map = value.metaType().id() == QMetaType::QVariantMap
                                    ? value.toMap()
                                    : [&] {
                                          // Copying a hash into a map sorts the keys, so equal
                                          // content gives equal output whatever the hash's
                                          // iteration order.
                                          QVariantMap sorted;
                                          const QVariantHash hash = value.toHash();
                                          for (auto it = hash.begin(); it != hash.end(); ++it)
                                              sorted.insert(it.key(), it.value());
                                          return sorted;
                                      }();
        if (map.isEmpty()) {
            writeLine(depth, QByteArrayLiteral("<dict/>"));
            return true;
        }
        writeLine(depth, QByteArrayLiteral("<dict>"));
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (!writeDictionaryEntry(it.key(), it.value(), depth + 1))
                return false;
        }
        writeLine(depth, QByteArrayLiteral("</dict>"));
        return true;
    }
    default:
        break;
    }

    // The id of a type registered at run time is no compile-time constant, so it cannot be a case
    // label above. Entries are written in their stored order, without sorting or merging equal
    // keys.
    if (value.metaType() == QMetaType::fromType<PropertyList::OrderedEntries>()) {
        const auto entries = value.value<PropertyList::OrderedEntries>();
        if (entries.isEmpty()) {
            writeLine(depth, QByteArrayLiteral("<dict/>"));
            return true;
        }
        writeLine(depth, QByteArrayLiteral("<dict>"));
        for (const auto &entry : entries) {
            if (!writeDictionaryEntry(entry.first, entry.second, depth + 1))
                return false;
        }
        writeLine(depth, QByteArrayLiteral("</dict>"));
        return true;
    }
    return fail(QStringLiteral("a value of type %1 is no property-list value").arg(typeName(value)));
}
