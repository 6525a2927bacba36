/*
 * Pulls tokens from a QXmlStreamReader and builds the QVariant tree by recursion. read() finds the
 * first element, readValue() chooses by its name, and the container methods call readValue() again
 * one level deeper. They depend on one rule: a value is entered on its start element and left on
 * its end element, so the next readNextStartElement() finds a sibling or the parent's end. Scalar
 * elements are collected as text and converted by the helpers, whose refusal becomes an error with
 * a line number.
 */
#include "platform/PropertyListXmlReader.h"

#include "platform/PropertyList.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <limits>

namespace {

// Accepts an optional sign and then decimal digits, or hex digits after 0x: "-0x10" gives -16. The
// magnitude is parsed unsigned and the sign applied afterwards, which lets the smallest qint64
// through. *value is written on success only.
bool parseInteger(const QString &text, qint64 *value)
{
    const QString t = text.trimmed();
    bool negative = false;
    QStringView digits(t);
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        negative = digits.front() == QLatin1Char('-');
        digits = digits.mid(1);
    }
    int base = 10;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits = digits.mid(2);
    }
    // Catches empty text, a lone sign and a bare "0x".
    if (digits.isEmpty())
        return false;
    // toULongLong() would accept a sign or a prefix of its own; this check refuses a second one,
    // as in "+-5" or "0x0x1".
    for (QChar c : digits) {
        if (!(c.isDigit() || (base == 16 && QStringLiteral("abcdefABCDEF").contains(c))))
            return false;
    }
    bool ok = false;
    const quint64 magnitude = digits.toULongLong(&ok, base);
    if (!ok)
        return false;
    if (negative) {
        // The negative range reaches one further than the positive: a magnitude of
        // 9223372036854775808 is still allowed here. Subtracting from zero in unsigned arithmetic
        // wraps without overflow, and the cast yields the negative number.
        if (magnitude > quint64(std::numeric_limits<qint64>::max()) + 1)
            return false;
        *value = static_cast<qint64>(0 - magnitude);
    } else {
        // Above the signed range the 64 bits are kept (an unsigned all-bits-set count reads as -1).
        *value = static_cast<qint64>(magnitude);
    }
    return true;
}

bool parseReal(const QString &text, double *value)
{
    // Lower case makes the special names match in any spelling of case. They include the forms
    // shortestText() in the XML writer produces, so such values survive a round trip.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("nan")) {
        *value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    for (const char *inf : {"inf", "+inf", "infinity", "+infinity"}) {
        if (t == QLatin1String(inf)) {
            *value = std::numeric_limits<double>::infinity();
            return true;
        }
    }
    if (t == QLatin1String("-inf") || t == QLatin1String("-infinity")) {
        *value = -std::numeric_limits<double>::infinity();
        return true;
    }
    bool ok = false;
    *value = t.toDouble(&ok);
    return ok;
}

bool parseDate(const QString &text, QDateTime *value)
{
    const QString t = text.trimmed();
    // A written offset is honoured and converted at the end: 03:04:05+02:00 becomes 01:04:05 UTC.
    // Without a zone the clock reading stays as it is, so the result does not depend on the
    // machine's time zone.
    QDateTime date = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!date.isValid())
        return false;
    // The format's dates are UTC; a date written without a zone is read as UTC too.
    if (date.timeSpec() == Qt::LocalTime)
        date = QDateTime(date.date(), date.time(), Qt::UTC);
    *value = date.toUTC();
    return true;
}

} // namespace

QVariant PropertyListXmlReader::read(const QByteArray &data, QString *error)
{
    PropertyListXmlReader reader(data);
    QVariant value;
    bool ok = false;
    bool sawPlist = false;
    // Tokens before the first element, such as the declaration, a DOCTYPE or comments, pass
    // without effect. The loop body handles the first start element and then leaves.
    while (!reader.m_xml.atEnd()) {
        const auto token = reader.m_xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (reader.m_xml.name() == QLatin1String("plist") && !sawPlist) {
                sawPlist = true;
                // Steps from <plist> to the value inside it. A stand-alone root is already on its
                // value and skips this.
                if (!reader.m_xml.readNextStartElement()) {
                    reader.fail(QStringLiteral("the <plist> element holds no value"));
                    break;
                }
            }
            ok = reader.readValue(0, &value);
            if (!ok)
                break;
            // After the value the stream stands on its end element, so another start element here
            // is a sibling within <plist>.
            if (sawPlist && reader.m_xml.readNextStartElement()) {
                ok = reader.fail(QStringLiteral("the <plist> element holds more than one value"));
                break;
            }
            // The rest of the document may only close elements.
            while (!reader.m_xml.atEnd()) {
                if (reader.m_xml.readNext() == QXmlStreamReader::StartElement) {
                    ok = reader.fail(QStringLiteral("unexpected <%1> after the value").arg(reader.m_xml.name()));
                    break;
                }
            }
            break;
        }
    }
    if (ok && reader.m_xml.hasError())
        ok = reader.fail(reader.m_xml.errorString());
    // Reached without a reason when no value was found at all: either the XML broke first, or the
    // document held no element.
    if (!ok && reader.m_error.isEmpty())
        reader.fail(reader.m_xml.hasError() ? reader.m_xml.errorString() : QStringLiteral("no property-list value in the document"));
    if (error)
        *error = ok ? QString() : reader.m_error;
    return ok ? value : QVariant();
}

