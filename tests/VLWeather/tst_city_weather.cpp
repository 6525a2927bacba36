// One city's weather: its requests against the sample forum's weather hosts (links, Referer,
// states, failures), today's place in the forecast and the display texts.
#include "MolanTest.h"
#include "PendingSteps.h"
#include "AppNetwork.h"

#include "screens/VLWeather/CHTMLWeatherXML.h"
#include "platform/RunLoopWait.h"
#include "SampleForum.h"
#include "SampleWeather.h"
#include "screens/VLWeather/UCityInfo.h"
#include "screens/VLWeather/WDSetting.h"
#include "screens/VLWeather/WDUtility.h"
#include "screens/VLWeather/WeatherClock.h"
#include "foundation/Common/ZWQueueManager.h"
#include "foundation/Common/ZWQueueOption.h"

#include <QJsonDocument>
#include <QTimeZone>

namespace {

// The expected URLs below spell this ID out as plain text, so a change here has to be made there
// too.
const QString kCity = QStringLiteral("101010100");

// Hands the queue's answers to their city as the city store does: the live line as JSON, the
// forecast page through the page reader, a failure as no dictionary.
struct CityStore : ZWQManagerResultDelegate {
    // Counts answers of both kinds, failures included, because it rises before the city is looked
    // up. The tests wait on it as a running total: 2 after one full round, 4 after a second.
    int results = 0;
    void WOptionResult(const std::shared_ptr<ZASIQueueOption> &option, const QByteArray &result, const Error &error) override
    {
        ++results;
        const auto item = std::dynamic_pointer_cast<ZWQueueOption>(option);
        // The option carries its requester as a plain host object, so the city is found by a cast.
        // An answer whose host is no city is counted and then dropped.
        const auto city = item ? std::dynamic_pointer_cast<UCityInfo>(item->mSrcHost()) : nullptr;
        if (!city)
            return;
        if (item->mType() == UCityInfo::LiveKind) {
            // Whatever stands before the first brace is cut off, since only the rest can parse as
            // JSON. Text that does not parse ends as an empty map, which the city then judges for
            // itself.
            const QVariantMap live = error ? QVariantMap() : QJsonDocument::fromJson(result.mid(result.indexOf('{'))).toVariant().toMap();
            city->updateSKData(live, error);
        } else if (item->mType() == UCityInfo::ForecastKind) {
            QVariantMap forecast;
            // After a failed request the reader is not run at all. The map stays empty and the
            // error travels with it, so the city can tell a network failure from a page without
            // days.
            if (!error) {
                CHTMLWeatherXML reader(city->mCityID(), result);
                reader.startParser();
                forecast = reader.parserResult();
            }
            city->updateCMData(forecast, error);
        }
    }
    void AllWOptionFinish() override {}
};

// Records the callbacks in the order they come. Both finish callbacks add to the one error list,
// null errors included, so a position in the list does not say which request it belongs to.
struct Reports : UCityInfoUpdateDelegate {
    QStringList events;
    QList<Error> errors;
    void CityInfoUpdateSKStart(UCityInfo *, const Error &) override { events.append("SKStart"); }
    void CityInfoUpdateYuBaoStart(UCityInfo *, const Error &) override { events.append("YuBaoStart"); }
    void CityInfoUpdateSKFinish(UCityInfo *, const Error &error) override
    {
        events.append("SKFinish");
        errors.append(error);
    }
    void CityInfoUpdateYuBaoFinish(UCityInfo *, const Error &error) override
    {
        events.append("YuBaoFinish");
        errors.append(error);
    }
};

// Builds a city with fixed identity values and no weather yet. Only the ID can vary, which lets
// two cities differ in that one point when they are compared.
std::shared_ptr<UCityInfo> makeCity(const QString &id = kCity)
{
    CityInfo info(7);
    info.setMCityName(QStringLiteral("北京"));
    info.setMCityID(id);
    info.setMCityPinYin(QStringLiteral("beijing"));
    info.setMZipID(QStringLiteral("010"));
    return UCityInfo::initWithCityInfo(info);
}

// Fills one forecast day, each pair giving the day half first and the night half second. The fx
// strings are wind directions and the fl strings wind forces.
std::shared_ptr<CWData> day(float high, float low, const QString &am, const QString &pm, const QString &amfx,
                            const QString &pmfx, const QString &amfl, const QString &pmfl)
{
    auto data = std::make_shared<CWData>();
    data->setFHighTemp(high);
    data->setFLowTemp(low);
    data->setStrAMWeather(am);
    data->setStrPMWeather(pm);
    data->setStrAMfx(amfx);
    data->setStrPMfx(pmfx);
    data->setStrAMfl(amfl);
    data->setStrPMfl(pmfl);
    return data;
}

// A city whose forecast starts on `first` with the given days, issued at 08 that day.
std::shared_ptr<UCityInfo> cityWithDays(const QDate &first, const QList<std::shared_ptr<CWData>> &days)
{
    // The weather is put straight into the city, so the text tests need neither the queue nor the
    // forum.
    auto city = makeCity();
    auto weather = std::make_shared<CWCurrentData>();
    // The first day is stored as text in this form, and the city works out the dates of later rows
    // from it: with 2014年03月01日, row 1 is 3月2日.
    weather->setStrYangLiDate(first.toString(QStringLiteral("yyyy年MM月dd日")));
    weather->setStrIssueTime(QStringLiteral("08"));
    weather->setMCWDataArray(days);
    city->setMCWData(weather);
    return city;
}

// Uses a fixed offset of eight hours instead of the machine's zone, so the result is the same
// wherever the tests run: 10 o'clock here is 02:00 UTC on the same date.
QDateTime chinaTime(const QDate &date, int hour)
{
    return QDateTime(date, QTime(hour, 0), QTimeZone(8 * 3600));
}

} // namespace

