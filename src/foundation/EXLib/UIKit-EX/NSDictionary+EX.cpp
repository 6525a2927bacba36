/*
 * Reads typed values out of a QVariantMap, and converts such maps to and from XML property lists.
 * Most getters fetch through presentValue, which folds a null key, a missing key and a null value
 * into one invalid QVariant, then test the kind with VariantKind and fall back to a default. The
 * short forms pass a fixed default to their DefaultValue counterparts, so a change of conversion
 * belongs in the latter. Time values have a parser of their own, which goes from secondsOfDateText
 * through secondsOf to zoneOffset.
 */
#include "foundation/EXLib/UIKit-EX/NSDictionary+EX.h"

#include "platform/LooseText.h"
#include "foundation/EXLib/UIKit-EX/NumberText.h"
#include "platform/PropertyList.h"
#include "foundation/EXLib/UIKit-EX/VariantKind.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace {

const char *const kSerializationFailed = "Serialization failed!";

// The value under the key, or an invalid QVariant when absent or null.
QVariant presentValue(const QVariantMap &dictionary, const QString &key)
{
    // Only a null key is refused; an empty, non-null one is looked up like any other.
    if (key.isNull())
        return QVariant();
    const QVariant value = dictionary.value(key);
    return VariantKind::isAbsent(value) ? QVariant() : value;
}

