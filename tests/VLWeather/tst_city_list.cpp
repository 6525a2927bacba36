// The city list "vlss" and the seed store "qirvat" as the build makes them from the CSV files in
// resources/, and the city-list queries: deciphered ids, LIKE lookups with bound names, BLOB
// columns, a missing file, and the generator giving the same rows every time.
#include "MolanTest.h"

#include "screens/VLWeather/UserCityManager.h"
#include "foundation/EXLib/UIKit-EX/AES/VLCipher.h"
#include "screens/VLWeather/WDUtility.h"
#include "screens/VLWeather/WeatherCityListDB.h"

#include <QProcess>

#include <sqlite3.h>

namespace {

// Checks the city database from three sides: the installed file against its CSV source, the
// answers of the list's queries, and the generator run as a child process. A fresh copy of the
// list is installed before each test, so tests are free to delete or replace the file at the
// list's path. Expected rows come from a plain CSV reader and from direct sqlite3 dumps rather
// than from the queries under test. The user's city store is a separate file, which is closed
// before it is swapped.
struct CsvCity {
    qint64 key;
    QString name;
    QString pinyin;
    QString areaCode;
    QString id;
};

// The shipped city CSV, read plainly (it has no quoted fields).
QList<CsvCity> shippedCities()
{
    QList<CsvCity> cities;
    QFile file(QStringLiteral(MOLAN_RESOURCES_DIR "/weather_cities.csv"));
    // An unreadable file gives an empty list, which the minimum row count in everyRowReadBack()
    // turns into a failure.
    if (!file.open(QIODevice::ReadOnly))
        return cities;
    bool header = true;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Blank lines and # lines are dropped before this test, so notes may stand above the
        // header; the first line left is taken as the header.
        if (header) {
            header = false;
            continue;
        }
        const QStringList f = line.split(QLatin1Char(','));
        // Fields are taken by position, so the CSV column order must match the member order of
        // CsvCity.
        cities.append({f.at(0).toLongLong(), f.at(1), f.at(2), f.at(3), f.at(4)});
    }
    return cities;
}

// Every row of every table of a database as text, for comparing two files.
QStringList dumpRows(const QString &path)
{
    QStringList rows;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, so it is closed on this path
        // too.
        sqlite3_close(db);
        return rows;
    }
    QStringList tables;
    sqlite3_stmt *statement = nullptr;
    // The SQL of each schema entry goes into the dump as well, so a changed column definition
    // shows up even when the data is equal. Sorting by name makes the dump independent of the
    // order of creation.
    sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_master ORDER BY name", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        tables.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
        rows.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1))));
    }
    sqlite3_finalize(statement);
    for (const QString &table : tables) {
        sqlite3_prepare_v2(db, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table).toUtf8().constData(), -1,
                           &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList fields{table};
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                // The byte count is asked for after the blob pointer, so that it belongs to the
                // form of the value just fetched.
                const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, i));
                // A field becomes its storage class number and its bytes in hex: the text "7"
                // gives 3:37, while a blob with the same byte gives 4:37. Hex keeps the separators
                // and zero bytes in the data from blurring the comparison.
                fields.append(QStringLiteral("%1:%2").arg(sqlite3_column_type(statement, i))
                                  .arg(QString::fromLatin1(QByteArray(bytes, sqlite3_column_bytes(statement, i)).toHex())));
            }
            rows.append(fields.join(QLatin1Char('|')));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

// Builds an id as the list stores it: zero-filled up to the padded length, then encrypted in place
// with the list's own key. Nine digits need padding, while eight fill a block exactly and get
// none.
QByteArray enciphered(const QByteArray &id)
{
    QByteArray buffer(static_cast<qsizetype>(VL_CipherPadLength(static_cast<std::size_t>(id.size()))), '\0');
    std::copy(id.begin(), id.end(), buffer.begin());
    VL_CipherEncrypt(WeatherCityListDB::cityListKey(), reinterpret_cast<unsigned char *>(buffer.data()),
                     static_cast<std::size_t>(buffer.size()));
    return buffer;
}