class TestCityWeather : public QObject {
    Q_OBJECT
private:
    // Lives as long as the test object and so outlasts each test's use of the queue, which is
    // given its plain address as delegate.
    CityStore m_store;

    // Clears the shared queue before setting it up, so requests of an earlier test do not add to
    // this one's count. The delegate is in place before the queue is made ready, so there is a
    // receiver for the first answer.
    void startQueue()
    {
        ZWQueueManager::ExistClear();
        ZWQueueManager *queue = ZWQueueManager::defaultCenter();
        queue->setMDelegate(&m_store);
        queue->readly();
    }

private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void init()
    {
        TestEnvironment::forum().clearLog();
        TestEnvironment::forum().clearFaults();
        SampleWeather::setForecastMode(SampleWeather::ForecastMode::Today);
        // A null time takes away a fixed clock and brings back the real one; the stamp check in
        // the first test depends on that.
        WeatherClock::setNow(QDateTime());
        m_store.results = 0;
        startQueue();
    }
    // Clears the queue and the clock after a test as well, since both are shared state that would
    // outlive a test that stopped at a failed check.
    void cleanup()
    {
        ZWQueueManager::ExistClear();
        WeatherClock::setNow(QDateTime());
    }

    void requestsAsTheServerSeesThem()
    {
        SampleForum &forum = TestEnvironment::forum();
        auto city = makeCity();
        Reports reports;
        city->setMUpdateDelegate(&reports);
        // The stamp is Unix seconds less 978307200, that is, seconds since the start of 2001 in
        // UTC. It is taken before the start call so that it can be compared with what the server
        // receives.
        const qint64 expectedStamp = QDateTime::currentSecsSinceEpoch() - 978307200;
        city->StartGetWeatherData();
        // The states change within the start call itself, before any answer can be handled. 1
        // stands for requested, 2 for answered, 3 for failed and 0 for not requested.
        QCOMPARE(city->bUpdataSK(), 1);
        QCOMPARE(city->bUpdataCM(), 1);
        QCOMPARE(reports.events, (QStringList{"SKStart", "YuBaoStart"}));
        QVERIFY(RunLoopWait::waitUntil([&] { return m_store.results == 2; }, 15000));

        const auto live = forum.requestsTo(QStringLiteral("d1.weather.test"));
        QCOMPARE(live.size(), 1);
        QCOMPARE(live.at(0).path, QStringLiteral("/sk_2d/101010100.html"));
        // One second of slack is needed because the clock may tick between reading the expected
        // value and building the URL.
        QVERIFY(qAbs(live.at(0).queryValue(QStringLiteral("_")).toLongLong() - expectedStamp) <= 1);
        QCOMPARE(live.at(0).header("Referer"), QByteArray("http://www.weather.test/weather1d/101010100.shtml"));
        const auto forecast = forum.requestsTo(QStringLiteral("www.weather.test"));
        QCOMPARE(forecast.size(), 1);
        QCOMPARE(forecast.at(0).path, QStringLiteral("/html/weather/101010100.shtml"));
        // The Referer belongs to the live line alone; for the forecast page the header must be
        // missing, not merely empty.
        QVERIFY(!forecast.at(0).hasHeader("Referer"));
        // A third kind of address exists, but a start does not request it.
        QVERIFY(forum.requestsTo(QStringLiteral("flash.weather.test")).isEmpty());

        QCOMPARE(city->bUpdataSK(), 2);
        QCOMPARE(city->bUpdataCM(), 2);
        QVERIFY(city->isUpdateFinish());
        // A finished request reports an error object even on success, and there it is null. So two
        // answers give two entries.
        QCOMPARE(reports.errors.size(), 2);
        QVERIFY(reports.errors.at(0).isNull() && reports.errors.at(1).isNull());
        // The sample page begins with today in this mode, so today is row 0.
        QCOMPARE(city->justtingSetOff(), 0);
        QCOMPARE(city->weatherSKTemp(true), QStringLiteral("12°"));
        QCOMPARE(city->weatherDateOfIndex(0), city->weatherDateOfIndex(0)); // stable
        // The key of the first row must be found in what the city keeps from the reader's
        // dictionary.
        QVERIFY(city->mCityZSInfo().contains(QStringLiteral("Table_0")));
    }

