// The ordered dictionary (order, positions, archives) and the lock-guarded list (refusals,
// positions, and concurrent writers and readers).
#include "MolanTest.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "foundation/EXLib/UIKit-EX/NSCoder+array.h"
#include "foundation/Common/OrderedDictionary.h"
#include "foundation/Common/SYNMutableArray.h"

#include <QSet>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// A record that carries a list and a dictionary through the nested-archive helpers.
class NestedHolder : public Coding {
    MOLAN_CODING_CLASS(NestedHolder)
public:
    // The list goes out under "list" and the map under "map", so the read side has two good keys,
    // one that was never written, and one holding the wrong kind of value.
    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        NSCoder_array::encodeArray(coder, list, QStringLiteral("list"));
        NSCoder_array::encodeDictionary(coder, map, QStringLiteral("map"));
        NSCoder_array::encodeArray(coder, list, QString());   // no key: nothing written
    }
    // Results go into fields of their own rather than back into list and map, so a test can
    // compare the decoded values with a holder it filled itself.
    void initWithCoder(KeyedUnarchiver &coder) override
    {
        listRead = NSCoder_array::decodeArrayForKey(coder, QStringLiteral("list"));
        mapRead = NSCoder_array::decodeDictionaryForKey(coder, QStringLiteral("map"));
        missing = NSCoder_array::decodeArrayForKey(coder, QStringLiteral("absent"));
        mapAsList = NSCoder_array::decodeArrayForKey(coder, QStringLiteral("map"));
    }
    QVariantList list;
    QVariantMap map;
    // An empty optional means the key could not be read as that type, which a plain empty list
    // could not tell apart from a stored empty one.
    std::optional<QVariantList> listRead, missing, mapAsList;
    std::optional<QVariantMap> mapRead;
};

// The keys go in as b, a, c, which is neither ascending nor descending, so a container that sorted
// its keys either way would fail the order checks.
OrderedDictionary bac()
{
    OrderedDictionary d;
    d.setObject(QStringLiteral("B"), QStringLiteral("b"));
    d.setObject(QStringLiteral("A"), QStringLiteral("a"));
    d.setObject(QStringLiteral("C"), QStringLiteral("c"));
    return d;
}

} // namespace

