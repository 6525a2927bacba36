// The weather coordinator: start-up and life cycle, settings notifications and the coalesced
// broadcast, changing the city, the end of a request batch, choosing a located place name, and
// locating end to end from replayed NMEA logs through the sample forum's geocoding host.
#include "MolanTest.h"
#include "platform/DelayedPerform.h"
#include "PendingSteps.h"
#include "AppNetwork.h"

#include "screens/VLWeather/CalWeather.h"
#include "platform/DialogTestHook.h"
#include "screens/VLWeather/FindCityGPS.h"
#include "foundation/EXLib/UIKit-EX/NSDate+EX.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoopWait.h"
#include "SampleForum.h"
#include "screens/VLWeather/UserCityManager.h"
#include "screens/VLWeather/WDSetting.h"
#include "screens/VLWeather/WDUtility.h"
#include "screens/VLWeather/WeatherCityListDB.h"
#include "foundation/Common/ZWQueueManager.h"

#include <QElapsedTimer>
#include <QNmeaPositionInfoSource>

#include <sqlite3.h>

namespace {

// Requests to this host in the forum's log show whether a position was sent for geocoding.
const QString kGeocodingHost = QStringLiteral("geocode.maps.test");

QString nmeaLog(const QString &name)
{
    return TestEnvironment::dataFile(QStringLiteral("nmea/") + name);
}

// Counts the posts of one notification and keeps their objects.
struct Listener {
    // The observer is registered under this object. The callback captures the Listener itself,
    // which has to stay where it was built; the QObject member rules out copying.
    QObject owner;
    QVariantList objects;
    // Milliseconds since construction, at the same index as the matching entry in objects.
    QList<qint64> times;
    QElapsedTimer clock;
    explicit Listener(const QString &name)
    {
        // Started before the observer is added, so that a post arriving at once already has a
        // valid time.
        clock.start();
        NotificationCenter::defaultCenter().addObserver(&owner, name, [this](const Notification &n) {
            objects.append(n.object);
            times.append(clock.elapsed());
        });
    }
    int count() const { return static_cast<int>(objects.size()); }
};

// A city's row from the list database, in the form that changeCurrentCityToItem and
// replaceWeatherCity accept.
QVariantMap row(const QString &name)
{
    return WeatherCityListDB::defaultDB()->queryCityInfo(name);
}

// Reads the manager's list in memory; changeCity compares the database table separately.
QStringList storedNames()
{
    QStringList names;
    for (const auto &city : UserCityManager::defaultCenter()->mList())
        names.append(city->mCityName());
    return names;
}

} // namespace

class TestWeatherCoordinator : public QObject {
    Q_OBJECT
private:
    // One shared instance serves all the tests, so init and cleanup have to bring it back to a
    // stopped state.
    CalWeather *weather() { return CalWeather::sharedCalWeather(); }
    SampleForum &forum() { return TestEnvironment::forum(); }

    // A first launch: databases from the resources, the seed city 北京 stored, started without locating.
    void launchWithoutLocating()
    {
        weather()->InitWeatherData();
        // InitWeatherData leaves locating on, so it is switched off after that call and before
        // willStart, which would otherwise start with locating.
        weather()->setIsOpenGPS(false);
        weather()->willStart();
        QVERIFY(UserCityManager::defaultCenter()->isAvailable());
    }

private Q_SLOTS:
    void initTestCase()
    {
        forum();
        // Any dialog is answered with 0 without looking at its record; the tests read the shown
        // dialogs afterwards.
        DialogTestHook::setAnswerer([](const DialogRecord &) { return std::optional<int>(0); });
    }

    void init()
    {
        // The default log has no fix, so a test gets no position unless it names another log
        // before starting.
        qputenv("MOLAN_NMEA_LOG", nmeaLog(QStringLiteral("nofix.nmea")).toLocal8Bit());
        // The coordinator is stopped and its data released before the database files are deleted
        // beneath it.
        weather()->willExit();
        weather()->ReleaseWeatherData();
        QFile::remove(WDUtility::appDocumentsFile(QStringLiteral("qirvat")));
        QFile::remove(WDUtility::appDocumentsFile(QStringLiteral("vlss")));
        // With both files gone and the version at 0, the next InitWeatherData behaves as on a
        // first launch.
        WDSetting::setDBUpdateVersion(0);
        // Tests compare exact numbers of requests and dialogs, so both records start empty, and
        // faults set by an earlier test are lifted.
        forum().clearLog();
        forum().clearFaults();
        DialogTestHook::clearShownDialogs();
    }