    void optionsOfEachKind()
    {
        auto city = makeCity();
        WeatherClock::setNow(QDateTime(QDate(2014, 3, 1), QTime(0, 0, 10), Qt::UTC));
        // Midnight UTC on 2014-03-01 is 1393632000 in Unix seconds. Ten seconds later, less
        // 978307200, gives 415324810.
        QCOMPARE(city->optionURLFrom(0).toString(), QStringLiteral("http://d1.weather.test/sk_2d/101010100.html?_=415324810"));
        QCOMPARE(city->optionURLFrom(1).toString(), QStringLiteral("http://www.weather.test/html/weather/101010100.shtml"));
        QCOMPARE(city->optionURLFrom(2).toString(), QStringLiteral("http://flash.weather.test/sk2/101010100.xml"));
        // A kind beyond the three known ones gives an empty URL.
        QVERIFY(city->optionURLFrom(3).isEmpty());
        QCOMPARE(city->optionRefererURLFrom(0), QStringLiteral("http://www.weather.test/weather1d/101010100.shtml"));
        // Null, not an empty string, marks a kind that sends no Referer.
        QVERIFY(city->optionRefererURLFrom(1).isNull());
        QVERIFY(city->optionRefererURLFrom(2).isNull());
        // Moving the clock by one second has to change the stamp by one, which shows that it is
        // worked out anew for each URL and not kept.
        WeatherClock::setNow(QDateTime(QDate(2014, 3, 1), QTime(0, 0, 11), Qt::UTC));
        QCOMPARE(city->optionURLFrom(0).toString(), QStringLiteral("http://d1.weather.test/sk_2d/101010100.html?_=415324811"));
    }

    void requestsWaitForTheQueue()
    {
        SampleForum &forum = TestEnvironment::forum();
        auto city = makeCity(QStringLiteral("101020100"));
        // With false the requests are only placed in the queue; they leave when go() is called.
        city->StartGetWeatherData(false);
        city->StartGetWeatherData(false); // both already requested: nothing more
        ZWQueueManager *queue = ZWQueueManager::defaultCenter();
        // One live and one forecast request. The second start added nothing, because a part in
        // state 1 is not asked for again.
        QCOMPARE(queue->operationCount(), 2u);
        // Pending work gets its chance to run first. Only then does an empty log show that the
        // queue is holding the requests, not that it was merely slow.
        QVERIFY(AppNetwork::settle(queue));
        QVERIFY(forum.requestLog().isEmpty());
        queue->go();
        QVERIFY(RunLoopWait::waitUntil([&] { return m_store.results == 2; }, 15000));
        QCOMPARE(forum.requestLog().size(), 2);

        // Done: a new start sends both again.
        city->StartGetWeatherData(true);
        // The count runs on from the first round, so two new answers make 4.
        QVERIFY(RunLoopWait::waitUntil([&] { return m_store.results == 4; }, 15000));
    }

    // CancelUpdate takes a part from 1 back to 0 and leaves finished parts alone. The test goes
    // through it twice, once with both parts requested and once with both already settled.
    void cancelResetsOnlyRequested()
    {
        auto city = makeCity();
        city->StartGetWeatherData(false);
        city->CancelUpdate();
        QCOMPARE(city->bUpdataSK(), 0);
        QCOMPARE(city->bUpdataCM(), 0);
        // The answer is handed in directly, with no request under way. The city still accepts it
        // and moves the live state to 2.
        QVERIFY(city->updateSKData(QJsonDocument::fromJson(R"({"city":"北京","temp":"3"})").toVariant().toMap(), Error()));
        // An empty forecast without an error is refused and sets state 3, so a request that worked
        // can still end as a failed update.
        QVERIFY(!city->updateCMData({}, Error()));
        city->CancelUpdate();
        QCOMPARE(city->bUpdataSK(), 2);
        QCOMPARE(city->bUpdataCM(), 3);
        // Finished means that nothing is still awaited; a part that failed counts as finished too.
        QVERIFY(city->isUpdateFinish());
    }

