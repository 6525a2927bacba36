// The weather databases' working copies in Documents: a copy that cannot be opened or fails its
// sanity query is moved aside (as it was) and copied afresh from the shipped one, so the city row
// is never left blank; one that was never made whole is replaced without a word; a sound copy,
// with the user's own cities, is left as it is.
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

#include <sqlite3.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList asideCopies(const QString &name)
{
    return QDir(AppPaths::documentsDir()).entryList({name + QStringLiteral(".corrupt-*")}, QDir::AllEntries | QDir::System);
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
            const QString path = AppPaths::documentsFile(name);
            QDir(path).removeRecursively();
            QFile::remove(path);
            for (const QString &aside : asideCopies(name)) {
                QDir(AppPaths::documentsFile(aside)).removeRecursively();
                QFile::remove(AppPaths::documentsFile(aside));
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