    // Settling comes after the stop and the release, so steps they leave behind end here and do
    // not run into the next test.
    void cleanup()
    {
        weather()->willExit();
        weather()->ReleaseWeatherData();
        QVERIFY(PendingSteps::settle(weather()));
    }

    void startUpCopiesTheDatabases()
    {
        const QString list = WDUtility::appDocumentsFile(QStringLiteral("vlss"));
        const QString seed = WDUtility::appDocumentsFile(QStringLiteral("qirvat"));
        weather()->InitWeatherData();
        QVERIFY(weather()->isOpenGPS());
        // init had set the version to 0, so the 1 comes from this call.
        QCOMPARE(WDSetting::getDBUpdateVersion(), 1);
        QVERIFY(QFileInfo::exists(list));
        QVERIFY(QFileInfo::exists(seed));
        QCOMPARE(row(QStringLiteral("长沙")).value(QStringLiteral("city_name")).toString(), QStringLiteral("长沙"));

        // The next launch keeps both copies, and copies the list only when it is missing.
        QFile::remove(list);
        // One extra byte marks the seed copy. The size is taken after the file is closed, so it
        // includes the byte, and a fresh copy over the file would lose it.
        QFile marker(seed);
        QVERIFY(marker.open(QIODevice::Append));
        marker.write("x");
        marker.close();
        const qint64 seedSize = QFileInfo(seed).size();
        weather()->InitWeatherData();
        QVERIFY(QFileInfo::exists(list));
        QCOMPARE(QFileInfo(seed).size(), seedSize);
        QFile junk(list);
        QVERIFY(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
        junk.write("kept");
        junk.close();
        // A copy that is no database is kept aside and the list copied afresh.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("vlss cannot be read .*; it was moved to ")));
        // The expected warning has to be announced before this call, and the test also fails if it
        // does not come.
        weather()->InitWeatherData();
        // The junk was exactly 4 bytes long, so a larger file is a new copy.
        QVERIFY(QFileInfo(list).size() > 4);
        QCOMPARE(row(QStringLiteral("长沙")).value(QStringLiteral("city_name")).toString(), QStringLiteral("长沙"));
    }

    void lifeCycle()
    {
        // Nothing stored yet: no current city.
        QVERIFY(!weather()->defaultCityInfo());
        QVERIFY(weather()->defaultCityName().isNull());
        launchWithoutLocating();
        QCOMPARE(weather()->defaultCityName(), QStringLiteral("北京"));
        QCOMPARE(ZWQueueManager::defaultCenter()->mDelegate(), UserCityManager::defaultCenter());

        // Listens before the update starts, so the end of the batch cannot be missed.
        Listener finished(QStringLiteral("AllWOptionFinish"));
        weather()->updateAllCityWeather();
        QVERIFY(RunLoopWait::waitUntil([&] { return finished.count() > 0; }, 20000));
        // One stored city means one request to this host, and the path carries the id of the seed
        // city.
        QCOMPARE(forum().requestsTo(QStringLiteral("d1.weather.test")).size(), 1);
        QCOMPARE(forum().requestsTo(QStringLiteral("d1.weather.test")).first().path, QStringLiteral("/sk_2d/900000001.html"));

        weather()->willExit();
        QVERIFY(!UserCityManager::defaultCenter()->isAvailable());
        QVERIFY(!weather()->defaultCityInfo());
        // The log is emptied after the stop, then an update is asked for and given time to settle.
        // An empty log at the end shows that a stopped coordinator sends nothing.
        forum().clearLog();
        weather()->updateAllCityWeather();
        QVERIFY(AppNetwork::settle(weather()));
        QVERIFY(forum().requestLog().isEmpty());

        // Released, the coordinator no longer listens to the settings.
        weather()->ReleaseWeatherData();
        // Posting 3 turns locating on while the coordinator listens, as
        // handChosenCityDropsTheLocator shows. Starting from off, a flag that stays off means that
        // the post went unheard.
        weather()->setIsOpenGPS(false);
        NotificationCenter::defaultCenter().postNotification(QStringLiteral("SET_WEATHER_ATTRIBUTE_NOTIFICATON"), 3);
        QVERIFY(!weather()->isOpenGPS());
    }

    void settingsBurstGivesOneBroadcast()
    {
        launchWithoutLocating();
        QVERIFY(AppNetwork::settle(weather()));
        Listener broadcasts(QStringLiteral("update_weather_data"));
        // Each change is handed over on a later turn; the turn is given without the timers', and
        // 0.1 s passes between changes with the event loop stopped: the update put off for the
        // first cannot run before the last, however busy the machine.
        const auto post = [](const QVariant &object) {
            NotificationCenter::defaultCenter().postNotification(QStringLiteral("SET_WEATHER_ATTRIBUTE_NOTIFICATON"), object);
            QCoreApplication::sendPostedEvents();
        };
        // 0 turns automatic updating off and 1 turns it on. The two flag checks show that each
        // change is applied at once, while the broadcast waits.
        post(0);
        QVERIFY(!WDSetting::getAutoUpdateFlag());
        QTest::qSleep(100);
        post(1);
        QVERIFY(WDSetting::getAutoUpdateFlag());
        QTest::qSleep(100);
        // Read before the third post, so the gap measured below cannot come out shorter than the
        // real wait.
        const qint64 third = broadcasts.clock.elapsed();
        // An object that is no number still puts the broadcast off again.
        post(QStringLiteral("not a number"));
        QVERIFY(RunLoopWait::waitUntil([&] { return broadcasts.count() > 0; }, 20000));
        // Ends whatever is still put off before counting; a second broadcast would otherwise
        // arrive after the check.
        QVERIFY(PendingSteps::settle(weather()));
        QCOMPARE(broadcasts.count(), 1);
        // The wait runs from the last change. Counted from the first, at least 200 ms of it would
        // have gone by in the two sleeps.
        QVERIFY2(broadcasts.times.first() - third >= 280, qPrintable(QString::number(broadcasts.times.first() - third)));
    }

    void handChosenCityDropsTheLocator()
    {
        launchWithoutLocating();
        Listener found(QStringLiteral("CITY_GPS_FIND_NOTIFICATION"));
        // A source whose log has no fix: the locator waits.
        NotificationCenter::defaultCenter().postNotification(QStringLiteral("SET_WEATHER_ATTRIBUTE_NOTIFICATON"), 3);
        // No turn of the event loop lies between the post and these checks, so locating is on and
        // the locator exists by the time the post returns.
        QVERIFY(weather()->isOpenGPS());
        QVERIFY(weather()->mCityGPS());
        // Waits until the locator is really at work, so that the next post drops a running one and
        // not one still to start.
        QVERIFY(RunLoopWait::waitUntil([&] { return weather()->mCityGPS()->isStartUpdating(); }, 2000));
        // 2 stands for a city chosen by hand: it switches locating off and drops the locator
        // within the post.
        NotificationCenter::defaultCenter().postNotification(QStringLiteral("SET_WEATHER_ATTRIBUTE_NOTIFICATON"), 2);
        QVERIFY(!weather()->isOpenGPS());
        QVERIFY(!weather()->mCityGPS());
        // The locator and its source are gone; whatever they had put off or sent has ended.
        QVERIFY(AppNetwork::settle(weather()));
        // Checked only after settling, when a late request or notification would have shown
        // itself. The stored city is unchanged.
        QVERIFY(forum().requestsTo(kGeocodingHost).isEmpty());
        QCOMPARE(found.count(), 0);
        QCOMPARE(weather()->defaultCityName(), QStringLiteral("北京"));
    }

    // The answers are 0 when the city was changed, 1 when the item is no usable dictionary and 2
    // when the city is already stored.
    void changeCity_data()
    {
        QTest::addColumn<QVariant>("item");
        QTest::addColumn<bool>("refuseDelete");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("nil") << QVariant() << false << 1 << QStringList{"北京"};
        QTest::newRow("not a dictionary") << QVariant(QStringLiteral("长沙")) << false << 1 << QStringList{"北京"};
        QTest::newRow("the stored city") << QVariant(row(QStringLiteral("北京"))) << false << 2 << QStringList{"北京"};
        QTest::newRow("another city") << QVariant(row(QStringLiteral("长沙"))) << false << 0 << QStringList{"长沙"};
        // The old city stays, and the chosen one is kept and asked for all the same.
        QTest::newRow("old city cannot leave") << QVariant(row(QStringLiteral("长沙"))) << true << 0
                                               << QStringList{"北京", "长沙"};
    }

    void changeCity()
    {
        QFETCH(QVariant, item);
        QFETCH(bool, refuseDelete);
        QFETCH(int, answer);
        QFETCH(QStringList, stored);
        launchWithoutLocating();
        // A second connection adds a trigger that aborts the deletion of 北京. The trigger is kept
        // in the database file, so it also binds the manager's own connection. It has to follow
        // the launch, because the table must exist by then.
        if (refuseDelete) {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(UserCityManager::defaultCenter()->userCitysDbPath()).constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "CREATE TRIGGER keep_beijing BEFORE DELETE ON user_citydb WHEN old.cityname = '北京' "
                                      "BEGIN SELECT RAISE(ABORT, 'kept'); END", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        // Lets the launch finish its own requests before the log is cleared, so that those counted
        // below belong to the change.
        QVERIFY(AppNetwork::settle(weather()));
        forum().clearLog();
        Listener broadcasts(QStringLiteral("update_weather_data"));
        QCOMPARE(weather()->changeCurrentCityToItem(item), answer);
        QCOMPARE(storedNames(), stored);
        // What a new start finds: the table holds the same cities.
        QStringList inTable;
        for (const auto &city : UserCityManager::defaultCenter()->getAllRecords())
            inTable.append(city->mCityName());
        // The memory list and the table have to agree even when the deletion was refused: both
        // then hold 北京 and 长沙.
        QCOMPARE(inTable, stored);
        if (answer == 0) {
            // Both requests of the new city leave at once, and the views hear of it once.
            const QString id = item.toMap().value(QStringLiteral("city_id")).toString();
            QVERIFY(RunLoopWait::waitUntil([&] {
                return forum().requestsTo(QStringLiteral("d1.weather.test")).size() == 1
                       && forum().requestsTo(QStringLiteral("www.weather.test")).size() == 1;
            }, 10000));
            QCOMPARE(forum().requestsTo(QStringLiteral("www.weather.test")).first().path,
                     QStringLiteral("/html/weather/%1.shtml").arg(id));
            QVERIFY(RunLoopWait::waitUntil([&] { return broadcasts.count() > 0; }, 20000));
            // The wait above ends at the first broadcast; settling gives a second one the chance
            // to appear before the exact count.
            QVERIFY(AppNetwork::settle(weather()));
            QCOMPARE(broadcasts.count(), 1);
            const auto chosen = UserCityManager::defaultCenter()->objectFromCityID(id);
            QVERIFY(chosen);
            // The cast gives both sides the same pointer type, and adjusts the address if the base
            // does not lie at the start of the object.
            QCOMPARE(chosen->mUpdateDelegate(), static_cast<UCityInfoUpdateDelegate *>(weather()));
        } else {
            // A refused item has to leave no trace: neither a request nor a broadcast, even after
            // everything has settled.
            QVERIFY(AppNetwork::settle(weather()));
            QVERIFY(forum().requestLog().isEmpty());
            QCOMPARE(broadcasts.count(), 0);
        }
    }

    // The second argument decides whether a failure is shown. Three calls fail here, but the last
    // passes false, so only two dialogs are recorded, in the order of the calls.
    void replaceWithAlerts()
    {
        launchWithoutLocating();
        QVERIFY(!weather()->replaceWeatherCity(QVariant(row(QStringLiteral("北京"))), true));
        QVERIFY(!weather()->replaceWeatherCity(QVariant(), true));
        QVERIFY(!weather()->replaceWeatherCity(QVariant(), false));
        const QList<DialogRecord> shown = DialogTestHook::shownDialogs();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).message, QStringLiteral("城市已经存在！"));
        QCOMPARE(shown.at(1).message, QStringLiteral("添加城市失败！"));
        // A change that succeeds shows nothing even with alerts on, so the number of dialogs stays
        // at 2.
        QVERIFY(weather()->replaceWeatherCity(QVariant(row(QStringLiteral("西安"))), true));
        QCOMPARE(weather()->defaultCityName(), QStringLiteral("西安"));
        QCOMPARE(DialogTestHook::shownDialogs().size(), 2);
    }

