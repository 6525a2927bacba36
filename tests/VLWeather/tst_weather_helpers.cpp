// The weather helpers: the day flag from China time under several device zones, the icon table,
// the service links and the database installers.
#include "MolanTest.h"

#include "platform/AppPaths.h"
#include "DeviceZone.h"
#include "screens/VLWeather/WDUtility.h"
#include "screens/VLWeather/WeatherClock.h"

#include <QTimeZone>
#include <QUrlQuery>

#include <sqlite3.h>

namespace {

// The fixed offset of 8 * 3600 = 28800 seconds makes this one instant whatever TZ holds, so a test
// can change the device zone without moving the moment it pins.
QDateTime chinaTime(int hour, int minute)
{
    return QDateTime(QDate(2014, 3, 1), QTime(hour, minute), QTimeZone(8 * 3600));
}

} // namespace

// The slots share state of the whole process: the TZ variable, the moment held by WeatherClock and
// MOLAN_RESOURCES_DIR. Zone and clock are put back once, in cleanupTestCase, and not between
// slots, so a slot that depends on either has to set it first, as dayFlag and links do.
class TestWeatherHelpers : public QObject {
    Q_OBJECT
private:
    // TZ as it was before the first test; empty both when it was unset and when it was set to
    // nothing.
    QByteArray m_zone;

private Q_SLOTS:
    void initTestCase()
    {
        m_zone = qgetenv("TZ");
    }
    void cleanupTestCase()
    {
        // An empty m_zone cannot tell an unset TZ from an empty one, so both end as UTC.
        DeviceZone::set(m_zone.isEmpty() ? QByteArrayLiteral("UTC") : m_zone);
        WeatherClock::setNow(QDateTime());
    }

