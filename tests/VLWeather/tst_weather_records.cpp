// The weather records: live conditions with the clock set, forecast rows, the archive, the
// forecast page read into a weather, and the older feed.
#include "MolanTest.h"

#include "screens/VLWeather/CHTMLWeatherXML.h"
#include "screens/VLWeather/CWCurrentData.h"
#include "DeviceZone.h"
#include "platform/KeyedArchiver.h"
#include "screens/VLWeather/WeatherClock.h"

#include <QJsonDocument>
#include <QTimeZone>

namespace {

// The zone is a fixed offset of 8 * 3600 = 28800 seconds, so these moments don't depend on the
// zone of the machine: 10:30 here is 02:30 UTC wherever the test runs.
QDateTime chinaTime(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone(8 * 3600));
}

// Text that doesn't parse gives an empty map, not an error. A slip in a JSON literal therefore
// looks the same as an answer with no keys, which matters in the checks that expect a refusal.
QVariantMap json(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).toVariant().toMap();
}

// A file that can't be opened gives the same empty map as one that doesn't parse, so the failure
// shows up later, in the caller's first check.
QVariantMap jsonFile(const QString &name)
{
    QFile file(TestEnvironment::dataFile(name));
    return file.open(QIODevice::ReadOnly) ? json(file.readAll()) : QVariantMap();
}

// Declared ahead of its body because liveAnswer() calls it first.
QByteArray fileBytes(const QString &name);

// The live answer: a script line "var dataSK = {…}".
QVariantMap liveAnswer()
{
    // Everything before the first brace is cut off and the rest goes to the parser whole. After
    // the object only white space may follow, since QJsonDocument refuses a document with anything
    // else at its end.
    const QByteArray line = fileBytes(QStringLiteral("weather/live_answer.html"));
    return json(line.mid(line.indexOf('{')));
}

