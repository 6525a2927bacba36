/*
 * Queues a city's live and forecast requests, takes in their answers and words the stored weather
 * for display. A request moves its state from Idle to Requested, and the answer moves it on to
 * Applied or Failed before the delegate is told. Both answers go into one shared weather object,
 * created when the first arrives. The text methods read days through dayAt and answer a
 * placeholder where a day or value is absent. Callers that want today pass the index from
 * justtingSetOff, which can lie one past the last day.
 */
#include "screens/VLWeather/UCityInfo.h"

#include "screens/VLWeather/CWUnit.h"
#include "screens/VLWeather/NCalendar.h"
#include "screens/VLWeather/NSDate+cweather.h"
#include "screens/VLWeather/NSString+cweather.h"
#include "platform/Sites.h"
#include "screens/VLWeather/WDSetting.h"
#include "screens/VLWeather/WDUtility.h"
#include "foundation/Common/ZWQueueOption.h"

#include <QDebug>

namespace {
const QString kNoForecast = QStringLiteral("暂无预报");
const QString kNoLive = QStringLiteral("暂无实况");
// This text opens both placeholders above, so the contains tests on it catch all three.
const QString kNone = QStringLiteral("暂无");
const QString kLightWind = QStringLiteral("微风");
const QString kNoSteadyDirection = QStringLiteral("无持续风向");

QString emptyText()
{
    return QString(QLatin1String(""));
}

// Null and empty both count as absent here, while the wind methods test for null alone.
bool present(const QString &text)
{
    return !text.isEmpty();
}

// Only null is replaced; any other text comes back unchanged.
QString orEmpty(const QString &text)
{
    return text.isNull() ? emptyText() : text;
}

// "%ld月%ld日(周…)" of a date, or without the week part when it has no name.
QString dayLabel(const QDateTime &date)
{
    const QDate day = date.date();
    // justtingSetOff compares these labels as text, so today and the forecast days must both be
    // worded here. Friday, 1 March gives "3月1日(周五)".
    const QString week = NSString_cweather::stringZHOUWeekFromInt(NSDate_cweather::MWeekday(date));
    if (week.isEmpty())
        return QStringLiteral("%1月%2日").arg(day.month()).arg(day.day());
    return QStringLiteral("%1月%2日(%3)").arg(day.month()).arg(day.day()).arg(week);
}

// A null direction passes through as null, which weatherWindOfIndex relies on to tell a missing
// direction from equal ones.
QString lightForNoDirection(const QString &direction)
{
    return direction == kNoSteadyDirection ? kLightWind : direction;
}
} // namespace

std::shared_ptr<UCityInfo> UCityInfo::initWithCityInfo(const CityInfo &info)
{
    // The city must be born in a shared pointer, because requestKind refuses one that no shared
    // pointer holds.
    auto city = std::make_shared<UCityInfo>(info.mKey());
    city->setMCityName(info.mCityName());
    city->setMCityPinYin(info.mCityPinYin());
    city->setMCityID(info.mCityID());
    city->setMZipID(info.mZipID());
    return city;
}

QVariantMap UCityInfo::mCityZSInfo() const
{
    return m_mCWData ? m_mCWData->mOrgWeatherInfo() : QVariantMap();
}

bool UCityInfo::isEqualUCityInfo(const std::shared_ptr<UCityInfo> &city) const
{
    // QString holds two null texts equal, so without this check two cities lacking an id would
    // match.
    if (!city || city->mCityID().isNull())
        return false;
    return city->mCityID() == mCityID();
}

QString UCityInfo::description() const
{
    QString text = CityInfo::description() + QStringLiteral("SortID:%1").arg(m_mSortID);
    if (m_mCWData)
        text += QStringLiteral("Weather Info:%1").arg(m_mCWData->description());
    return text;
}

QUrl UCityInfo::optionURLFrom(int type)
{
    // An unknown kind gets an empty URL.
    switch (type) {
    case LiveKind:
        return optionSKURL();
    case ForecastKind:
        return optionURL();
    case ChartKind:
        return optionCHARTURL();
    default:
        return QUrl();
    }
}