    // Both edges of the day, which holds from 07:00 up to but not including 18:00 in China. The
    // zones make a mix-up with device time show: 06:59 in China is 17:59 of the day before in
    // Bogota, so a flag taken from the device's hour would say day where the row expects night.
    void dayFlag_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<bool>("day");
        for (const QByteArray &zone : {QByteArrayLiteral("Asia/Shanghai"), QByteArrayLiteral("UTC"),
                                       QByteArrayLiteral("America/Bogota")}) {
            QTest::addRow("%s 06:59", zone.constData()) << zone << 6 << 59 << false;
            QTest::addRow("%s 07:00", zone.constData()) << zone << 7 << 0 << true;
            QTest::addRow("%s 17:59", zone.constData()) << zone << 17 << 59 << true;
            QTest::addRow("%s 18:00", zone.constData()) << zone << 18 << 0 << false;
        }
    }
    void dayFlag()
    {
        QFETCH(QByteArray, zone);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(bool, day);
        DeviceZone::set(zone);
        WeatherClock::setNow(chinaTime(hour, minute));
        // Hour and minute are compared before the flags, so a wrong zone conversion is told apart
        // from a wrong day limit.
        const QDateTime china = WDUtility::currentChinaDate();
        QCOMPARE(china.time().hour(), hour);
        QCOMPARE(china.time().minute(), minute);
        QCOMPARE(WDUtility::dayChinaCurrentTime(), day);
        QCOMPARE(WDUtility::getChinaDay(), day);
    }

    // States are matched whole. Several may share an icon, while a state outside the table, be it
    // empty, null, a combination of two states or a known one with a space before it, gets
    // default_status.png.
    void icons_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("name");
        QTest::newRow("晴") << "晴" << "001.png";
        QTest::newRow("晴间多云") << "晴间多云" << "001.png";
        QTest::newRow("雾") << "雾" << "018.png";
        QTest::newRow("霾") << "霾" << "018.png";
        QTest::newRow("大到暴雨") << "大到暴雨" << "011.png";
        QTest::newRow("强沙尘暴") << "强沙尘暴" << "023.png";
        QTest::newRow("empty") << "" << "default_status.png";
        QTest::newRow("none") << QString() << "default_status.png";
        QTest::newRow("combined") << "小到中雨转阴" << "default_status.png";
        QTest::newRow("no trimming") << " 晴" << "default_status.png";
    }
    void icons()
    {
        QFETCH(QString, state);
        QFETCH(QString, name);
        // The second argument must make no difference to the name, for known and unknown states
        // alike.
        QCOMPARE(WDUtility::ImageNameOfWeatherState(state, false), name);
        QCOMPARE(WDUtility::ImageNameOfWeatherState(state, true), name);
        const QImage image = WDUtility::ImageOfWeatherState(state, true);
        // Two null images compare equal, so without this check an icon missing from the resources
        // would pass the comparison below.
        QVERIFY(!image.isNull());
        QCOMPARE(image, QImage(AppPaths::resourceFile(name)));
    }

    void everyIconIsShipped()
    {
        for (int i = 1; i <= 23; ++i) {
            // The number is padded to three digits: 7 gives 007.png and 23 gives 023.png. Loading
            // each as an image also catches a file that is there but cannot be decoded.
            const QString name = QStringLiteral("%1.png").arg(i, 3, 10, QLatin1Char('0'));
            QVERIFY2(!QImage(AppPaths::resourceFile(name)).isNull(), qPrintable(name));
        }
        QVERIFY(!QImage(AppPaths::resourceFile(QStringLiteral("default_status.png"))).isNull());
    }

    void textFilter()
    {
        QCOMPARE(WDUtility::WeatherStringFilter(QStringLiteral("暂无实况")), QStringLiteral("N/A"));
        QCOMPARE(WDUtility::WeatherStringFilter(QStringLiteral("晴")), QStringLiteral("晴"));
        // A null text stays null; it becomes neither N/A nor an empty string that is not null.
        QVERIFY(WDUtility::WeatherStringFilter(QString()).isNull());
    }

    void links()
    {
        // The live link's query counts whole seconds from the start of 2001 in UTC. This moment is
        // 4807 days and 10 seconds later: 4807 * 86400 + 10 = 415324810.
        const QDateTime moment = QDateTime(QDate(2014, 3, 1), QTime(0, 0, 10), Qt::UTC);
        WeatherClock::setNow(moment);
        const QUrl live = WDUtility::WeatherChinaSKLink(QStringLiteral("101010100"));
        QCOMPARE(live.toString(), QStringLiteral("http://d1.weather.test/sk_2d/101010100.html?_=415324810"));
        WeatherClock::setNow(moment.addSecs(1));
        const QUrl later = WDUtility::WeatherChinaSKLink(QStringLiteral("101010100"));
        // One second later only the query may differ; host and path stay the same.
        QCOMPARE(later.adjusted(QUrl::RemoveQuery), live.adjusted(QUrl::RemoveQuery));
        QCOMPARE(QUrlQuery(later).queryItemValue("_").toLongLong(), 415324811);

        QCOMPARE(WDUtility::WeatherChinaWebAPI("101010100").toString(), QStringLiteral("http://www.weather.test/html/weather/101010100.shtml"));
        QCOMPARE(WDUtility::WeatherChinaCommonLink("101010100"), WDUtility::WeatherChinaWebAPI("101010100"));
        QCOMPARE(WDUtility::WeatherChinaChartLink("101010100").toString(), QStringLiteral("http://flash.weather.test/sk2/101010100.xml"));
        QCOMPARE(WDUtility::WeatherChinaMAPI("101010100").toString(), QStringLiteral("http://m.weather.test/data/101010100.html"));
        // Without a city id there is no link at all, rather than an address with a gap where the
        // id belongs.
        QVERIFY(WDUtility::WeatherChinaSKLink(QString()).isEmpty());
        QVERIFY(WDUtility::WeatherChinaWebAPI(QString()).isEmpty());
        QVERIFY(WDUtility::WeatherChinaChartLink(QString()).isEmpty());
        QVERIFY(WDUtility::WeatherChinaMAPI(QString()).isEmpty());
    }

    // Installs from a temporary resources folder and compares whole files byte by byte. Documents
    // must hold no sound vlss or qirvat when this starts: the copy calls keep one they find, and
    // the first comparisons would then fail.
    void databaseInstallers()
    {
        QTemporaryDir resources;
        QVERIFY(resources.isValid());
        const auto writeResource = [&](const QString &name, const QByteArray &bytes) {
            QFile file(resources.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        // A missing or unreadable file reads as empty, which never equals the bytes of a made
        // database.
        const auto documents = [](const QString &name) {
            QFile file(WDUtility::appDocumentsFile(name));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // Small sound databases, told apart by the name of their one city.
        const auto database = [&](const QString &name, const char *table, const char *city) {
            // Built under a name of its own, so nothing appears under the installers' names until
            // writeResource puts it there.
            const QString path = resources.filePath(name + QStringLiteral(".made"));
            QFile::remove(path);
            sqlite3 *db = nullptr;
            sqlite3_open(QFile::encodeName(path).constData(), &db);
            // Both spellings of the city column are present, so one statement serves the city list
            // and the user's cities.
            const QByteArray sql = QByteArray("CREATE TABLE ") + table + " (indexkey integer, city_name text, cityname text);"
                + "INSERT INTO " + table + " VALUES (1, '" + city + "', '" + city + "');";
            sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
            // The connection is closed before the bytes are read, so they are those of a finished
            // database.
            sqlite3_close(db);
            QFile made(path);
            return made.open(QIODevice::ReadOnly) ? made.readAll() : QByteArray();
        };
        const QByteArray list1 = database(QStringLiteral("vlss"), "china_city_list", "list1");
        const QByteArray list2 = database(QStringLiteral("vlss2"), "china_city_list", "list2");
        const QByteArray cities = database(QStringLiteral("qirvat"), "user_citydb", "city");
        writeResource(QStringLiteral("vlss"), list1);
        writeResource(QStringLiteral("qirvat"), cities);
        qputenv("MOLAN_RESOURCES_DIR", QFile::encodeName(resources.path()));

        WDUtility::copySYSDatabase();
        WDUtility::copyUserDatabase();
        QCOMPARE(documents("vlss"), list1);
        QCOMPARE(documents("qirvat"), cities);

        // A sound copy in Documents is kept, until the city list is updated.
        writeResource(QStringLiteral("vlss"), list2);
        WDUtility::copySYSDatabase();
        QCOMPARE(documents("vlss"), list1);
        // Unlike copySYSDatabase, the update replaces a copy even when it is sound: list1 gives
        // way to list2.
        QVERIFY(WDUtility::updateSYSDatabase());
        QCOMPARE(documents("vlss"), list2);
        QVERIFY(QFileInfo(WDUtility::appDocumentsFile("vlss")).isWritable());

        // With no shipped list to copy from, the update has to report failure.
        QFile::remove(resources.filePath(QStringLiteral("vlss")));
        QVERIFY(!WDUtility::updateSYSDatabase());
        // The temporary folder is deleted when the slot ends, so the variable must not go on
        // naming it.
        qunsetenv("MOLAN_RESOURCES_DIR");
        QCOMPARE(WDUtility::appBundleFile(QStringLiteral("sites.plist")), AppPaths::resourceFile(QStringLiteral("sites.plist")));
    }

    void smallHelpers()
    {
        // 32 hex digits and 4 hyphens make 36; a form with braces would be 38.
        QCOMPARE(WDUtility::UUID().size(), 36);
        QVERIFY(WDUtility::UUID() != WDUtility::UUID());
        // The bound itself is excluded, so 3 allows 0, 1 and 2. The values are random, hence
        // repeated draws.
        for (int i = 0; i < 50; ++i) {
            const int value = WDUtility::randomZeroTo(3);
            QVERIFY(value >= 0 && value < 3);
        }
        // No value lies in 0 <= value < 0, so for a bound of zero only the sign is checked; the
        // call must still return.
        QVERIFY(WDUtility::randomZeroTo(0) >= 0);
    }
};

MOLAN_TEST_MAIN(TestWeatherHelpers)
#include "tst_weather_helpers.moc"