    void batchEnd()
    {
        launchWithoutLocating();
        Listener lastDate(QStringLiteral("update_last_date"));
        // A text is stored beforehand, so that the empty one found below must come from the post
        // and not from the initial state.
        WDSetting::setLastDownloadDataDateString(QStringLiteral("earlier"));
        // Posted without a date: the listeners get an invalid object and the stored text is
        // cleared. The count is read straight away, so the follow-up post has to happen within
        // this one.
        NotificationCenter::defaultCenter().postNotification(QStringLiteral("AllWOptionFinish"));
        QCOMPARE(lastDate.count(), 1);
        QVERIFY(!lastDate.objects.first().isValid());
        QCOMPARE(WDSetting::getLastDownloadDataDateString(), QString());

        const QDateTime when(QDate(2014, 3, 1), QTime(8, 0));
        NotificationCenter::defaultCenter().postNotification(QStringLiteral("AllWOptionFinish"), when);
        const QString text = NSDate_EX::settingDateString(when);
        // Makes sure that the comparisons below are not between two empty texts.
        QVERIFY(!text.isEmpty());
        QCOMPARE(lastDate.objects.last().toString(), text);
        QCOMPARE(WDSetting::getLastDownloadDataDateString(), QStringLiteral("最后更新: ") + text);
    }