QString UCityInfo::optionRefererURLFrom(int type)
{
    // Only the live request carries a Referer; the other kinds get a null text.
    return type == LiveKind ? optionSKURLRef() : QString();
}

QUrl UCityInfo::optionSKURL() const
{
    return WDUtility::WeatherChinaSKLink(mCityID());
}

QUrl UCityInfo::optionURL() const
{
    return WDUtility::WeatherChinaCommonLink(mCityID());
}

QUrl UCityInfo::optionCHARTURL() const
{
    return WDUtility::WeatherChinaChartLink(mCityID());
}

QString UCityInfo::optionSKURLRef() const
{
    // Without this check a city lacking an id would yield the path "/weather1d/.shtml".
    if (mCityID().isNull())
        return QString();
    return Sites::url(QStringLiteral("weatherForecast"), QStringLiteral("/weather1d/%1.shtml").arg(mCityID()));
}

void UCityInfo::StartGetWeatherData(const QVariant &runNow)
{
    if (m_bUpdataSK == Requested && m_bUpdataCM == Requested && m_bUpdataCQT == Requested)
        return;
    // An omitted flag arrives as an invalid variant and means run at once.
    const bool now = !runNow.isValid() || runNow.toBool();
    // Each kind is marked Requested before it is queued, so a second call ahead of the answer
    // queues nothing twice. Applied and Failed kinds are asked again. The delegate hears of the
    // start while the state still holds its old value.
    if (m_bUpdataSK != Requested) {
        if (m_mUpdateDelegate)
            m_mUpdateDelegate->CityInfoUpdateSKStart(this, Error());
        m_bUpdataSK = Requested;
        requestKind(LiveKind, now);
    }
    // Judged apart from the live request: if that one is still open and the forecast has failed,
    // only the forecast is queued again.
    if (m_bUpdataCM != Requested) {
        if (m_mUpdateDelegate)
            m_mUpdateDelegate->CityInfoUpdateYuBaoStart(this, Error());
        m_bUpdataCM = Requested;
        requestKind(ForecastKind, now);
    }
}

void UCityInfo::requestKind(int kind, bool runNow)
{
    // Locking the weak pointer gives null for a city without a shared owner, where
    // shared_from_this would throw.
    const auto self = weak_from_this().lock();
    if (!self) {
        qWarning() << "A weather city not held by a shared pointer cannot be a queue source.";
        return;
    }
    auto option = ZWQueueOption::Option(self, kind);
    if (runNow)
        option->addToQueue();
    else
        option->addToQueueNORun();
}

void UCityInfo::CancelUpdate()
{
    // Only open requests fall back to Idle; an Applied or Failed state stays, so isUpdateFinish
    // keeps its answer for kinds already settled.
    if (m_bUpdataSK == Requested)
        m_bUpdataSK = Idle;
    if (m_bUpdataCM == Requested)
        m_bUpdataCM = Idle;
}

bool UCityInfo::isUpdateFinish() const
{
    // A failed request counts as finished. Idle does not, so a city that was never asked, or was
    // cancelled, is not finished. The chart state plays no part.
    const auto done = [](int state) { return state == Applied || state == Failed; };
    return done(m_bUpdataCM) && done(m_bUpdataSK);
}

void UCityInfo::CreateCWData()
{
    // An existing object is kept, so the live and the forecast answer land in the same one
    // whichever comes first.
    if (!m_mCWData)
        m_mCWData = std::make_shared<CWCurrentData>();
}

bool UCityInfo::updateSKData(const QVariantMap &dictionary, const Error &error)
{
    CreateCWData();
    // The state follows the parser's result alone, not the error passed in. It is set before the
    // delegate call, so the delegate already reads the new state.
    m_bUpdataSK = m_mCWData->updateSK(dictionary) ? Applied : Failed;
    if (m_mUpdateDelegate) {
        Error reported = error;
        // An error from the caller goes on unchanged; -101 is made up only when parsing failed and
        // no error came with the answer.
        if (m_bUpdataSK == Failed && reported.isNull())
            reported = Error(QStringLiteral("UCityInfo"), -101, {{QStringLiteral("des"), QStringLiteral("Parser SKData failed!")}});
        m_mUpdateDelegate->CityInfoUpdateSKFinish(this, reported);
    }
    return m_bUpdataSK == Applied;
}