    void failedAnswersKeepTheWeather()
    {
        auto city = makeCity();
        Reports reports;
        city->setMUpdateDelegate(&reports);
        city->StartGetWeatherData();
        QVERIFY(RunLoopWait::waitUntil([&] { return m_store.results == 2; }, 15000));
        // The second round is compared with this snapshot, so the first round has to succeed and
        // fill the weather.
        const QString before = city->mCWData()->description();

        // The two requests fail in different ways on purpose: the forecast page arrives but holds
        // no days, while the live host answers with a server error.
        SampleWeather::setForecastMode(SampleWeather::ForecastMode::NoDays);
        TestEnvironment::forum().setFault(QStringLiteral("d1.weather.test"), QStringLiteral("*"), SampleForum::Fault::ServerError);
        // Without this the two null errors of the first round would still be in the list and the
        // size check below would see four.
        reports.errors.clear();
        city->StartGetWeatherData();
        QVERIFY(RunLoopWait::waitUntil([&] { return m_store.results == 4; }, 15000));
        QCOMPARE(city->bUpdataSK(), 3);
        QCOMPARE(city->bUpdataCM(), 3);
        // The text from the download time onwards may differ between rounds, so only the part
        // before it is compared. The separator has to match the description's own spelling letter
        // for letter.
        QCOMPARE(city->mCWData()->description().section(QStringLiteral("Donwload time"), 0, 0),
                 before.section(QStringLiteral("Donwload time"), 0, 0));
        QCOMPARE(reports.errors.size(), 2);
        // The answers may come in either order, so each error is recognised by its domain and not
        // by its position.
        for (const Error &error : reports.errors) {
            QVERIFY(!error.isNull());
            if (error.domain == QLatin1String("UCityInfo")) {
                QCOMPARE(error.code, -102);
                QCOMPARE(error.userInfo.value("des").toString(), QStringLiteral("Parser YuBaoData failed!"));
            }
        }
        // The live failure came from the network: the store's error is passed on as it is.
        const auto liveError = std::find_if(reports.errors.begin(), reports.errors.end(),
                                            [](const Error &e) { return e.domain != QLatin1String("UCityInfo"); });
        QVERIFY(liveError != reports.errors.end());

        // A live answer that does not parse: -101.
        reports.errors.clear();
        // A temperature without a city name is not enough for a live line. The map in the cancel
        // test, which has both, is accepted.
        QVERIFY(!city->updateSKData(QVariantMap{{"temp", "1"}}, Error()));
        QCOMPARE(reports.errors.at(0).domain, QStringLiteral("UCityInfo"));
        QCOMPARE(reports.errors.at(0).code, -101);
        QCOMPARE(reports.errors.at(0).userInfo.value("des").toString(), QStringLiteral("Parser SKData failed!"));
        // The value of the first round still stands; the refused answer's temperature of 1 was not
        // taken over.
        QCOMPARE(city->weatherSKTemp(true), QStringLiteral("12°"));
    }

    void stalledForecastStaysRequested()
    {
        // The host takes the request but holds back its reply, so just one of the two answers can
        // arrive.
        TestEnvironment::forum().setFault(QStringLiteral("www.weather.test"), QStringLiteral("*"), SampleForum::Fault::Stall);
        auto city = makeCity();
        city->StartGetWeatherData();
        QVERIFY(RunLoopWait::waitUntil([&] { return m_store.results == 1; }, 15000));
        // Whatever the first answer put off has run; the forecast is still out, held.
        QVERIFY(PendingSteps::settle(ZWQueueManager::defaultCenter()));
        QCOMPARE(city->bUpdataSK(), 2);
        // One part's answer must not settle the other: the forecast stays at 1, and so the city as
        // a whole is not finished.
        QCOMPARE(city->bUpdataCM(), 1);
        QVERIFY(!city->isUpdateFinish());
        city->CancelUpdate();
        QCOMPARE(city->bUpdataCM(), 0);
        // The held request is dropped from the queue too, so that it is not left open when the
        // test ends.
        ZWQueueManager::defaultCenter()->cancelAllNetWorkRequest();
    }