class TestContainers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void orderedDictionaryKeepsOrder()
    {
        OrderedDictionary d = bac();
        QCOMPARE(d.allKeys(), QStringList({"b", "a", "c"}));
        d.addObject(QStringLiteral("A2"), QStringLiteral("a"));   // re-adding moves it last
        QCOMPARE(d.allKeys(), QStringList({"b", "c", "a"}));
        d.setObject(QStringLiteral("B2"), QStringLiteral("b"));   // setting keeps its place
        QCOMPARE(d.allKeys(), QStringList({"b", "c", "a"}));
        QCOMPARE(d.allValues(), QVariantList({"B2", "C", "A2"}));
        // Inserting a new key at index 1 pushes c and a one place back, turning b, c, a into b, z,
        // c, a.
        d.insertObject(QStringLiteral("Z"), QStringLiteral("z"), 1);
        QCOMPARE(d.allKeys(), QStringList({"b", "z", "c", "a"}));
        // The old entry for a is dropped before the new one goes in at the front, so b, z, c, a
        // becomes a, b, z, c and the count stays at 4 with the new value A3.
        d.insertObject(QStringLiteral("A3"), QStringLiteral("a"), 0);   // an existing key moves
        QCOMPARE(d.allKeys(), QStringList({"a", "b", "z", "c"}));
        QCOMPARE(d.count(), 4);
        QCOMPARE(d.keyAtIndex(3), QStringLiteral("c"));
        // With four entries, index 4 is the first one past the end: the key comes back as a null
        // string and the value as an invalid variant, with no assertion or crash.
        QVERIFY(d.keyAtIndex(4).isNull());
        QVERIFY(!d.objectAtIndex(4).isValid());
        QCOMPARE(d.objectAtIndex(0), QVariant(QStringLiteral("A3")));
        QCOMPARE(d.reverseKeyEnumerator(), QStringList({"c", "z", "b", "a"}));

        // An invalid value or a null key is refused by both the appending and the inserting call,
        // so the count stays at 4.
        d.addObject(QVariant(), QStringLiteral("x"));
        d.addObject(QStringLiteral("X"), QString());
        d.insertObject(QVariant(), QStringLiteral("y"), 0);
        QCOMPARE(d.count(), 4);
        d.removeObjectForKey(QStringLiteral("z"));
        QCOMPARE(d.allKeys(), QStringList({"a", "b", "c"}));
        QCOMPARE(d.objectForKey(QStringLiteral("b")), QVariant(QStringLiteral("B2")));

        // The copy has to own its entries: clearing the source afterwards leaves the three entries
        // of the copy in place.
        OrderedDictionary copy = d.copy();
        d.removeAllObjects();
        QCOMPARE(d.count(), 0);
        QVERIFY(d.allValues().isEmpty());
        QCOMPARE(copy.count(), 3);
    }

    void orderedDictionaryArchives()
    {
        OrderedDictionary d = bac();
        auto nested = std::make_shared<OrderedDictionary>();
        // The inner dictionary runs z then y, against alphabetical order, so the check on subBack
        // shows that order is kept at the nested level too.
        nested->setObject(2, QStringLiteral("z"));
        nested->setObject(1, QStringLiteral("y"));
        d.setObject(Coding::toVariant(nested), QStringLiteral("sub"));
        // This key would sort ahead of the letters, yet it is added last. Finding it last after
        // the round trip shows that the archive stores the order and does not rebuild it from
        // sorted keys.
        d.setObject(QVariantList({1, QStringLiteral("two")}), QStringLiteral("0list"));

        const auto back = OrderedDictionary::OrderedDictionaryForUnarchivedData(d.archivedData());
        QVERIFY(back);
        QCOMPARE(back->allKeys(), QStringList({"b", "a", "c", "sub", "0list"}));
        QCOMPARE(back->objectForKey(QStringLiteral("a")), QVariant(QStringLiteral("A")));
        QCOMPARE(back->objectForKey(QStringLiteral("0list")).toList(), QVariantList({1, QStringLiteral("two")}));
        // The nested value must come back as a real OrderedDictionary object. A plain map in its
        // place would give a null pointer here.
        const auto subBack = Coding::fromVariant<OrderedDictionary>(back->objectForKey(QStringLiteral("sub")));
        QVERIFY(subBack);
        QCOMPARE(subBack->allKeys(), QStringList({"z", "y"}));

        // Not an ordered dictionary's archive.
        QVERIFY(!OrderedDictionary::OrderedDictionaryForUnarchivedData(
            KeyedArchiver::archivedData(QVariant(QVariantMap{{"b", 1}, {"a", 2}}))));
        // Bytes that are no archive, and no bytes at all, both give a null result, so callers have
        // to test the pointer before using it.
        QVERIFY(!OrderedDictionary::OrderedDictionaryForUnarchivedData(QByteArray("not an archive")));
        QVERIFY(!OrderedDictionary::OrderedDictionaryForUnarchivedData(QByteArray()));
    }

    void nestedArchiveHelpers()
    {
        auto holder = std::make_shared<NestedHolder>();
        holder->list = {QStringLiteral("x"), 3};
        holder->map = {{QStringLiteral("k"), QStringLiteral("v")}};
        const auto back = KeyedUnarchiver::unarchiveObject<NestedHolder>(KeyedArchiver::archivedData(holder));
        QVERIFY(back);
        // A failed decode falls back to an empty list, which cannot equal the two-item source, so
        // this line also fails when nothing was read.
        QCOMPARE(back->listRead.value_or(QVariantList()), holder->list);
        QCOMPARE(back->mapRead.value_or(QVariantMap()), holder->map);
        QVERIFY(!back->missing);
        QVERIFY(!back->mapAsList);   // a dictionary is no list
    }

    void descriptionIndentsPerLevel()
    {
        OrderedDictionary d;
        d.setObject(QStringLiteral("one"), QStringLiteral("first"));
        d.setObject(2, QStringLiteral("second"));
        // At level 0 the braces stand at the margin and the entries are indented by four spaces.
        // Level 1 shifts the whole block by four more, braces included. Entries follow insertion
        // order, and the text ends with a newline after the closing brace.
        QCOMPARE(d.descriptionWithLocale(QLocale::c(), 0), QStringLiteral("{\n    first = one;\n    second = 2;\n}\n"));
        QCOMPARE(d.descriptionWithLocale(QLocale::c(), 1),
                 QStringLiteral("    {\n        first = one;\n        second = 2;\n    }\n"));
    }

    void arrayRefusesNothingAndDuplicates()
    {
        SYNMutableArray<QString> array;
        array.addObject(QStringLiteral("a"));
        array.addObject(QStringLiteral("a"));
        QCOMPARE(array.count(), 1);
        // A null shared pointer counts as nothing, as does the invalid QVariant below, and neither
        // is stored.
        SYNMutableArray<std::shared_ptr<int>> pointers;
        pointers.addObject(nullptr);
        QCOMPARE(pointers.count(), 0);
        SYNMutableArray<QVariant> variants;
        variants.addObject(QVariant());
        QCOMPARE(variants.count(), 0);
    }

    void arrayPositions()
    {
        SYNMutableArray<QString> array;
        array.insertObject(QStringLiteral("first"), 0);        // index == count on an empty list appends
        QCOMPARE(array.allObjects(), QStringList({"first"}));
        array.insertObject(QStringLiteral("zero"), 0);
        array.insertObject(QStringLiteral("last"), array.count());
        // The list holds three items here, so 3 would still append but 7 is out of range and the
        // call changes nothing.
        array.insertObject(QStringLiteral("nowhere"), 7);
        QCOMPARE(array.allObjects(), QStringList({"zero", "first", "last"}));
        // "first" is already present and is refused, while "x" is appended, giving zero, first,
        // last, x. The bulk call applies the same duplicate rule as addObject.
        array.addObjectsFromArray({QStringLiteral("x"), QStringLiteral("first")});
        // The string is built at run time, so it does not share storage with the stored one. It is
        // removed all the same, which means that matching goes by value.
        array.removeObjectIdenticalTo(QString(QStringLiteral("fir") + QStringLiteral("st")));   // equal, not identical
        QCOMPARE(array.allObjects(), QStringList({"zero", "last", "x"}));
        array.exchangeObjectAtIndex(0, 2);
        array.replaceObjectAtIndex(1, QStringLiteral("middle"));
        QCOMPARE(array.allObjects(), QStringList({"x", "middle", "zero"}));
        // The pair is a start and a length: one item from index 1 gives way to two, so the list
        // grows from three items to four.
        array.replaceObjectsInRangeWithObjectsFromArray({1, 1}, {QStringLiteral("m1"), QStringLiteral("m2")});
        QCOMPARE(array.allObjects(), QStringList({"x", "m1", "m2", "zero"}));
        // The indexes refer to the list as it was before the call, and a repeated index counts
        // once. From x, m1, m2, zero this takes out x and zero; removing twice at 3 or shifting
        // after the first removal would give another result.
        array.removeObjectsAtIndexes({0, 3, 3});
        QCOMPARE(array.allObjects(), QStringList({"m1", "m2"}));
        // The indexes are places in the growing list: a goes to 0, giving a, m1, m2, and then c
        // goes to 2, giving a, m1, c, m2.
        array.insertObjects({QStringLiteral("a"), QStringLiteral("c")}, {0, 2});
        QCOMPARE(array.allObjects(), QStringList({"a", "m1", "c", "m2"}));
        array.sortUsingSelector();
        QCOMPARE(array.allObjects(), QStringList({"a", "c", "m1", "m2"}));
        // Two items from index 1, c and m1, are removed.
        array.removeObjectsInRange({1, 2});
        QCOMPARE(array.allObjects(), QStringList({"a", "m2"}));
        QCOMPARE(array.objectAtIndex(1), QStringLiteral("m2"));
        QVERIFY(array.objectAtIndex(2).isNull());
        // Index 5 is out of range for two items and is ignored, so the next call still finds m2 as
        // the last item and leaves a alone.
        array.removeObjectAtIndex(5);
        array.removeLastObject();
        QVERIFY(array.safe_containsObject(QStringLiteral("a")));
        QVERIFY(!array.containsObject(QStringLiteral("m2")));
    }

    void removeAllHandlerRunsOutsideTheLock()
    {
        SYNMutableArray<int> array;
        int calls = 0;
        array.removeAllObjects([&](const int &) { ++calls; });
        QCOMPARE(calls, 0);   // empty: never called

        for (int i = 1; i <= 3; ++i)
            array.addObject(i);
        QList<int> seen;
        // The handler uses the list itself: it would deadlock under a non-recursive lock.
        QList<qsizetype> countsSeen;
        // The handler walks the three removed items, not the live list. What it adds is therefore
        // neither visited nor cleared, and the list ends up holding 10, 20 and 30.
        array.removeAllObjects([&](const int &item) {
            seen.append(item);
            countsSeen.append(array.count());
            array.addObject(item * 10);
        });
        QCOMPARE(seen, QList<int>({1, 2, 3}));
        QCOMPARE(countsSeen, QList<qsizetype>({0, 1, 2}));   // emptied before the first call
        QCOMPARE(array.allObjects(), QList<int>({10, 20, 30}));
    }

    // The holder of the list's lock reads count and items as one, while a writer waits.
    void heldLockSpansSeveralReads()
    {
        SYNMutableArray<int> array;
        for (int i = 0; i < 3; ++i)
            array.addObject(i);
        std::atomic<bool> added{false};
        // Declared outside the block so that the thread object outlives the lock. The writer can
        // finish only after the lock is released, and a QThread must not be destroyed while it
        // runs.
        std::unique_ptr<QThread> writer;
        {
            QMutexLocker held(array.lock());
            writer.reset(QThread::create([&] {
                array.addObject(99);
                added = true;
            }));
            writer->start();
            // wait returns false when the 100 ms run out, which shows that addObject is still
            // stuck on the lock. The reads that follow run in the thread that holds it, so they
            // must be able to take it again.
            QVERIFY(!writer->wait(100));   // blocked by the held lock
            QList<int> seen;
            for (qsizetype i = 0; i < array.count(); ++i)
                seen.append(array.objectAtIndex(i));
            QCOMPARE(seen, QList<int>({0, 1, 2}));
            QVERIFY(!added.load());
        }
        QVERIFY(writer->wait(10000));
        QCOMPARE(array.allObjects(), QList<int>({0, 1, 2, 99}));
    }

    void concurrentWriters()
    {
        SYNMutableArray<int> array;
        constexpr int kThreads = 6;
        constexpr int kPerThread = 400;
        std::atomic<bool> stop{false};
        std::atomic<int> readerFaults{0};
        // Each writer adds its own numbers and everyone's shared ones (duplicates must be refused).
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back(QThread::create([&array, t] {
                for (int i = 0; i < kPerThread; ++i) {
                    // Writer t owns the numbers from t * 400 to t * 400 + 399, so no two writers
                    // share one and all 2400 must be present at the end.
                    array.addObject(t * kPerThread + i);
                    // This cycles through -1 to -50, which all six writers try to add eight times
                    // each. One copy of each value may survive.
                    array.addObject(-(i % 50) - 1);
                    if (i % 7 == 0)
                        array.insertObject(1000000 + t * kPerThread + i, 0);
                    // The number asked for was offered 77 rounds earlier by this same thread, so
                    // no other writer has to have run first. It exists only if i - 77 is also a
                    // multiple of 7: i = 77 removes offset 0, while i = 88 asks for offset 11,
                    // which was never inserted, and changes nothing.
                    if (i % 11 == 0 && i >= 77)
                        array.removeObject(1000000 + t * kPerThread + i - 77);
                }
            }));
        }
        std::unique_ptr<QThread> reader(QThread::create([&] {
            while (!stop.load()) {
                // The count may be out of date by the time it is used, since the lock is not held
                // across these calls. objectAtIndex has to cope with that, and with index 0 on an
                // empty list.
                const qsizetype n = array.count();
                if (n < 0)
                    ++readerFaults;
                array.safe_containsObject(-1);
                array.objectAtIndex(n / 2);
            }
        }));
        reader->start();
        for (auto &thread : threads)
            thread->start();
        for (auto &thread : threads)
            QVERIFY(thread->wait(60000));
        // The reader loops until this is set, so it has to come after the writers are done and
        // before the wait on the reader.
        stop = true;
        QVERIFY(reader->wait(60000));
        QCOMPARE(readerFaults.load(), 0);

        const QList<int> items = array.allObjects();
        QSet<int> distinct(items.cbegin(), items.cend());
        // A set drops repeats, so equal sizes mean that no duplicate slipped in between one
        // writer's check and another's insert.
        QCOMPARE(distinct.size(), items.size());
        for (int i = 0; i < kThreads * kPerThread; ++i)
            QVERIFY(distinct.contains(i));
        for (int shared = 1; shared <= 50; ++shared)
            QVERIFY(distinct.contains(-shared));
        // 58 front inserts per writer (every 7th number), 5 of them removed again (every 77th).
        QCOMPARE(items.size(), kThreads * kPerThread + 50 + kThreads * (58 - 5));
    }
};

MOLAN_TEST_MAIN(TestContainers)
#include "tst_containers.moc"