bool UCityInfo::updateCMData(const QVariantMap &dictionary, const Error &error)
{
    CreateCWData();
    // As with the live answer, the state is settled first. When this is the second of the two
    // answers, isUpdateFinish is already YES inside the delegate call below.
    m_bUpdataCM = m_mCWData->updateYubao(dictionary) ? Applied : Failed;
    if (m_mUpdateDelegate) {
        Error reported = error;
        if (m_bUpdataCM == Failed && reported.isNull())
            reported = Error(QStringLiteral("UCityInfo"), -102, {{QStringLiteral("des"), QStringLiteral("Parser YuBaoData failed!")}});
        m_mUpdateDelegate->CityInfoUpdateYuBaoFinish(this, reported);
    }
    return m_bUpdataCM == Applied;
}

void UCityInfo::updateSKChartData(const QByteArray &data, const Error &error)
{
    Q_UNUSED(error);
    // The bytes are kept unparsed and replace the earlier ones; no delegate call follows.
    m_mSKQTData = data;
    m_bUpdataCQT = Applied;
}

// An answer of 0 means either that today is the first day or that there is no usable forecast. If
// the list starts yesterday, today's label matches at index 1.
int UCityInfo::justtingSetOff() const
{
    if (!m_mCWData || !m_mCWData->YuBaoIssueDate().isValid())
        return 0;
    const QString today = dayLabel(WDUtility::currentChinaDate());
    const int count = static_cast<int>(m_mCWData->mCWDataArray().size());
    if (count == 0)
        return 0;
    for (int i = 0; i < count; ++i) {
        if (weatherDateOfIndex(i) == today)
            return i;
    }
    // One past the end, for which dayAt gives null, so the methods built on it answer their
    // placeholders.
    return count;
}

// The single bounds check for forecast days: null without weather, for a negative index or one
// past the end. Callers test the pointer and need no range check of their own.
std::shared_ptr<CWData> UCityInfo::dayAt(int index) const
{
    if (!m_mCWData || index < 0)
        return nullptr;
    const auto days = m_mCWData->mCWDataArray();
    return index < days.size() ? days.at(index) : nullptr;
}

QString UCityInfo::wDateOfIndex(int index) const
{
    if (!m_mCWData)
        return emptyText();
    // The index is not checked here; an invalid date is what marks a day that cannot be labelled.
    const QDateTime date = m_mCWData->dateTimeOfIndex(index);
    return date.isValid() ? dayLabel(date) : emptyText();
}

QString UCityInfo::wNONGLIDateOfIndex(int index) const
{
    if (!m_mCWData)
        return emptyText();
    // Read from the same source as wDateOfIndex, so both labels describe the same day.
    const QDateTime date = m_mCWData->dateTimeOfIndex(index);
    if (!date.isValid())
        return emptyText();
    const QDate day = date.date();
    return NCalendar::nongForYear(day.year(), day.month(), day.day());
}

QString UCityInfo::weatherAMStateOfIndex(int index) const
{
    const auto day = dayAt(index);
    return day ? day->strAMWeather() : emptyText();
}

QString UCityInfo::weatherPMStateOfIndex(int index) const
{
    const auto day = dayAt(index);
    return day ? day->strPMWeather() : emptyText();
}

QString UCityInfo::weatherSKState(bool isDay, int index) const
{
    return isDay ? weatherAMStateOfIndex(index) : weatherPMStateOfIndex(index);
}

QString UCityInfo::weatherStateText(int index, bool nightOnly) const
{
    const auto day = dayAt(index);
    if (!day)
        return kNoForecast;
    const QString am = day->strAMWeather();
    const QString pm = day->strPMWeather();
    // With day "晴" and night "多云" the result is "晴转多云", or "多云" when only the night is wanted.
    // Equal words are written once. If just one half is present it is used even when it is not the
    // half asked for.
    if (present(am) && present(pm)) {
        if (am == pm || nightOnly)
            return pm;
        return QStringLiteral("%1转%2").arg(am, pm);
    }
    if (present(am))
        return am;
    if (present(pm))
        return pm;
    return kNoForecast;
}

