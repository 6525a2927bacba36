// Property lists: XML round trips of every value kind, OpenStep text, binary lists of every
// width, and malformed input of every format answering an error instead of crashing.
#include "MolanTest.h"

#include "platform/PropertyList.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <cmath>
#include <functional>
#include <cstring>
#include <limits>

namespace {

using Entries = PropertyList::OrderedEntries;

// Compares two value trees strictly: same kinds (an integer must be qint64, a string non-null),
// same values; NaN equals NaN. Answers where they differ, or an empty text.
// Whether the value and everything in it is of a kind a property list holds.
bool isPropertyListValue(const QVariant &value)
{
    // The recursion looks at values alone, because map keys are strings by type. The integer kinds
    // are taken loosely here: a plain int passes, while difference() insists on qint64. This check
    // suits input whose exact result can't be foretold, such as the lists in
    // damagedBytesNeverCrash.
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        // Dereferencing a QMap iterator gives the value, not a pair, so all_of hands this function
        // the values directly. An empty map passes.
        return std::all_of(map.cbegin(), map.cend(), isPropertyListValue);
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        return std::all_of(list.cbegin(), list.cend(), isPropertyListValue);
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QDateTime:
    case QMetaType::UnknownType:   // the binary format's null object
        return true;
    default:
        return false;
    }
}

