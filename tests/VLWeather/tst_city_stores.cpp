// The user's weather cities: the store "qirvat" and its cities in memory (adding, removing,
// reordering, refused statements), the store's making (whole, the user's alone, nothing left
// when the disk refuses it, a store never made whole made afresh) and the weather queue's
// answers against the sample forum.
#include "MolanTest.h"
#include "AppNetwork.h"

#include "platform/AppPaths.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "platform/RunLoopWait.h"
#include "platform/StoredFile.h"
#include "SampleForum.h"
#include "SampleWeather.h"
#include "SampleWeatherCities.h"
#include "screens/VLWeather/UserCityManager.h"
#include "screens/VLWeather/WDUtility.h"
#include "foundation/Common/ZWQueueManager.h"
#include "foundation/Common/ZWQueueOption.h"

#include <QScopeGuard>

#include <cerrno>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// A null pinyin falls back to the name and a null area code to "010". The test is for null, not
// for empty, so an empty but non-null text would be kept as given.
std::shared_ptr<UCityInfo> makeCity(const QString &name, const QString &id, const QString &pinyin = QString(),
                                    const QString &areaCode = QString())
{
    CityInfo info;
    info.setMCityName(name);
    info.setMCityID(id);
    info.setMCityPinYin(pinyin.isNull() ? name : pinyin);
    info.setMZipID(areaCode.isNull() ? QStringLiteral("010") : areaCode);
    return UCityInfo::initWithCityInfo(info);
}

// The path is asked of the store each time, so the helpers that open the file themselves look at
// the same file the store uses.
QString storePath()
{
    return UserCityManager::defaultCenter()->userCitysDbPath();
}

