// The common-phrase list file: what a manager reads, adds, removes and writes back.
#include "forum/Model/BBSComWord.h"
#include "services/BBSComWordManager.h"
#include "MolanTest.h"
#include "platform/PropertyList.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Builds a list record with just these two keys, so records read from the test files carry no
// notes, counts or filename.
QVariantMap phrase(const QString &des, const QString &content)
{
    return {{QStringLiteral("des"), des}, {QStringLiteral("content"), content}};
}

} // namespace

// Each test writes its own list file, opens a manager on it and checks what the manager holds or
// what the file contains afterwards. The temporary directory is shared by all the tests and rows,
// so every one of them needs a file name of its own; the directory goes away with the test object.
class TestComWordStore : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString file(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void readsOnlyListFiles_data()
    {
        QTest::addColumn<QByteArray>("contents");  // empty: no file at all
        QTest::addColumn<bool>("made");
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<QVariant>("version");

        const auto plist = [](const QVariant &root) { return PropertyList::toXml(root); };
        QTest::newRow("missing file") << QByteArray() << false << QStringList() << QVariant();
        QTest::newRow("not a property list") << QByteArray("just text") << false << QStringList() << QVariant();
        QTest::newRow("an array, not a dictionary") << plist(QVariantList{phrase("a", "b")}) << false << QStringList() << QVariant();
        QTest::newRow("no list") << plist(QVariantMap{{"version", "1.0"}}) << false << QStringList() << QVariant();
        // The string sits between two records, so the reader has to step over it and carry on:
        // three entries in, "a" and "b" out, in file order.
        QTest::newRow("text among the phrases is skipped")
            << plist(QVariantMap{{"version", "2"}, {"list", QVariantList{phrase("a", "甲"), "plain text", phrase("b", "乙")}}})
            << true << QStringList{"a", "b"} << QVariant(QStringLiteral("2"));
        // The version is optional for reading: the manager is still made, and its version is an
        // invalid QVariant, not empty text.
        QTest::newRow("no version") << plist(QVariantMap{{"list", QVariantList{phrase("a", "甲")}}})
                                    << true << QStringList{"a"} << QVariant();
    }
    void readsOnlyListFiles()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, made);
        QFETCH(QStringList, descriptions);
        QFETCH(QVariant, version);
        // The row's name becomes the file name, "no list" giving "no_list", so no row finds a file
        // left by another and "missing file" really has none.
        const QString path = file(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        if (!contents.isEmpty()) {
            // The inner scope closes the file, which flushes it, before the manager reads the same
            // path.
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(contents);
        }
        auto manager = BBSComWordManager::initWithPath(path);
        QCOMPARE(bool(manager), made);
        // Rows that expect no manager end here, before the null result could be dereferenced.
        if (!manager)
            return;
        QStringList read;
        for (const auto &word : manager->getWords())
            read << word->des();
        QCOMPARE(read, descriptions);
        QCOMPARE(manager->getVersion(), version);
    }

    void changesAreWrittenBackWithTheVersion()
    {
        const QString path = file(QStringLiteral("words.plist"));
        QVERIFY(PropertyList::writeFile(path, QVariantMap{{"version", "1.3"}, {"list", QVariantList{phrase("旧", "旧的一句")}}}));
        auto manager = BBSComWordManager::initWithPath(path);
        QVERIFY(manager);
        auto word = std::make_shared<BBSComWord>();
        word->setContent(QStringLiteral("新的一句"));
        manager->addWord(word);
        // A null word is ignored: one phrase from the file plus one added makes 2, not 3.
        manager->addWord(nullptr);
        QCOMPARE(manager->getWords().size(), 2);
        // With two words the valid indexes are 0 and 1; one past the end and a negative index are
        // both refused and remove nothing, as the size of 2 read back below confirms.
        QVERIFY(!manager->deleteWordAtIndex(2));
        QVERIFY(!manager->deleteWordAtIndex(-1));
        QVERIFY(manager->update());

        // Read afresh from disk, so the checks see what was saved and not the manager's own list.
        const QVariantMap written = PropertyList::readFile(path).toMap();
        QCOMPARE(written.value("version").toString(), QStringLiteral("1.3"));
        const QVariantList list = written.value("list").toList();
        QCOMPARE(list.size(), 2);
        // A record without notes or counts is written with empty text and zeros.
        const QVariantMap first = list.first().toMap();
        // The added word comes first and the one loaded from the file last: addWord puts new words
        // at the front.
        QCOMPARE(first.value("content").toString(), QStringLiteral("新的一句"));
        QCOMPARE(first.value("notes").toString(), QString(""));
        QCOMPARE(first.value("favor_count").toInt(), 0);
        QCOMPARE(first.value("use_count").toInt(), 0);
        QCOMPARE(first.value("filename").toString(), QString(""));
        QCOMPARE(list.last().toMap().value("des").toString(), QStringLiteral("旧"));

        // Index 0 is the added word. Deleting changes the manager's list, and update then carries
        // it to the file, leaving 1 of 2.
        QVERIFY(manager->deleteWordAtIndex(0));
        QVERIFY(manager->update());
        QCOMPARE(PropertyList::readFile(path).toMap().value("list").toList().size(), 1);
    }

    void listWithoutVersionIsNeverWritten()
    {
        const QString path = file(QStringLiteral("unversioned.plist"));
        const QVariantMap original{{"list", QVariantList{phrase("a", "甲")}}};
        QVERIFY(PropertyList::writeFile(path, original));
        auto manager = BBSComWordManager::initWithPath(path);
        QVERIFY(manager);
        // Gives the manager a change to save, so the unchanged file below shows that update
        // refused to write it.
        manager->addWord(std::make_shared<BBSComWord>());
        QVERIFY(!manager->update());
        QCOMPARE(PropertyList::readFile(path).toMap(), original);
    }
};

MOLAN_TEST_MAIN(TestComWordStore)
#include "tst_comword_store.moc"