QByteArray fileBytes(const QString &name)
{
    QFile file(TestEnvironment::dataFile(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds the eleven positions of a forecast row: label at 0, the day half at 1 to 5, the night
// half at 6 to 10. The high sits in a map at 3 and the low in a map at 8, each under its own key.
// The night wind is fixed at 南风 and 1级, so a test can tell it from the day wind it passes in.
QVariantList row(const QString &label, const QString &dayWords, const QString &high, const QString &dayDirection,
                 const QString &dayForce, const QString &nightWords, const QString &low)
{
    return {label, QStringLiteral("白天"), dayWords, QVariantMap{{QStringLiteral("高温"), high}}, dayDirection, dayForce,
            QStringLiteral("夜间"), nightWords, QVariantMap{{QStringLiteral("低温"), low}}, QStringLiteral("南风"),
            QStringLiteral("1级")};
}

// The forecast read from the authored page, the clock at its release time.
std::shared_ptr<CWCurrentData> weatherFromFixtures()
{
    // The page has to be parsed before parserResult() is read. The forecast then comes from the
    // page and the live conditions from the script line, joined in one weather.
    CHTMLWeatherXML reader(QStringLiteral("101010100"), fileBytes(QStringLiteral("weather/forecast_page.html")));
    reader.startParser();
    return CWCurrentData::wcurrentDataForInfo(reader.parserResult(), liveAnswer());
}

} // namespace

// Each test builds its own records, so the pinned clock is the one thing shared between them. Qt
// Test runs init() and cleanup() around every test and around every row of a test with data.
class TestWeatherRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Pins the clock to 1 March 2014, the date of the fixtures, so that expected texts with a date
    // in them hold on whatever day the tests run.
    void init()
    {
        WeatherClock::setNow(chinaTime(2014, 3, 1, 10, 30));
    }
    // An invalid QDateTime takes the pinned time away. Qt Test calls this after a failed test too,
    // so a time set inside a test can't reach the next one.
    void cleanup()
    {
        WeatherClock::setNow(QDateTime());
    }

    void liveConditions_data()
    {
        // Each row pairs an answer with the moment it is read, because an answer that gives just
        // an hour needs the clock to find its day.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("time");
        // The reading is an hour and a half ahead of the clock and still keeps the clock's own
        // date.
        QTest::newRow("08:00 read at 06:30") << QByteArray(R"({"city":"北京","temp":"5","time":"08:00"})")
                                             << chinaTime(2014, 3, 1, 6, 30) << "2014年3月1日 08:00";
        // Here the reading would lie 22 hours ahead, so it belongs to the evening before: 1 March
        // becomes 28 February. Together with the row above this bounds how far ahead a reading may
        // be before it moves back a day.
        QTest::newRow("23:00 read at 01:00") << QByteArray(R"({"city":"北京","temp":"5","time":"23:00"})")
                                             << chinaTime(2014, 3, 1, 1, 0) << "2014年2月28日 23:00";
        // The time text is carried over as it came, with no minutes added: "9" stays "9".
        QTest::newRow("an earlier hour") << QByteArray(R"({"city":"北京","temp":"5","time":"9"})")
                                         << chinaTime(2014, 3, 1, 10, 30) << "2014年3月1日 9";
        // A time with a date in it isn't taken over. The text falls back to the full hour before
        // the clock: 10:30 less one hour, minutes dropped, gives 9:00, without a leading zero.
        QTest::newRow("a time with a date") << QByteArray(R"({"city":"北京","temp":"5","time":"2014-03-01 08:00"})")
                                            << chinaTime(2014, 3, 1, 10, 30) << "2014年3月1日 9:00";
        // An empty time takes the same fallback across midnight: 00:30 less one hour is 23:30 of
        // the day before, shown as 23:00 on 28 February.
        QTest::newRow("an empty time") << QByteArray(R"({"city":"北京","temp":"5","time":""})")
                                       << chinaTime(2014, 3, 1, 0, 30) << "2014年2月28日 23:00";
        // Without a time key the result is a null string, unlike the empty time above, which gets
        // the fallback. The row also covers fields nested one level down.
        QTest::newRow("no time under weatherinfo") << QByteArray(R"({"weatherinfo":{"city":"北京","temp":"5"}})")
                                                   << chinaTime(2014, 3, 1, 10, 30) << QString();
    }
    void liveConditions()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QDateTime, now);
        QFETCH(QString, time);
        // Replaces the time set by init() before the record is made, since the date in the
        // expected text follows the clock.
        WeatherClock::setNow(now);
        const auto live = CWSKData::WSKData(json(answer));
        QVERIFY(live);
        QCOMPARE(live->strTime(), time);
        // QCOMPARE treats a null and an empty QString as equal, so the row without a time needs
        // this second check to tell them apart.
        QCOMPARE(live->strTime().isNull(), time.isNull());
        QCOMPARE(live->strFID(), QStringLiteral("北京"));
        QCOMPARE(live->strSKTemp(), QStringLiteral("5"));
        // Fields that the answer leaves out must be empty but not null, while the time above stays
        // null. Code that tests isNull() would see the difference.
        for (const QString &absent : {live->strFX(), live->strFL(), live->strSD(), live->strAP(), live->strSM()}) {
            QVERIFY(absent.isEmpty());
            QVERIFY(!absent.isNull());
        }
    }

    void liveRecordFields()
    {
        const auto live = CWSKData::WSKData(liveAnswer());
        QVERIFY(live);
        QCOMPARE(live->strFID(), QStringLiteral("北京"));
        QCOMPARE(live->strSKTemp(), QStringLiteral("12"));
        QCOMPARE(live->strFX(), QStringLiteral("东北风"));
        QCOMPARE(live->strFL(), QStringLiteral("3级"));
        QCOMPARE(live->strSD(), QStringLiteral("41%"));
        QCOMPARE(live->strAP(), QStringLiteral("1021")); // a JSON number, as its decimal text
        QCOMPARE(live->strSM(), QStringLiteral("2"));
        // The clock stands at 10:30, so a reading from 08:00 falls on the same day.
        QCOMPARE(live->strTime(), QStringLiteral("2014年3月1日 08:00"));
        // The same kind of record also reads when its fields sit one level down in the file.
        QCOMPARE(CWSKData::WSKData(jsonFile(QStringLiteral("weather/live_wrapped.json")))->strSKTemp(), QStringLiteral("12"));

        // City and temperature are both required. Each of the first two answers lacks one of them,
        // the third lacks both, and each gives no record at all.
        QVERIFY(!CWSKData::WSKData(json(R"({"city":"北京"})")));
        QVERIFY(!CWSKData::WSKData(json(R"({"temp":"3"})")));
        QVERIFY(!CWSKData::WSKData({}));

        CWCurrentData weather;
        QVERIFY(weather.updateSK(liveAnswer()));
        // This answer has a temperature but no city, so it is refused before it can replace the 12
        // already held.
        QVERIFY(!weather.updateSK(json(R"({"temp":"30"})")));
        QCOMPARE(weather.mSKData()->strSKTemp(), QStringLiteral("12")); // the refused answer changed nothing
    }

    void fahrenheitText_data()
    {
        QTest::addColumn<QString>("celsius");
        QTest::addColumn<QString>("fahrenheit");
        // 12 * 1.8 + 32 = 53.6, shown with one decimal.
        QTest::newRow("12") << "12" << "53.6";
        // -5 * 1.8 + 32 = 23, and the decimal stays even when it is zero.
        QTest::newRow("-5") << "-5" << "23.0";
        // Text that isn't a number passes through unchanged, so the words shown in Celsius also
        // show in Fahrenheit.
        QTest::newRow("no number") << "暂无" << "暂无";
        QTest::newRow("none") << QString() << QString();
    }
    void fahrenheitText()
    {
        QFETCH(QString, celsius);
        QFETCH(QString, fahrenheit);
        CWSKData live;
        live.setStrSKTemp(celsius);
        QCOMPARE(live.strSKTempF(), fahrenheit);
        // Needed beside the comparison above, which would accept an empty string where a null one
        // is expected.
        QCOMPARE(live.strSKTempF().isNull(), fahrenheit.isNull());
    }

    void forecastFromThePage()
    {
        const auto weather = weatherFromFixtures();
        QVERIFY(weather);
        QCOMPARE(weather->strCityID(), QStringLiteral("101010100"));
        QCOMPARE(weather->strYangLiDate(), QStringLiteral("2014年03月01日"));
        QCOMPARE(weather->strWeek(), QStringLiteral("星期六"));
        // A weather read from this page has no lunar date, and the field stays null. The older
        // feed does fill it.
        QVERIFY(weather->strNongLiDate().isNull());
        QCOMPARE(weather->strIssueTime(), QStringLiteral("08"));
        QCOMPARE(weather->strLocalDate(), QStringLiteral("2014年3月1日 10:00"));
        QVERIFY(!weather->bNightData());
        const auto days = weather->mCWDataArray();
        QCOMPARE(days.size(), 5); // rows 0 to 4; the page's row 6 lies past the six rows read
        // The offset is the row number plus one: row 0 gives 1, and row 4 gives the 5 checked
        // below.
        QCOMPARE(days.at(0)->dOffset(), 1);
        QCOMPARE(days.at(0)->fHighTemp(), 10.0f);
        QCOMPARE(days.at(0)->fLowTemp(), -2.0f);
        QCOMPARE(days.at(0)->strAMWeather(), QStringLiteral("多云"));
        QCOMPARE(days.at(0)->strPMWeather(), QStringLiteral("晴"));
        QCOMPARE(days.at(0)->strAMfx(), QStringLiteral("北风"));
        QCOMPARE(days.at(0)->strPMfl(), QStringLiteral("微风"));
        QCOMPARE(days.at(4)->dOffset(), 5);
        QCOMPARE(weather->mLifeIndexs().size(), 6);
        QCOMPARE(weather->mLifeIndexs().at(0)->lKey(), QStringLiteral("index_uv"));
        QCOMPARE(weather->mLifeIndexs().at(0)->lValue(), QStringLiteral("弱"));
        // The dictionary that was read stays with the weather under its own row keys, and the
        // archive test compares it after a round trip.
        QVERIFY(weather->mOrgWeatherInfo().contains(QStringLiteral("Table_0")));

        // Joins the solar date with the issue hour "08" to give 08:00 on 1 March.
        QCOMPARE(weather->YuBaoIssueDate(), QDateTime(QDate(2014, 3, 1), QTime(8, 0)));
        // The index counts days from the solar date and the result is midnight: 1 March plus 2 is
        // 3 March.
        QCOMPARE(weather->dateTimeOfIndex(2), QDateTime(QDate(2014, 3, 3), QTime(0, 0)));
        QCOMPARE(weather->offSetDateTime(1), QStringLiteral("3月2日(星期日)"));
        // 1 March 2014 is a Saturday, so two days on is a Monday.
        QCOMPARE(weather->offSetWeek(2), QStringLiteral("星期一"));
        // Weekdays run up to 7 for Sunday, as in QDate, and this form uses the short 周 where
        // offSetWeek() uses 星期.
        QCOMPARE(weather->stringWeekZW(7), QStringLiteral("周日"));
    }

    void daysAcrossDaylightSaving()
    {
        // 26 October 2014 has 25 hours in Berlin: the next day is still the 27th.
        const DeviceZone zone(QByteArrayLiteral("Europe/Berlin"));
        CWCurrentData weather;
        weather.setStrYangLiDate(QStringLiteral("2014年10月26日"));
        // Days must be added by the calendar. Midnight plus 24 hours would land on 23:00 of the
        // 26th, because that day is an hour longer.
        QCOMPARE(weather.dateTimeOfIndex(1), QDateTime(QDate(2014, 10, 27), QTime(0, 0)));
        // Six days on crosses the end of the month: the 26th plus 6 is 1 November.
        QCOMPARE(weather.dateTimeOfIndex(6).date(), QDate(2014, 11, 1));
        // Without a solar date there is nothing to count from, so the result is an invalid date,
        // not today.
        QVERIFY(!CWCurrentData().dateTimeOfIndex(0).isValid());
    }

    void forecastRows()
    {
        // Today shows only its night (an empty high, a low of 3): a night row that borrows
        // tomorrow's high and daytime half.
        const QVariantMap info{
            {"cityid", "101010100"},
            {"Table_0", row("周六", "小雨", "", "北风", "3级", "晴", "3℃")},
            {"Table_1", row("周日", "多云", "12℃", "东风", "2级", "阴", "1℃")},
        };
        CWCurrentData weather;
        QVERIFY(weather.updateYubao(info));
        const auto days = weather.mCWDataArray();
        // Borrowing from tomorrow doesn't use that row up: it still gives a day of its own.
        QCOMPARE(days.size(), 2);
        // The number is read out of "3℃", so the unit may stay in the row.
        QCOMPARE(days.at(0)->fLowTemp(), 3.0f);
        QCOMPARE(days.at(0)->fHighTemp(), 12.0f);
        QCOMPARE(days.at(0)->strAMWeather(), QStringLiteral("多云"));
        QCOMPARE(days.at(0)->strAMfx(), QStringLiteral("东风"));
        QCOMPARE(days.at(0)->strAMfl(), QStringLiteral("2级"));
        QCOMPARE(days.at(0)->strPMWeather(), QStringLiteral("小雨")); // the night half sits in the day positions
        // The wind comes from the day positions as well. The fixed 南风 in the night positions would
        // show here if the wrong half were read.
        QCOMPARE(days.at(0)->strPMfx(), QStringLiteral("北风"));
        // The row after a night row is read as a night row too, its halves in their places.
        QCOMPARE(days.at(1)->strAMWeather(), QStringLiteral("多云"));
        QCOMPARE(days.at(1)->strPMWeather(), QStringLiteral("阴"));
        QCOMPARE(days.at(1)->fLowTemp(), 1.0f);

        // The night row alone keeps the missing high.
        CWCurrentData alone;
        QVERIFY(alone.updateYubao({{"cityid", "1"}, {"Table_0", row("周六", "小雨", "", "北风", "3级", "晴", "3℃")}}));
        // With no next row to borrow from, an empty high reads as 120 and the daytime words stay
        // null.
        QCOMPARE(alone.mCWDataArray().at(0)->fHighTemp(), 120.0f);
        QVERIFY(alone.mCWDataArray().at(0)->strAMWeather().isNull());

        // Rows 0 and 2 only; row 6 is never read; a row that is no list is skipped.
        CWCurrentData gaps;
        QVERIFY(gaps.updateYubao({{"cityid", "1"},
                                  {"Table_0", row("a", "晴", "5", "北风", "1级", "晴", "")},
                                  {"Table_1", "not a row"},
                                  {"Table_2", row("c", "晴", "6", "北风", "1级", "晴", "-4")},
                                  {"Table_6", row("g", "晴", "7", "北风", "1级", "晴", "0")}}));
        QCOMPARE(gaps.mCWDataArray().size(), 2);
        // Offsets follow the row number, not the place in the list. Row 2 is the second day kept,
        // yet its offset is 3, so a gap doesn't shift the later days.
        QCOMPARE(gaps.mCWDataArray().at(0)->dOffset(), 1);
        // An empty low reads as -127, the counterpart of the 120 for an empty high.
        QCOMPARE(gaps.mCWDataArray().at(0)->fLowTemp(), -127.0f);
        QCOMPARE(gaps.mCWDataArray().at(1)->dOffset(), 3);
        QCOMPARE(gaps.mCWDataArray().at(1)->fLowTemp(), -4.0f);

        // Refusals: no city id; no row (the earlier days stay).
        QVERIFY(!gaps.updateYubao({{"Table_0", row("a", "晴", "5", "北风", "1级", "晴", "")}}));
        // A city id alone isn't enough: without a readable row the update is refused, and the two
        // days read before are still there.
        QVERIFY(!gaps.updateYubao({{"cityid", "1"}}));
        QCOMPARE(gaps.mCWDataArray().size(), 2);
        QVERIFY(!gaps.updateYubao({}));

        // A JSON object of the same shape under "weatherinfo".
        CWCurrentData wrapped;
        QVERIFY(wrapped.updateYubao({{"weatherinfo", QVariantMap{{"cityid", "7"}, {"Table_0", row("a", "晴", "5", "北风", "1级", "晴", "1")}}}}));
        QCOMPARE(wrapped.strCityID(), QStringLiteral("7"));
    }

    void archive()
    {
        const auto weather = weatherFromFixtures();
        QVERIFY(weather);
        // These bytes serve the whole test: they are read back, compared with the written file,
        // then cut and altered for the refusals.
        const QByteArray data = weather->objectArchiverData();
        QVERIFY(data.contains("cwtudzc"));
        const auto back = CWCurrentData::wcurrentDataForUnarchiver(data);
        QVERIFY(back);
        QCOMPARE(back->description(), weather->description());
        QCOMPARE(back->mOrgWeatherInfo(), weather->mOrgWeatherInfo());
        QCOMPARE(back->mSKData()->strTime(), weather->mSKData()->strTime());
        QCOMPARE(back->mCWDataArray().at(0)->fLowTemp(), -2.0f);
        QCOMPARE(back->mLifeIndexs().at(0)->lNotes(), weather->mLifeIndexs().at(0)->lNotes());

        const QString path = TestEnvironment::homeDir() + QStringLiteral("/weather.archive");
        QVERIFY(weather->writeToFile(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file must match the earlier bytes exactly, so archiving the same weather twice has
        // to give the same output, with nothing added on writing.
        QCOMPARE(file.readAll(), data);

        // An archive of an older form, without the forecast dictionary.
        auto older = weather->copy();
        // The dictionary is emptied on a copy, which leaves the weather and the bytes in data as
        // they were for the checks below.
        older->setMOrgWeatherInfo({});
        const auto olderBack = CWCurrentData::wcurrentDataForUnarchiver(older->objectArchiverData());
        QVERIFY(olderBack);
        QVERIFY(olderBack->mOrgWeatherInfo().isEmpty());
        // The five days come back although the dictionary is empty, so they are restored from
        // their own archived records and not read again from the rows.
        QCOMPARE(olderBack->mCWDataArray().size(), 5);

        // Damaged or foreign bytes answer nothing.
        QVERIFY(!CWCurrentData::wcurrentDataForUnarchiver(QByteArray()));
        // Half an archive must give nothing, not a weather with some of its fields filled.
        QVERIFY(!CWCurrentData::wcurrentDataForUnarchiver(data.left(data.size() / 2)));
        QVERIFY(!CWCurrentData::wcurrentDataForUnarchiver(QByteArrayLiteral("not an archive")));
        QByteArray renamed = data;
        renamed.replace("<string>CWCurrentData</string>", "<string>CWUnknownData</string>");
        // Makes sure the name was found and replaced. Otherwise the next check would run on an
        // intact archive and fail for a confusing reason.
        QVERIFY(renamed != data);
        QVERIFY(!CWCurrentData::wcurrentDataForUnarchiver(renamed));
        // This is a well-formed archive whose root is a string, so the type of the root has to be
        // checked as well as the format.
        QVERIFY(!CWCurrentData::wcurrentDataForUnarchiver(KeyedArchiver::archivedData(QVariant(QStringLiteral("x")))));
    }

    void copiesAreDeep()
    {
        const auto weather = weatherFromFixtures();
        const auto other = weather->copy();
        // The changes go through the copy's own lists and records. If copy() shared them, the
        // originals read below would change too.
        other->mCWDataArray().at(0)->setFHighTemp(30.0f);
        other->mSKData()->setStrSKTemp(QStringLiteral("30"));
        QCOMPARE(weather->mCWDataArray().at(0)->fHighTemp(), 10.0f);
        QCOMPARE(weather->mSKData()->strSKTemp(), QStringLiteral("12"));
    }

    void olderFeed()
    {
        const QVariantMap feed = jsonFile(QStringLiteral("weather/older_feed.json"));
        CWCurrentData weather;
        QVERIFY(weather.handleWeatherHeaderInfo(feed));
        QCOMPARE(weather.strCityID(), QStringLiteral("101010100"));
        QCOMPARE(weather.strYangLiDate(), QStringLiteral("2014年3月1日"));
        QCOMPARE(weather.strNongLiDate(), QStringLiteral("正月初一"));
        QCOMPARE(weather.strIssueTime(), QStringLiteral("08"));
        // The answer runs against the name: 1 means day data, 0 night data and -1 undecided.
        // Ranges that fall, such as 28 to 18, mark day data.
        QCOMPARE(weather.isNightFromTemperatureData(feed), 1);
        QVERIFY(weather.handleWeatherYuBao(feed));
        QVERIFY(!weather.bNightData());
        const auto days = weather.mCWDataArray();
        QCOMPARE(days.size(), 5); // "temp4" does not read
        // Days 1, 2, 3, 5 and 6 remain, each with its own number, which is why the fourth in the
        // list has offset 5 further down.
        QCOMPARE(days.at(0)->dOffset(), 1);
        QCOMPARE(days.at(0)->fHighTemp(), 28.0f);
        QCOMPARE(days.at(0)->fLowTemp(), 18.0f);
        QCOMPARE(days.at(0)->strAMWeather(), QStringLiteral("多云"));
        QCOMPARE(days.at(0)->strPMWeather(), QStringLiteral("晴"));
        QCOMPARE(days.at(0)->strAMfl(), QStringLiteral("3-4级"));
        QCOMPARE(days.at(0)->strPMfl(), QStringLiteral("4-5级"));
        QCOMPARE(days.at(0)->strAMfx(), QStringLiteral("北风"));
        QCOMPARE(days.at(0)->strPMfx(), QStringLiteral("南风"));
        QCOMPARE(days.at(1)->strAMWeather(), QStringLiteral("阴")); // the picture titles win
        QCOMPARE(days.at(1)->strPMWeather(), QStringLiteral("小雨"));
        QCOMPARE(days.at(3)->dOffset(), 5);
        QVERIFY(days.at(4)->strAMWeather().isNull()); // day 6 names no weather

        const auto lifes = weather.hanleLifeIndex(feed);
        QCOMPARE(lifes.size(), 8);
        QCOMPARE(lifes.at(1)->lKey(), QStringLiteral("index_uv"));
        QCOMPARE(lifes.at(1)->lValue(), QStringLiteral("弱"));
        QCOMPARE(lifes.at(1)->lNotes(), QStringLiteral("辐射较弱"));
        // An index without notes is still listed, with null notes.
        QVERIFY(lifes.at(7)->lNotes().isNull());
        QVERIFY(weather.hanleLifeIndex({}).isEmpty());
        // The header is refused when it holds nothing but a city id.
        QVERIFY(!weather.handleWeatherHeaderInfo({{"cityid", "1"}}));
    }

    void olderFeedAtNight()
    {
        QVariantMap feed{{"cityid", "1"}, {"city", "北京"}};
        const QStringList words = {"晴转多云", "阴转小雨", "小雨转中雨", "中雨转阴", "阴转晴"};
        for (int n = 1; n <= 5; ++n) {
            // Ranges rise here, from "11℃~21℃" for day 1 to "15℃~25℃" for day 5, and that order
            // marks the feed as night data.
            feed.insert(QStringLiteral("temp%1").arg(n), QStringLiteral("%1℃~%2℃").arg(10 + n).arg(20 + n));
            feed.insert(QStringLiteral("weather%1").arg(n), words.at(n - 1));
        }
        CWCurrentData weather;
        QCOMPARE(weather.isNightFromTemperatureData(feed), 0);
        QVERIFY(weather.handleWeatherYuBao(feed));
        QVERIFY(weather.bNightData());
        const auto days = weather.mCWDataArray();
        // Five entries give six days. Pairing each night with the following day leaves one half
        // over at either end.
        QCOMPARE(days.size(), 6);
        // Day 1 swapped its halves; day m pairs day m-1's night with its own day.
        QCOMPARE(days.at(0)->strAMWeather(), QStringLiteral("多云"));
        QCOMPARE(days.at(0)->strPMWeather(), QStringLiteral("晴"));
        QCOMPARE(days.at(0)->fHighTemp(), 21.0f);
        // Day 2 takes 多云 and the high of 21 from day 1, then 阴 and the low of 12 from its own
        // entry.
        QCOMPARE(days.at(1)->strAMWeather(), QStringLiteral("多云"));
        QCOMPARE(days.at(1)->strPMWeather(), QStringLiteral("阴"));
        QCOMPARE(days.at(1)->fHighTemp(), 21.0f);
        QCOMPARE(days.at(1)->fLowTemp(), 12.0f);
        QCOMPARE(days.at(4)->strAMWeather(), QStringLiteral("阴"));
        QCOMPARE(days.at(4)->strPMWeather(), QStringLiteral("阴"));
        // The last day is built from entry 5 alone, with the halves of 阴转晴 swapped and its own
        // high of 25.
        QCOMPARE(days.at(5)->dOffset(), 5);
        QCOMPARE(days.at(5)->strAMWeather(), QStringLiteral("晴"));
        QCOMPARE(days.at(5)->strPMWeather(), QStringLiteral("阴"));
        QCOMPARE(days.at(5)->fHighTemp(), 25.0f);

        // Three descending and two missing: unknown, read as day data.
        QVariantMap unknown{{"cityid", "1"}, {"city", "北京"},
                            {"temp1", "28℃~18℃"}, {"temp2", "27℃~17℃"}, {"temp3", "26℃~16℃"}, {"temp4", "暂无"}};
        CWCurrentData day;
        // Three falling ranges out of five don't settle the question. The night flag stays off and
        // the three readable days are kept.
        QCOMPARE(day.isNightFromTemperatureData(unknown), -1);
        QVERIFY(day.handleWeatherYuBao(unknown));
        QVERIFY(!day.bNightData());
        QCOMPARE(day.mCWDataArray().size(), 3);
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc code has to be included here, after the
// class.
MOLAN_TEST_MAIN(TestWeatherRecords)
#include "tst_weather_records.moc"
