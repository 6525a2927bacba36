// The weather databases' working copies in Documents: a copy that cannot be opened or fails its
// sanity query is moved aside (as it was, with the files SQLite keeps beside it) and copied afresh
// from the shipped one, so the city row is never left blank; one that was never made whole is
// replaced without a word; a sound copy, with the user's own cities, is left as it is, and so is
// one whose change a kill cut short, once SQLite has rolled that change back from its journal.
#include "MolanTest.h"

#include "platform/AppPaths.h"
#include "screens/VLWeather/CityInfo.h"
#include "platform/StorageLossReport.h"
#include "screens/VLWeather/UCityInfo.h"
#include "screens/VLWeather/UserCityManager.h"
#include "screens/VLWeather/WDUtility.h"
#include "screens/VLWeather/WeatherCityListDB.h"
#include "WithoutFileAccessOverride.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>

#include <csignal>
#include <cstdio>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// The store the second process changes, and is killed while changing.
const char *const kCutShortStore = "MOLAN_CUT_SHORT_STORE";
const char *const kInTheChange = "IN THE CHANGE";
// The first bytes of a rollback journal whose change may have reached the store: a hot journal.
const QByteArray kJournalMagic = QByteArray::fromHex("d9d505f920a163d7");

// What SQLite may keep beside a database file, as a row leaves it there: a journal whose change
// ended (its header zeroed, so SQLite leaves it alone), a log and its index of another time.
const QList<QPair<QString, QByteArray>> &leftBeside()
{
    static const QList<QPair<QString, QByteArray>> files{
        {QStringLiteral("-journal"), QByteArray(512, '\0') + QByteArray("the pages of an ended change").repeated(40)},
        {QStringLiteral("-wal"), QByteArray("a log of another time").repeated(100)},
        {QStringLiteral("-shm"), QByteArray(32768, '\0')},
    };
    return files;
}

bool isTaken(const QString &path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The copies of `name` moved aside, without SQLite's files that went with them.
QStringList asideCopies(const QString &name)
{
    QStringList copies;
    for (const QString &entry : QDir(AppPaths::documentsDir()).entryList({name + QStringLiteral(".corrupt-*")}, QDir::AllEntries | QDir::System)) {
        if (!entry.endsWith(QLatin1String("-journal")) && !entry.endsWith(QLatin1String("-wal")) && !entry.endsWith(QLatin1String("-shm")))
            copies.append(entry);
    }
    return copies;
}

QStringList storedCityNames()
{
    UserCityManager *store = UserCityManager::defaultCenter();
    store->closeUserCitysDb();
    QStringList names;
    if (store->initUserCitysDb()) {
        for (uint i = 0; i < store->count(); ++i)
            names.append(store->objectFromIndex(i)->mCityName());
    }
    store->closeUserCitysDb();
    return names;
}

void install(const QString &name)
{
    if (name == QLatin1String("vlss"))
        WDUtility::copySYSDatabase();
    else
        WDUtility::copyUserDatabase();
}

} // namespace