// Runs statements on the store file beside the store (triggers, checks).
void execOnStore(const QString &sql)
{
    // This connection is separate from the store's own. A trigger made through it becomes part of
    // the schema in the file, so it fires for the store's later statements as well.
    sqlite3 *db = nullptr;
    // sqlite3_open creates a file that is not there, which aStoreNeverMadeIsMadeAfresh relies on.
    // A failed check here returns from this helper only, and the calling test goes on with its
    // next line.
    QCOMPARE(sqlite3_open(QFile::encodeName(storePath()).constData(), &db), SQLITE_OK);
    char *message = nullptr;
    const int result = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    // The message is null when all went well. It is copied before sqlite3_free, and the result is
    // checked only after the close, because a failing QVERIFY2 returns at once and would leave the
    // connection open.
    const QString text = QString::fromUtf8(message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
    QVERIFY2(result == SQLITE_OK, qPrintable(text));
}

// "name:sortID" of every row, in sort order, read straight from the file.
QStringList tableRows()
{
    QStringList rows;
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(storePath()).constData(), &db) != SQLITE_OK)
        return rows;
    sqlite3_stmt *statement = nullptr;
    // The id breaks ties between equal sort ids, so the order is fixed even if two rows carry the
    // same number. If the statement cannot be prepared, it stays null and the loop below is
    // skipped.
    sqlite3_prepare_v2(db, "SELECT cityname, sortID FROM user_citydb ORDER BY sortID, id", -1, &statement, nullptr);
    while (statement && sqlite3_step(statement) == SQLITE_ROW)
        rows.append(QStringLiteral("%1:%2").arg(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))))
                        .arg(sqlite3_column_int64(statement, 1)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Answers -1 when the file cannot be opened or the statement fails, for instance for a table that
// does not exist, so a missing table is told apart from an empty one, which gives 0. The table
// name is put into the text because SQLite binds values only, not names.
int countOf(const QString &table)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(storePath()).constData(), &db) != SQLITE_OK)
        return -1;
    sqlite3_stmt *statement = nullptr;
    int count = -1;
    sqlite3_prepare_v2(db, QStringLiteral("SELECT count(*) FROM %1").arg(table).toUtf8().constData(), -1, &statement, nullptr);
    if (statement && sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

// The mask drops the file type and keeps the permission bits, so a file that only its owner may
// read and write gives 0600. A path that cannot be examined gives -1, which equals no real mode.
int fileMode(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// "name:sortID" of every city in memory, in list order.
QStringList listRows()
{
    QStringList rows;
    for (const auto &city : UserCityManager::defaultCenter()->mList())
        rows.append(QStringLiteral("%1:%2").arg(city->mCityName()).arg(city->mSortID()));
    return rows;
}

// Keeps each finish report in order, live weather and forecast apart, so a test can check both how
// many came and what they said. A success is reported too, as an Error with an empty domain and
// code 0. A city is given only a pointer to this object, so it must live as long as reports can
// come.
struct Reports : UCityInfoUpdateDelegate {
    QString name;
    QList<Error> skFinish;
    QList<Error> cmFinish;
    explicit Reports(const QString &n = QString()) : name(n) {}
    void CityInfoUpdateSKStart(UCityInfo *, const Error &) override {}
    void CityInfoUpdateYuBaoStart(UCityInfo *, const Error &) override {}
    void CityInfoUpdateSKFinish(UCityInfo *, const Error &error) override { skFinish.append(error); }
    void CityInfoUpdateYuBaoFinish(UCityInfo *, const Error &error) override { cmFinish.append(error); }
};

} // namespace

// All tests work on the one shared store, and init() gives each of them a new, empty file. After a
// change they compare listRows(), the cities in memory, with tableRows(), read through a second
// connection, so a change that reached only one of the two would show.
class TestCityStores : public QObject {
    Q_OBJECT
private:
    UserCityManager *store() { return UserCityManager::defaultCenter(); }

    // Three cities with sort ids 0, 1, 2.
    void addThree()
    {
        QCOMPARE(store()->AddCityFromUserCity(makeCity(QStringLiteral("北京"), QStringLiteral("900000001"))), 0);
        QCOMPARE(store()->AddCityFromUserCity(makeCity(QStringLiteral("上海"), QStringLiteral("900000002"))), 0);
        QCOMPARE(store()->AddCityFromUserCity(makeCity(QStringLiteral("天津"), QStringLiteral("900000003"))), 0);
        // The starting order is checked here because the tests for removing, reordering and
        // refusing count on the sort ids matching the list positions.
        QCOMPARE(listRows(), (QStringList{"北京:0", "上海:1", "天津:2"}));
    }

    // Waits for the queue to run empty; answers the object of "AllWOptionFinish".
    QVariant runQueueToTheEnd()
    {
        // These locals are written by the block below while the wait is running, so they must stay
        // alive until the wait has ended.
        QObject observer;
        bool finished = false;
        QVariant object;
        NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("AllWOptionFinish"),
                                                        [&](const Notification &n) {
                                                            finished = true;
                                                            object = n.object;
                                                        });
        // After 20 seconds without the notification there is only a warning. The answer is then an
        // invalid QVariant, and the caller's own checks have to notice.
        if (!RunLoopWait::waitUntil([&] { return finished; }, 20000))
            qWarning("the weather queue did not run empty");
        return object;
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestEnvironment::forum();
        // Set once for the whole class: no test here changes the forecast mode afterwards.
        SampleWeather::setForecastMode(SampleWeather::ForecastMode::Today);
    }

    void init()
    {
        // The store must be closed before its file is removed: initUserCitysDb() also answers true
        // for a store that is already open, so without the close the test would go on with the old
        // connection and the old cities.
        store()->closeUserCitysDb();
        QFile::remove(storePath());
        QVERIFY(store()->initUserCitysDb());
        // The queue is cleared first and the delegate set after it, so the manager that serves
        // this test reports its answers to the store.
        ZWQueueManager::ExistClear();
        ZWQueueManager::defaultCenter()->setMDelegate(store());
        // The tests count requests by exact number, so those of the test before must be gone from
        // the log.
        TestEnvironment::forum().clearLog();
        TestEnvironment::forum().clearFaults();
    }

    // QtTest runs this after a failed test too, so a check that returns early still leaves an
    // empty queue and a closed store behind.
    void cleanup()
    {
        ZWQueueManager::ExistClear();
        store()->closeUserCitysDb();
    }

    void newStore()
    {
        QVERIFY(QFileInfo::exists(storePath()));
        QCOMPARE(fileMode(storePath()), 0600);
        QVERIFY(store()->isAvailable());
        QCOMPARE(store()->count(), 0u);
        QCOMPARE(store()->getUserCityCount(), 0u);
        // With no cities the highest sort id is -1. A new city gets the next number, so the first
        // one below gets 0 and the second 1.
        QCOMPARE(store()->MaxSortID(), -1);
        QVERIFY(store()->initUserCitysDb()); // already open

        auto beijing = makeCity(QStringLiteral("北京"), QStringLiteral("900000001"), QStringLiteral("Beijing"));
        auto weather = std::make_shared<CWCurrentData>();
        weather->setStrCityID(QStringLiteral("900000001"));
        weather->setStrIssueTime(QStringLiteral("08"));
        beijing->setMCWData(weather);
        QCOMPARE(store()->AddCityFromUserCity(beijing), 0);
        QCOMPARE(beijing->mSortID(), 0);
        // Adding fills in the city object itself: its sort id, the flag that it is in the table,
        // and its key there. The same key must come back when the file is loaded again further
        // down.
        QVERIFY(beijing->bDBFlag());
        QVERIFY(beijing->mKey() > 0);
        QCOMPARE(store()->AddCityFromSYSCity(makeCity(QStringLiteral("上海"), QStringLiteral("900000002"))), 0);
        QCOMPARE(store()->MaxSortID(), 1);
        // The answers of adding, as these tests see them: 0 for stored, 1 for a store that is
        // closed to it or refuses the insert, 3 for an id already there, 4 for no city at all.
        QCOMPARE(store()->AddCityFromUserCity(nullptr), 4);
        QCOMPARE(store()->AddCityFromSYSCity(nullptr), 4);
        QVERIFY(store()->isExistOfCityName(QStringLiteral("北京")));
        QVERIFY(!store()->isExistOfCityId(QString()));

        // Closed and opened again, the cities come back from the file in sort order, weather included.
        store()->closeUserCitysDb();
        // Closing also empties the list in memory, so whatever is found after the next opening can
        // only have come from the file.
        QVERIFY(!store()->isAvailable());
        QCOMPARE(store()->count(), 0u);
        QCOMPARE(store()->MaxSortID(), -1);
        QVERIFY(store()->initUserCitysDb());
        QCOMPARE(listRows(), (QStringList{"北京:0", "上海:1"}));
        const auto loaded = store()->objectFromIndex(0);
        QVERIFY(loaded->bDBFlag());
        QCOMPARE(loaded->mKey(), beijing->mKey());
        QCOMPARE(loaded->mCityPinYin(), QStringLiteral("Beijing"));
        QCOMPARE(loaded->mZipID(), QStringLiteral("010"));
        QVERIFY(loaded->mCWData());
        QCOMPARE(loaded->mCWData()->strIssueTime(), QStringLiteral("08"));
        // Shanghai was stored without weather and must come back without it, not with an empty
        // weather object.
        QVERIFY(!store()->objectFromIndex(1)->mCWData());
        // The start value -2 is no index the search could give, so the 1 checked below proves that
        // the call wrote it.
        qsizetype at = -2;
        QCOMPARE(store()->objectFromCityIDAtIndex(QStringLiteral("900000002"), &at)->mCityName(), QStringLiteral("上海"));
        QCOMPARE(at, 1);
        QVERIFY(!store()->objectFromCityID(QStringLiteral("900000009")));
        // A city is looked up by its id. This is a new object with another name, yet it is found
        // at index 1 because the id is Shanghai's.
        QCOMPARE(store()->indexOfObject(makeCity(QStringLiteral("x"), QStringLiteral("900000002"))), 1);
        QVERIFY(!store()->objectFromIndex(2));
    }

    void openingMakesFolders()
    {
        QTemporaryDir dir;
        // Neither "a" nor "a/b" exists yet. SQLite makes a missing file but no folders, so opendb
        // has to make both before it opens the path.
        const QString path = dir.filePath(QStringLiteral("a/b/qirvat"));
        sqlite3 *slot = nullptr;
        bool isNew = false;
        QVERIFY(store()->opendb(&slot, path, &isNew));
        QVERIFY(isNew);
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("a/b"))).isDir());
        // A slot in use is not opened over.
        sqlite3 *inUse = slot;
        QVERIFY(!store()->opendb(&slot, path, &isNew));
        QCOMPARE(slot, inUse);
        // The slot belongs to the caller of opendb, so the test closes it itself, before the
        // temporary folder goes away.
        sqlite3_close(slot);
    }

    void fileThatIsNoDatabase()
    {
        store()->closeUserCitysDb();
        QFile file(storePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The 9600 bytes are far more than SQLite's 100-byte header and do not start with its
        // signature. Unlike the empty file in aStoreNeverMadeIsMadeAfresh, this one has content,
        // so the opening must fail and not replace it with a new store.
        file.write(QByteArray("These bytes are a note, not an SQLite database.\n").repeated(200));
        file.close();
        QVERIFY(!store()->initUserCitysDb());
        QVERIFY(!store()->isAvailable());
        QCOMPARE(store()->count(), 0u);
        // With no store open, adding gives the same answer 1 as a refused insert, and the reading
        // calls below give their empty answers.
        QCOMPARE(store()->AddCityFromUserCity(makeCity(QStringLiteral("北京"), QStringLiteral("900000001"))), 1);
        QCOMPARE(store()->MaxSortID(), -1);
        QVERIFY(store()->getAllRecords().isEmpty());
    }

    // What a first making cut short leaves in the store's place (an older start on a full disk left
    // "qirvat" empty and readable by all): nothing was ever stored in it, so it is made afresh,
    // readable by its user only, and takes cities.
    void aStoreNeverMadeIsMadeAfresh_data()
    {
        QTest::addColumn<QString>("left");
        QTest::newRow("empty file") << "empty";
        QTest::newRow("database without a table") << "no table";
    }

    void aStoreNeverMadeIsMadeAfresh()
    {
        QFETCH(QString, left);
        store()->closeUserCitysDb();
        QVERIFY(QFile::remove(storePath()));
        if (left == QLatin1String("empty")) {
            // Opening for writing is enough to create the file. It is closed with zero bytes when
            // the block ends.
            QFile file(storePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            // The file was just removed, so this makes a new one. Setting the user version forces
            // SQLite to write its header, which gives a valid database with no table in it. The
            // size check confirms that something was written.
            execOnStore(QStringLiteral("PRAGMA user_version = 7"));
            QVERIFY(QFileInfo(storePath()).size() > 0);
        }
        // The file is made readable by group and others (0644) on purpose. The 0600 checked after
        // the opening then shows that the opening itself took those rights away.
        QVERIFY(QFile::setPermissions(storePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));

        QVERIFY(store()->initUserCitysDb());
        QVERIFY(store()->isAvailable());
        QCOMPARE(countOf(QStringLiteral("user_citydb")), 0);
        QCOMPARE(fileMode(storePath()), 0600);
        QCOMPARE(store()->AddCityFromUserCity(makeCity(QStringLiteral("北京"), QStringLiteral("900000001"))), 0);
        QCOMPARE(tableRows(), QStringList{"北京:0"});
    }

    // A first making on a disk that refuses it leaves nothing in the store's place, and nothing
    // beside it: no half-made store for a later start to take for a damaged one. With room, the
    // next opening makes it whole.
    void aFirstMakingTheDiskRefusesLeavesNothing_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("before the new file is made") << int(StoredFile::WriteStep::Data);
        QTest::newRow("while its bytes go to the disk") << int(StoredFile::WriteStep::Flush);
    }

    void aFirstMakingTheDiskRefusesLeavesNothing()
    {
        QFETCH(int, step);
        store()->closeUserCitysDb();
        QVERIFY(QFile::remove(storePath()));
        const QString path = storePath();
        // The seam answers an errno to make a write step fail, or 0 to let it go on. Only the
        // chosen step on the store's own path fails with "no space left"; other files and steps
        // are not touched.
        StoredFile::setWriteSeam([path, step](const QString &written, StoredFile::WriteStep at) {
            return written == path && int(at) == step ? ENOSPC : 0;
        });
        // A failing check leaves the test early. Without this guard the seam would stay set, and
        // making the store would fail in the tests that follow.
        auto unseam = qScopeGuard([] { StoredFile::setWriteSeam({}); });
        QVERIFY(!store()->initUserCitysDb());
        QVERIFY(!store()->isAvailable());
        QCOMPARE(store()->AddCityFromUserCity(makeCity(QStringLiteral("北京"), QStringLiteral("900000001"))), 1);
        QVERIFY(!QFileInfo::exists(path));
        // Hidden files are listed as well, and the comparison is by the start of the name, so
        // leftovers such as an SQLite journal, which adds "-journal" to the store's name, are
        // caught too.
        for (const QString &entry : QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            QVERIFY2(!entry.startsWith(QFileInfo(path).fileName()), qPrintable(entry));

        // From here on the disk has room again. The same store object must now succeed, so the
        // failed attempt may not have left it in a state that blocks another opening.
        StoredFile::setWriteSeam({});
        QVERIFY(store()->initUserCitysDb());
        QCOMPARE(fileMode(path), 0600);
        QCOMPARE(countOf(QStringLiteral("user_citydb")), 0);
    }

    void storedIdIsNotAddedTwice()
    {
        QCOMPARE(store()->AddCityFromUserCity(makeCity(QStringLiteral("北京"), QStringLiteral("900000001"))), 0);
        // The name differs and the id is the same: the id alone decides that the city is already
        // stored, and the first name stays in the table.
        auto again = makeCity(QStringLiteral("北京市"), QStringLiteral("900000001"));
        QCOMPARE(store()->AddCityFromUserCity(again), 3);
        QVERIFY(!again->bDBFlag());
        QCOMPARE(store()->count(), 1u);
        QCOMPARE(tableRows(), (QStringList{"北京:0"}));
    }

    // A refused insert (an aborting trigger stands for busy, full or a constraint) is no insert:
    // the answer is 1, table and list stay, and the city keeps its key.
    void refusedInsert()
    {
        // The first city must be added before the trigger exists, since the trigger refuses each
        // insert after it.
        QCOMPARE(store()->AddCityFromUserCity(makeCity(QStringLiteral("北京"), QStringLiteral("900000001"))), 0);
        execOnStore(QStringLiteral("CREATE TRIGGER refuse_insert BEFORE INSERT ON user_citydb "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        auto shanghai = makeCity(QStringLiteral("上海"), QStringLiteral("900000002"));
        // A known key is set first, so the 0 checked after the refusal shows that no key was
        // handed out.
        shanghai->setMKey(0);
        QCOMPARE(store()->AddCityFromUserCity(shanghai), 1);
        QCOMPARE(shanghai->mKey(), 0);
        QVERIFY(!shanghai->bDBFlag());
        QCOMPARE(listRows(), (QStringList{"北京:0"}));
        QCOMPARE(tableRows(), (QStringList{"北京:0"}));
    }

    void removeFirstOfThree()
    {
        addThree();
        // The pointer taken here keeps the city alive after it has left the list, so its flag can
        // still be checked.
        const auto first = store()->objectFromIndex(0);
        QCOMPARE(store()->removeAtIndex(0), 0);
        QVERIFY(!first->bDBFlag());
        // The cities behind the removed one move up, in the list and in the table alike: Shanghai
        // goes from 1 to 0 and Tianjin from 2 to 1, so no gap is left.
        QCOMPARE(listRows(), (QStringList{"上海:0", "天津:1"}));
        QCOMPARE(tableRows(), (QStringList{"上海:0", "天津:1"}));
        // Out of range: nothing to do.
        QCOMPARE(store()->removeAtIndex(2), 0);
        QCOMPARE(store()->removeAtIndex(-1), 0);
        QCOMPARE(store()->count(), 2u);
        // A different object with Tianjin's id is passed, so the removal has to match by id and
        // not by pointer.
        store()->removeObject(makeCity(QStringLiteral("天津"), QStringLiteral("900000003")));
        QCOMPARE(tableRows(), (QStringList{"上海:0"}));
    }

    void refusedDelete()
    {
        addThree();
        execOnStore(QStringLiteral("CREATE TRIGGER refuse_delete BEFORE DELETE ON user_citydb "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        // The middle city is chosen because a removal would also renumber the one behind it. After
        // the refusal neither the list nor any sort id may have changed.
        QCOMPARE(store()->removeAtIndex(1), 1);
        QVERIFY(store()->objectFromIndex(1)->bDBFlag());
        QCOMPARE(listRows(), (QStringList{"北京:0", "上海:1", "天津:2"}));
        QCOMPARE(tableRows(), (QStringList{"北京:0", "上海:1", "天津:2"}));
    }

    void reorder_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("rows");
        // How many rows the operation may update. Moving the first of three to the end changes all
        // three sort ids (0 to 2, 1 to 0, 2 to 1), while exchanging 0 and 2 leaves the middle row
        // alone and costs 2. Index 3 is one past the end, so it answers 1 and writes nothing.
        QTest::addColumn<int>("rewrites");
        const QStringList unchanged{"北京:0", "上海:1", "天津:2"};
        QTest::newRow("move to the same index") << "move" << 1 << 1 << 0 << unchanged << 0;
        QTest::newRow("move first to last") << "move" << 0 << 2 << 0 << QStringList{"上海:0", "天津:1", "北京:2"} << 3;
        QTest::newRow("move last to first") << "move" << 2 << 0 << 0 << QStringList{"天津:0", "北京:1", "上海:2"} << 3;
        QTest::newRow("move to past the end") << "move" << 0 << 3 << 1 << unchanged << 0;
        QTest::newRow("move from past the end") << "move" << 3 << 0 << 1 << unchanged << 0;
        QTest::newRow("exchange") << "exchange" << 0 << 2 << 0 << QStringList{"天津:0", "上海:1", "北京:2"} << 2;
        QTest::newRow("exchange out of range") << "exchange" << 0 << 3 << 1 << unchanged << 0;
    }

    void reorder()
    {
        QFETCH(QString, operation);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, answer);
        QFETCH(QStringList, rows);
        QFETCH(int, rewrites);
        addThree();
        // SQLite triggers fire once for each row changed, so this table counts rows and not
        // statements. It is made after the three cities are in, so nothing done while adding them
        // is counted.
        execOnStore(QStringLiteral("CREATE TABLE rewrites (id integer); "
                                   "CREATE TRIGGER count_rewrites AFTER UPDATE ON user_citydb "
                                   "BEGIN INSERT INTO rewrites VALUES (old.id); END"));
        Reports first(QStringLiteral("first"));
        Reports last(QStringLiteral("last"));
        store()->objectFromIndex(0)->setMUpdateDelegate(&first);
        store()->objectFromIndex(2)->setMUpdateDelegate(&last);
        const int result = operation == QLatin1String("move") ? store()->moveObjectAtIndex(from, to)
                                                              : store()->exchangeObjectAtIndex(from, to);
        QCOMPARE(result, answer);
        QCOMPARE(listRows(), rows);
        QCOMPARE(tableRows(), rows);
        QCOMPARE(countOf(QStringLiteral("rewrites")), rewrites);
        if (operation == QLatin1String("exchange") && answer == 0) {
            // The cities trade their update delegates with their places: each position keeps its own.
            QCOMPARE(store()->objectFromIndex(0)->mCityName(), QStringLiteral("天津"));
            // Tianjin now stands first and has the delegate that was set on Beijing, so whoever
            // watches a position goes on watching it after the exchange.
            QCOMPARE(store()->objectFromIndex(0)->mUpdateDelegate(), &first);
            QCOMPARE(store()->objectFromIndex(2)->mUpdateDelegate(), &last);
        }
        // The two delegates are locals of this test, while the cities of the shared store hold
        // pointers to them. The pointers must be cleared before the locals go away.
        store()->clearAllCityUpDelegate();
    }

    void refusedRewrite()
    {
        addThree();
        execOnStore(QStringLiteral("CREATE TRIGGER refuse_update BEFORE UPDATE ON user_citydb "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QVERIFY(!store()->updateUCityInfo(store()->objectFromIndex(0)));
        // With each update aborted, the exchange has to pass the failure on as 1 and not report
        // success for an order that was never stored.
        QCOMPARE(store()->exchangeObjectAtIndex(0, 1), 1);
    }

    // Each kind of answer of the weather service, as the queue hands it to the store.
    void answers_data()
    {
        QTest::addColumn<QString>("cityID");
        QTest::addColumn<int>("kind");
        // Whether the answer ends up in the store. An empty domain with code 0 goes with success.
        // The city reports an answer that lacks its weather (-101 live, -102 forecast), the
        // manager a page it cannot read (-100).
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QString>("errorDomain");
        QTest::addColumn<int>("errorCode");
        QTest::newRow("dataSK line") << "900000001" << int(UCityInfo::LiveKind) << true << QString() << 0;
        QTest::newRow("no dataSK") << SampleWeatherCities::liveWithoutDataSK() << int(UCityInfo::LiveKind) << false
                                   << "UCityInfo" << -101;
        QTest::newRow("forecast page") << "900000001" << int(UCityInfo::ForecastKind) << true << QString() << 0;
        // A JSON array is no forecast dictionary: the page reader gets it and finds no days.
        QTest::newRow("forecast JSON array") << SampleWeatherCities::forecastJsonArray() << int(UCityInfo::ForecastKind)
                                             << false << "UCityInfo" << -102;
        QTest::newRow("unreadable page") << SampleWeatherCities::forecastUnreadable() << int(UCityInfo::ForecastKind)
                                         << false << "UserCityManager" << -100;
    }

    void answers()
    {
        QFETCH(QString, cityID);
        QFETCH(int, kind);
        QFETCH(bool, applied);
        QFETCH(QString, errorDomain);
        QFETCH(int, errorCode);
        // The name takes the last three digits of the id, so 900000001 gives 城001.
        auto city = makeCity(QStringLiteral("城%1").arg(cityID.right(3)), cityID);
        QCOMPARE(store()->AddCityFromUserCity(city), 0);
        Reports reports;
        city->setMUpdateDelegate(&reports);
        // A file left by an earlier run could satisfy the check further down, so it is removed
        // before the request is made.
        QFile::remove(AppPaths::cachesFile(QStringLiteral("ml_ccc.plist")));
        const QDateTime before = store()->lastUpdateDate();
        QTest::qWait(5); // a later success must read a later time

        ZWQueueOption::Option(city, kind)->addToQueue();
        const QVariant finishedAt = runQueueToTheEnd();
        const QList<Error> &errors = kind == UCityInfo::LiveKind ? reports.skFinish : reports.cmFinish;
        // Exactly one report is expected, for a failure as for a success: neither silence nor a
        // second report passes.
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.at(0).domain, errorDomain);
        QCOMPARE(errors.at(0).code, errorCode);
        if (errorDomain == QLatin1String("UserCityManager"))
            QCOMPARE(errors.at(0).userInfo.value(QStringLiteral("des")).toString(), QStringLiteral("Parser weather data failed!"));
        if (cityID == SampleWeatherCities::forecastJsonArray()) {
            const QVariantMap tried = PropertyList::readFile(AppPaths::cachesFile(QStringLiteral("ml_ccc.plist"))).toMap();
            QCOMPARE(tried.value(QStringLiteral("cityid")).toString(), cityID);
        }

        // "AllWOptionFinish" carries the time of the last success, whichever batch it was in.
        QCOMPARE(finishedAt.toDateTime(), store()->lastUpdateDate());
        if (!applied) {
            // A failed answer does not move the time of the last update. The return follows
            // because nothing was stored that could be loaded again.
            QCOMPARE(store()->lastUpdateDate(), before);
            return;
        }
        QVERIFY(store()->lastUpdateDate() > before);
        // The weather was written back: a fresh load of the store has it.
        store()->closeUserCitysDb();
        QVERIFY(store()->initUserCitysDb());
        const auto stored = store()->objectFromCityID(cityID);
        QVERIFY(stored && stored->mCWData());
        // Each kind is checked by what it brings: the live answer by its temperature text, the
        // forecast by having at least one day.
        if (kind == UCityInfo::LiveKind)
            QCOMPARE(stored->weatherSKTemp(true), QStringLiteral("12°"));
        else
            QVERIFY(!stored->mCWData()->mCWDataArray().isEmpty());
    }

    void answerForRemovedCityIsIgnored()
    {
        auto city = makeCity(QStringLiteral("北京"), QStringLiteral("900000001"));
        QCOMPARE(store()->AddCityFromUserCity(city), 0);
        Reports reports;
        city->setMUpdateDelegate(&reports);
        const QDateTime before = store()->lastUpdateDate();
        // The queue is held so that the city can be removed between the asking and the answer.
        // Once it goes on, the request meets a store that no longer has the city.
        ZWQueueManager::defaultCenter()->suspended();
        city->StartGetWeatherData(false);
        QCOMPARE(store()->removeAtIndex(0), 0);
        ZWQueueManager::defaultCenter()->go();
        runQueueToTheEnd();
        // The request still goes out: removing the city does not withdraw it. So an answer does
        // arrive, and the checks below show that it is dropped: no report, no weather, no new
        // update time and no row written back.
        QCOMPARE(TestEnvironment::forum().requestsTo(QStringLiteral("d1.weather.test")).size(), 1);
        QVERIFY(reports.skFinish.isEmpty());
        QVERIFY(reports.cmFinish.isEmpty());
        QVERIFY(!city->mCWData());
        QCOMPARE(store()->lastUpdateDate(), before);
        QCOMPARE(countOf(QStringLiteral("user_citydb")), 0);
    }

    void refreshOfAllCities()
    {
        // Nothing stored: no request leaves.
        store()->StartRequestAllWeatherInfo();
        // A count of zero means something only when the network has come to rest, since a request
        // still on its way would not be in the log yet.
        QVERIFY(AppNetwork::settle());
        QVERIFY(TestEnvironment::forum().requestsTo(QStringLiteral("d1.weather.test")).isEmpty());

        addThree();
        store()->StartRequestAllWeatherInfo();
        runQueueToTheEnd();
        // Each city asks twice, once at each host, so three cities make 3 + 3 = 6 requests.
        QCOMPARE(TestEnvironment::forum().requestsTo(QStringLiteral("d1.weather.test")).size(), 3);
        QCOMPARE(TestEnvironment::forum().requestsTo(QStringLiteral("www.weather.test")).size(), 3);
        for (const auto &city : store()->mList())
            QVERIFY(city->isUpdateFinish());
    }

    void weatherInfoFromData_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("dictionary");
        // Only a JSON object at the top counts as a dictionary, even an empty one. An array or a
        // bare number is valid JSON and still gives no value, just like broken text or no data.
        QTest::newRow("object") << QByteArray("{\"temp\":\"12\"}") << true;
        QTest::newRow("empty object") << QByteArray("{}") << true;
        QTest::newRow("array") << QByteArray("[1,2]") << false;
        QTest::newRow("number") << QByteArray("12") << false;
        QTest::newRow("broken") << QByteArray("{\"temp\":") << false;
        // The bytes FF and FE never occur in UTF-8, so this text must be refused although its
        // brackets and quotes are well formed.
        QTest::newRow("not UTF-8") << QByteArray("{\"t\":\"\xff\xfe\"}") << false;
        QTest::newRow("none") << QByteArray() << false;
    }

    void weatherInfoFromData()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, dictionary);
        QCOMPARE(UserCityManager::WeatherInfoFromData(data).has_value(), dictionary);
    }
};

MOLAN_TEST_MAIN(TestCityStores)
#include "tst_city_stores.moc"