    void todaysPlace()
    {
        auto city = makeCity();
        // The page starts one day early, so today is its second row and the offset becomes 1.
        SampleWeather::setForecastMode(SampleWeather::ForecastMode::FirstDayYesterday);
        city->StartGetWeatherData();
        QVERIFY(RunLoopWait::waitUntil([&] { return m_store.results == 2; }, 15000));
        QCOMPARE(city->justtingSetOff(), 1);

        // A forecast that does not reach today: one past the last day, and no data there.
        CHTMLWeatherXML reader(kCity, SampleWeather::forecastPage(SampleWeather::chinaToday().addDays(-10)));
        reader.startParser();
        QVERIFY(city->updateCMData(reader.parserResult(), Error()));
        const int past = city->justtingSetOff();
        QCOMPARE(past, 5); // rows 0 to 4 of the page
        // A row without data does not give the same text everywhere: some getters return an empty
        // string, others a notice that there is no forecast. Callers may pass the offset on
        // unchecked.
        QCOMPARE(city->weatherAMStateOfIndex(past), QString(""));
        QCOMPARE(city->weatherStateOfIndex(past, true), QStringLiteral("暂无预报"));
        QCOMPARE(city->weatherWindOfIndex(past), QStringLiteral("暂无预报"));
        QCOMPARE(city->weatherAMFXOfIndex(past), QStringLiteral("暂无预报"));
        QCOMPARE(city->weatherAMTempStringOfIndex(past, true), QString(""));
        QCOMPARE(city->weatherTempL2HOfIndex(past, true), QStringLiteral("暂无"));
        // The numeric getter cannot return a text, so 180 serves as its mark for a missing
        // temperature.
        QCOMPARE(city->PrivateWeatherTempOfIndex(past, true, true), 180.0f);
        QCOMPARE(city->shareWeatherInfo(3), QString(""));

        // A city with no weather at all gives 0, not a place past the end, so 0 alone does not
        // prove that a row for today exists.
        QCOMPARE(makeCity()->justtingSetOff(), 0);
    }

    void temperatureTexts_data()
    {
        QTest::addColumn<float>("high");
        QTest::addColumn<float>("low");
        QTest::addColumn<bool>("celsius");
        QTest::addColumn<QString>("amText");
        QTest::addColumn<QString>("pmText");
        QTest::addColumn<QString>("l2h");
        QTest::addColumn<QString>("h2l");
        // A high of 120 and a low of -127 stand for missing values. They are recognised before any
        // conversion, so the Fahrenheit texts show N/A as well.
        QTest::newRow("both missing, C") << 120.0f << -127.0f << true << "N/A" << "N/A" << "N/A" << "N/A";
        QTest::newRow("both missing, F") << 120.0f << -127.0f << false << "N/A" << "N/A" << "N/A" << "N/A";
        // With one end missing, both range texts shrink to the single known value, and the order
        // of high and low no longer matters.
        QTest::newRow("low missing") << 28.0f << -127.0f << true << "28°" << "N/A" << "28℃" << "28℃";
        QTest::newRow("high missing") << 120.0f << 3.0f << true << "N/A" << "3°" << "3℃" << "3℃";
        QTest::newRow("truncated toward zero") << 28.9f << -3.5f << true << "28°" << "-3°" << "-3~28℃" << "28~-3℃";
        // Conversion comes before truncation: 28.9 gives 84.02 and then 84, and -3.5 gives 25.7
        // and then 25. Truncating first would have led to 82 and 26.
        QTest::newRow("Fahrenheit") << 28.9f << -3.5f << false << "84°" << "25°" << "25~84℉" << "84~25℉";
    }
    void temperatureTexts()
    {
        QFETCH(float, high);
        QFETCH(float, low);
        QFETCH(bool, celsius);
        QFETCH(QString, amText);
        QFETCH(QString, pmText);
        QFETCH(QString, l2h);
        QFETCH(QString, h2l);
        auto city = cityWithDays(QDate(2014, 3, 1), {day(high, low, "晴", "晴", "北风", "北风", "3级", "3级")});
        // The day half shows the high and the night half the low.
        QCOMPARE(city->weatherAMTempStringOfIndex(0, celsius), amText);
        QCOMPARE(city->weatherPMTempStringOfIndex(0, celsius), pmText);
        QCOMPARE(city->weatherTempL2HOfIndex(0, celsius), l2h);
        QCOMPARE(city->weatherTempH2LOfIndex(0, celsius), h2l);
        // The flag picks the order of the range: true puts the high first, false the low.
        QCOMPARE(city->weatherTempOfIndex(0, true, celsius), h2l);
        QCOMPARE(city->weatherTempOfIndex(0, false, celsius), l2h);
    }