QString UCityInfo::weatherStateOfIndex(int index, bool isDay) const
{
    Q_UNUSED(isDay);
    return weatherStateText(index, false);
}

QString UCityInfo::weatherSKStateOfIndex(int index, bool isDay) const
{
    // By night only the night words are shown; by day the full text with both halves.
    return weatherStateText(index, !isDay);
}

QString UCityInfo::weatherAMFXOfIndex(int index) const
{
    const auto day = dayAt(index);
    // Only a null direction counts as no forecast; an empty one is returned as it is.
    if (!day || day->strAMfx().isNull())
        return kNoForecast;
    return lightForNoDirection(day->strAMfx());
}

QString UCityInfo::weatherPMFXOfIndex(int index) const
{
    const auto day = dayAt(index);
    if (!day || day->strPMfx().isNull())
        return kNoForecast;
    return lightForNoDirection(day->strPMfx());
}

QString UCityInfo::weatherAMFLOfIndex(int index) const
{
    const auto day = dayAt(index);
    if (!day || day->strAMfl().isNull())
        return kNoForecast;
    // The force field may hold the word "微风" in place of a level; it is shown as "<3级", while
    // "3-4级" stays as it is.
    return day->strAMfl() == kLightWind ? QStringLiteral("<3级") : day->strAMfl();
}

QString UCityInfo::weatherPMFLOfIndex(int index) const
{
    const auto day = dayAt(index);
    if (!day || day->strPMfl().isNull())
        return kNoForecast;
    return day->strPMfl() == kLightWind ? QStringLiteral("<3级") : day->strPMfl();
}

QString UCityInfo::windHalf(const QString &direction, const QString &force) const
{
    // Without a steady direction the force is dropped altogether. Otherwise the two are joined,
    // "北风" and "3-4级" to "北风3-4级", and a placeholder in either half turns the whole into "暂无实况".
    if (direction == kNoSteadyDirection)
        return kLightWind;
    const QString wind = orEmpty(direction) + orEmpty(force);
    return wind.contains(kNone) ? kNoLive : wind;
}

QString UCityInfo::weatherAMWindOfIndex(int index) const
{
    const auto day = dayAt(index);
    return day ? windHalf(day->strAMfx(), day->strAMfl()) : kNoForecast;
}

QString UCityInfo::weatherPMWindOfIndex(int index) const
{
    const auto day = dayAt(index);
    return day ? windHalf(day->strPMfx(), day->strPMfl()) : kNoForecast;
}

// Joins both halves as briefly as they allow: an equal direction is written once, a light half
// gives way to the other, and only two differing winds are written in full.
QString UCityInfo::weatherWindOfIndex(int index) const
{
    const auto day = dayAt(index);
    if (!day)
        return kNoForecast;
    const QString a = lightForNoDirection(day->strAMfx());
    const QString b = lightForNoDirection(day->strPMfx());
    const QString dayForce = orEmpty(day->strAMfl());
    const QString nightForce = orEmpty(day->strPMfl());
    QString wind;
    // "北风" in both halves with "3-4级" twice gives "北风3-4级"; with "3-4级" and then "4-5级" it gives
    // "北风3-4级转4-5级". The null check keeps two missing directions out of this branch.
    if (!a.isNull() && a == b) {
        if (a == kLightWind)
            wind = kLightWind;
        else if (!day->strAMfl().isNull() && dayForce == nightForce)
            wind = a + dayForce;
        else
            wind = QStringLiteral("%1%2转%3").arg(a, dayForce, nightForce);
    } else if (a == kLightWind) {
        // The light day is left out: "微风" followed by "北风" at "3-4级" reads "北风3-4级".
        wind = orEmpty(b) + nightForce;
    } else if (b == kLightWind) {
        wind = orEmpty(a) + dayForce;
    } else {
        // The raw directions serve here, since an unsteady one became "微风" and was caught by a
        // branch above. A typical result is "北风3-4级转南风4-5级".
        wind = QStringLiteral("%1%2转%3%4").arg(orEmpty(day->strAMfx()), dayForce, orEmpty(day->strPMfx()), nightForce);
    }
    // With no direction text in front, a force such as "小于3级" opens the result and is reworded as
    // light wind.
    if (wind.startsWith(QStringLiteral("小于")))
        wind = kLightWind;
    if (wind.contains(kNone))
        wind = kNoLive;
    return wind;
}

