// User defaults: values survive a reload, the file is the user's alone, a burst of changes is one
// write, quitting writes what is pending, a damaged file is kept aside and its last good copy
// read, an unreadable file is left alone, and a damaged value is copied aside on its own.
#include "MolanTest.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PropertyList.h"
#include "platform/StorageLossReport.h"
#include "platform/StoredFile.h"
#include "platform/UserDefaults.h"
#include "WithoutFileAccessOverride.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <cerrno>
#include <sys/stat.h>

#include <limits>
#include <thread>

namespace {

class DefaultsTestRecord : public Coding {
    MOLAN_CODING_CLASS(DefaultsTestRecord)
public:
    QString name;
    void encodeWithCoder(KeyedArchiver &coder) const override { coder.encodeObject(name, QStringLiteral("name")); }
    void initWithCoder(KeyedUnarchiver &coder) override { name = coder.decodeStringForKey(QStringLiteral("name")); }
};

int fileMode(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestUserDefaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valuesSurviveAReload()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        auto record = std::make_shared<DefaultsTestRecord>();
        record->name = QStringLiteral("墨岚");
        const QDateTime when(QDate(2016, 1, 2), QTime(3, 4, 5), Qt::UTC);
        {
            UserDefaults defaults(path);
            defaults.setObject(QStringLiteral("name"), QStringLiteral("username"));
            defaults.setBool(true, QStringLiteral("allowTracking"));
            defaults.setInteger(std::numeric_limits<qint64>::max(), QStringLiteral("big"));
            defaults.setDouble(0.25, QStringLiteral("ratio"));
            defaults.setObject(when, QStringLiteral("push_apps_lastUpdateDate"));
            defaults.setObject(KeyedArchiver::archivedData(record), QStringLiteral("setting"));
            defaults.setObject(QStringList{QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("list"));
            defaults.setObject(QVariantMap{{QStringLiteral("k"), 1}}, QStringLiteral("dict"));
            defaults.setObject(QStringLiteral("gone"), QStringLiteral("removed"));
            defaults.removeObjectForKey(QStringLiteral("removed"));
            defaults.setObject(QStringLiteral("gone too"), QStringLiteral("nulled"));
            defaults.setObject(QVariant(), QStringLiteral("nulled"));
            QVERIFY(defaults.synchronize());
        }
        UserDefaults reloaded(path);
        QCOMPARE(reloaded.stringForKey(QStringLiteral("username")), QStringLiteral("name"));
        QCOMPARE(reloaded.boolForKey(QStringLiteral("allowTracking")), true);
        QCOMPARE(reloaded.integerForKey(QStringLiteral("big")), std::numeric_limits<qint64>::max());
        QCOMPARE(reloaded.doubleForKey(QStringLiteral("ratio")), 0.25);
        QCOMPARE(reloaded.objectForKey(QStringLiteral("push_apps_lastUpdateDate")).toDateTime(), when);
        QCOMPARE(reloaded.arrayForKey(QStringLiteral("list")), QVariantList({QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(reloaded.dictionaryForKey(QStringLiteral("dict")), QVariantMap({{QStringLiteral("k"), qint64(1)}}));
        QVERIFY(!reloaded.objectForKey(QStringLiteral("removed")).isValid());
        QVERIFY(!reloaded.objectForKey(QStringLiteral("nulled")).isValid());
        const auto back = KeyedUnarchiver::unarchiveObject<DefaultsTestRecord>(reloaded.dataForKey(QStringLiteral("setting")));
        QVERIFY(back);
        QCOMPARE(back->name, QStringLiteral("墨岚"));
        QCOMPARE(reloaded.dictionaryRepresentation().size(), 8);
    }

    void valuesReadTheSameBeforeAndAfterARestart()
    {
        // What is read right after setting is what a restart reads: integers as qint64, lists
        // as lists.
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("d.plist")));
        defaults.setObject(int(5), QStringLiteral("n"));
        defaults.setObject(QStringList{QStringLiteral("x")}, QStringLiteral("l"));
        QCOMPARE(defaults.objectForKey(QStringLiteral("n")).metaType().id(), int(QMetaType::LongLong));
        QCOMPARE(defaults.objectForKey(QStringLiteral("l")).metaType().id(), int(QMetaType::QVariantList));
    }

    void fileIsTheUsersAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        {
            UserDefaults defaults(path);
            defaults.setObject(QStringLiteral("secret"), QStringLiteral("password"));
            QVERIFY(defaults.synchronize());
        }
        QCOMPARE(fileMode(path), 0600);

        // A readable file from elsewhere is closed on load.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        UserDefaults reloaded(path);
        QCOMPARE(fileMode(path), 0600);
        QCOMPARE(reloaded.stringForKey(QStringLiteral("password")), QStringLiteral("secret"));
    }

    void aBurstOfChangesIsOneWrite()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        UserDefaults defaults(path);
        QSignalSpy saves(&defaults, &UserDefaults::saved);
        for (int i = 0; i < 5; ++i)
            defaults.setInteger(i, QStringLiteral("key%1").arg(i));
        QVERIFY(!QFile::exists(path)); // not yet: the write waits for the burst to end
        QTRY_COMPARE(saves.count(), 1);
        QTest::qWait(UserDefaults::saveDelayMs * 2);
        QCOMPARE(saves.count(), 1);
        QCOMPARE(PropertyList::readFile(path).toMap().size(), 5);

        // Nothing changed, nothing written.
        QVERIFY(defaults.synchronize());
        QCOMPARE(saves.count(), 1);
    }

    void changesFromAnotherThreadAreWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        UserDefaults defaults(path);
        QSignalSpy saves(&defaults, &UserDefaults::saved);
        std::thread worker([&] { defaults.setObject(QStringLiteral("from a worker"), QStringLiteral("_bbs_currentUser_")); });
        worker.join();
        QTRY_COMPARE(saves.count(), 1);
        QCOMPARE(UserDefaults(path).stringForKey(QStringLiteral("_bbs_currentUser_")), QStringLiteral("from a worker"));
    }

    void quittingWritesPendingChanges()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        UserDefaults defaults(path);
        defaults.setBool(true, QStringLiteral("autoupdate"));
        QVERIFY(!QFile::exists(path));
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        QVERIFY(QFile::exists(path));
        QCOMPARE(UserDefaults(path).boolForKey(QStringLiteral("autoupdate")), true);
    }

    void damagedFileIsKeptAsideAndDefaultsStartEmpty_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("truncated XML") << QByteArray("<?xml version=\"1.0\"?><plist><dict><key>a</key><str");
        QTest::newRow("garbage") << QByteArray("\x00\x01\x02 not a property list", 23);
        QTest::newRow("a list, not a dictionary") << PropertyList::toXml(QVariantList{1, 2});
    }
    void damagedFileIsKeptAsideAndDefaultsStartEmpty()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        writeFile(path, contents);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^UserDefaults: .*moved to .*defaults\\.plist\\.corrupt-")));
        UserDefaults defaults(path);
        QVERIFY(defaults.dictionaryRepresentation().isEmpty());

        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("defaults.plist.corrupt-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(dir.filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), contents);

        defaults.setObject(QStringLiteral("fresh"), QStringLiteral("k"));
        QVERIFY(defaults.synchronize());
        QCOMPARE(UserDefaults(path).stringForKey(QStringLiteral("k")), QStringLiteral("fresh"));
    }

    void valuesThatAreNoPropertyListAreRefused()
    {
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("d.plist")));
        defaults.setObject(QStringLiteral("kept"), QStringLiteral("k"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^UserDefaults: \"k\" was not stored")));
        defaults.setObject(QUrl(QStringLiteral("http://bbs.molan.test/")), QStringLiteral("k"));
        QCOMPARE(defaults.stringForKey(QStringLiteral("k")), QStringLiteral("kept"));
    }

    void typedGettersConvert_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("asString");
        QTest::addColumn<bool>("asBool");
        QTest::addColumn<qint64>("asInteger");
        QTest::addColumn<double>("asDouble");
        QTest::newRow("integer") << QVariant(qint64(42)) << QStringLiteral("42") << true << qint64(42) << 42.0;
        QTest::newRow("real") << QVariant(2.5) << QStringLiteral("2.5") << true << qint64(2) << 2.5;
        QTest::newRow("flag") << QVariant(true) << QStringLiteral("1") << true << qint64(1) << 1.0;
        QTest::newRow("text YES") << QVariant(QStringLiteral("YES")) << QStringLiteral("YES") << true << qint64(0) << 0.0;
        QTest::newRow("text number") << QVariant(QStringLiteral(" 12 ")) << QStringLiteral(" 12 ") << true << qint64(12) << 12.0;
        QTest::newRow("text zero") << QVariant(QStringLiteral("-00")) << QStringLiteral("-00") << false << qint64(0) << 0.0;
        QTest::newRow("text no") << QVariant(QStringLiteral("no")) << QStringLiteral("no") << false << qint64(0) << 0.0;
        QTest::newRow("data") << QVariant(QByteArray("x")) << QString() << false << qint64(0) << 0.0;
        QTest::newRow("missing") << QVariant() << QString() << false << qint64(0) << 0.0;
    }
    void typedGettersConvert()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, asString);
        QFETCH(bool, asBool);
        QFETCH(qint64, asInteger);
        QFETCH(double, asDouble);
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("d.plist")));
        defaults.setObject(stored, QStringLiteral("k"));
        QCOMPARE(defaults.stringForKey(QStringLiteral("k")), asString);
        QCOMPARE(defaults.stringForKey(QStringLiteral("k")).isNull(), asString.isNull());
        QCOMPARE(defaults.boolForKey(QStringLiteral("k")), asBool);
        QCOMPARE(defaults.integerForKey(QStringLiteral("k")), asInteger);
        QCOMPARE(defaults.doubleForKey(QStringLiteral("k")), asDouble);
        QVERIFY(defaults.arrayForKey(QStringLiteral("k")).isEmpty());
        QVERIFY(defaults.dictionaryForKey(QStringLiteral("k")).isEmpty());
    }

    void storedFilesTellMissingFromUnreadable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<bool>("permissionDenied");
        QTest::newRow("missing") << "missing" << int(StoredFile::Outcome::Missing) << ENOENT << false;
        QTest::newRow("empty") << "empty" << int(StoredFile::Outcome::Read) << 0 << false;
        QTest::newRow("a folder in its place") << "folder" << int(StoredFile::Outcome::Unreadable) << EISDIR << false;
        QTest::newRow("mode 000") << "mode 000" << int(StoredFile::Outcome::Unreadable) << EACCES << true;
        QTest::newRow("under a file") << "under a file" << int(StoredFile::Outcome::Unreadable) << ENOTDIR << false;
    }
    void storedFilesTellMissingFromUnreadable()
    {
        QFETCH(QString, kind);
        QFETCH(int, outcome);
        QFETCH(int, errorNumber);
        QFETCH(bool, permissionDenied);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("stored"));
        if (kind == QLatin1String("empty") || kind == QLatin1String("mode 000"))
            writeFile(path, QByteArray());
        if (kind == QLatin1String("mode 000"))
            QVERIFY(QFile::setPermissions(path, {}));
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("stored")));
        if (kind == QLatin1String("under a file")) {
            writeFile(path, "plain");
            path += QStringLiteral("/inside");
        }
        WithoutFileAccessOverride modes;
        QVERIFY(modes.modesBind());
        const StoredFile::Contents contents = StoredFile::read(path);
        QCOMPARE(int(contents.outcome), outcome);
        QCOMPARE(contents.errorNumber, errorNumber);
        QCOMPARE(contents.permissionDenied(), permissionDenied);
        QVERIFY(contents.bytes.isEmpty());
        if (errorNumber)
            QVERIFY2(contents.errorText.startsWith(path + QStringLiteral(": ")), qPrintable(contents.errorText));
    }

    void unreadableFileIsLeftAloneAndItsLastGoodCopyRead_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("permission denied") << false;
        QTest::newRow("a folder in its place") << true;
    }
    void unreadableFileIsLeftAloneAndItsLastGoodCopyRead()
    {
        QFETCH(bool, folder);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        {
            UserDefaults defaults(path);
            defaults.setObject(QStringLiteral("kept"), QStringLiteral("k"));
            QVERIFY(defaults.synchronize());
        }
        const QByteArray backup = readFile(path + QStringLiteral(".bak"));
        QVERIFY(!backup.isEmpty());
        QByteArray before;
        if (folder) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("defaults.plist/inside")));
        } else {
            before = readFile(path);
            QVERIFY(QFile::setPermissions(path, {}));
        }
        const qsizetype lossesBefore = StorageLossReport::shared().all().size();
        {
            WithoutFileAccessOverride modes;
            QVERIFY(modes.modesBind());
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^UserDefaults: .*defaults\\.plist: .*left as it is")));
            UserDefaults defaults(path);
            QVERIFY(!defaults.isWritable());
            QCOMPARE(defaults.stringForKey(QStringLiteral("k")), QStringLiteral("kept"));
            defaults.setObject(QStringLiteral("changed"), QStringLiteral("k"));
            QVERIFY(!defaults.synchronize());
            QCOMPARE(defaults.stringForKey(QStringLiteral("k")), QStringLiteral("changed"));
        }
        // Byte for byte as it was, not renamed, and the last good copy as it was.
        QCOMPARE(QFileInfo(path).isDir(), folder);
        if (!folder) {
            QCOMPARE(fileMode(path), 0);
            QCOMPARE(readFile(path), before);
        }
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.corrupt-*")}, QDir::AllEntries), QStringList());
        QCOMPARE(readFile(path + QStringLiteral(".bak")), backup);

        const QList<StorageLossReport::Loss> losses = StorageLossReport::shared().all().mid(lossesBefore);
        QCOMPARE(losses.size(), 1);
        QCOMPARE(losses.first().item, QStringLiteral("defaults.plist"));
        QCOMPARE(losses.first().kind, StorageLossReport::Loss::Kind::Unreadable);
        QVERIFY(losses.first().keptAt.isNull());
        QVERIFY(losses.first().restoredFromBackup);
        QVERIFY(losses.first().notSaved);
    }

    void damagedFileGivesWayToItsLastGoodCopy_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("truncated XML") << QByteArray("<?xml version=\"1.0\"?><plist><dict><key>a</key><str");
        QTest::newRow("garbage") << QByteArray("\x00\x01\x02 not a property list", 23);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("a list, not a dictionary") << PropertyList::toXml(QVariantList{1, 2});
    }
    void damagedFileGivesWayToItsLastGoodCopy()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        {
            UserDefaults defaults(path);
            defaults.setObject(QStringLiteral("first"), QStringLiteral("k"));
            QVERIFY(defaults.synchronize());
            defaults.setObject(QStringLiteral("latest"), QStringLiteral("k"));
            QVERIFY(defaults.synchronize());
        }
        writeFile(path, contents);
        const qsizetype lossesBefore = StorageLossReport::shared().all().size();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^UserDefaults: .*moved to .*last good copy takes its place")));
        {
            UserDefaults defaults(path);
            QCOMPARE(defaults.stringForKey(QStringLiteral("k")), QStringLiteral("latest"));
        }
        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("defaults.plist.corrupt-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readFile(dir.filePath(aside.first())), contents);
        // The file is back as it was last written.
        QCOMPARE(PropertyList::readFile(path).toMap().value(QStringLiteral("k")).toString(), QStringLiteral("latest"));
        QCOMPARE(fileMode(path), 0600);

        const QList<StorageLossReport::Loss> losses = StorageLossReport::shared().all().mid(lossesBefore);
        QCOMPARE(losses.size(), 1);
        QCOMPARE(losses.first().kind, StorageLossReport::Loss::Kind::Damaged);
        QCOMPARE(losses.first().keptAt, dir.filePath(aside.first()));
        QVERIFY(losses.first().restoredFromBackup);
        QVERIFY(!losses.first().notSaved);
    }

    void aDamagedValueIsCopiedAsideAndTheOthersKept_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("copy");
        QTest::newRow("damaged archive") << QVariant(QByteArray("<plist><dict><key>$root")) << QByteArray("<plist><dict><key>$root");
        QTest::newRow("empty data") << QVariant(QByteArray()) << QByteArray();
        QTest::newRow("a text, not an archive") << QVariant(QStringLiteral("x")) << PropertyList::toXml(QStringLiteral("x"));
    }
    void aDamagedValueIsCopiedAsideAndTheOthersKept()
    {
        QFETCH(QVariant, value);
        QFETCH(QByteArray, copy);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        UserDefaults defaults(path);
        defaults.setObject(value, QStringLiteral("favoriesList"));
        defaults.setObject(QStringLiteral("kept"), QStringLiteral("other"));
        QVERIFY(defaults.synchronize());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^UserDefaults: \"favoriesList\" could not be read \\(why\\); it was copied to ")));
        const QString aside = defaults.setAsideDamagedValue(QStringLiteral("favoriesList"), QStringLiteral("why"));
        QVERIFY(aside.startsWith(path + QStringLiteral(".favoriesList.corrupt-")));
        QCOMPARE(readFile(aside), copy);
        QCOMPARE(fileMode(aside), 0600);
        QVERIFY(defaults.synchronize());
        UserDefaults reread(path);
        QVERIFY(!reread.objectForKey(QStringLiteral("favoriesList")).isValid());
        QCOMPARE(reread.stringForKey(QStringLiteral("other")), QStringLiteral("kept"));
        const StorageLossReport::Loss loss = StorageLossReport::shared().all().last();
        QCOMPARE(loss.item, QStringLiteral("favoriesList"));
        QCOMPARE(loss.keptAt, aside);
    }

    void standardDefaultsLiveInTheDataFolder()
    {
        UserDefaults &standard = UserDefaults::standard();
        QCOMPARE(&standard, &UserDefaults::standard());
        QVERIFY(standard.filePath().startsWith(TestEnvironment::homeDir()));
        standard.setObject(QStringLiteral("v"), QStringLiteral("standardKey"));
        QVERIFY(standard.synchronize());
        QCOMPARE(fileMode(standard.filePath()), 0600);
    }
};

MOLAN_TEST_MAIN(TestUserDefaults)
#include "tst_userdefaults.moc"