    void windTexts_data()
    {
        QTest::addColumn<QString>("amfx");
        QTest::addColumn<QString>("pmfx");
        QTest::addColumn<QString>("amfl");
        QTest::addColumn<QString>("pmfl");
        QTest::addColumn<QString>("wind");
        QTest::addColumn<QString>("amWind");
        QTest::newRow("same direction and force") << "北风" << "北风" << "3-4级" << "3-4级" << "北风3-4级" << "北风3-4级";
        // When only the force changes, the direction is written once and the two forces are joined
        // by 转.
        QTest::newRow("same direction, forces differ") << "北风" << "北风" << "3-4级" << "4-5级" << "北风3-4级转4-5级" << "北风3-4级";
        // No steady direction on both halves becomes a light breeze, and the forces 3级 and 2级 are
        // dropped from the text.
        QTest::newRow("no steady direction on both") << "无持续风向" << "无持续风向" << "3级" << "2级" << "微风" << "微风";
        // If just one half has no steady direction, the whole-day text names only the other half's
        // wind. The day half taken alone still reads as a light breeze.
        QTest::newRow("light by day") << "无持续风向" << "南风" << "小于3级" << "3-4级" << "南风3-4级" << "微风";
        QTest::newRow("light at night") << "东风" << "无持续风向" << "4级" << "小于3级" << "东风4级" << "东风4级";
        QTest::newRow("both differ") << "东风" << "南风" << "4级" << "3级" << "东风4级转南风3级" << "东风4级";
        // Without directions the whole-day text turns two forces below 3 into a light breeze, but
        // the day half shows the bare force.
        QTest::newRow("no directions, below 3") << QString() << QString() << "小于3级" << "小于3级" << "微风" << "小于3级";
        QTest::newRow("missing reports") << "暂无" << "暂无" << "" << "" << "暂无实况" << "暂无实况";
    }
    void windTexts()
    {
        QFETCH(QString, amfx);
        QFETCH(QString, pmfx);
        QFETCH(QString, amfl);
        QFETCH(QString, pmfl);
        QFETCH(QString, wind);
        QFETCH(QString, amWind);
        auto city = cityWithDays(QDate(2014, 3, 1), {day(10, 1, "晴", "晴", amfx, pmfx, amfl, pmfl)});
        QCOMPARE(city->weatherWindOfIndex(0), wind);
        QCOMPARE(city->weatherAMWindOfIndex(0), amWind);
    }

    void halfDayTexts()
    {
        auto city = cityWithDays(QDate(2014, 3, 1), {day(10, 1, "多云", "晴", "无持续风向", "北风", "微风", "3-4级"),
                                                     day(9, 0, "阴", "阴", QString(), "南风", QString(), "3级"),
                                                     day(8, 0, QString(), "小雨", "北风", "北风", "3级", "3级")});
        // Two different halves are joined by 转. Equal halves, as on row 1, are written once, and a
        // missing day half, as on row 2, leaves the night word alone.
        QCOMPARE(city->weatherStateOfIndex(0, true), QStringLiteral("多云转晴"));
        QCOMPARE(city->weatherSKStateOfIndex(0, true), QStringLiteral("多云转晴"));
        // With false the text covers only the night half, while true gives the whole day.
        QCOMPARE(city->weatherSKStateOfIndex(0, false), QStringLiteral("晴"));
        QCOMPARE(city->weatherStateOfIndex(1, true), QStringLiteral("阴"));
        QCOMPARE(city->weatherStateOfIndex(2, true), QStringLiteral("小雨"));
        // Here the flag comes before the index, the reverse of the calls above, and true means the
        // day half alone. Bool and int convert silently, so swapped arguments would still compile.
        QCOMPARE(city->weatherSKState(true, 0), QStringLiteral("多云"));
        QCOMPARE(city->weatherSKState(false, 0), QStringLiteral("晴"));
        QCOMPARE(city->weatherAMFXOfIndex(0), QStringLiteral("微风"));
        QCOMPARE(city->weatherPMFXOfIndex(0), QStringLiteral("北风"));
        // A light breeze in the force field is shown as a force below 3.
        QCOMPARE(city->weatherAMFLOfIndex(0), QStringLiteral("<3级"));
        QCOMPARE(city->weatherPMFLOfIndex(0), QStringLiteral("3-4级"));
        QCOMPARE(city->weatherAMFXOfIndex(1), QStringLiteral("暂无预报"));
        QCOMPARE(city->weatherAMFLOfIndex(1), QStringLiteral("暂无预报"));
        QCOMPARE(city->weatherPMWindOfIndex(1), QStringLiteral("南风3级"));
        // The date is the first day plus the row index: 1 March 2014 plus one day is Sunday, 2
        // March.
        QCOMPARE(city->wDateOfIndex(1), QStringLiteral("3月2日(周日)"));
        QCOMPARE(city->weatherNongliOfIndex(0), QStringLiteral("二月初一"));
        QCOMPARE(city->PrivateWeatherTempOfIndex(0, true, true), 10.0f);
        // The flags are high or low, then Celsius or Fahrenheit. The low of 1 becomes 1 × 1.8 + 32
        // = 33.8, without truncation.
        QCOMPARE(city->PrivateWeatherTempOfIndex(0, false, false), 33.8f);
    }