QString UCityInfo::weatherAMTempStringOfIndex(int index, bool celsius) const
{
    const auto day = dayAt(index);
    if (!day)
        return emptyText();
    // The markers -127 and 120 are tested on the Celsius value whichever unit is shown. The cast
    // cuts toward zero, so 120.9 also counts as 120 and a shown -3.7 becomes -3.
    const int mark = static_cast<int>(day->fHighTemp());
    if (mark == -127 || mark == 120)
        return QStringLiteral("N/A");
    const int value = static_cast<int>(celsius ? day->fHighTemp() : day->fHighTempf());
    return QStringLiteral("%1%2").arg(value).arg(CWUnit::duFlag());
}

QString UCityInfo::weatherPMTempStringOfIndex(int index, bool celsius) const
{
    const auto day = dayAt(index);
    if (!day)
        return emptyText();
    // The same markers as for the high value, again tested in Celsius.
    const int mark = static_cast<int>(day->fLowTemp());
    if (mark == -127 || mark == 120)
        return QStringLiteral("N/A");
    const int value = static_cast<int>(celsius ? day->fLowTemp() : day->fLowTempf());
    return QStringLiteral("%1%2").arg(value).arg(CWUnit::duFlag());
}

QString UCityInfo::tempRange(int index, bool celsius, bool lowFirst) const
{
    const auto day = dayAt(index);
    if (!day)
        return kNone;
    const float low = celsius ? day->fLowTemp() : day->fLowTempf();
    const float high = celsius ? day->fHighTemp() : day->fHighTempf();
    // Each unit has its own limits, both ends included. In Celsius 50 is valid and 51 is not.
    const float minimum = celsius ? -70.0f : -20.0f;
    const float maximum = celsius ? 50.0f : 160.0f;
    const auto valid = [&](float value) { return value >= minimum && value <= maximum; };
    const QString unit = celsius ? CWUnit::CWStringCUnit() : CWUnit::CWStringFUnit();
    const int lowValue = static_cast<int>(low);
    const int highValue = static_cast<int>(high);
    // Two bad values give "N/A"; one bad value leaves the other standing alone with its unit. A
    // low of 18 with a high of 200 in Celsius shows just 18.
    if (!valid(low) && !valid(high))
        return QStringLiteral("N/A");
    if (!valid(high))
        return QStringLiteral("%1%2").arg(lowValue).arg(unit);
    if (!valid(low))
        return QStringLiteral("%1%2").arg(highValue).arg(unit);
    // For 18 and 28 the low-first order writes 18 before 28, the other order 28 before 18; the
    // unit follows once at the end.
    const int first = lowFirst ? lowValue : highValue;
    const int second = lowFirst ? highValue : lowValue;
    return QStringLiteral("%1%2%3%4").arg(first).arg(CWUnit::CWStringTransfer()).arg(second).arg(unit);
}

QString UCityInfo::weatherTempL2HOfIndex(int index, bool celsius) const
{
    return tempRange(index, celsius, true);
}

QString UCityInfo::weatherTempH2LOfIndex(int index, bool celsius) const
{
    return tempRange(index, celsius, false);
}

QString UCityInfo::weatherTempOfIndex(int index, bool dayFlag, bool celsius) const
{
    // By day the high comes first, by night the low.
    return dayFlag ? weatherTempH2LOfIndex(index, celsius) : weatherTempL2HOfIndex(index, celsius);
}