// Returns the exit code, or -1 when the program does not start, crashes or runs past 60 seconds.
// Callers can thus tell a deliberate non-zero exit from a run that never ended properly.
int runGenerator(const QStringList &arguments)
{
    QProcess generator;
    generator.start(QStringLiteral(WEATHER_CITY_DB_GENERATOR), arguments);
    if (!generator.waitForFinished(60000))
        return -1;
    return generator.exitStatus() == QProcess::NormalExit ? generator.exitCode() : -1;
}

} // namespace

class TestCityList : public QObject {
    Q_OBJECT
private:
    WeatherCityListDB *list() { return WeatherCityListDB::defaultDB(); }

private Q_SLOTS:
    // QtTest runs this before every test function and every data row. Removing the file first
    // keeps a list deleted or rebuilt by one test from reaching the next.
    void init()
    {
        // The build's city list, installed as the coordinator installs it.
        QFile::remove(list()->dbPath());
        QVERIFY(WDUtility::updateSYSDatabase());
    }

    void everyRowReadBack()
    {
        const QList<CsvCity> csv = shippedCities();
        // Without a lower bound, an empty CSV read and an empty list would agree with each other
        // and pass.
        QVERIFY(csv.size() >= 30);
        const auto cities = list()->getListAllCityInfo();
        QCOMPARE(cities.size(), csv.size());
        // Rows are compared by index, so the list must also return the cities in CSV order.
        for (qsizetype i = 0; i < csv.size(); ++i) {
            QCOMPARE(cities.at(i)->mKey(), csv.at(i).key);
            QCOMPARE(cities.at(i)->mCityName(), csv.at(i).name);
            QCOMPARE(cities.at(i)->mCityPinYin(), csv.at(i).pinyin);
            QCOMPARE(cities.at(i)->mZipID(), csv.at(i).areaCode);
            QCOMPARE(cities.at(i)->mCityID(), csv.at(i).id);
        }
        // The file holds the ids enciphered, never as plain text.
        QFile file(list()->dbPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains(csv.first().id.toUtf8()));
    }