    void liveTexts()
    {
        auto city = cityWithDays(QDate(2014, 3, 1), {});
        // Without live data the temperature text is padded with blanks on both sides, so a
        // comparison with a bare N/A would fail.
        QCOMPARE(city->weatherSKTemp(true), QStringLiteral("    N/A    "));
        QCOMPARE(city->weatherSKShiDu(), QStringLiteral("N/A"));
        QCOMPARE(city->weatherSKfeng(), QStringLiteral("暂无预报"));
        auto live = std::make_shared<CWSKData>();
        live->setStrSKTemp(QStringLiteral("暂无"));
        live->setStrSD(QStringLiteral("41%"));
        live->setStrFX(QStringLiteral("东北风"));
        live->setStrFL(QStringLiteral("暂无"));
        // The city shares this object, so the later setters on it change the texts without handing
        // it over again.
        city->mCWData()->setMSKData(live);
        QCOMPARE(city->weatherSKTemp(true), QStringLiteral("    N/A    "));
        QCOMPARE(city->weatherSKShiDu(), QStringLiteral("41%"));
        // A missing force is left out and the direction stands alone.
        QCOMPARE(city->weatherSKfeng(), QStringLiteral("东北风"));
        live->setStrSKTemp(QStringLiteral("-5"));
        live->setStrFL(QStringLiteral("3级"));
        QCOMPARE(city->weatherSKTemp(true), QStringLiteral("-5°"));
        // Celsius shows the reported text as it is, while Fahrenheit is calculated and keeps one
        // decimal: -5 × 1.8 + 32 = 23.0.
        QCOMPARE(city->weatherSKTemp(false), QStringLiteral("23.0°"));
        QCOMPARE(city->weatherSKfeng(), QStringLiteral("东北风3级"));
        // A direction that says there is no report hides the force, although 3级 is still set.
        live->setStrFX(QStringLiteral("暂无实况"));
        QCOMPARE(city->weatherSKfeng(), QStringLiteral("暂无实况"));
    }

    void lifeIndexTexts()
    {
        auto city = cityWithDays(QDate(2014, 3, 1), {});
        QCOMPARE(city->weatherUVForIndex(0), QStringLiteral("暂无预报"));
        const auto life = [](const QString &key, const QString &value) {
            auto made = std::make_shared<CWLife>();
            made->setLKey(key);
            made->setLValue(value);
            return made;
        };
        // The entries are found by key and not by position. Day 0 takes the first index_uv and
        // ignores the later one, day 1 finds no entry, and day 2 reads index48_uv, whose value for
        // none becomes 暂无.
        city->mCWData()->setMLifeIndexs({life("index_uv", "弱"), life("index48_uv", ":无"), life("index_uv", "强")});
        QCOMPARE(city->weatherUVForIndex(0), QStringLiteral("弱"));
        QCOMPARE(city->weatherUVForIndex(1), QStringLiteral("暂无预报"));
        QCOMPARE(city->weatherUVForIndex(2), QStringLiteral("暂无"));
    }

    void releaseLine()
    {
        auto city = cityWithDays(QDate(2014, 3, 1), {});
        // With no live data the line joins the first day's date with the issue hour, and 08 is
        // completed to 08:00.
        QCOMPARE(city->weatherDataReleaseDate(), QStringLiteral("气象台发布时间:2014-03-01 08:00"));
        auto live = std::make_shared<CWSKData>();
        live->setStrTime(QStringLiteral("2014年3月1日 08:00"));
        city->mCWData()->setMSKData(live);
        // A live time takes precedence over the forecast's date. Its year, month and day signs are
        // turned into dashes, and its numbers are not padded with zeros.
        QCOMPARE(city->weatherDataReleaseDate(), QStringLiteral("气象台发布时间:2014-3-1 08:00"));
        city->mCWData()->setMSKData(nullptr);
        city->mCWData()->setStrYangLiDate(QString());
        city->mCWData()->setStrLocalDate(QStringLiteral("2014年3月1日"));
        // The local date is the fallback when the other date is empty. On this path the issue hour
        // is added without minutes.
        QCOMPARE(city->weatherDataReleaseDate(), QStringLiteral("气象台发布时间:2014-3-1 08"));
        city->mCWData()->setStrLocalDate(QString());
        // An issue hour without any date gives no line at all.
        QCOMPARE(city->weatherDataReleaseDate(), QString(""));
        QCOMPARE(makeCity()->weatherDataReleaseDate(), QString(""));
    }