float UCityInfo::PrivateWeatherTempOfIndex(int index, bool isMax, bool celsius) const
{
    const auto day = dayAt(index);
    // 180 marks a missing day; weatherCurrentTempDataSourceAtUnit drops entries that reach it, so
    // the two must change together.
    if (!day)
        return 180.0f;
    const float low = celsius ? day->fLowTemp() : day->fLowTempf();
    const float high = celsius ? day->fHighTemp() : day->fHighTempf();
    // Compares the two values instead of trusting their fields, so the larger is the maximum even
    // when the night is warmer.
    return isMax ? std::max(low, high) : std::min(low, high);
}

QString UCityInfo::weatherSKTemp(bool celsius) const
{
    const QString blank = QStringLiteral("    N/A    ");
    const auto live = m_mCWData ? m_mCWData->mSKData() : nullptr;
    if (!live)
        return blank;
    // Both units are stored as texts, so nothing is converted here.
    const QString temperature = celsius ? live->strSKTemp() : live->strSKTempF();
    if (!present(temperature) || temperature.contains(kNone))
        return blank;
    return temperature + CWUnit::duFlag();
}

QString UCityInfo::weatherSKShiDu() const
{
    const auto live = m_mCWData ? m_mCWData->mSKData() : nullptr;
    if (!live || !present(live->strSD()) || live->strSD().contains(kNone))
        return QStringLiteral("N/A");
    return live->strSD();
}

QString UCityInfo::weatherSKfeng() const
{
    const auto live = m_mCWData ? m_mCWData->mSKData() : nullptr;
    if (!live)
        return kNoForecast;
    const QString direction = live->strFX();
    // Without a usable direction the force is not shown either. A usable direction stands alone
    // when the force is missing or a placeholder.
    if (!present(direction) || direction.contains(kNone))
        return kNoLive;
    const QString force = live->strFL();
    if (present(force) && !force.contains(kNone))
        return direction + force;
    return direction;
}

QString UCityInfo::lifeValue(const QString &key) const
{
    if (!m_mCWData)
        return kNoForecast;
    // The first entry with the key decides, even when its value is unusable; later entries with
    // the same key are not looked at.
    for (const auto &life : m_mCWData->mLifeIndexs()) {
        if (life->lKey() != key)
            continue;
        const QString value = life->lValue();
        // A value that starts with a colon is treated as missing.
        return present(value) && !value.startsWith(QLatin1Char(':')) ? value : kNoForecast;
    }
    return kNoForecast;
}

QString UCityInfo::weatherSKUV() const
{
    return lifeValue(QStringLiteral("index_uv"));
}

QString UCityInfo::weather48UV() const
{
    return lifeValue(QStringLiteral("index48_uv"));
}

QString UCityInfo::weatherUVForIndex(int which) const
{
    switch (which) {
    case 0:
        return weatherSKUV();
    case 1:
        return weather48UV();
    default:
        return kNone;
    }
}

QString UCityInfo::weatherDataReleaseDate() const
{
    if (!m_mCWData)
        return emptyText();
    QString taken;
    const auto live = m_mCWData->mSKData();
    const QString issue = m_mCWData->strIssueTime();
    // The live time is preferred, but only when longer than seven characters: "08:00" has five and
    // falls through to the forecast's date.
    if (live && live->strTime().size() > 7) {
        taken = live->strTime();
    } else if (!m_mCWData->strYangLiDate().isNull()) {
        // The issue text serves as the hour: "2014年3月1日" with "08" becomes "2014年3月1日 08:00".
        taken = issue.isNull() ? m_mCWData->strYangLiDate()
                               : QStringLiteral("%1 %2:00").arg(m_mCWData->strYangLiDate(), issue);
    } else {
        taken = m_mCWData->strLocalDate();
        if (taken.isNull())
            return emptyText();
        // The issue text is added only when the local date holds no colon, so a time is not
        // written twice.
        if (!taken.contains(QLatin1Char(':')) && !issue.isNull())
            taken += QStringLiteral(" %1").arg(issue);
    }
    // Every source passes through here: "2014年3月1日 08:00" ends as "2014-3-1 08:00".
    taken.replace(QStringLiteral("年"), QStringLiteral("-")).replace(QStringLiteral("月"), QStringLiteral("-"));
    taken.remove(QStringLiteral("日"));
    return QStringLiteral("气象台发布时间:%1").arg(taken);
}

