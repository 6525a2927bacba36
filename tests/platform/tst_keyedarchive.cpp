// Keyed archives: records and their subclasses read back as themselves with every kind of value,
// older archives without optional keys load, and damaged archives or unknown classes answer an
// error.
#include "MolanTest.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PropertyList.h"

#include <QUrl>

#include <limits>

namespace {

// A record shaped like the app's thread item: some keys always read (a missing one gives 0 or
// null), some read only when present (a missing one keeps the constructor's default).
class ArchiveTestItem : public Coding {
    // Gives the class its className() and makes it known to the unarchiver;
    // ArchiveTestUnregistered below does without. The name is what an archive holds under $class,
    // and reading finds the class again by it.
    MOLAN_CODING_CLASS(ArchiveTestItem)
public:
    QString title;
    QString author;
    qint64 page = 1;                                        // always read
    // The largest quint64 cast to qint64 is -1, and -1 cast back is the largest quint64 again, so
    // the value survives a signed key. A missing key gives 0, not this default.
    quint64 replies = std::numeric_limits<quint64>::max(); // always read, stored as -1
    bool topItem = true;                                    // optional
    QString threadID = QStringLiteral("unset");             // optional
    int fontType = 0;
    float version = 0;
    double offset = 0;
    QByteArray picture;
    QDateTime seen;
    QStringList tags;
    QVariantMap extra;
    // Shared pointers let one record stand in several places, which archives fine, but also let a
    // record reach itself, which the archiver answers with an error.
    std::shared_ptr<ArchiveTestItem> related;
    QList<std::shared_ptr<ArchiveTestItem>> children;

    // The order of these calls is the order of the keys in the archive, which
    // archiveIsAPropertyListOfTheWrittenKeys checks. A null text or null record writes no key,
    // while an empty list of children still writes one.
    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        coder.encodeObject(title, QStringLiteral("title"));
        coder.encodeObject(author, QStringLiteral("author"));
        coder.encodeInt64(page, QStringLiteral("page"));
        coder.encodeInt64(qint64(replies), QStringLiteral("replies"));
        coder.encodeBool(topItem, QStringLiteral("topItem"));
        coder.encodeObject(threadID, QStringLiteral("threadID"));
        coder.encodeInt32(fontType, QStringLiteral("fontType"));
        coder.encodeFloat(version, QStringLiteral("version"));
        coder.encodeDouble(offset, QStringLiteral("offset"));
        coder.encodeObject(picture, QStringLiteral("picture"));
        coder.encodeObject(seen, QStringLiteral("seen"));
        coder.encodeObject(tags, QStringLiteral("tags"));
        coder.encodeObject(extra, QStringLiteral("extra"));
        coder.encodeObject(related, QStringLiteral("related"));
        coder.encodeObjects(children, QStringLiteral("children"));
    }
    // Each key must be spelled as in encodeWithCoder: a key that is not found is no error but
    // quietly gives 0 or null, so a misspelling would look like an old archive.
    void initWithCoder(KeyedUnarchiver &coder) override
    {
        title = coder.decodeStringForKey(QStringLiteral("title"));
        author = coder.decodeStringForKey(QStringLiteral("author"));
        page = coder.decodeInt64ForKey(QStringLiteral("page"));
        replies = quint64(coder.decodeInt64ForKey(QStringLiteral("replies")));
        // Without this question a missing key would decode as false and overwrite the
        // constructor's true. threadID is guarded the same way and keeps "unset".
        if (coder.containsValueForKey(QStringLiteral("topItem")))
            topItem = coder.decodeBoolForKey(QStringLiteral("topItem"));
        if (coder.containsValueForKey(QStringLiteral("threadID")))
            threadID = coder.decodeStringForKey(QStringLiteral("threadID"));
        fontType = coder.decodeInt32ForKey(QStringLiteral("fontType"));
        version = coder.decodeFloatForKey(QStringLiteral("version"));
        offset = coder.decodeDoubleForKey(QStringLiteral("offset"));
        picture = coder.decodeDataForKey(QStringLiteral("picture"));
        seen = coder.decodeDateForKey(QStringLiteral("seen"));
        // Appends to tags, which is right only because the record has just been constructed and
        // its list is empty.
        for (const QVariant &tag : coder.decodeListForKey(QStringLiteral("tags")))
            tags << tag.toString();
        extra = coder.decodeMapForKey(QStringLiteral("extra"));
        // The type in angle brackets is only the declared one. The record made is of the class
        // named in the archive, so an ArchiveTestMessage comes back here as itself.
        related = coder.decodeObjectForKey<ArchiveTestItem>(QStringLiteral("related"));
        children = coder.decodeObjectsForKey<ArchiveTestItem>(QStringLiteral("children"));
    }
};