bool PropertyListXmlReader::fail(const QString &reason)
{
    // The line is the parser's position at the time of the call, so fail() has to be called before
    // reading on. Later reasons do not replace the first.
    if (m_error.isEmpty())
        m_error = QStringLiteral("XML property list, line %1: %2").arg(m_xml.lineNumber()).arg(reason);
    return false;
}

bool PropertyListXmlReader::readText(QString *text)
{
    *text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (m_xml.hasError()) {
        return fail(m_xml.error() == QXmlStreamReader::UnexpectedElementError
                        ? QStringLiteral("a text element may hold only text")
                        : m_xml.errorString());
    }
    // An empty element is an empty string, never a null one.
    if (text->isNull())
        *text = QLatin1String("");
    return true;
}

bool PropertyListXmlReader::readValue(int depth, QVariant *value)
{
    // Limits the recursion through nested containers; the outermost value has depth 0.
    if (depth >= PropertyList::MaximumDepth)
        return fail(QStringLiteral("nested deeper than %1 levels").arg(PropertyList::MaximumDepth));
    const QStringView name = m_xml.name();
    if (name == QLatin1String("dict"))
        return readDictionary(depth, value);
    if (name == QLatin1String("array"))
        return readArray(depth, value);
    if (name == QLatin1String("true") || name == QLatin1String("false")) {
        // Taken before readText(), because name is a view into the reader's data and need not
        // outlive the next token.
        const bool flag = name == QLatin1String("true");
        QString text;
        if (!readText(&text))
            return false;
        if (!text.trimmed().isEmpty())
            return fail(QStringLiteral("<%1/> holds text").arg(flag ? QStringLiteral("true") : QStringLiteral("false")));
        *value = flag;
        return true;
    }

    // Copied for the same reason: the comparisons below run after the stream has moved on.
    const QString element = name.toString();
    QString text;
    if (!readText(&text))
        return false;
    if (element == QLatin1String("string") || element == QLatin1String("key")) {
        *value = text;
        return true;
    }
    if (element == QLatin1String("integer")) {
        qint64 number = 0;
        if (!parseInteger(text, &number))
            return fail(QStringLiteral("\"%1\" is no integer").arg(text.left(40)));
        *value = number;
        return true;
    }
    if (element == QLatin1String("real")) {
        double number = 0;
        if (!parseReal(text, &number))
            return fail(QStringLiteral("\"%1\" is no real number").arg(text.left(40)));
        *value = number;
        return true;
    }
    if (element == QLatin1String("date")) {
        QDateTime date;
        if (!parseDate(text, &date))
            return fail(QStringLiteral("\"%1\" is no date").arg(text.left(40)));
        *value = date;
        return true;
    }
    if (element == QLatin1String("data")) {
        QByteArray base64 = text.toLatin1();
        // The strict decoder below refuses white space, yet line breaks and indentation are normal
        // in this element. Characters outside Latin-1 have become '?', which is not Base64 either
        // and so fails.
        base64.replace(' ', "").replace('\t', "").replace('\n', "").replace('\r', "");
        const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return fail(QStringLiteral("the data is not valid Base64"));
        *value = decoded.decoded;
        return true;
    }
    return fail(QStringLiteral("<%1> is no property-list element").arg(element));
}

bool PropertyListXmlReader::readDictionary(int depth, QVariant *value)
{
    QVariantMap map;
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() != QLatin1String("key"))
            return fail(QStringLiteral("expected <key> in a dictionary, found <%1>").arg(m_xml.name()));
        QString key;
        if (!readText(&key))
            return false;
        // False means either the end of the dictionary or broken XML; the stream's own message is
        // preferred when there is one.
        if (!m_xml.readNextStartElement())
            return fail(m_xml.hasError() ? m_xml.errorString() : QStringLiteral("the key \"%1\" has no value").arg(key.left(40)));
        QVariant item;
        if (!readValue(depth + 1, &item))
            return false;
        // The last of several equal keys wins, and the map orders entries by key rather than by
        // document position.
        map.insert(key, item);
    }
    // The loop also ends on a stream error, so without this test a truncated dictionary would pass
    // as complete.
    if (m_xml.hasError())
        return fail(m_xml.errorString());
    *value = map;
    return true;
}

bool PropertyListXmlReader::readArray(int depth, QVariant *value)
{
    QVariantList list;
    while (m_xml.readNextStartElement()) {
        QVariant item;
        if (!readValue(depth + 1, &item))
            return false;
        list.append(item);
    }
    // As in readDictionary(), the end of the loop alone does not prove that the closing tag was
    // seen.
    if (m_xml.hasError())
        return fail(m_xml.errorString());
    *value = list;
    return true;
}