QVariantMap UCityInfo::weatherCurrentTempDataSourceAtUnit(bool celsius) const
{
    QVariantList dates, highs, lows;
    dates.reserve(6);
    highs.reserve(6);
    lows.reserve(6);
    const int today = justtingSetOff();
    const QDateTime now = WDUtility::currentChinaDate();
    // Runs to forecast index 6, so with today at index 2 at most five days are listed. The labels
    // count on from China's current date, which is why k moves the date and today + k the index.
    for (int k = 0; today + k <= 6; ++k) {
        const QDate day = now.date().addDays(k);
        const QString label = QStringLiteral("%1.%2").arg(day.month(), 2, 10, QLatin1Char('0')).arg(day.day(), 2, 10, QLatin1Char('0'));
        const float high = PrivateWeatherTempOfIndex(today + k, true, celsius);
        const float low = PrivateWeatherTempOfIndex(today + k, false, celsius);
        // A day enters all three lists or none, so equal positions belong together. Without
        // weather every day fails this test and the lists stay empty.
        if (high < 180.0f && low < 180.0f) {
            dates.append(label);
            highs.append(high);
            lows.append(low);
        }
    }
    return {{QStringLiteral("date"), dates}, {QStringLiteral("height"), highs}, {QStringLiteral("low"), lows}};
}

QString UCityInfo::shareWeatherInfo(int days) const
{
    if (!m_mCWData || m_mCWData->mCWDataArray().isEmpty())
        return emptyText();
    const int count = static_cast<int>(m_mCWData->mCWDataArray().size());
    const int today = justtingSetOff();
    // justtingSetOff answers the count when today is not in the forecast; there is then nothing to
    // share.
    if (today >= count)
        return emptyText();
    // Held between 1 and 6 days, today included: 10 becomes 6, and 0 becomes 1.
    int wanted = std::min(days, 6);
    if (wanted <= 0)
        wanted = 1;
    const bool dayFlag = WDUtility::getChinaDay();
    const bool celsius = WDSetting::getTempUnitFlag();

    QString text = QStringLiteral("%1未来几天天气信息:\n").arg(mCityName());
    const auto line = [&text](const QString &format, const QString &value) {
        // Only a null value drops its line; an empty one still writes the fixed words around it.
        if (!value.isNull())
            text += format.arg(value);
    };
    // No line break here, so the next value follows on the same line.
    line(QStringLiteral("%1"), weatherDateOfIndex(today));
    line(QStringLiteral(" %1\n"), weatherNongliOfIndex(today));
    // The live temperature is asked for in Celsius regardless of the unit setting, which governs
    // the forecast ranges below.
    line(QStringLiteral("实况温度:%1"), weatherSKTemp(true));
    line(QStringLiteral("湿度:%1\n"), weatherSKShiDu());
    line(QStringLiteral("气温:%1\n"), weatherTempOfIndex(today, dayFlag, celsius));
    line(QStringLiteral("风况:%1\n"), weatherWindOfIndex(today));
    // Today is already written and counts as the first day.
    int written = 1;
    for (int i = today + 1; i < count && written < wanted; ++i) {
        const QString date = weatherDateOfIndex(i);
        const QString words = weatherStateOfIndex(i, dayFlag);
        const QString range = weatherTempOfIndex(i, dayFlag, celsius);
        const QString wind = weatherWindOfIndex(i);
        // A skipped day does not raise the counter, so a later day can take its place.
        if (date.isNull() || words.isNull() || range.isNull() || wind.isNull())
            continue;
        // All four texts are filled in by one call, so a percent sign inside one is not taken for
        // a place marker.
        text += QStringLiteral("%1\n气温:%2\n天气:%3\n风况:%4\n").arg(date, range, words, wind);
        ++written;
    }
    text += weatherDataReleaseDate();
    return text;
}