// A subclass writes its base's keys first, then its own.
class ArchiveTestMessage : public ArchiveTestItem {
    MOLAN_CODING_CLASS(ArchiveTestMessage)
public:
    QString otherAuthor;
    qint64 type = 0;

    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        // The base must be called, or its keys would be missing from the archive. Both classes
        // write through the same coder into one dictionary, so a subclass must not use a key name
        // its base already has.
        ArchiveTestItem::encodeWithCoder(coder);
        coder.encodeObject(otherAuthor, QStringLiteral("otherAuthor"));
        coder.encodeInteger(type, QStringLiteral("type"));
    }
    void initWithCoder(KeyedUnarchiver &coder) override
    {
        // Pairs with the call in encodeWithCoder: without it title, page and the other base fields
        // would stay at their constructor values even though the archive holds them.
        ArchiveTestItem::initWithCoder(coder);
        otherAuthor = coder.decodeStringForKey(QStringLiteral("otherAuthor"));
        type = coder.decodeIntegerForKey(QStringLiteral("type"));
    }
};

// Keys that look like the format's own, and a record that refuses what it reads.
class ArchiveTestOddKeys : public Coding {
    MOLAN_CODING_CLASS(ArchiveTestOddKeys)
public:
    // Stored under "$class", the very key where the format keeps the class name. Both values have
    // to live in the same record without one replacing the other.
    QString classKey;
    QString dollars;
    // The flag is archived like any value, so a refusing record is written without trouble and
    // fails only when it is read.
    bool refuse = false;

    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        coder.encodeObject(classKey, QStringLiteral("$class"));
        coder.encodeObject(dollars, QStringLiteral("$$x"));
        coder.encodeBool(refuse, QStringLiteral("refuse"));
    }
    void initWithCoder(KeyedUnarchiver &coder) override
    {
        classKey = coder.decodeStringForKey(QStringLiteral("$class"));
        dollars = coder.decodeStringForKey(QStringLiteral("$$x"));
        // A record may reject its own data: the error set here makes the whole unarchiving answer
        // null with this text, which the "record that refuses" row expects.
        if (coder.decodeBoolForKey(QStringLiteral("refuse")))
            coder.failWithError(QStringLiteral("the record refused its archive"));
    }
};

// Not registered: its className() is its own invention.
class ArchiveTestUnregistered : public Coding {
public:
    // Defined by hand instead of by the macro. The archiver is expected to refuse the name, since
    // an archive holding it could not be read back; the two empty bodies only satisfy the base
    // class.
    QString className() const override { return QStringLiteral("NobodyKnowsMe"); }
    void encodeWithCoder(KeyedArchiver &) const override {}
    void initWithCoder(KeyedUnarchiver &) override {}
};

// Nearly every field gets a value other than its default, so a field that was not read back shows
// up as a difference. related and children stay empty for each test to fill as it needs.
std::shared_ptr<ArchiveTestItem> fullItem()
{
    auto item = std::make_shared<ArchiveTestItem>();
    item->title = QStringLiteral("墨岚 thread <1>");
    item->author = QString(QLatin1String("")); // empty, not null
    item->page = 7;
    item->replies = std::numeric_limits<quint64>::max();
    item->topItem = false;
    item->threadID = QStringLiteral("12345");
    item->fontType = -3;
    item->version = 0.1f;
    item->offset = 1234.5;
    // The length is given because the first byte is zero; measured as a C string the data would be
    // empty.
    item->picture = QByteArray("\x00\x01\xFF", 3);
    item->seen = QDateTime(QDate(2015, 3, 4), QTime(5, 6, 7), Qt::UTC);
    item->tags = {QStringLiteral("a"), QStringLiteral("b")};
    // The "$class" entry makes an ordinary map look like an archived record. It must come back as
    // a map with that text in it, not be taken for a record of an unknown class.
    item->extra = {{QStringLiteral("n"), qint64(1)}, {QStringLiteral("$class"), QStringLiteral("not a class")}};
    return item;
}

