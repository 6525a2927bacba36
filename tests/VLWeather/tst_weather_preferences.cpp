// The weather preferences in the user defaults, from a fresh home.
#include "MolanTest.h"

#include "platform/UserDefaults.h"
#include "screens/VLWeather/WDSetting.h"

// The slots share one defaults store that is not cleared between them. Qt Test runs them in the
// order they are declared, and freshHome has to stay first: the later slots write keys that it
// expects to be absent.
class TestWeatherPreferences : public QObject {
    Q_OBJECT
private:
    static UserDefaults &defaults() { return UserDefaults::standard(); }

    // The value as written to the file, read back by a second defaults object.
    static QVariant onDisk(const QString &key)
    {
        // Nothing here asks the first object to save, so a check through this also requires the
        // value to have reached the file by the time the getter or setter returned.
        UserDefaults reread(defaults().filePath());
        return reread.objectForKey(key);
    }

private Q_SLOTS:
    void freshHome()
    {
        // This has to come before the getter, because reading the flag stores its default of true.
        // The autoupdate flag does the same, while autoupdate_location reads as false and leaves
        // its key absent.
        QVERIFY(!defaults().objectForKey(QStringLiteral("tempunit_is_c")).isValid());
        QVERIFY(WDSetting::getTempUnitFlag());
        QCOMPARE(onDisk(QStringLiteral("tempunit_is_c")), QVariant(true));
        QVERIFY(WDSetting::getAutoUpdateFlag());
        QCOMPARE(onDisk(QStringLiteral("autoupdate")), QVariant(true));
        QVERIFY(!WDSetting::getAutoUpdateLocationFlag());
        QVERIFY(!defaults().objectForKey(QStringLiteral("autoupdate_location")).isValid());
        QCOMPARE(WDSetting::getLastDownloadDataDateString(), QString(QLatin1String("")));
        // QString treats null and empty as equal, so the comparison above would accept a null
        // string too.
        QVERIFY(!WDSetting::getLastDownloadDataDateString().isNull());
        QCOMPARE(WDSetting::getDBUpdateVersion(), qint64(0));
        QCOMPARE(WDSetting::getLastExitIndex(), qint64(0));
        QVERIFY(!WDSetting::getMainCity().isValid());
        QVERIFY(!WDSetting::getCityList().isValid());
        QVERIFY(!WDSetting::getDefaultCityID().isValid());
    }

    // A stored false must not be taken for a missing value, which would read as true for the first
    // two flags. The location flag defaults to false, so it is tried with true.
    void storedFlagsWin()
    {
        WDSetting::setTempUnitFlag(false);
        QVERIFY(!WDSetting::getTempUnitFlag());
        QCOMPARE(onDisk(QStringLiteral("tempunit_is_c")), QVariant(false));
        WDSetting::setAutoUpdateFlag(false);
        QVERIFY(!WDSetting::getAutoUpdateFlag());
        WDSetting::setAutoUpdateLocationFlag(true);
        QVERIFY(WDSetting::getAutoUpdateLocationFlag());
        QCOMPARE(onDisk(QStringLiteral("autoupdate_location")), QVariant(true));
    }

    void numbers_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << QVariant(qint64(7)) << qint64(7);
        // A real number loses its fraction rather than being rounded: 3.9 gives 3.
        QTest::newRow("real") << QVariant(3.9) << qint64(3);
        // Text is not parsed, although QVariant itself could turn it into 5; what is not a number
        // counts as 0.
        QTest::newRow("text") << QVariant(QStringLiteral("5")) << qint64(0);
        QTest::newRow("list") << QVariant(QVariantList{1}) << qint64(0);
    }
    void numbers()
    {
        QFETCH(QVariant, stored);
        QFETCH(qint64, expected);
        // Written under the raw keys, past the setters, so that values of the wrong type reach the
        // getters.
        defaults().setObject(stored, QStringLiteral("_velweather_db_version"));
        defaults().setObject(stored, QStringLiteral("_Lastexit"));
        QCOMPARE(WDSetting::getDBUpdateVersion(), expected);
        QCOMPARE(WDSetting::getLastExitIndex(), expected);
        WDSetting::setDBUpdateVersion(12);
        QCOMPARE(WDSetting::getDBUpdateVersion(), qint64(12));
        QCOMPARE(onDisk(QStringLiteral("_velweather_db_version")).toLongLong(), 12);
    }

    void textsAndObjects()
    {
        WDSetting::setLastDownloadDataDateString(QStringLiteral("2014-03-01 08:00"));
        // The label is added on reading only, and the file keeps the bare date. Handing the
        // getter's result back to the setter would therefore store the label as well.
        QCOMPARE(WDSetting::getLastDownloadDataDateString(), QStringLiteral("最后更新: 2014-03-01 08:00"));
        QCOMPARE(onDisk(QStringLiteral("LastDownloadDataDateString")).toString(), QStringLiteral("2014-03-01 08:00"));

        const QVariantMap city{{QStringLiteral("city_id"), QStringLiteral("101010100")},
                               {QStringLiteral("city_name"), QStringLiteral("北京")}};
        WDSetting::setMainCity(city);
        QCOMPARE(WDSetting::getMainCity(), QVariant(city));
        const QVariantList list{city, city};
        WDSetting::setCityList(list);
        QCOMPARE(WDSetting::getCityList(), QVariant(list));
        WDSetting::setDefaultCityID(QStringLiteral("101010100"));
        QCOMPARE(WDSetting::getDefaultCityID(), QVariant(QStringLiteral("101010100")));
        // The map must come back from the file as a map with the same keys and texts.
        QCOMPARE(onDisk(QStringLiteral("mainCity")), QVariant(city));
    }
};

MOLAN_TEST_MAIN(TestWeatherPreferences)
#include "tst_weather_preferences.moc"