// Walks both trees together and stops at the first mismatch. The path grows on the way down, so a
// fault deep in everyKind() is reported as, for example, root.nested[1].deep[0][0]. An empty
// result means equal, so callers print the text itself as the failure message.
QString difference(const QVariant &actual, const QVariant &expected, const QString &path = QStringLiteral("root"))
{
    // An invalid QVariant has a meta type without a name, hence the fallback to "null" before the
    // pointer reaches fromLatin1.
    const auto kind = [](const QVariant &v) { return QString::fromLatin1(v.metaType().name() ? v.metaType().name() : "null"); };
    // Types are compared before values because QVariant's own == converts between numeric types:
    // an int 1 equals a qint64 1 there, and the difference would go unnoticed.
    if (actual.metaType() != expected.metaType())
        return QStringLiteral("%1: %2 instead of %3").arg(path, kind(actual), kind(expected));
    switch (expected.metaType().id()) {
    case QMetaType::QVariantMap: {
        const QVariantMap a = actual.toMap();
        const QVariantMap e = expected.toMap();
        // QMap keeps its keys sorted, so equal key lists mean equal key sets whatever the order of
        // insertion. After this check the a.value() lookups below can't miss.
        if (a.keys() != e.keys())
            return QStringLiteral("%1: keys %2 instead of %3").arg(path, a.keys().join(QLatin1Char(',')), e.keys().join(QLatin1Char(',')));
        for (auto it = e.begin(); it != e.end(); ++it) {
            const QString d = difference(a.value(it.key()), it.value(), path + QLatin1Char('.') + it.key());
            if (!d.isEmpty())
                return d;
        }
        return QString();
    }
    case QMetaType::QVariantList: {
        const QVariantList a = actual.toList();
        const QVariantList e = expected.toList();
        // Checked before the loop so that a.at(i) stays in range for the indexes of e.
        if (a.size() != e.size())
            return QStringLiteral("%1: %2 items instead of %3").arg(path).arg(a.size()).arg(e.size());
        for (qsizetype i = 0; i < e.size(); ++i) {
            const QString d = difference(a.at(i), e.at(i), QStringLiteral("%1[%2]").arg(path).arg(i));
            if (!d.isEmpty())
                return d;
        }
        return QString();
    }
    case QMetaType::Double: {
        const double a = actual.toDouble();
        const double e = expected.toDouble();
        // Reals must match exactly, with no tolerance, since the texts and bytes under test are
        // meant to carry the whole double. NaN needs its own test because it compares unequal even
        // to itself.
        if ((std::isnan(a) && std::isnan(e)) || a == e)
            return QString();
        // Seventeen significant digits tell any two different doubles apart, so the message can't
        // show the same number twice.
        return QStringLiteral("%1: %2 instead of %3").arg(path).arg(a, 0, 'g', 17).arg(e, 0, 'g', 17);
    }
    case QMetaType::QString:
        // Qt treats a null and an empty QString as equal, so the comparison at the end would let a
        // null string through where an empty one is expected.
        if (actual.toString().isNull() != expected.toString().isNull())
            return QStringLiteral("%1: null and empty strings differ").arg(path);
        break;
    case QMetaType::QDateTime:
        // QDateTime compares moments, not time zones: a local time for the same instant would
        // count as equal. The spec is therefore checked on its own before the values are compared.
        if (actual.toDateTime().timeSpec() != Qt::UTC)
            return QStringLiteral("%1: the date is not in UTC").arg(path);
        break;
    default:
        break;
    }
    // Strings, byte arrays, booleans, integers and dates end here, as do two invalid variants,
    // which compare equal. Maps, lists and reals have already returned above.
    if (actual != expected)
        return QStringLiteral("%1: \"%2\" instead of \"%3\"").arg(path, actual.toString(), expected.toString());
    return QString();
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// A value of every kind, nested, as the tests expect to read it back.
QVariantMap everyKind()
{
    // All 256 byte values, zero included. As 256 leaves a remainder of 1 when divided by 3, the
    // Base64 text also ends in padding.
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    // The values sit on edges: both ends of qint64, the smallest and the largest magnitude of a
    // double, and a string with bare carriage returns, which an XML parser turns into line feeds
    // unless they are written as character references. Integers are spelled as qint64 and the
    // empty string is built non-null because difference() checks both. Several tests share this
    // map, so a new entry must also survive the Python comparison.
    return {
        {QStringLiteral("string"), QStringLiteral("墨岚 <tag> & \"quotes\" 'apostrophes' 😀")},
        {QStringLiteral("lineEnds"), QStringLiteral("a\r\nb\rc\nd\te  ")},
        {QStringLiteral("empty"), QString(QLatin1String(""))},
        {QStringLiteral("zero"), qint64(0)},
        {QStringLiteral("minusOne"), qint64(-1)},
        {QStringLiteral("int64Max"), std::numeric_limits<qint64>::max()},
        {QStringLiteral("int64Min"), std::numeric_limits<qint64>::min()},
        {QStringLiteral("real"), 0.1},
        {QStringLiteral("tiny"), 5e-324},
        {QStringLiteral("huge"), -1.7976931348623157e308},
        {QStringLiteral("infinity"), std::numeric_limits<double>::infinity()},
        {QStringLiteral("notANumber"), std::numeric_limits<double>::quiet_NaN()},
        {QStringLiteral("yes"), true},
        {QStringLiteral("no"), false},
        {QStringLiteral("date"), utc(2014, 5, 6, 7, 8, 9)},
        {QStringLiteral("epoch"), utc(1970, 1, 1, 0, 0, 0)},
        {QStringLiteral("data"), bytes},
        {QStringLiteral("emptyData"), QByteArray("")},
        {QStringLiteral("emptyList"), QVariantList()},
        {QStringLiteral("emptyDict"), QVariantMap()},
        {QStringLiteral("nested"),
         QVariantList{qint64(1), QVariantMap{{QStringLiteral("deep"), QVariantList{QVariantList{QStringLiteral("x")}}}},
                      QVariantList()}},
    };
}

// Builds binary property lists object by object, with a chosen width of offsets and references,
// so that every width and every malformation can be made on purpose.
class BinaryPlistBuilder {
public:
    // The index returned is the object's number, which is what other objects use to refer to it.
    // References are kept apart from the head because their width is not known until build() is
    // called.
    int add(const QByteArray &head, const QList<quint64> &references = {})
    {
        m_objects.append({head, references});
        return int(m_objects.size() - 1);
    }
    // Replaces an object that was added before, keeping its number. This lets a container be
    // reserved first and filled once the numbers of its children are known.
    void set(int index, const QByteArray &head, const QList<quint64> &references) { m_objects[index] = {head, references}; }
    static QByteArray bigEndian(quint64 value, int size)
    {
        QByteArray out(size, '\0');
        // Fills from the last byte backwards while shifting the value down, so bigEndian(60000, 2)
        // gives EA 60. Bits that don't fit into size bytes are dropped without notice.
        for (int i = size - 1; i >= 0; --i, value >>= 8)
            out[i] = char(value & 0xFF);
        return out;
    }
    // The high four bits hold the kind and the low four the count. A count of 15 or more doesn't
    // fit, since 0xF there announces that an integer object with the real count follows.
    static QByteArray marker(int kind, quint64 count)
    {
        // For example, marker(0x4, 3) is the single byte 43.
        if (count < 15)
            return QByteArray(1, char((kind << 4) | int(count)));
        // 0x10 is the marker of a one-byte integer: marker(0x5, 16) gives 5F 10 10.
        if (count < 256)
            return QByteArray(1, char((kind << 4) | 0xF)) + char(0x10) + bigEndian(count, 1);
        // From 256 on the count takes an eight-byte integer, marker 0x13, whatever its size. That
        // is also how the malformed rows claim enormous counts.
        return QByteArray(1, char((kind << 4) | 0xF)) + char(0x13) + bigEndian(count, 8);
    }
    // The low four bits of an integer marker are the power of two of its length, so integer(60000,
    // 1) writes 11 EA 60. The value must fit into that many bytes, because bigEndian() cuts off
    // the rest.
    int integer(qint64 v, int sizePower = 3) { return add(char(0x10 | sizePower) + bigEndian(quint64(v), 1 << sizePower)); }
    int ascii(const QByteArray &s) { return add(marker(0x5, quint64(s.size())) + s); }
    // The count is in UTF-16 units, not in characters or bytes: an emoji outside the basic plane
    // counts as two, and each unit takes two bytes.
    int utf16(const QString &s)
    {
        QByteArray units;
        for (QChar c : s)
            units += bigEndian(c.unicode(), 2);
        return add(marker(0x6, quint64(s.size())) + units);
    }
    // The kind can be changed to 0xC, a set, which has the same layout as an array.
    int array(const QList<quint64> &items, int kind = 0xA) { return add(marker(kind, quint64(items.size())), items); }
    // The count is the number of pairs, and all key references come before all value references.
    // Both lists must therefore have the same length and order.
    int dict(const QList<quint64> &keys, const QList<quint64> &values) { return add(marker(0xD, quint64(keys.size())), keys + values); }

    // Lays out the magic, the objects in the order they were added, the offset table and the
    // 32-byte trailer. The root is object 0 unless top says otherwise, and top is not checked, so
    // a test can point it past the objects.
    QByteArray build(int offsetSize, int referenceSize, quint64 top = 0) const
    {
        QByteArray out("bplist00");
        QList<quint64> offsets;
        for (const auto &object : m_objects) {
            // The offset is taken before the object is written and counts from the start of the
            // document, magic included, so object 0 lies at offset 8.
            offsets.append(quint64(out.size()));
            out += object.first;
            // A reference is cut to the chosen width without a check. One-byte references can
            // therefore address the objects 0 to 255 and no more.
            for (quint64 reference : object.second)
                out += bigEndian(reference, referenceSize);
        }
        const quint64 tableStart = quint64(out.size());
        for (quint64 offset : offsets) {
            // Stops the run rather than write a cut offset, which would make a valid document
            // malformed for the wrong reason. The test for less than 8 comes first because
            // shifting a 64-bit value by 64 is undefined.
            if (offsetSize < 8 && (offset >> (8 * offsetSize)) != 0)
                qFatal("the test document is too large for %d-byte offsets", offsetSize);
            out += bigEndian(offset, offsetSize);
        }
        // The trailer is 6 unused bytes, the two sizes and three eight-byte numbers, 32 bytes in
        // all. Counted from its start, byte 7 is the reference size and byte 15 the low byte of
        // the object count; the malformed rows patch these places by position.
        out += QByteArray(6, '\0');
        out += char(offsetSize);
        out += char(referenceSize);
        out += bigEndian(quint64(m_objects.size()), 8) + bigEndian(top, 8) + bigEndian(tableStart, 8);
        return out;
    }

private:
    QList<std::pair<QByteArray, QList<quint64>>> m_objects;
};

QByteArray fixture(const QString &name)
{
    QFile file(TestEnvironment::dataFile(QStringLiteral("platform/") + name));
    // A missing fixture ends the whole program instead of handing the tests an empty array, which
    // would fail later with a misleading message.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

QByteArray nestedXmlArrays(int depth)
{
    // The depth counts the arrays and leaves out the plist element: a depth of 2 gives two arrays,
    // one inside the other, and the inner one empty.
    return "<plist>" + QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth) + "</plist>";
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first to fill the rows
// of its namesake. Helpers therefore belong in the plain private sections, where they are not
// taken for tests.
class TestPropertyList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void xmlRoundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        const QVariantMap all = everyKind();
        // One row per entry, named after its key, so a failure names the kind at fault. The
        // combined rows then check the same values inside containers.
        for (auto it = all.begin(); it != all.end(); ++it)
            QTest::newRow(qPrintable(it.key())) << it.value();
        QTest::newRow("every kind in one dictionary") << QVariant(all);
        QTest::newRow("a list at the root") << QVariant(QVariantList{all, all});
    }
    void xmlRoundTrip()
    {
        QFETCH(QVariant, value);
        QString error;
        const QByteArray xml = PropertyList::toXml(value, &error);
        QVERIFY2(!xml.isEmpty(), qPrintable(error));
        // Set to a format the input does not have, so that the comparison below proves that read()
        // filled it in.
        PropertyList::Format format = PropertyList::Format::Binary;
        const QVariant back = PropertyList::read(xml, &error, &format);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(format, PropertyList::Format::Xml);
        const QString d = difference(back, value);
        // The complete XML goes into the message, since the path alone doesn't show whether the
        // writer or the reader lost the value.
        QVERIFY2(d.isEmpty(), qPrintable(d + QStringLiteral("\n") + QString::fromUtf8(xml)));
    }

    void writerNormalisesTypes()
    {
        // Every integer type reads back as qint64; a float keeps its own shortest text.
        const QVariantList in{QVariant(int(-5)), QVariant(uint(7)), QVariant(short(3)), QVariant(0.1f),
                              QVariant(QStringList{QStringLiteral("a")}), QVariant(quint64(std::numeric_limits<quint64>::max())),
                              QVariant(QVariantHash{{QStringLiteral("k"), 1}})};
        const QByteArray xml = PropertyList::toXml(in);
        // Widened to double first, 0.1f would print as 0.10000000149011612. The short text shows
        // that the writer formats it as a float, and it reads back as the double 0.1.
        QVERIFY(xml.contains("<real>0.1</real>"));
        // The writer keeps the unsigned value, but the reader has qint64 alone, so the same 64
        // bits come back as -1 in the expected list.
        QVERIFY(xml.contains("<integer>18446744073709551615</integer>"));
        // String lists and hashes have no kind of their own in the format and come back as
        // QVariantList and QVariantMap.
        const QVariantList expected{qint64(-5), qint64(7), qint64(3), 0.1, QVariantList{QStringLiteral("a")}, qint64(-1),
                                    QVariantMap{{QStringLiteral("k"), qint64(1)}}};
        const QString d = difference(PropertyList::read(xml), expected);
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    void orderedEntriesKeepTheirOrder()
    {
        // The keys are out of alphabetical order on purpose: a QVariantMap would sort them into
        // apple, mango, zebra.
        const Entries entries{{QStringLiteral("zebra"), 1}, {QStringLiteral("apple"), 2}, {QStringLiteral("mango"), 3}};
        const QByteArray xml = PropertyList::toXml(QVariant::fromValue(entries));
        QVERIFY(xml.indexOf("zebra") < xml.indexOf("apple"));
        QVERIFY(xml.indexOf("apple") < xml.indexOf("mango"));
        // Reading yields a QVariantMap, which sorts again, so the order can be checked in the
        // written bytes but not in the value read back.
        const QVariantMap back = PropertyList::read(xml).toMap();
        QCOMPARE(back.value(QStringLiteral("mango")), QVariant(qint64(3)));
    }

    void writerRefusesWhatTheFormatCannotHold_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("null") << QVariant();
        QTest::newRow("null inside a list") << QVariant(QVariantList{1, QVariant()});
        QTest::newRow("a URL") << QVariant(QUrl(QStringLiteral("http://bbs.molan.test/")));
        // XML 1.0 can't hold this character even as a numeric reference, so the writer has to
        // refuse it rather than escape it.
        QTest::newRow("control character") << QVariant(QStringLiteral("bell\x07"));
        QTest::newRow("control character in a key") << QVariant(QVariantMap{{QStringLiteral("k\x01"), 1}});
        // A high surrogate followed by an ordinary letter is not a character and has no UTF-8
        // form.
        QTest::newRow("unpaired surrogate") << QVariant(QString(QChar(0xD83D)) + QStringLiteral("x"));
        QTest::newRow("invalid date") << QVariant(QDateTime());
        QVariant deep = QVariantList();
        // Starting from one empty list, this wraps it MaximumDepth + 1 times, which makes
        // MaximumDepth + 2 lists in all.
        for (int i = 0; i < PropertyList::MaximumDepth + 1; ++i)
            deep = QVariantList{deep};
        QTest::newRow("too deep") << deep;
    }
    void writerRefusesWhatTheFormatCannotHold()
    {
        QFETCH(QVariant, value);
        QString error;
        // Failure is an empty byte array together with an error text; both are checked because
        // callers may look at either.
        QVERIFY(PropertyList::toXml(value, &error).isEmpty());
        QVERIFY(!error.isEmpty());
        // The predicate has to agree with the writer, so that a value it accepts is not refused
        // later.
        QVERIFY(!PropertyList::isPropertyList(value));
    }

    void xmlReading_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QVariant>("expected");
        // The declaration and the DOCTYPE with its external DTD add nothing to the value; the
        // result is the dictionary alone.
        QTest::newRow("doctype and plist") << QByteArray(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//X//DTD PLIST 1.0//EN\" \"http://example.test/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\"><dict><key>a</key><integer>1</integer></dict></plist>")
                                           << QVariant(QVariantMap{{QStringLiteral("a"), qint64(1)}});
        // The plist element around the value may be missing.
        QTest::newRow("bare dict") << QByteArray("<dict><key>k</key><string>v</string></dict>")
                                   << QVariant(QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}});
        QTest::newRow("empty string element is not null") << QByteArray("<plist><string></string></plist>")
                                                          << QVariant(QString(QLatin1String("")));
        // Spaces around the digits, a plus sign and hexadecimal are accepted, 0x1F being 31. The
        // largest unsigned value keeps its 64 bits and becomes -1.
        QTest::newRow("integer forms") << QByteArray("<plist><array><integer> 42 </integer><integer>+5</integer>"
                                                     "<integer>0x1F</integer><integer>-9223372036854775808</integer>"
                                                     "<integer>18446744073709551615</integer></array></plist>")
                                       << QVariant(QVariantList{qint64(42), qint64(5), qint64(31),
                                                                std::numeric_limits<qint64>::min(), qint64(-1)});
        // The element decides the type, not the digits: 7 in a real element must arrive as a
        // double, and difference() would report a qint64 here.
        QTest::newRow("real forms") << QByteArray("<plist><array><real>1e3</real><real>-0.5</real><real>-infinity</real>"
                                                  "<real>7</real></array></plist>")
                                    << QVariant(QVariantList{1000.0, -0.5, -std::numeric_limits<double>::infinity(), 7.0});
        // A fraction of a second is kept, so .250 adds 250 milliseconds.
        QTest::newRow("dates") << QByteArray("<plist><array><date>2014-05-06T07:08:09Z</date>"
                                             "<date>2014-05-06T07:08:09.250Z</date></array></plist>")
                               << QVariant(QVariantList{utc(2014, 5, 6, 7, 8, 9),
                                                        utc(2014, 5, 6, 7, 8, 9).addMSecs(250)});
        // The line breaks and tabs fall inside the Base64 text and have to be dropped before
        // decoding.
        QTest::newRow("data across lines") << QByteArray("<plist><data>\n\taGVs\n\tbG8=\n</data></plist>")
                                           << QVariant(QByteArray("hello"));
        // A carriage return given as a character reference is exempt from XML's line-end
        // conversion and must stay a carriage return.
        QTest::newRow("entities") << QByteArray("<plist><string>&lt;a&gt; &amp; &#13;&#x4E2D;</string></plist>")
                                  << QVariant(QStringLiteral("<a> & \r中"));
        QTest::newRow("later duplicate key wins") << QByteArray("<dict><key>k</key><true/><key>k</key><false/></dict>")
                                                  << QVariant(QVariantMap{{QStringLiteral("k"), false}});
    }
    void xmlReading()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QVariant, expected);
        QString error;
        const QVariant value = PropertyList::read(xml, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString d = difference(value, expected);
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    void openStepReading_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QVariant>("expected");
        // Each \U escape gives one UTF-16 unit, so the last two, d83d and de00, have to join into
        // a single emoji.
        QTest::newRow("quoted string with \\U escapes")
            << QByteArray("\"\\U8bf7\\U6c42\\\"ok\\\" \\Ud83d\\Ude00\"")
            << QVariant(QStringLiteral("请求\"ok\" 😀"));
        // An escape takes at most four hex digits and ends early at a character that is none: \U4g
        // is U+0004 followed by the letter g.
        QTest::newRow("short \\U and what follows it") << QByteArray("\"\\U41BC\\U4g\"") << QVariant(QStringLiteral("䆼\x04g"));
        // Octal escapes may be shorter than three digits: \101 is 65, the letter A, and \7 is the
        // bell character. An unknown escape such as \q leaves the letter itself.
        QTest::newRow("C escapes and octal") << QByteArray("\"a\\tb\\nc\\\\d\\'e\\101\\7\\q\"")
                                             << QVariant(QStringLiteral("a\tb\nc\\d'eA\x07q"));
        // An invalid expected value marks a row whose reading must fail; openStepReading tests for
        // that before it compares.
        QTest::newRow("single quotes") << QByteArray("'it''s'") << QVariant();
        QTest::newRow("UTF-8 text stays") << QByteArray("\"墨岚\"") << QVariant(QStringLiteral("墨岚"));
        QTest::newRow("empty quoted string") << QByteArray("\"\"") << QVariant(QString(QLatin1String("")));
        QTest::newRow("unquoted string") << QByteArray("  path/to_file-1.0:$+  ") << QVariant(QStringLiteral("path/to_file-1.0:$+"));
        // Covers what the syntax allows around values: both comment styles, a comma after the last
        // list item and spaces between hex digits. An unquoted 1 stays the string "1", as this
        // format has no numbers.
        QTest::newRow("dictionary, array, data, comments")
            << QByteArray("// a comment\n{\n  name = \"Molan\"; /* block\ncomment */\n  \"quoted key\" = value;\n"
                          "  list = (1, \"two\", (), {}, );\n  bytes = <0fbd 7777 00>;\n  empty = <>;\n}\n")
            << QVariant(QVariantMap{{QStringLiteral("name"), QStringLiteral("Molan")},
                                    {QStringLiteral("quoted key"), QStringLiteral("value")},
                                    {QStringLiteral("list"), QVariantList{QStringLiteral("1"), QStringLiteral("two"),
                                                                          QVariantList(), QVariantMap()}},
                                    {QStringLiteral("bytes"), QByteArray::fromHex("0fbd777700")},
                                    {QStringLiteral("empty"), QByteArray("")}});
    }
    void openStepReading()
    {
        QFETCH(QByteArray, text);
        QFETCH(QVariant, expected);
        QString error;
        PropertyList::Format format = PropertyList::Format::Xml;
        const QVariant value = PropertyList::read(text, &error, &format);
        // Checked ahead of the error, so the format must be reported for the failing row too.
        QCOMPARE(format, PropertyList::Format::OpenStep);
        if (!expected.isValid()) {
            // Two quoted strings side by side are junk after the first value.
            QVERIFY(!error.isEmpty());
            return;
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString d = difference(value, expected);
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    void binaryFixturesFromPython()
    {
        QString error;
        PropertyList::Format format = PropertyList::Format::Xml;
        const QVariant kinds = PropertyList::read(fixture(QStringLiteral("binary_kinds.plist")), &error, &format);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(format, PropertyList::Format::Binary);
        // Twenty items don't fit into the four count bits of a marker, so the reader has to follow
        // the separate count object.
        QVariantList many;
        for (int i = 0; i < 20; ++i)
            many.append(qint64(i));
        QByteArray bytes;
        // Steps of 15 from 0 to 255 give 18 bytes, again past the 14 that a marker can count by
        // itself.
        for (int i = 0; i < 256; i += 15)
            bytes.append(char(i));
        // Two entries are less plain than they look: big is 2 to the power 40, which needs more
        // than 32 bits, and unsignedMax comes back as -1 because the reader folds it into qint64.
        const QVariantMap expected{
            {QStringLiteral("ascii"), QStringLiteral("plain text")},
            {QStringLiteral("unicode"), QStringLiteral("中文 and 😀")},
            {QStringLiteral("long"), QStringLiteral("a string longer than fifteen characters")},
            {QStringLiteral("empty"), QString(QLatin1String(""))},
            {QStringLiteral("small"), qint64(7)},
            {QStringLiteral("negative"), qint64(-42)},
            {QStringLiteral("big"), qint64(1) << 40},
            {QStringLiteral("max"), std::numeric_limits<qint64>::max()},
            {QStringLiteral("min"), std::numeric_limits<qint64>::min()},
            {QStringLiteral("unsignedMax"), qint64(-1)},
            {QStringLiteral("real"), 3.25},
            {QStringLiteral("yes"), true},
            {QStringLiteral("no"), false},
            {QStringLiteral("date"), utc(2014, 5, 6, 7, 8, 9)},
            {QStringLiteral("data"), bytes},
            {QStringLiteral("emptyData"), QByteArray("")},
            {QStringLiteral("list"), QVariantList{qint64(1), QStringLiteral("two"),
                                                  QVariantList{3.5, QVariantMap{{QStringLiteral("four"), qint64(4)}}},
                                                  QVariantList()}},
            {QStringLiteral("manyItems"), many},
            {QStringLiteral("emptyDict"), QVariantMap()},
        };
        const QString d = difference(kinds, expected);
        QVERIFY2(d.isEmpty(), qPrintable(d));

        const QVariantMap wide = PropertyList::read(fixture(QStringLiteral("binary_wide.plist")), &error).toMap();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Three hundred different keys alone exceed what one-byte references can number, so this
        // fixture exercises wider ones.
        QCOMPARE(wide.size(), 300);
        QCOMPARE(wide.value(QStringLiteral("item299")), QVariant(QStringLiteral("value 299")));
    }

    void binaryWidths_data()
    {
        QTest::addColumn<int>("offsetSize");
        QTest::addColumn<int>("referenceSize");
        for (int size : {1, 2, 4, 8})
            QTest::newRow(qPrintable(QStringLiteral("offsets and references of %1 bytes").arg(size))) << size << size;
        // The mixed rows catch a reader that confuses the two sizes, which the rows with equal
        // widths can't show.
        QTest::newRow("2-byte offsets, 8-byte references") << 2 << 8;
        QTest::newRow("8-byte offsets, 1-byte references") << 8 << 1;
    }
    void binaryWidths()
    {
        QFETCH(int, offsetSize);
        QFETCH(int, referenceSize);
        BinaryPlistBuilder p;
        QList<quint64> keys, values;
        // The value object is added while the argument is evaluated, before the body adds the key.
        // So "nil" has its value as object 1 and its key as object 2. The order is harmless
        // because the dictionary refers to both by number.
        const auto entry = [&](const QByteArray &key, int value) {
            keys.append(quint64(p.ascii(key)));
            values.append(quint64(value));
        };
        p.add(QByteArray()); // the root dictionary, set once its entries exist
        entry("nil", p.add(QByteArray(1, '\x00')));
        entry("yes", p.add(QByteArray(1, '\x09')));
        entry("no", p.add(QByteArray(1, '\x08')));
        // The integers from here to i64 take 1, 2, 4 and 8 bytes. The first three have their top
        // bit set yet must read as positive; of these four widths, the eight-byte one alone is
        // signed.
        entry("u8", p.integer(200, 0));
        entry("u16", p.integer(60000, 1));
        entry("u32", p.integer(4000000000LL, 2));
        entry("i64", p.integer(-1234567890123LL, 3));
        // Marker 0x14 announces 16 bytes, high half first. With a zero high half and all ones
        // below, the number is the largest unsigned 64-bit value, which reads as -1.
        entry("i128", p.add(QByteArray(1, '\x14') + BinaryPlistBuilder::bigEndian(0, 8) + BinaryPlistBuilder::bigEndian(~quint64(0), 8)));
        // For reals, too, the low four bits are the power of two of the length: 0x22 has 4 bytes
        // and 0x23 has 8. Both must arrive as double.
        entry("r32", p.add(QByteArray(1, '\x22') + BinaryPlistBuilder::bigEndian(bitsOf(1.5f), 4)));
        entry("r64", p.add(QByteArray(1, '\x23') + BinaryPlistBuilder::bigEndian(bitsOf(-2.75), 8)));
        // Dates count seconds from the start of 2001 in UTC. 86400.5 is one day and half a second,
        // hence January 2 plus 500 milliseconds.
        entry("date", p.add(QByteArray(1, '\x33') + BinaryPlistBuilder::bigEndian(bitsOf(86400.5), 8)));
        entry("data", p.add(BinaryPlistBuilder::marker(0x4, 3) + QByteArray("\x01\x02\x03", 3)));
        // Sixteen characters are just too many for the marker, so the count is written as an
        // object of its own.
        entry("asc", p.ascii(QByteArray("sixteen chars!!!")));
        // Three characters but four UTF-16 units, the emoji being a surrogate pair.
        entry("u16s", p.utf16(QStringLiteral("中文😀")));
        // In a UID marker the low four bits hold the length minus one, so 0x81 is followed by two
        // bytes, here 0x0102. It reads as a dictionary with the single key CF$UID.
        entry("uid", p.add(QByteArray("\x81\x01\x02", 3)));
        const int one = p.integer(1, 0);
        // A set has no type of its own in the result and reads as a list.
        entry("set", p.array({quint64(one)}, 0xC));
        // The same object twice in one array, and once more in the set above. Shared objects are
        // legal and must not be mistaken for a cycle.
        entry("two", p.array({quint64(one), quint64(one)}));
        // The numbers of all 17 entries are known now, so the marker is DF 10 11, followed by the
        // key references and then the values. In the row with one-byte offsets every object has to
        // start below byte 256, so there is little room for more entries.
        p.set(0, BinaryPlistBuilder::marker(0xD, quint64(keys.size())), keys + values);

        QString error;
        const QVariant value = PropertyList::read(p.build(offsetSize, referenceSize), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QVariantMap expected{
            {QStringLiteral("nil"), QVariant()},
            {QStringLiteral("yes"), true},
            {QStringLiteral("no"), false},
            {QStringLiteral("u8"), qint64(200)},
            {QStringLiteral("u16"), qint64(60000)},
            {QStringLiteral("u32"), qint64(4000000000LL)},
            {QStringLiteral("i64"), qint64(-1234567890123LL)},
            {QStringLiteral("i128"), qint64(-1)},
            {QStringLiteral("r32"), 1.5},
            {QStringLiteral("r64"), -2.75},
            {QStringLiteral("date"), utc(2001, 1, 2, 0, 0, 0).addMSecs(500)},
            {QStringLiteral("data"), QByteArray("\x01\x02\x03", 3)},
            {QStringLiteral("asc"), QStringLiteral("sixteen chars!!!")},
            {QStringLiteral("u16s"), QStringLiteral("中文😀")},
            {QStringLiteral("uid"), QVariantMap{{QStringLiteral("CF$UID"), qint64(0x0102)}}},
            {QStringLiteral("set"), QVariantList{qint64(1)}},
            {QStringLiteral("two"), QVariantList{qint64(1), qint64(1)}},
        };
        const QString d = difference(value, expected);
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    void sharedBinaryObjectsAreReadOnce()
    {
        // Each level references the level below twice: 2^60 paths, 61 objects. Reading object by
        // object instead of path by path is what makes this finish at all.
        BinaryPlistBuilder p;
        int below = p.ascii("leaf");
        // The leaf is object 0 and the last array is object 60, passed to build() as the root. At
        // three bytes per array the last object starts at byte 190, within one-byte offsets.
        for (int level = 0; level < 60; ++level)
            below = p.array({quint64(below), quint64(below)});
        QString error;
        const QVariant value = PropertyList::read(p.build(1, 1, quint64(below)), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Looks at the top level alone: comparing the whole tree with difference() would follow
        // all 2^60 paths.
        QCOMPARE(value.toList().size(), 2);
    }

    void malformedInputAnswersAnError_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("reason");
        addMalformedBinaryRows();
        addMalformedTextRows();
    }
    void malformedInputAnswersAnError()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, reason);
        QString error;
        const QVariant value = PropertyList::read(data, &error);
        QVERIFY(!value.isValid());
        // The reason pins down which check refused the input. Without it, a row could pass because
        // some earlier and unrelated check failed.
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

private:
    void addMalformedBinaryRows()
    {
        // The first object that make adds is the root, since top defaults to 0. A row's builder
        // calls must therefore begin with the outermost object.
        const auto one = [](const std::function<void(BinaryPlistBuilder &)> &make, int offsetSize = 1, int referenceSize = 1, quint64 top = 0) {
            BinaryPlistBuilder p;
            make(p);
            return p.build(offsetSize, referenceSize, top);
        };
        // The document that the patched rows below start from: two objects of two bytes at offsets
        // 8 and 10, the offset table at 12 and the trailer at 14, 46 bytes in all.
        const QByteArray good = one([](BinaryPlistBuilder &p) { p.array({1}); p.ascii("x"); });
        QTest::newRow("only the magic") << QByteArray("bplist00") << QStringLiteral("too short");
        // Long enough to hold a trailer, so the zero offset size is what has to be refused.
        QTest::newRow("magic and zeros") << QByteArray("bplist00") + QByteArray(40, '\0') << QStringLiteral("offset size");
        QTest::newRow("reference past the objects") << one([](BinaryPlistBuilder &p) { p.array({5}); }) << QStringLiteral("not among");
        QTest::newRow("root past the objects") << one([](BinaryPlistBuilder &p) { p.ascii("x"); }, 1, 1, 3) << QStringLiteral("root object");
        QTest::newRow("array that contains itself") << one([](BinaryPlistBuilder &p) { p.array({0}); }) << QStringLiteral("contains itself");
        // Array 0 holds dictionary 1, whose value is array 0 again. The cycle must be found across
        // two kinds of container.
        QTest::newRow("cycle through a dictionary")
            << one([](BinaryPlistBuilder &p) { p.array({1}); p.dict({2}, {0}); p.ascii("k"); }) << QStringLiteral("contains itself");
        QTest::newRow("dictionary key that is no string")
            << one([](BinaryPlistBuilder &p) { p.dict({1}, {1}); p.integer(3); }) << QStringLiteral("not a string");
        // Claims 2^30 characters where three follow. The count has to be checked against the data
        // before anything is read or allocated for it.
        QTest::newRow("string longer than the data")
            << one([](BinaryPlistBuilder &p) { p.add(BinaryPlistBuilder::marker(0x5, 1u << 30) + "abc"); }) << QStringLiteral("runs past");
        // The count is 2^63 - 1, the largest signed 64-bit number, so a bounds check that adds a
        // position to it in signed arithmetic overflows.
        QTest::newRow("array count past the data")
            << one([](BinaryPlistBuilder &p) { p.add(BinaryPlistBuilder::marker(0xA, ~quint64(0) / 2)); }) << QStringLiteral("runs past");
        // After 5F an integer object with the length must follow, but the next byte is another
        // string marker.
        QTest::newRow("count that is no integer")
            << one([](BinaryPlistBuilder &p) { p.add(QByteArray("\x5F\x5F", 2)); }) << QStringLiteral("not an integer");
        QTest::newRow("unknown marker") << one([](BinaryPlistBuilder &p) { p.add(QByteArray("\x70", 1)); }) << QStringLiteral("unknown object marker");
        // The high half is 1, making the number 2^64, one more than 64 bits can hold. Compare the
        // i128 entry of binaryWidths, where a zero high half is accepted.
        QTest::newRow("integer beyond 64 bits")
            << one([](BinaryPlistBuilder &p) { p.add(QByteArray(1, '\x14') + BinaryPlistBuilder::bigEndian(1, 8) + BinaryPlistBuilder::bigEndian(0, 8)); })
            << QStringLiteral("64 bits");
        QTest::newRow("date out of range")
            << one([](BinaryPlistBuilder &p) { p.add(QByteArray(1, '\x33') + BinaryPlistBuilder::bigEndian(bitsOf(std::numeric_limits<double>::infinity()), 8)); })
            << QStringLiteral("out of range");
        // The marker promises eight bytes and one follows. Bytes of the offset table come next,
        // and the reader must not take them as part of the number.
        QTest::newRow("integer cut by the offset table")
            << one([](BinaryPlistBuilder &p) { p.add(QByteArray("\x13\x00", 2)); }) << QStringLiteral("truncated");
        QByteArray badOffset = good;
        // Two one-byte offsets stand right before the 32-byte trailer, so this is byte 12. 0xF0
        // points to byte 240, far past the end of the objects.
        badOffset[badOffset.size() - 32 - 2] = char(0xF0); // first offset-table entry
        QTest::newRow("offset outside the object area") << badOffset << QStringLiteral("outside the object area");
        QByteArray badTable = good;
        // The last byte of the trailer is the low byte of the table's position, which moves from
        // 12 to 255 in a document of 46 bytes.
        badTable[badTable.size() - 1] = char(0xFF);
        QTest::newRow("offset table outside the data") << badTable << QStringLiteral("offset table");
        QByteArray manyObjects = good;
        // Raises the object count from 2 to 127, while the table has room for two offsets.
        manyObjects[manyObjects.size() - 32 + 15] = char(0x7F);
        QTest::newRow("more objects than the table holds") << manyObjects << QStringLiteral("offset table");
        QByteArray zeroReferences = good;
        // Byte 7 of the trailer, the size of a reference.
        zeroReferences[zeroReferences.size() - 32 + 7] = 0;
        QTest::newRow("references of zero bytes") << zeroReferences << QStringLiteral("reference size");
        QByteArray deep;
        {
            BinaryPlistBuilder p;
            // A chain in which array i holds object i + 1, ending at the string added after the
            // loop. No object repeats, so the depth limit has to stop it, not the search for
            // cycles.
            for (int i = 0; i < PropertyList::MaximumDepth + 10; ++i)
                p.array({quint64(i + 1)});
            p.ascii("bottom");
            deep = p.build(2, 2);
        }
        QTest::newRow("nested too deep") << deep << QStringLiteral("deeper than");
    }
    void addMalformedTextRows()
    {
        QTest::newRow("empty") << QByteArray() << QStringLiteral("no value");
        QTest::newRow("white space only") << QByteArray(" \n\t") << QStringLiteral("no value");
        QTest::newRow("XML cut in a value") << QByteArray("<plist><dict><key>a</key><string>ab") << QStringLiteral("line 1");
        QTest::newRow("XML integer that is text") << QByteArray("<plist><integer>12abc</integer></plist>") << QStringLiteral("no integer");
        // Twenty nines exceed even the unsigned 64-bit maximum, which is still accepted in
        // xmlReading_data.
        QTest::newRow("XML integer beyond 64 bits") << QByteArray("<plist><integer>99999999999999999999</integer></plist>") << QStringLiteral("no integer");
        // One less than the smallest qint64, which is itself accepted.
        QTest::newRow("XML negative beyond 64 bits") << QByteArray("<plist><integer>-9223372036854775809</integer></plist>") << QStringLiteral("no integer");
        QTest::newRow("XML empty integer") << QByteArray("<plist><integer/></plist>") << QStringLiteral("no integer");
        QTest::newRow("XML real that is text") << QByteArray("<plist><real>one</real></plist>") << QStringLiteral("no real");
        QTest::newRow("XML bad date") << QByteArray("<plist><date>yesterday</date></plist>") << QStringLiteral("no date");
        QTest::newRow("XML bad Base64") << QByteArray("<plist><data>!!!!</data></plist>") << QStringLiteral("Base64");
        QTest::newRow("XML key without value") << QByteArray("<plist><dict><key>a</key></dict></plist>") << QStringLiteral("has no value");
        QTest::newRow("XML value without key") << QByteArray("<plist><dict><string>a</string></dict></plist>") << QStringLiteral("expected <key>");
        QTest::newRow("XML unknown element") << QByteArray("<plist><number>1</number></plist>") << QStringLiteral("no property-list element");
        QTest::newRow("XML element inside a string") << QByteArray("<plist><string>a<b/></string></plist>") << QStringLiteral("only text");
        QTest::newRow("XML two values") << QByteArray("<plist><true/><false/></plist>") << QStringLiteral("more than one");
        QTest::newRow("XML empty plist") << QByteArray("<plist></plist>") << QStringLiteral("no value");
        QTest::newRow("XML text in true") << QByteArray("<plist><true>no</true></plist>") << QStringLiteral("holds text");
        QTest::newRow("XML nested too deep") << nestedXmlArrays(PropertyList::MaximumDepth + 1) << QStringLiteral("deeper than");
        // Text that is neither XML nor binary is read as OpenStep. The brace opens a dictionary
        // and "a" is a valid key, so the colon is the first thing wrong.
        QTest::newRow("JSON") << QByteArray("{\"a\": 1}") << QStringLiteral("expected '='");
        // An opening angle bracket starts data in OpenStep text, so the reader asks for hex digits
        // and meets the h of html.
        QTest::newRow("HTML page") << QByteArray("<html><body>hi</body></html>") << QStringLiteral("no hex digit");
        // The length is given because the bytes contain zeros, at which a plain C string would
        // end. The first byte, 0x89, can't begin a UTF-8 character.
        QTest::newRow("PNG header") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << QStringLiteral("UTF-8");
        // The open quote swallows the semicolon and the brace, so the string is what remains
        // unclosed.
        QTest::newRow("unterminated quoted string") << QByteArray("{ a = \"open; }") << QStringLiteral("not closed");
        // The semicolon is required after the last entry too, unlike the comma in a list, which
        // may be left out or added at the end.
        QTest::newRow("missing semicolon") << QByteArray("{ a = b }") << QStringLiteral("expected ';'");
        QTest::newRow("unclosed array") << QByteArray("(a, b") << QStringLiteral("not closed");
        QTest::newRow("array without commas") << QByteArray("(a b)") << QStringLiteral("expected ','");
        QTest::newRow("odd hex digits") << QByteArray("<abc>") << QStringLiteral("odd number");
        // The message has to give the line of the junk, not that of the value before it.
        QTest::newRow("junk after the value") << QByteArray("{}\n;") << QStringLiteral("line 2");
        QTest::newRow("unterminated comment") << QByteArray("/* never ends") << QStringLiteral("unterminated comment");
        QTest::newRow("\\U without digits") << QByteArray("\"\\Uzz\"") << QStringLiteral("without hex digits");
        QByteArray deepText = QByteArray("(").repeated(PropertyList::MaximumDepth + 1) + QByteArray(")").repeated(PropertyList::MaximumDepth + 1);
        QTest::newRow("text nested too deep") << deepText << QStringLiteral("deeper than");
    }

private Q_SLOTS:
    void everyTruncationIsAnError()
    {
        const QByteArray binary = fixture(QStringLiteral("binary_kinds.plist"));
        // Below eight bytes the magic is incomplete and the text is a valid OpenStep string.
        for (qsizetype n = 8; n < binary.size(); ++n) {
            QString error;
            // A cut document has lost its trailer, so the last 32 bytes of a longer prefix are
            // other bytes taken for one. The checks on sizes, counts and positions must catch that
            // at each length.
            PropertyList::read(binary.left(n), &error);
            QVERIFY2(!error.isEmpty(), qPrintable(QStringLiteral("binary prefix of %1 bytes was accepted").arg(n)));
        }
        const QByteArray xml = PropertyList::toXml(everyKind());
        const qsizetype closing = xml.lastIndexOf("</plist>");
        // Begins with the empty input and ends inside the closing tag: the longest prefix tried
        // ends in "</plis", where the value is complete but the document is not.
        for (qsizetype n = 0; n < closing + 7; ++n) {
            QString error;
            PropertyList::read(xml.left(n), &error);
            QVERIFY2(!error.isEmpty(), qPrintable(QStringLiteral("XML prefix of %1 bytes was accepted").arg(n)));
        }
    }

    void damagedBytesNeverCrash()
    {
        // Every single byte overwritten with a few telling values: reading must answer (the
        // sanitizers watch each read), either an error and no value, or a value that is a whole
        // property list, every part of it of a property-list kind (or the binary null).
        const QByteArray inputs[] = {fixture(QStringLiteral("binary_kinds.plist")),
                                     QByteArray("{ a = (\"x\\U4e2d\", <0f>, {b=c;}); }")};
        // One input for each of two parsers: the binary fixture, and an OpenStep text that packs
        // an escape, data and nested containers into a few bytes.
        for (const QByteArray &input : inputs) {
            for (qsizetype i = 0; i < input.size(); ++i) {
                // In the binary input the same value lands on markers, counts, offsets and trailer
                // fields in turn, so a few values reach many different checks.
                for (char replacement : {'\x00', '\x0F', '\x7F', '\xFF'}) {
                    QByteArray damaged = input;
                    // Writing to the copy detaches it from input, so one byte differs from the
                    // original in each run and damage doesn't add up.
                    damaged[i] = replacement;
                    QString error;
                    const QVariant value = PropertyList::read(damaged, &error);
                    if (!error.isEmpty()) {
                        QVERIFY(!value.isValid());
                        continue;
                    }
                    if (!value.isValid()) {
                        // The binary format's null object reads as no value, without an error.
                        QVERIFY2(replacement == '\x00' && input.startsWith("bplist"),
                                 qPrintable(QStringLiteral("byte %1 set to %2").arg(i).arg(int(replacement))));
                        continue;
                    }
                    // A changed byte can yield another valid value, so there is no expected result
                    // to compare with; the kinds are all that can be checked.
                    QVERIFY2(isPropertyListValue(value), qPrintable(QStringLiteral("byte %1 set to %2: %3")
                                                                        .arg(i).arg(int(replacement))
                                                                        .arg(QString::fromLatin1(value.typeName()))));
                }
            }
        }
    }

    void readFileReportsThePath()
    {
        QString error;
        QVERIFY(!PropertyList::readFile(QStringLiteral("/nonexistent/folder/x.plist"), &error).isValid());
        // The path has to be in the message, as a caller that passes the text on may have no other
        // way to tell which file failed.
        QVERIFY2(error.contains(QStringLiteral("/nonexistent/folder/x.plist")), qPrintable(error));
        const QString path = TestEnvironment::dataFile(QStringLiteral("platform/binary_wide.plist"));
        PropertyList::Format format = PropertyList::Format::Xml;
        QCOMPARE(PropertyList::readFile(path, &error, &format).toMap().size(), 300);
        QVERIFY(error.isEmpty());
        QCOMPARE(format, PropertyList::Format::Binary);
    }

    void writeFileIsAtomicAndSetsPermissions()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("values.plist"));
        QString error;
        QVERIFY2(PropertyList::writeFile(path, everyKind(), &error, QFile::ReadOwner | QFile::WriteOwner), qPrintable(error));
        // Qt also reports what the current user may do, in the separate User bits. They are masked
        // out so that the comparison covers owner, group and others, and the last two must have no
        // rights.
        QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        const QString d = difference(PropertyList::readFile(path), everyKind());
        QVERIFY2(d.isEmpty(), qPrintable(d));

        // A value that cannot be written leaves the old file whole and no temporary files behind.
        QVERIFY(!PropertyList::writeFile(path, QVariantList{QVariant()}, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(difference(PropertyList::readFile(path), everyKind()).isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("values.plist")});

        // The value 1 is valid here, so the failure comes from the folder, which writeFile must
        // not create but name in the error.
        QVERIFY(!PropertyList::writeFile(dir.filePath(QStringLiteral("missing/folder/x.plist")), 1, &error));
        QVERIFY(error.contains(QStringLiteral("missing/folder")));
    }

    void pythonReadsWhatWeWrite()
    {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        // Without an interpreter the test is skipped, not failed, so the suite still runs on
        // machines that lack Python.
        if (python.isEmpty())
            QSKIP("python3 is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("for-python.plist"));
        QVariantMap value = everyKind();
        value.remove(QStringLiteral("notANumber")); // NaN is never equal to itself, even in Python
        QVERIFY(PropertyList::writeFile(path, value));

        // Python answers the values in a canonical JSON form: integers and reals as text (JSON
        // numbers would lose 64-bit precision), data as hex, dates as ISO text.
        const QString script = QStringLiteral(R"(
import plistlib, sys, json, datetime
def canon(v):
    if isinstance(v, bool): return {'bool': v}
    if isinstance(v, int): return {'int': str(v)}
    if isinstance(v, float): return {'real': repr(v)}
    if isinstance(v, str): return {'string': v}
    if isinstance(v, bytes): return {'data': v.hex()}
    if isinstance(v, datetime.datetime): return {'date': v.strftime('%Y-%m-%dT%H:%M:%SZ')}
    if isinstance(v, list): return [canon(x) for x in v]
    if isinstance(v, dict): return {k: canon(x) for k, x in v.items()}
    raise TypeError(type(v))
with open(sys.argv[1], 'rb') as f:
    sys.stdout.write(json.dumps(canon(plistlib.load(f))))
)");
        QProcess process;
        // With -c the script is passed as an argument, and the path after it becomes sys.argv[1].
        process.start(python, {QStringLiteral("-c"), script, path});
        // Also false if the process couldn't start. The limit of 30 seconds keeps a hanging
        // interpreter from blocking the run.
        QVERIFY(process.waitForFinished(30000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
        // Output that is no JSON object becomes an empty object, which then fails the comparison.
        const QJsonValue fromPython = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        QCOMPARE(fromPython, canonical(value));
    }

private:
    // Gives the bits of a float or double as an integer that bigEndian() can write: bitsOf(1.5f)
    // is 0x3FC00000. T must have 4 or 8 bytes, because any other size takes the eight-byte branch.
    template<typename T>
    static quint64 bitsOf(T value)
    {
        if constexpr (sizeof(T) == 4) {
            quint32 bits;
            // Copying the bytes is the defined way to look at them; reading the value through a
            // pointer to another type breaks the aliasing rules. Going through quint32 first puts
            // the four bytes into the low half of the result on machines of either byte order.
            std::memcpy(&bits, &value, 4);
            return bits;
        } else {
            quint64 bits;
            std::memcpy(&bits, &value, 8);
            return bits;
        }
    }

    // Our side of the canonical JSON form of pythonReadsWhatWeWrite.
    static QJsonValue canonical(const QVariant &v)
    {
        // The cases mirror canon() in the Python script, tag for tag, so both must change
        // together. Integers are expected as qint64, the type everyKind() uses; a plain int would
        // fall through to the default.
        switch (v.metaType().id()) {
        case QMetaType::Bool:
            return QJsonObject{{QStringLiteral("bool"), v.toBool()}};
        case QMetaType::LongLong:
            return QJsonObject{{QStringLiteral("int"), QString::number(v.toLongLong())}};
        case QMetaType::Double: {
            // Python's repr of a float is its shortest round-trip text, like our writer's.
            const double d = v.toDouble();
            // Python writes infinity as inf or -inf, so these texts are spelled out instead of
            // being left to the number formatting.
            QString text = std::isinf(d) ? (d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf"))
                                         : QString::number(d, 'g', QLocale::FloatingPointShortest);
            // Python adds .0 to a whole number without an exponent, while Qt prints 7.0 as 7.
            if (!std::isinf(d) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
                text += QStringLiteral(".0");
            text.replace(QStringLiteral("e-0"), QStringLiteral("e-")).replace(QStringLiteral("e+0"), QStringLiteral("e+"));
            return QJsonObject{{QStringLiteral("real"), text}};
        }
        case QMetaType::QString:
            return QJsonObject{{QStringLiteral("string"), v.toString()}};
        case QMetaType::QByteArray:
            // Both toHex() and Python's hex() give lower-case digits without separators.
            return QJsonObject{{QStringLiteral("data"), QString::fromLatin1(v.toByteArray().toHex())}};
        case QMetaType::QDateTime:
            return QJsonObject{{QStringLiteral("date"), v.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"))}};
        case QMetaType::QVariantList: {
            QJsonArray array;
            // Lists and maps carry no tag, as in canon(); the leaves are what is wrapped in an
            // object naming its kind.
            for (const QVariant &item : v.toList())
                array.append(canonical(item));
            return array;
        }
        case QMetaType::QVariantMap: {
            QJsonObject object;
            const QVariantMap map = v.toMap();
            for (auto it = map.begin(); it != map.end(); ++it)
                object.insert(it.key(), canonical(it.value()));
            return object;
        }
        default:
            // A kind without a case becomes JSON null, which canon() doesn't produce, so it shows
            // up as a mismatch.
            return QJsonValue();
        }
    }
};

MOLAN_TEST_MAIN(TestPropertyList)
#include "tst_propertylist.moc"