// A month or weekday name in English, full or abbreviated to three letters; -1 when none.
int nameIndex(const QString &token, const QStringList &fullNames)
{
    for (int i = 0; i < fullNames.size(); ++i) {
        const QString &name = fullNames.at(i);
        // "aug" and "August" both give 7, while "Sept" is neither form and gives -1. The first
        // three letters differ within each of the two lists, so the short form is unambiguous.
        if (token.compare(name, Qt::CaseInsensitive) == 0 || token.compare(name.left(3), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The order matters: secondsOf takes the index plus one as the month number.
const QStringList &monthNames()
{
    static const QStringList names = {
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"), QStringLiteral("April"),
        QStringLiteral("May"), QStringLiteral("June"), QStringLiteral("July"), QStringLiteral("August"),
        QStringLiteral("September"), QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    return names;
}

// Only membership in this list is tested, so a weekday that disagrees with the date is not
// noticed.
const QStringList &dayNames()
{
    static const QStringList names = {
        QStringLiteral("Monday"), QStringLiteral("Tuesday"), QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
        QStringLiteral("Friday"), QStringLiteral("Saturday"), QStringLiteral("Sunday")};
    return names;
}

// Accepts ASCII digits alone, so signs and spaces are refused and the later toInt calls cannot
// fail; the length limit keeps their results small.
bool isDigits(const QString &text, int minimum, int maximum)
{
    if (text.size() < minimum || text.size() > maximum)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// "+0800", "-05:00", "+08", "Z", "GMT" or "UTC" as seconds east of UTC.
std::optional<int> zoneOffset(const QString &zone)
{
    // The names are matched exactly; "gmt" in lower case has no sign in front and ends as nothing
    // below.
    if (zone == QLatin1String("Z") || zone == QLatin1String("GMT") || zone == QLatin1String("UTC"))
        return 0;
    if (zone.size() < 3 || (zone.at(0) != QLatin1Char('+') && zone.at(0) != QLatin1Char('-')))
        return std::nullopt;
    QString digits = zone.mid(1);
    // The colon is dropped only between two-digit halves, so "-05:30" is read as 0530 and gives
    // -(18000 + 1800) = -19800.
    if (digits.size() == 5 && digits.at(2) == QLatin1Char(':'))
        digits.remove(2, 1);
    // Two digits are whole hours, four are hours and minutes; a three-digit form such as "+800" is
    // refused.
    if (!(isDigits(digits, 2, 2) || isDigits(digits, 4, 4)))
        return std::nullopt;
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() == 4 ? digits.mid(2).toInt() : 0;
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    const int offset = hours * 3600 + minutes * 60;
    return zone.at(0) == QLatin1Char('-') ? -offset : offset;
}

// Seconds since 1970 of the broken-down date; nothing when a part does not read.
std::optional<qint64> secondsOf(const QString &day, const QString &month, const QString &year, const QString &time,
                                const QString &zone)
{
    const int monthIndex = nameIndex(month, monthNames());
    if (monthIndex < 0 || !isDigits(day, 1, 2) || !isDigits(year, 1, 4))
        return std::nullopt;
    // QDate does the calendar check, so 30 February is invalid and fails the test below.
    const QDate date(year.toInt(), monthIndex + 1, day.toInt());
    const QTime clock = QTime::fromString(time, QStringLiteral("HH:mm:ss"));
    const std::optional<int> offset = zoneOffset(zone);
    if (!date.isValid() || !clock.isValid() || !offset)
        return std::nullopt;
    // The clock is read as if it were UTC, then the offset is taken off: 13:08:45 at +0800 loses
    // 28800 seconds and becomes 05:08:45 UTC, which on 27 August 2008 is 1219813725.
    return QDateTime(date, clock, Qt::UTC).toSecsSinceEpoch() - *offset;
}

// "Wed Aug 27 13:08:45 +0800 2008", then "Wed, 27 Aug 2008 13:08:45 +0800".
std::optional<qint64> secondsOfDateText(const QString &text)
{
    // simplified() folds runs of whitespace, so extra spaces between the parts do not change the
    // count of six.
    const QStringList tokens = text.simplified().split(QLatin1Char(' '));
    if (tokens.size() != 6)
        return std::nullopt;
    // Here the year is the last token, after the zone. A first token with a comma, "Wed,", matches
    // no name and goes on to the second form.
    if (nameIndex(tokens.at(0), dayNames()) >= 0) {
        if (auto seconds = secondsOf(tokens.at(2), tokens.at(1), tokens.at(5), tokens.at(3), tokens.at(4)))
            return seconds;
    }
    // The comma is required and cut off before the name is looked up; day, month, year, time and
    // zone then follow in the order secondsOf takes them.
    if (tokens.at(0).endsWith(QLatin1Char(',')) && nameIndex(tokens.at(0).chopped(1), dayNames()) >= 0)
        return secondsOf(tokens.at(1), tokens.at(2), tokens.at(3), tokens.at(4), tokens.at(5));
    return std::nullopt;
}

} // namespace

namespace NSDictionary_EX {

QByteArray data(const QVariantMap &dictionary)
{
    // Checked before writing, so contents that do not fit give null bytes with no log line; only a
    // failed write logs.
    if (!PropertyList::isPropertyList(dictionary))
        return QByteArray();
    QString error;
    const QByteArray xml = PropertyList::toXml(dictionary, &error);
    if (xml.isEmpty()) {
        qWarning().noquote() << kSerializationFailed;
        return QByteArray();
    }
    return xml;
}

std::optional<QVariantMap> dictionaryFromSerializationData(const QByteArray &bytes)
{
    // Empty input is turned away before the read, and so leaves no log line.
    if (bytes.isEmpty())
        return std::nullopt;
    const QVariant root = PropertyList::read(bytes);
    // The root must be exactly a QVariantMap; a property list whose root is an array or a text
    // counts as a failure too.
    if (root.metaType().id() != QMetaType::QVariantMap) {
        qWarning().noquote() << kSerializationFailed;
        return std::nullopt;
    }
    return root.toMap();
}

bool isContainOfKey(const QVariantMap &dictionary, const QString &key)
{
    return presentValue(dictionary, key).isValid();
}

bool isContainOfNoCaseKey(const QVariantMap &dictionary, const QString &key)
{
    return objectForNoCaseKey(dictionary, key).isValid();
}

QVariant objectForNoCaseKey(const QVariantMap &dictionary, const QString &key)
{
    if (key.isNull())
        return QVariant();
    // Both sides are lowered and the whole map is walked, since QVariantMap's own lookup is
    // case-sensitive. Its order puts capitals first, so of "City" and "city", both with values,
    // "City" answers.
    const QString wanted = key.toLower();
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        // A key holding null is absent, so a later spelling of the key with a value answers.
        if (it.key().toLower() == wanted && !VariantKind::isAbsent(it.value()))
            return it.value();
    }
    return QVariant();
}

void setXMLWeatherValue(QVariantMap &dictionary, const QVariant &value, const QString &key)
{
    if (key.isNull())
        return;
    QString name = key;
    // A third "day" finds "day" and "day1" taken and is stored as "day2". contains() also counts
    // keys that hold null, so those are not overwritten either.
    for (int n = 1; dictionary.contains(name); ++n)
        name = key + QString::number(n);
    dictionary.insert(name, value);
}

QVariant safe_objectForKey(const QVariantMap &dictionary, const QString &key)
{
    return presentValue(dictionary, key);
}

QString safe_stringObjectForKey(const QVariantMap &dictionary, const QString &key)
{
    const QVariant value = presentValue(dictionary, key);
    if (!value.isValid())
        return QString();
    if (VariantKind::isText(value))
        return value.toString();
    if (VariantKind::isNumber(value))
        return VariantKind::numberText(value);
    // Collections need this branch of their own because QVariant's toString() gives no text for a
    // map or a list.
    if (VariantKind::isDictionary(value) || VariantKind::isArray(value))
        return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
    const QString text = value.toString();
    // A value without a text form gives an empty but non-null string, so that it is not mistaken
    // for an absent key.
    return text.isNull() ? QString(QLatin1String("")) : text;
}

QVariant private_safe_objectForKey(const QVariantMap &dictionary, const QString &key)
{
    const QVariant value = presentValue(dictionary, key);
    // Absence becomes a null that is itself a valid QVariant, so callers test the kind of the
    // result, not isValid().
    return value.isValid() ? value : QVariant::fromValue(nullptr);
}

bool boolValueForKey(const QVariantMap &dictionary, const QString &key)
{
    return boolValueForKeyDefaultValue(dictionary, key, false);
}

bool boolValueForKeyDefaultValue(const QVariantMap &dictionary, const QString &key, bool defaultValue)
{
    const QVariant value = presentValue(dictionary, key);
    // A text is answered by its content even when it is not a clear yes or no: "no" gives false
    // although the default may be true.
    if (VariantKind::isText(value))
        return LooseText::boolValue(value.toString());
    if (VariantKind::isInteger(value))
        return value.toLongLong() != 0 || value.toULongLong() != 0;
    if (VariantKind::isNumber(value))
        return value.toDouble() != 0.0;
    return defaultValue;
}

int intValueForKey(const QVariantMap &dictionary, const QString &key)
{
    return intValueForKeyDefaultValue(dictionary, key, 0);
}

int intValueForKeyDefaultValue(const QVariantMap &dictionary, const QString &key, int defaultValue)
{
    const qint64 value = longLongValueForKeyDefaultValue(dictionary, key, defaultValue);
    // Clamping pins an out-of-range number to the nearest limit instead of wrapping: 3000000000
    // gives 2147483647. A default passes through unchanged, being an int already.
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

qint64 longLongValueForKey(const QVariantMap &dictionary, const QString &key)
{
    return longLongValueForKeyDefaultValue(dictionary, key, 0);
}

qint64 longLongValueForKeyDefaultValue(const QVariantMap &dictionary, const QString &key, qint64 defaultValue)
{
    const QVariant value = presentValue(dictionary, key);
    // The default is not used for a text, even one without a number in it; what leadingInteger
    // makes of it is the answer.
    if (VariantKind::isText(value))
        return NumberText::leadingInteger(value.toString());
    if (VariantKind::isNumber(value))
        return VariantKind::numberToInteger(value);
    return defaultValue;
}

double doubleValueForKey(const QVariantMap &dictionary, const QString &key)
{
    return doubleValueForKeyDefaultValue(dictionary, key, 0.0);
}

double doubleValueForKeyDefaultValue(const QVariantMap &dictionary, const QString &key, double defaultValue)
{
    const QVariant value = presentValue(dictionary, key);
    // As with the integers, a text is answered by leadingDouble and does not reach the default.
    if (VariantKind::isText(value))
        return NumberText::leadingDouble(value.toString());
    if (VariantKind::isNumber(value))
        return value.toDouble();
    return defaultValue;
}

QVariantMap dictionaryValueForKey(const QVariantMap &dictionary, const QString &key)
{
    return dictionaryObjectForKeyDefaultValue(dictionary, key, QVariantMap());
}

QVariantList arrayValueForKey(const QVariantMap &dictionary, const QString &key)
{
    return arrayObjectForKeyDefaultValue(dictionary, key, QVariantList());
}

qint64 timeValueForKey(const QVariantMap &dictionary, const QString &key)
{
    return timeValueForKeyDefaultValue(dictionary, key, 0);
}

qint64 timeValueForKeyDefaultValue(const QVariantMap &dictionary, const QString &key, qint64 defaultValue)
{
    const QVariant value = private_safe_objectForKey(dictionary, key);
    // The stored type, not the size of the number, decides the unit, so this test has to come
    // before the general number test, which would take 1219813725000 as seconds. Divided by 1000
    // it gives 1219813725.
    const int type = value.metaType().id();
    // A 64-bit integer is a millisecond stamp, as the forum's JSON writes them.
    if (type == QMetaType::LongLong || type == QMetaType::ULongLong)
        return VariantKind::numberToInteger(value) / 1000;
    if (VariantKind::isNumber(value))
        return VariantKind::numberToInteger(value);
    if (!VariantKind::isText(value))
        return defaultValue;
    const QString text = value.toString();
    // Length alone picks the unit for digit texts. Both date forms are longer than 13 characters,
    // so neither is caught here.
    if (text.size() == 13)
        return NumberText::leadingInteger(text) / 1000;
    if (text.size() == 10)
        return NumberText::leadingInteger(text);
    // A date text that cannot be read in full gives the default, not a partial time.
    return secondsOfDateText(text).value_or(defaultValue);
}

QString stringValueForKey(const QVariantMap &dictionary, const QString &key)
{
    return stringValueForKeyDefaultValue(dictionary, key, QString());
}

QString stringValueForKeyDefaultValue(const QVariantMap &dictionary, const QString &key, const QString &defaultValue)
{
    // Unlike safe_stringObjectForKey, this does not turn collections into JSON; they give the
    // default.
    const QVariant value = presentValue(dictionary, key);
    if (VariantKind::isText(value))
        return value.toString();
    if (VariantKind::isNumber(value))
        return VariantKind::numberText(value);
    return defaultValue;
}

QVariantList arrayObjectForKeyDefaultValue(const QVariantMap &dictionary, const QString &key,
                                           const QVariantList &defaultValue)
{
    const QVariant value = presentValue(dictionary, key);
    // The kind is tested first because toList() answers an empty list for a value it cannot
    // convert, which would hide the default.
    return VariantKind::isArray(value) ? value.toList() : defaultValue;
}

QVariantList arrayObjectForKey(const QVariantMap &dictionary, const QString &key)
{
    return arrayObjectForKeyDefaultValue(dictionary, key, QVariantList());
}

QVariantMap dictionaryObjectForKeyDefaultValue(const QVariantMap &dictionary, const QString &key,
                                               const QVariantMap &defaultValue)
{
    const QVariant value = presentValue(dictionary, key);
    // toMap() likewise gives an empty map on a mismatch, so the default depends on this test.
    return VariantKind::isDictionary(value) ? value.toMap() : defaultValue;
}

QVariantMap dictionaryObjectForKey(const QVariantMap &dictionary, const QString &key)
{
    return dictionaryObjectForKeyDefaultValue(dictionary, key, QVariantMap());
}

} // namespace NSDictionary_EX