class TestWeatherDatabases : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        UserCityManager::defaultCenter()->closeUserCitysDb();
        for (const QString &name : {QStringLiteral("vlss"), QStringLiteral("qirvat")}) {
            const QDir documents(AppPaths::documentsDir());
            for (const QString &entry : documents.entryList({name, name + QStringLiteral("-*"), name + QStringLiteral(".corrupt-*")},
                                                            QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
                QDir(documents.filePath(entry)).removeRecursively();
                QFile::remove(documents.filePath(entry));
            }
        }
        WDUtility::copySYSDatabase();
        WDUtility::copyUserDatabase();
    }

    void aCopyThatCannotBeReadIsCopiedAfresh_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("damage");
        for (const char *name : {"qirvat", "vlss"}) {
            for (const char *damage : {"truncated", "garbage", "permission denied", "a folder"})
                QTest::addRow("%s, %s", name, damage) << QString::fromLatin1(name) << QString::fromLatin1(damage);
        }
    }
    void aCopyThatCannotBeReadIsCopiedAfresh()
    {
        QFETCH(QString, name);
        QFETCH(QString, damage);
        const QString path = AppPaths::documentsFile(name);
        const QByteArray good = readAll(path);
        QVERIFY(!good.isEmpty());
        // SQLite's files beside it belong to it: they never meet the fresh copy.
        for (const auto &[suffix, left] : leftBeside()) {
            QFile file(path + suffix);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(left), left.size());
        }
        QByteArray bytes;
        if (damage == QLatin1String("a folder")) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        } else if (damage == QLatin1String("permission denied")) {
            bytes = good;
            QVERIFY(QFile::setPermissions(path, {}));
        } else {
            bytes = damage == QLatin1String("truncated") ? good.left(good.size() / 2)
                : damage == QLatin1String("garbage")     ? QByteArray("SQLite format 2, not really").repeated(100)
                                                          : QByteArray();
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        }

        const qsizetype lossesBefore = StorageLossReport::shared().all().size();
        {
            WithoutFileAccessOverride modes;
            QVERIFY(modes.modesBind());
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be read .*; it was moved to .*\\.corrupt-")));
            install(name);
        }
        // A sound copy in its place: the city list answers and the city row is the shipped city.
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(WeatherCityListDB::defaultDB()->queryCityInfo(QStringLiteral("beijing")).value("city_name").toString(),
                 QStringLiteral("北京"));
        QCOMPARE(storedCityNames(), QStringList{QStringLiteral("北京")});

        // The copy that could not be read is kept as it was.
        const QStringList aside = asideCopies(name);
        QCOMPARE(aside.size(), 1);
        const QString kept = AppPaths::documentsFile(aside.first());
        QCOMPARE(QFileInfo(kept).isDir(), damage == QLatin1String("a folder"));
        if (!QFileInfo(kept).isDir())
            QCOMPARE(readAll(kept), bytes);
        // With SQLite's files that were beside it, under its new name; none is left by the fresh
        // copy. A log that holds nothing SQLite takes and removes itself where it can open the file.
        const bool sqliteOpensIt = damage == QLatin1String("truncated") || damage == QLatin1String("garbage");
        for (const auto &[suffix, left] : leftBeside()) {
            QVERIFY2(!isTaken(path + suffix), qPrintable(suffix));
            if (isTaken(kept + suffix))
                QCOMPARE(readAll(kept + suffix), left);
            else
                QVERIFY2(sqliteOpensIt && suffix != QLatin1String("-journal"), qPrintable(suffix + QStringLiteral(" was not kept")));
        }

        // The user's city store is the user's data: its loss is told. The list is shipped data.
        const QList<StorageLossReport::Loss> losses = StorageLossReport::shared().all().mid(lossesBefore);
        if (name == QLatin1String("qirvat")) {
            QCOMPARE(losses.size(), 1);
            QCOMPARE(losses.first().item, name);
            QCOMPARE(losses.first().keptAt, kept);
        } else {
            QCOMPARE(losses.size(), 0);
        }
    }

    // A copy a first making cut short (an empty file, as an older start on a full disk left the
    // city store, readable by all; a database holding no table): nothing was ever in it. A fresh
    // copy takes its place without a word: nothing moved aside, nothing told, the copy the user's
    // alone.
    void aCopyNeverMadeIsReplacedWithoutAWord_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("left");
        for (const char *name : {"qirvat", "vlss"}) {
            for (const char *left : {"empty", "no table"})
                QTest::addRow("%s, %s", name, left) << QString::fromLatin1(name) << QString::fromLatin1(left);
        }
    }
    void aCopyNeverMadeIsReplacedWithoutAWord()
    {
        QFETCH(QString, name);
        QFETCH(QString, left);
        const QString path = AppPaths::documentsFile(name);
        QVERIFY(QFile::remove(path));
        if (left == QLatin1String("empty")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
            QVERIFY(QFileInfo(path).size() > 0);
        }
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));

        const qsizetype lossesBefore = StorageLossReport::shared().all().size();
        install(name);
        QCOMPARE(StorageLossReport::shared().all().size(), lossesBefore);
        QCOMPARE(asideCopies(name), QStringList());
        QCOMPARE(readAll(path), readAll(AppPaths::resourceFile(name)));
        QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFileDevice::Permissions());
        QCOMPARE(WeatherCityListDB::defaultDB()->queryCityInfo(QStringLiteral("beijing")).value("city_name").toString(),
                 QStringLiteral("北京"));
        QCOMPARE(storedCityNames(), QStringList{QStringLiteral("北京")});
    }

    // The app killed while it changed the cities, in a change large enough that SQLite wrote part
    // of it into the store before its end (the old pages kept in its journal). The next start
    // finds the store as SQLite opens it, the change rolled back: nothing is told or moved aside,
    // the cities are those before the change, and the journal is gone.
    void aChangeCutShortByAKillIsRolledBack()
    {
        UserCityManager *store = UserCityManager::defaultCenter();
        QVERIFY(store->initUserCitysDb());
        for (const auto &city : WeatherCityListDB::defaultDB()->getListAllCityInfo()) {
            if (city->mCityName() == QStringLiteral("上海"))
                QCOMPARE(store->AddCityFromSYSCity(city), 0);
        }
        store->closeUserCitysDb();
        const QStringList before{QStringLiteral("北京"), QStringLiteral("上海")};
        QCOMPARE(storedCityNames(), before);
        const QString path = AppPaths::documentsFile(QStringLiteral("qirvat"));
        const QByteArray storeBefore = readAll(path);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kCutShortStore), path);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("changeCutShortPart")});
        auto killed = qScopeGuard([&child] {
            child.kill();
            child.waitForFinished(30000);
        });
        QVERIFY(child.waitForStarted(30000));
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += child.readAllStandardOutput()).contains(kInTheChange)
                                     || child.state() == QProcess::NotRunning,
                                 120000);
        QVERIFY2(said.contains(kInTheChange), said.constData());
        killed.dismiss();
        child.kill();
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        // The kill left a hot journal, and the store holding part of the change.
        QVERIFY(readAll(path + QStringLiteral("-journal")).startsWith(kJournalMagic));
        QVERIFY(readAll(path) != storeBefore);

        const qsizetype lossesBefore = StorageLossReport::shared().all().size();
        WDUtility::copyUserDatabase();
        QCOMPARE(storedCityNames(), before);
        QCOMPARE(StorageLossReport::shared().all().size(), lossesBefore);
        QCOMPARE(asideCopies(QStringLiteral("qirvat")), QStringList());
        for (const auto &[suffix, left] : leftBeside())
            QVERIFY2(!isTaken(path + suffix), qPrintable(suffix));
    }

    // The second process of aChangeCutShortByAKillIsRolledBack: a change of the cities that does
    // not end. The cache holds a few pages, so the change's pages go to the store as it runs.
    void changeCutShortPart()
    {
        const QByteArray path = qgetenv(kCutShortStore);
        if (path.isEmpty())
            QSKIP("runs in the second process");
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const char *const change = "PRAGMA cache_size = 1; BEGIN;"
                                   " UPDATE user_citydb SET cityname = '改了一半';"
                                   " DELETE FROM user_citydb WHERE sortID = 0;";
        QCOMPARE(sqlite3_exec(db, change, nullptr, nullptr, nullptr), SQLITE_OK);
        int spilled = 0;
        for (int row = 0; row < 10000 && spilled == 0; ++row) {
            const char *const insert = "INSERT INTO user_citydb (cityname, cityid, sortID, oldData)"
                                       " VALUES ('多出来的', hex(randomblob(8)), 100, randomblob(8000))";
            QCOMPARE(sqlite3_exec(db, insert, nullptr, nullptr, nullptr), SQLITE_OK);
            int highest = 0;
            QCOMPARE(sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_SPILL, &spilled, &highest, 0), SQLITE_OK);
        }
        QVERIFY(spilled > 0);
        std::printf("%s\n", kInTheChange);
        std::fflush(stdout);
        // Killed here, in the change.
        for (;;)
            ::pause();
    }

    void aSoundCopyIsLeftAsItIs()
    {
        UserCityManager *store = UserCityManager::defaultCenter();
        QVERIFY(store->initUserCitysDb());
        for (const auto &city : WeatherCityListDB::defaultDB()->getListAllCityInfo()) {
            if (city->mCityName() == QStringLiteral("上海"))
                QCOMPARE(store->AddCityFromSYSCity(city), 0);
        }
        QCOMPARE(store->count(), 2u);
        store->closeUserCitysDb();
        const QByteArray cities = readAll(AppPaths::documentsFile(QStringLiteral("qirvat")));
        const QByteArray list = readAll(AppPaths::documentsFile(QStringLiteral("vlss")));

        WDUtility::copySYSDatabase();
        WDUtility::copyUserDatabase();
        QCOMPARE(readAll(AppPaths::documentsFile(QStringLiteral("qirvat"))), cities);
        QCOMPARE(readAll(AppPaths::documentsFile(QStringLiteral("vlss"))), list);
        QCOMPARE(storedCityNames(), (QStringList{QStringLiteral("北京"), QStringLiteral("上海")}));
        QCOMPARE(asideCopies(QStringLiteral("qirvat")), QStringList());
    }
};

MOLAN_TEST_MAIN(TestWeatherDatabases)
#include "tst_weather_databases.moc"