    void shareTextAndChart()
    {
        // The share text takes no unit argument and follows this global setting, so the setting
        // must be fixed before the text is compared.
        WDSetting::setTempUnitFlag(true);
        WeatherClock::setNow(chinaTime(QDate(2014, 3, 2), 10));
        WDUtility::dayChinaCurrentTime();
        QList<std::shared_ptr<CWData>> days;
        // Day i has a high of 10 + i and a low of i, so each temperature in the results tells
        // which row it came from.
        for (int i = 0; i < 8; ++i)
            days.append(day(10 + i, i, "多云", "晴", "北风", "北风", "3级", "3级"));
        auto city = cityWithDays(QDate(2014, 3, 1), days);
        auto live = std::make_shared<CWSKData>();
        live->setStrSKTemp(QStringLiteral("12"));
        live->setStrSD(QStringLiteral("41%"));
        live->setStrTime(QStringLiteral("2014年3月2日 09:00"));
        city->mCWData()->setMSKData(live);
        QCOMPARE(city->justtingSetOff(), 1);
        // The text starts at today's row, not at row 0. Today's block shows the live temperature
        // and humidity where the later days show their weather words.
        QCOMPARE(city->shareWeatherInfo(3),
                 QStringLiteral("北京未来几天天气信息:\n"
                                "3月2日(周日) 二月初二\n"
                                "实况温度:12°湿度:41%\n"
                                "气温:11~1℃\n"
                                "风况:北风3级\n"
                                "3月3日(周一)\n气温:12~2℃\n天气:多云转晴\n风况:北风3级\n"
                                "3月4日(周二)\n气温:13~3℃\n天气:多云转晴\n风况:北风3级\n"
                                "气象台发布时间:2014-3-2 09:00"));
        // A request for no days still yields today.
        QCOMPARE(city->shareWeatherInfo(0).count(QStringLiteral("气温:")), 1);
        // Seven rows are left from today on, yet at most six are written. The chart keeps to the
        // same limit and ends at 03.07, whose low is 6.
        QCOMPARE(city->shareWeatherInfo(20).count(QStringLiteral("气温:")), 6);

        const QVariantMap chart = city->weatherCurrentTempDataSourceAtUnit(true);
        QCOMPARE(chart.value("date").toList(),
                 (QVariantList{"03.02", "03.03", "03.04", "03.05", "03.06", "03.07"}));
        QCOMPARE(chart.value("height").toList().first().toFloat(), 11.0f);
        QCOMPARE(chart.value("low").toList().last().toFloat(), 6.0f);
        QCOMPARE(chart.value("height").toList().size(), 6);
        const QVariantMap fahrenheit = city->weatherCurrentTempDataSourceAtUnit(false);
        // Today's high of 11 gives 11 × 1.8 + 32 = 51.8; the chart's numbers are not truncated as
        // the row texts are.
        QCOMPARE(fahrenheit.value("height").toList().first().toFloat(), 51.8f);
    }

    void identity()
    {
        auto city = makeCity();
        QCOMPARE(city->mKey(), qint64(7));
        QCOMPARE(city->mCityPinYin(), QStringLiteral("beijing"));
        QCOMPARE(city->mZipID(), QStringLiteral("010"));
        QCOMPARE(city->mSortID(), qint64(0));
        QVERIFY(!city->bDBFlag());
        QVERIFY(city->isEqualUCityInfo(makeCity()));
        // The two cities differ in nothing but their ID, and that alone makes them unequal. A null
        // pointer and a city without values are unequal too.
        QVERIFY(!city->isEqualUCityInfo(makeCity(QStringLiteral("101020100"))));
        QVERIFY(!city->isEqualUCityInfo(nullptr));
        QVERIFY(!city->isEqualUCityInfo(std::make_shared<UCityInfo>()));
        QVERIFY(city->description().startsWith(QStringLiteral("Key:7Name:北京EName:beijingID:010SortID:0")));
        // The chart answer is stored as raw bytes without parsing, and its state moves to 2
        // without a request before it.
        city->updateSKChartData(QByteArrayLiteral("<chart/>"), Error());
        QCOMPARE(city->bUpdataCQT(), 2);
        QCOMPARE(city->mSKQTData(), QByteArray("<chart/>"));
    }
};

// The test class is declared in a source file and not in a header, so its generated meta-object
// code must be included here, after the class.
MOLAN_TEST_MAIN(TestCityWeather)
#include "tst_city_weather.moc"