    void queryCityInfo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("found");
        QTest::newRow("pinyin in other case") << "BEIJING" << "北京";
        // The apostrophe would end a quoted SQL literal if the name were pasted into the
        // statement; as a bound value it is just a character.
        QTest::newRow("apostrophe") << "xi'an" << "西安";
        QTest::newRow("city name") << "长沙" << "长沙";
        QTest::newRow("percent keeps its meaning") << "bei%" << "北京";
        // The pattern fits every name, yet a single row is expected, and it must be 北京.
        QTest::newRow("percent alone") << "%" << "北京";
        QTest::newRow("underscore keeps its meaning") << "_i'an" << "西安";
        QTest::newRow("second of two") << "beihai" << "北海";
        // The name has to match in full unless the caller supplies a wildcard: "bei" finds
        // nothing, though "bei%" finds 北京.
        QTest::newRow("no wildcard added") << "bei" << "";
        QTest::newRow("county not listed") << "长沙县" << "";
        QTest::newRow("district not listed") << "朝阳区" << "";
        QTest::newRow("quote injection stays a value") << "' OR 1=1 --" << "";
        QTest::newRow("null") << QString() << "";
    }

    void queryCityInfo()
    {
        QFETCH(QString, name);
        QFETCH(QString, found);
        const QVariantMap row = list()->queryCityInfo(name);
        // A missing key reads as an empty string, so an empty expected name also covers the empty
        // map of a lookup without a match.
        QCOMPARE(row.value(QStringLiteral("city_name")).toString(), found);
        if (!found.isEmpty()) {
            QVERIFY(row.value(QStringLiteral("city_id")).toString().startsWith(QStringLiteral("9000000")));
            QCOMPARE(row.value(QStringLiteral("indexkey")).typeId(), QMetaType::Int);
        }
    }

    void queryCityGPS_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("found");
        // This lookup goes by the local name but returns the listed row: 北京市 leads to the
        // city_name 北京, while 北京 itself finds nothing.
        QTest::newRow("local name") << "北京市" << "北京";
        QTest::newRow("district") << "海淀区" << "海淀";
        QTest::newRow("short name") << "北京" << "";
        // As a LIKE pattern this fits 北京市, but unlike in queryCityInfo() a wildcard must not
        // select a row here.
        QTest::newRow("pattern matches but is not the name") << "北京%" << "";
        QTest::newRow("underscore") << "长沙_" << "";
    }

    void queryCityGPS()
    {
        QFETCH(QString, name);
        QFETCH(QString, found);
        QCOMPARE(list()->queryCityGPS(name).value(QStringLiteral("city_name")).toString(), found);
    }

    void columnsOfEveryType()
    {
        // The installed list gives way to a handmade table, since sqlite3_open creates the file
        // when it is absent. It mixes integer, real, text, blob and NULL values in one row.
        QFile::remove(list()->dbPath());
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(list()->dbPath()).constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE china_city_list (indexkey INTEGER, city_name TEXT, city_e_name TEXT, tel_code TEXT,"
                         " city_id BLOB, City_ID_2 BLOB, photo BLOB, lat REAL, note TEXT)", nullptr, nullptr, nullptr);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO china_city_list VALUES (7, '北京', 'Beijing', '010', ?, ?, ?, 39.9, NULL)", -1,
                           &insert, nullptr);
        const QByteArray id = enciphered("900000001");
        const QByteArray second = enciphered("12345678"); // a whole block: no zero byte after it
        // The explicit length keeps the zero byte and the one after it; without it the array would
        // stop after "PNG". The same zero shows whether reading cuts a blob short.
        const QByteArray photo("\x89PNG\x00\x01", 6);
        // Parameters count from 1, and SQLITE_TRANSIENT makes SQLite take its own copy of the
        // bytes.
        sqlite3_bind_blob(insert, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 2, second.constData(), int(second.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 3, photo.constData(), int(photo.size()), SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_finalize(insert);
        sqlite3_close(db);

        const auto rows = list()->resultsOfQuery(QStringLiteral("SELECT * FROM china_city_list"));
        QVERIFY(rows.has_value());
        QCOMPARE(rows->size(), 1);
        const QVariantMap row = rows->first().toMap();
        // Both id columns come back as deciphered text, the first without its padding zeros and
        // the second without any zero to mark its end. The photo blob must stay raw bytes.
        QCOMPARE(row.value(QStringLiteral("city_id")).toString(), QStringLiteral("900000001"));
        QCOMPARE(row.value(QStringLiteral("City_ID_2")).toString(), QStringLiteral("12345678"));
        QCOMPARE(row.value(QStringLiteral("photo")).typeId(), QMetaType::QByteArray);
        QCOMPARE(row.value(QStringLiteral("photo")).toByteArray(), photo);
        QCOMPARE(row.value(QStringLiteral("indexkey")), QVariant(7));
        QCOMPARE(row.value(QStringLiteral("lat")).typeId(), QMetaType::Double);
        // A NULL column leaves no key in the row at all, rather than a key with an empty value.
        QVERIFY(!row.contains(QStringLiteral("note")));
        QCOMPARE(list()->getListAllCityInfo().first()->mCityID(), QStringLiteral("900000001"));
    }

    void missingOrBrokenList()
    {
        // Two failures are kept apart: a statement that cannot run on an existing file gives an
        // empty result list, while a missing file gives no value at all. The two convenience
        // queries below report the missing file simply as empty.
        QVERIFY(list()->resultsOfQuery(QStringLiteral("SELECT nothing FROM nowhere")).has_value());
        QVERIFY(list()->resultsOfQuery(QStringLiteral("SELECT nothing FROM nowhere"))->isEmpty());
        QFile::remove(list()->dbPath());
        QVERIFY(!list()->resultsOfQuery(QStringLiteral("SELECT * FROM china_city_list")).has_value());
        QVERIFY(list()->queryCityInfo(QStringLiteral("北京")).isEmpty());
        QVERIFY(list()->getListAllCityInfo().isEmpty());
        QVERIFY(!QFileInfo::exists(list()->dbPath())); // a query never makes the file
    }

    void seedStore()
    {
        UserCityManager *store = UserCityManager::defaultCenter();
        // The order matters: the store lets go of its file before the file is removed, the seed is
        // copied into the free place, and only then is the store opened on it.
        store->closeUserCitysDb();
        QFile::remove(store->userCitysDbPath());
        WDUtility::copyUserDatabase();
        QVERIFY(store->initUserCitysDb());
        QCOMPARE(store->count(), 1u);
        const auto city = store->objectFromIndex(0);
        QCOMPARE(city->mCityName(), QStringLiteral("北京"));
        QCOMPARE(city->mCityID(), QStringLiteral("900000001"));
        QCOMPARE(city->mSortID(), 0);
        QVERIFY(!city->mCWData());
        // The seed's city is the list's 北京.
        QCOMPARE(list()->queryCityInfo(city->mCityPinYin()).value(QStringLiteral("city_id")).toString(), city->mCityID());
        // The store is a shared object, so it is not left open on this test's file.
        store->closeUserCitysDb();
    }

    void generatorGivesTheSameRows()
    {
        const QString cities = QStringLiteral(MOLAN_RESOURCES_DIR "/weather_cities.csv");
        const QString names = QStringLiteral(MOLAN_RESOURCES_DIR "/weather_city_local_names.csv");
        QTemporaryDir first;
        QTemporaryDir second;
        // The arguments are the city CSV, the local-name CSV, the output directory and the city
        // for the seed store. Separate directories make the second run start from nothing, as the
        // first did.
        QCOMPARE(runGenerator({cities, names, first.path(), QStringLiteral("北京")}), 0);
        QCOMPARE(runGenerator({cities, names, second.path(), QStringLiteral("北京")}), 0);
        for (const QString &name : {QStringLiteral("vlss"), QStringLiteral("qirvat")}) {
            const QStringList rows = dumpRows(QDir(first.path()).filePath(name));
            // dumpRows() returns nothing for a file it cannot open, so this keeps two failed dumps
            // from passing as equal. More than one entry means there is something beyond a lone
            // schema line.
            QVERIFY(rows.size() > 1);
            QCOMPARE(dumpRows(QDir(second.path()).filePath(name)), rows);
            // The files made by the build must hold the same rows too, which ties them to the
            // present CSV files and to 北京 as the seed.
            QCOMPARE(dumpRows(QStringLiteral(MOLAN_BUILD_RESOURCES_DIR "/") + name), rows);
        }
    }

    void generatorRefusesBadInput_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::newRow("id not all digits") << QByteArray("indexkey,city_name,city_e_name,tel_code,city_id\n1,北京,beijing,010,10a\n");
        QTest::newRow("missing column") << QByteArray("indexkey,city_name,city_e_name,tel_code\n1,北京,beijing,010\n");
        QTest::newRow("short row") << QByteArray("indexkey,city_name,city_e_name,tel_code,city_id\n1,北京,beijing\n");
        QTest::newRow("id twice") << QByteArray("indexkey,city_name,city_e_name,tel_code,city_id\n1,北京,b,010,9\n2,上海,s,021,9\n");
        // The CSV itself is well formed here; it fails only because the seed city passed on the
        // command line, 北京, is not in it.
        QTest::newRow("seed not listed") << QByteArray("indexkey,city_name,city_e_name,tel_code,city_id\n1,上海,s,021,9\n");
    }

    void generatorRefusesBadInput()
    {
        QFETCH(QByteArray, csv);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("cities.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(csv);
        // Closing writes out the buffered bytes before the child process reads the file.
        file.close();
        const QString out = dir.filePath(QStringLiteral("out"));
        // Only a positive exit code counts as a refusal; the -1 for a crash or timeout fails the
        // test.
        QVERIFY(runGenerator({file.fileName(), QStringLiteral(MOLAN_RESOURCES_DIR "/weather_city_local_names.csv"), out,
                              QStringLiteral("北京")}) > 0);
        // A refused input must not leave a list file behind either.
        QVERIFY(!QFileInfo::exists(QDir(out).filePath(QStringLiteral("vlss"))));
    }
};

MOLAN_TEST_MAIN(TestCityList)
#include "tst_city_list.moc"