    // The names are what a geocoder might report for one place, current is the city stored
    // afterwards, and notified is the object of the notification, left empty where none is
    // expected.
    void placeNames_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("notified");
        QTest::newRow("locality, area, district") << QStringList{"北京市", "北京市", "朝阳区"} << "北京" << "北京";
        // A district by itself matches no city, so the stored one stays and nothing is announced.
        QTest::newRow("district alone") << QStringList{"朝阳区"} << "北京" << "";
        // The county is passed over or reduced to the same name: either way 长沙 is the result.
        QTest::newRow("county first") << QStringList{"长沙县", "长沙市"} << "长沙" << "长沙";
        // The match ignores case. The notification carries the name in lower case, while the
        // stored city has its Chinese name.
        QTest::newRow("pinyin in other case") << QStringList{"XI'AN"} << "西安" << "xi'an";
        QTest::newRow("control characters") << QStringList{"\t长沙市\n "} << "长沙" << "长沙";
    }

    void placeNames()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, current);
        QFETCH(QString, notified);
        launchWithoutLocating();
        // Switched on so that the last check means something: the lookup has to turn locating off
        // whether or not it finds a city.
        weather()->setIsOpenGPS(true);
        Listener found(QStringLiteral("CITY_GPS_FIND_NOTIFICATION"));
        QElapsedTimer sinceNames;
        // Started before the names are handed over, so it covers at least the time that the delay
        // has been running. If 5 ms have passed, between 295 and 300 ms must be left.
        sinceNames.start();
        // Plays the locator's part directly, with no locator passed, so neither a position source
        // nor the geocoding host is needed.
        weather()->locationFinderDidReverseGeocoder(nullptr, names);
        // The lookup waits 0.3 s from the names (however busy the machine), then runs.
        QCOMPARE(found.count(), 0);
        const int left = DelayedPerform::remainingMs(weather(), QStringLiteral("performFromDBFindCity"));
        QVERIFY2(left <= 300 && left >= 300 - sinceNames.elapsed(), qPrintable(QString::number(left)));
        QVERIFY(PendingSteps::settle(weather()));
        QCOMPARE(weather()->defaultCityName(), current);
        // The located city takes the place of the old one and is not added beside it.
        QCOMPARE(storedNames().size(), 1);
        QCOMPARE(found.count(), notified.isEmpty() ? 0 : 1);
        if (!notified.isEmpty())
            QCOMPARE(found.objects.first().toString(), notified);
        QVERIFY(!weather()->isOpenGPS());
    }

    // The last column separates the ways of ending with 北京: a fix that changes nothing still costs
    // one geocoding request, while without a fix or a source there is none.
    void locatingEndToEnd_data()
    {
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("geocodingRequests");
        QTest::newRow("长沙") << "changsha.nmea" << "长沙" << 1;
        QTest::newRow("北京 already stored") << "beijing.nmea" << "北京" << 1;
        QTest::newRow("no listed city") << "unlisted.nmea" << "北京" << 1;
        QTest::newRow("no fix") << "nofix.nmea" << "北京" << 0;
        QTest::newRow("no position source") << "missing.nmea" << "北京" << 0;
    }

    void locatingEndToEnd()
    {
        QFETCH(QString, log);
        QFETCH(QString, current);
        QFETCH(int, geocodingRequests);
        // Replaces the log chosen by init, and has to come before GPSEnable and the start.
        qputenv("MOLAN_NMEA_LOG", nmeaLog(log).toLocal8Bit());
        // A log without a fix still counts as a source; only the missing one makes locating
        // unavailable.
        QCOMPARE(FindCityGPS::GPSEnable(), log != QLatin1String("missing.nmea"));
        Listener found(QStringLiteral("CITY_GPS_FIND_NOTIFICATION"));
        // As the application delegate launches it with locating on.
        weather()->InitWeatherData();
        weather()->setIsOpenGPS(true);
        weather()->willStart();
        // The row that changes the city can wait for its notification. The others have to show
        // that nothing more happens, which needs the longer wait below.
        if (current != QStringLiteral("北京")) {
            QVERIFY(RunLoopWait::waitUntil([&] { return found.count() > 0; }, 15000));
            QCOMPARE(found.objects.first().toString(), QStringLiteral("长沙"));
            QVERIFY(RunLoopWait::waitUntil([&] {
                // The located city's weather is asked for without any further call from the test.
                return !forum().requestsTo(QStringLiteral("d1.weather.test"), QStringLiteral("/sk_2d/900000019.html")).isEmpty();
            }, 10000));
            QVERIFY(!weather()->isOpenGPS());
        } else {
            // The locator has started (or found no source), its log has been read to the end, and
            // what a fix sent or put off has ended: no fix is still to come.
            QVERIFY(PendingSteps::settleWithin(weather(), 1000));
            QVERIFY(RunLoopWait::waitUntil([] {
                const FindCityGPS *finder = CalWeather::sharedCalWeather()->mCityGPS();
                const auto *source = finder ? finder->findChild<QNmeaPositionInfoSource *>() : nullptr;
                // No locator, no source or no device means that there is nothing left to read, so
                // each counts as finished.
                return !source || !source->device() || source->device()->atEnd();
            }, 30000));
            QVERIFY(AppNetwork::settle(weather()));
            // The fix in 北京 is announced although the city is already stored; the unlisted place
            // and the logs without a fix announce nothing.
            QCOMPARE(found.count(), log == QLatin1String("beijing.nmea") ? 1 : 0);
        }
        QCOMPARE(weather()->defaultCityName(), current);
        QCOMPARE(forum().requestsTo(kGeocodingHost).size(), geocodingRequests);
        // Locating fails silently: even without a source no dialog appears.
        QVERIFY(DialogTestHook::shownDialogs().isEmpty());
        if (log == QLatin1String("missing.nmea"))
            QVERIFY(!weather()->mCityGPS());
    }

    // The locator on its own: what reaches its delegate from the geocoding host.
    void locatorReports()
    {
        // Answers true wherever the locator asks and keeps what it reports, names and errors
        // apart.
        struct Recorder : FindCityGPSDelegate {
            QList<QStringList> names;
            QList<Error> errors;
            bool locationFinderCanReverseGeocoder(FindCityGPS *, const QGeoCoordinate &) override { return true; }
            bool locationFinderDidFailWithError(FindCityGPS *, const Error &error) override
            {
                errors.append(error);
                return true;
            }
            void locationFinderDidReverseGeocoder(FindCityGPS *, const QStringList &list) override { names.append(list); }
        } recorder;
        // Declared after the recorder and so destroyed before it; the delegate outlives the
        // locator that points to it.
        FindCityGPS finder(&recorder);
        const auto at = [](double lat, double lon) { return QGeoPositionInfo(QGeoCoordinate(lat, lon), QDateTime::currentDateTimeUtc()); };
        // The three places are asked for one at a time, each wait ending before the next request,
        // so the list sizes tell which request an answer belongs to.
        finder.locationAddressWithLocation(at(39.9, 116.4));
        QVERIFY(RunLoopWait::waitUntil([&] { return recorder.names.size() == 1; }, 10000));
        QCOMPARE(recorder.names.first(), (QStringList{"北京市", "北京市", "朝阳区"}));
        finder.locationAddressWithLocation(at(10.0, 10.0));
        QVERIFY(RunLoopWait::waitUntil([&] { return recorder.names.size() == 2; }, 10000));
        // A place without any names is reported as an empty list and not as an error.
        QVERIFY(recorder.names.last().isEmpty());
        finder.locationAddressWithLocation(at(30.6, 114.3));
        QVERIFY(RunLoopWait::waitUntil([&] { return recorder.errors.size() == 1; }, 10000));
        QCOMPARE(recorder.errors.first().domain, QStringLiteral("ReverseGeocoder"));
        // The failed request reports its error only, with no list of names beside it.
        QCOMPARE(recorder.names.size(), 2);
    }
};

MOLAN_TEST_MAIN(TestWeatherCoordinator)
#include "tst_weather_coordinator.moc"