// Wraps a root in the outer dictionary that marks a keyed archive of version 1, so tests can try
// archives the archiver itself would not write, such as ones with missing keys or unknown classes.
// The root goes in as it is and must be one complete XML value.
QByteArray archiveXml(const QByteArray &root)
{
    return "<plist><dict><key>$archiver</key><string>KeyedArchiver</string><key>$version</key><integer>1</integer>"
           "<key>$root</key>" + root + "</dict></plist>";
}

} // namespace

class TestKeyedArchive : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recordReadsBackWithEveryKindOfValue()
    {
        auto item = fullItem();
        // The inner record has no related record of its own. That ends the nesting, and the last
        // check of this test sees that the null stays null instead of becoming an empty record.
        item->related = std::make_shared<ArchiveTestItem>();
        item->related->title = QStringLiteral("related");
        QString error;
        const QByteArray data = KeyedArchiver::archivedData(item, &error);
        // Archiving reports failure by empty data together with a text in error, so the data is
        // checked before it is read.
        QVERIFY2(!data.isEmpty(), qPrintable(error));

        const auto back = KeyedUnarchiver::unarchiveObject<ArchiveTestItem>(data, &error);
        QVERIFY2(back, qPrintable(error));
        QVERIFY(error.isEmpty());
        QCOMPARE(back->title, item->title);
        // Empty and null are told apart: a null text writes no key and would come back null, so an
        // empty one must have been written.
        QVERIFY(!back->author.isNull());
        QVERIFY(back->author.isEmpty());
        QCOMPARE(back->page, 7);
        QCOMPARE(back->replies, std::numeric_limits<quint64>::max());
        QCOMPARE(back->topItem, false);
        QCOMPARE(back->threadID, QStringLiteral("12345"));
        QCOMPARE(back->fontType, -3);
        // QCOMPARE allows float and double a small relative difference, so this and the next line
        // ask for the same number, not for the same bits.
        QCOMPARE(back->version, 0.1f);
        QCOMPARE(back->offset, 1234.5);
        QCOMPARE(back->picture, item->picture);
        QCOMPARE(back->seen, item->seen);
        QCOMPARE(back->tags, item->tags);
        QCOMPARE(back->extra, QVariantMap({{QStringLiteral("n"), qint64(1)}, {QStringLiteral("$class"), QStringLiteral("not a class")}}));
        QVERIFY(back->related);
        QCOMPARE(back->related->title, QStringLiteral("related"));
        QVERIFY(!back->related->related);
    }

    void subclassReadsBackAsItself()
    {
        auto message = std::make_shared<ArchiveTestMessage>();
        message->title = QStringLiteral("message");
        message->otherAuthor = QStringLiteral("other");
        message->type = 1;
        auto plain = fullItem();
        plain->related = message; // a subclass held where the base is declared
        // message now stands both in related and in children. Using a record twice is allowed;
        // only a record inside itself is refused.
        plain->children = {message, std::make_shared<ArchiveTestItem>()};

        // Root object of the subclass.
        QString error;
        // Without a type in angle brackets the answer is a pointer to the base Coding, so the
        // class comes from the archive alone and the cast below shows which object was really
        // made.
        auto root = KeyedUnarchiver::unarchiveObject(KeyedArchiver::archivedData(message), &error);
        QVERIFY2(root, qPrintable(error));
        QCOMPARE(root->className(), QStringLiteral("ArchiveTestMessage"));
        auto asMessage = std::dynamic_pointer_cast<ArchiveTestMessage>(root);
        QVERIFY(asMessage);
        QCOMPARE(asMessage->title, QStringLiteral("message"));
        QCOMPARE(asMessage->otherAuthor, QStringLiteral("other"));
        QCOMPARE(asMessage->type, 1);

        // Inside a record and a list of records.
        auto back = KeyedUnarchiver::unarchiveObject<ArchiveTestItem>(KeyedArchiver::archivedData(plain), &error);
        QVERIFY2(back, qPrintable(error));
        QVERIFY(std::dynamic_pointer_cast<ArchiveTestMessage>(back->related));
        QCOMPARE(back->children.size(), 2);
        QVERIFY(std::dynamic_pointer_cast<ArchiveTestMessage>(back->children.at(0)));
        // The opposite check: a plain item beside a message must not be made as a message too.
        QVERIFY(!std::dynamic_pointer_cast<ArchiveTestMessage>(back->children.at(1)));

        // A list of records at the root, as the favourites store keeps them.
        const QList<std::shared_ptr<ArchiveTestItem>> list{plain, message};
        // The inner call finishes before the outer one starts, and both report into the same
        // error. Should archiving fail, its empty data makes the reading fail as well, so one
        // check covers both.
        const auto items = KeyedUnarchiver::unarchiveObjects<ArchiveTestItem>(KeyedArchiver::archivedData(list, &error), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0)->className(), QStringLiteral("ArchiveTestItem"));
        QCOMPARE(items.at(1)->className(), QStringLiteral("ArchiveTestMessage"));
    }

    void archiveIsAPropertyListOfTheWrittenKeys()
    {
        auto item = std::make_shared<ArchiveTestMessage>();
        item->title = QStringLiteral("t");
        const QByteArray data = KeyedArchiver::archivedData(item);
        // Read as a bare property list, not through the unarchiver, so the test sees what is
        // really stored. A mistake made alike in writing and reading would pass the round trips
        // but not this.
        const QVariantMap root = PropertyList::read(data).toMap().value(QStringLiteral("$root")).toMap();
        QCOMPARE(root.value(QStringLiteral("$class")), QVariant(QStringLiteral("ArchiveTestMessage")));
        // Null texts and the null object write nothing; everything else is there.
        QVERIFY(!root.contains(QStringLiteral("author")));
        QVERIFY(!root.contains(QStringLiteral("otherAuthor")));
        QVERIFY(!root.contains(QStringLiteral("related")));
        QVERIFY(root.contains(QStringLiteral("children")));
        // The item keeps its default of all bits set, which is stored as the signed number -1.
        QCOMPARE(root.value(QStringLiteral("replies")), QVariant(qint64(-1)));
        // Keys in the order written: the base's first, then the subclass's.
        QVERIFY(data.indexOf("<key>$class</key>") < data.indexOf("<key>title</key>"));
        // Order is checked on the raw bytes because QVariantMap sorts by key and has lost it.
        // children is the last key of the base, and since otherAuthor is null and not written,
        // type is the first of the subclass.
        QVERIFY(data.indexOf("<key>title</key>") < data.indexOf("<key>page</key>"));
        QVERIFY(data.indexOf("<key>children</key>") < data.indexOf("<key>type</key>"));
    }

    void missingKeysDecodeAsNullOrKeepDefaults()
    {
        // An archive from an older version: only a title. Always-read keys give 0 or null (the
        // constructor's page 1 and all-bits-set replies are not kept); optional keys keep their
        // defaults.
        const QByteArray old = archiveXml("<dict><key>$class</key><string>ArchiveTestItem</string>"
                                          "<key>title</key><string>old</string></dict>");
        QString error;
        const auto item = KeyedUnarchiver::unarchiveObject<ArchiveTestItem>(old, &error);
        QVERIFY2(item, qPrintable(error));
        QCOMPARE(item->title, QStringLiteral("old"));
        // Null, not merely empty: a caller can tell a text that was never stored from one stored
        // empty.
        QVERIFY(item->author.isNull());
        QCOMPARE(item->page, 0);
        QCOMPARE(item->replies, quint64(0));
        // These two keep their defaults through the containsValueForKey checks in initWithCoder;
        // every other field here was overwritten by what a missing key decodes to.
        QCOMPARE(item->topItem, true);
        QCOMPARE(item->threadID, QStringLiteral("unset"));
        QCOMPARE(item->fontType, 0);
        QCOMPARE(item->version, 0.0f);
        QVERIFY(item->picture.isNull());
        // A missing date decodes as an invalid QDateTime, not as some early date.
        QVERIFY(!item->seen.isValid());
        QVERIFY(item->tags.isEmpty());
        QVERIFY(item->extra.isEmpty());
        QVERIFY(!item->related);
        QVERIFY(item->children.isEmpty());
    }

    void numbersConvertAndClamp_data()
    {
        // A piece of XML, not a number, so that each row also chooses the type the value is stored
        // as.
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<qint64>("asInt64");
        QTest::addColumn<int>("asInt32");
        QTest::addColumn<double>("asDouble");
        QTest::addColumn<bool>("asBool");
        QTest::newRow("integer") << QByteArray("<integer>42</integer>") << qint64(42) << 42 << 42.0 << true;
        // -9000000000 fits 64 bits but lies below the smallest int, -2147483648. It must stop at
        // that limit; cutting off the upper bits would give an unrelated number.
        QTest::newRow("beyond 32 bits") << QByteArray("<integer>-9000000000</integer>") << qint64(-9000000000LL)
                                        << std::numeric_limits<int>::min() << -9e9 << true;
        // The fraction is dropped, not rounded: 2.75 gives 2, not 3.
        QTest::newRow("real") << QByteArray("<real>2.75</real>") << qint64(2) << 2 << 2.75 << true;
        // 1e30 is far beyond the largest qint64, about 9.2e18, so both integer reads stop at their
        // upper limit while the double keeps the value.
        QTest::newRow("huge real") << QByteArray("<real>1e30</real>") << std::numeric_limits<qint64>::max()
                                   << std::numeric_limits<int>::max() << 1e30 << true;
        QTest::newRow("flag") << QByteArray("<true/>") << qint64(1) << 1 << 1.0 << true;
        QTest::newRow("zero") << QByteArray("<integer>0</integer>") << qint64(0) << 0 << 0.0 << false;
        // QVariant's own conversion would turn the text "7" into 7; the unarchiver must not. The
        // flag gives false and not the default true, because the key is present and so is decoded.
        QTest::newRow("text is no number") << QByteArray("<string>7</string>") << qint64(0) << 0 << 0.0 << false;
    }
    void numbersConvertAndClamp()
    {
        QFETCH(QByteArray, stored);
        QFETCH(qint64, asInt64);
        QFETCH(int, asInt32);
        QFETCH(double, asDouble);
        QFETCH(bool, asBool);
        // The same value is put under four keys, each read by another method: page as 64 bits,
        // fontType as 32, offset as double, topItem as bool. One archive thus tries all the
        // conversions.
        const QByteArray data = archiveXml("<dict><key>$class</key><string>ArchiveTestItem</string>"
                                           "<key>page</key>" + stored + "<key>fontType</key>" + stored
                                           + "<key>offset</key>" + stored + "<key>topItem</key>" + stored + "</dict>");
        QString error;
        const auto item = KeyedUnarchiver::unarchiveObject<ArchiveTestItem>(data, &error);
        QVERIFY2(item, qPrintable(error));
        QCOMPARE(item->page, asInt64);
        QCOMPARE(item->fontType, asInt32);
        QCOMPARE(item->offset, asDouble);
        QCOMPARE(item->topItem, asBool);
    }

    void plainValuesAndObjectsInsideContainers()
    {
        auto item = std::make_shared<ArchiveTestItem>();
        item->title = QStringLiteral("inside");
        // toVariant wraps a record so that it can sit in a plain list; fromVariant below takes it
        // out again. The list mixes it with a number and a text to show that the neighbours keep
        // their type and place.
        const QVariantMap value{{QStringLiteral("list"), QVariantList{qint64(1), Coding::toVariant(item), QStringLiteral("x")}},
                                {QStringLiteral("$odd"), true}};
        QString error;
        const QVariant back = KeyedUnarchiver::unarchiveValue(KeyedArchiver::archivedData(QVariant(value)), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QVariantMap map = back.toMap();
        QCOMPARE(map.value(QStringLiteral("$odd")), QVariant(true));
        const QVariantList list = map.value(QStringLiteral("list")).toList();
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(0), QVariant(qint64(1)));
        QCOMPARE(Coding::fromVariant<ArchiveTestItem>(list.at(1))->title, QStringLiteral("inside"));
        QCOMPARE(list.at(2), QVariant(QStringLiteral("x")));

        // A root that is plain text is no object.
        const QByteArray text = KeyedArchiver::archivedData(QVariant(QStringLiteral("text")));
        QCOMPARE(KeyedUnarchiver::unarchiveValue(text), QVariant(QStringLiteral("text")));
        // The same archive is readable as a value but not as a record, so the caller's choice of
        // function decides whether plain text is an error.
        QVERIFY(!KeyedUnarchiver::unarchiveObject(text, &error));
        QVERIFY(error.contains(QStringLiteral("no object")));
    }

    void keysLikeTheFormatsOwnRoundTrip()
    {
        auto odd = std::make_shared<ArchiveTestOddKeys>();
        odd->classKey = QStringLiteral("mine");
        odd->dollars = QStringLiteral("two dollars");
        QString error;
        const auto back = KeyedUnarchiver::unarchiveObject<ArchiveTestOddKeys>(KeyedArchiver::archivedData(odd), &error);
        QVERIFY2(back, qPrintable(error));
        // Had the record's own key replaced the format's, the archive would name a class "mine"
        // and could not be read; had it been the other way round, this would be the class name.
        QCOMPARE(back->classKey, QStringLiteral("mine"));
        QCOMPARE(back->dollars, QStringLiteral("two dollars"));
    }

    void unreadableArchivesAnswerAnError_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("reason");
        // A sound archive that the truncated and newer version rows damage, so that each of them
        // differs from a readable one in a known way.
        const QByteArray good = KeyedArchiver::archivedData(fullItem());
        QTest::newRow("unknown class") << archiveXml("<dict><key>$class</key><string>BBSNoSuchItem</string></dict>")
                                       << QStringLiteral("unknown class \"BBSNoSuchItem\"");
        QTest::newRow("unknown class inside a record")
            << archiveXml("<dict><key>$class</key><string>ArchiveTestItem</string><key>related</key>"
                          "<dict><key>$class</key><string>Gone</string></dict></dict>")
            << QStringLiteral("unknown class \"Gone\"");
        // The root is a list, yet the reason expected is the unknown class inside it, not that a
        // list is no object.
        QTest::newRow("unknown class inside a list of records")
            << archiveXml("<array><dict><key>$class</key><string>Gone</string></dict></array>") << QStringLiteral("unknown class");
        QTest::newRow("class name that is no text") << archiveXml("<dict><key>$class</key><integer>3</integer></dict>")
                                                    << QStringLiteral("no text");
        QTest::newRow("empty data") << QByteArray() << QStringLiteral("keyed archive: ");
        QTest::newRow("truncated") << good.left(good.size() / 2) << QStringLiteral("XML property list");
        // Sound XML and a sound property list, but without the $archiver mark. The next row has
        // the mark and the version but no $root, and is refused with the same words.
        QTest::newRow("a plain property list") << PropertyList::toXml(QVariantMap{{QStringLiteral("a"), 1}})
                                               << QStringLiteral("no keyed archive");
        QTest::newRow("no root") << QByteArray("<plist><dict><key>$archiver</key><string>KeyedArchiver</string>"
                                               "<key>$version</key><integer>1</integer></dict></plist>")
                                 << QStringLiteral("no keyed archive");
        QByteArray newer = good;
        // Changes every match, so other integers of 1 in the item may change along with $version.
        // That does no harm, as the archive is to be refused for its version.
        newer.replace("<integer>1</integer>", "<integer>9</integer>");
        QTest::newRow("newer version") << newer << QStringLiteral("version 9");
        // The count is 1 + 1 + 7 = 9 bytes: the second escape ends before the g, which is no hex
        // digit. Only the common prefix of the message is expected, as the exact reason is the
        // parser's.
        QTest::newRow("garbage") << QByteArray("\x01\x02garbage", 9) << QStringLiteral("keyed archive: ");
        auto refusing = std::make_shared<ArchiveTestOddKeys>();
        refusing->refuse = true;
        QTest::newRow("record that refuses") << KeyedArchiver::archivedData(refusing) << QStringLiteral("refused");
    }
    void unreadableArchivesAnswerAnError()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, reason);
        QString error;
        QVERIFY(!KeyedUnarchiver::unarchiveObject(data, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        // The value reader has to fail on the same archives and for the same reason, so damage
        // cannot slip through by asking for a value instead of a record. Failure here is an
        // invalid QVariant.
        QVERIFY(!KeyedUnarchiver::unarchiveValue(data, &error).isValid());
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    void wrongRootClassIsAnError()
    {
        QString error;
        const QByteArray data = KeyedArchiver::archivedData(std::make_shared<ArchiveTestOddKeys>());
        QVERIFY(!KeyedUnarchiver::unarchiveObject<ArchiveTestItem>(data, &error));
        // The message names the class that was found, so a wrong file can be recognised from the
        // error.
        QVERIFY2(error.contains(QStringLiteral("ArchiveTestOddKeys")), qPrintable(error));
        // In a list, items of another class are left out; the rest is kept.
        const QVariantList mixed{Coding::toVariant(std::make_shared<ArchiveTestOddKeys>()), Coding::toVariant(fullItem())};
        // The warning is part of what is tested: QtTest fails the function if this exact text does
        // not come. It must be announced before the call that causes it.
        QTest::ignoreMessage(QtWarningMsg, "keyed archive: skipped a list item of class ArchiveTestOddKeys");
        const auto items = KeyedUnarchiver::unarchiveObjects<ArchiveTestItem>(KeyedArchiver::archivedData(QVariant(mixed)), &error);
        QCOMPARE(items.size(), 1);
        // A root that is not a list at all is an error, unlike a list with some foreign items,
        // which still gives the ones that fit.
        QVERIFY(KeyedUnarchiver::unarchiveObjects<ArchiveTestItem>(KeyedArchiver::archivedData(QVariant(1)), &error).isEmpty());
        QVERIFY(error.contains(QStringLiteral("no list")));
    }

    void unarchivableValuesAreErrors()
    {
        QString error;
        // A record that holds itself.
        auto loop = fullItem();
        // The record is its own second child, after a harmless first one. Without a check the
        // archiver would go down into it without end; it must answer empty data and an error
        // instead.
        loop->children = {std::make_shared<ArchiveTestItem>(), loop};
        QVERIFY(KeyedArchiver::archivedData(loop, &error).isEmpty());
        QVERIFY2(error.contains(QStringLiteral("contains itself")), qPrintable(error));
        loop->children.clear(); // break the cycle so the test does not leak

        QVERIFY(KeyedArchiver::archivedData(std::make_shared<ArchiveTestUnregistered>(), &error).isEmpty());
        QVERIFY2(error.contains(QStringLiteral("unregistered class \"NobodyKnowsMe\"")), qPrintable(error));

        // A QUrl is no property list type. The expected text gives the way to the bad value, the
        // record's key in quotes and then the map's key, so that it can be found in a large
        // record.
        auto withUrl = fullItem();
        withUrl->extra.insert(QStringLiteral("url"), QUrl(QStringLiteral("http://bbs.molan.test/")));
        QVERIFY(KeyedArchiver::archivedData(withUrl, &error).isEmpty());
        QVERIFY2(error.contains(QStringLiteral("\"extra\".url")), qPrintable(error));

        // A null record in a list is an error, while a null field such as related is simply not
        // written: a field can be left out, but a list item left out would shift the ones after
        // it.
        QVERIFY(KeyedArchiver::archivedData(QVariant(QVariantList{Coding::toVariant(nullptr)}), &error).isEmpty());
        QVERIFY2(error.contains(QStringLiteral("null object")), qPrintable(error));
        // A null root is refused too. The pointer is typed so that the call for records is chosen,
        // and only the presence of an error is asked for, not its words.
        QVERIFY(KeyedArchiver::archivedData(std::shared_ptr<const Coding>(), &error).isEmpty());
        QVERIFY(!error.isEmpty());
    }
};

MOLAN_TEST_MAIN(TestKeyedArchive)
#include "tst_keyedarchive.moc"
