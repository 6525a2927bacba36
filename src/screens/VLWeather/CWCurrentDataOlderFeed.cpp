// The readers of the weather service's older forecast feed: one flat object per city with keys
// numbered by day ("temp1" … "temp6", "weather1", "img_title1" …), possibly under "weatherinfo".
#include "screens/VLWeather/CWCurrentData.h"

#include "platform/AppLog.h"
#include "foundation/EXLib/UIKit-EX/NSDictionary+EX.h"
#include "screens/VLWeather/NSString+cweather.h"
#include "foundation/EXLib/UIKit-EX/NumberText.h"
#include "screens/VLWeather/WeatherClock.h"

#include <QDebug>

using namespace NSString_cweather;

namespace {

QString numbered(const QString &base, int number)
{
    return addSuffix(base, number);
}

// The feed object itself, or the object under "weatherinfo".
QVariantMap unwrapped(const QVariantMap &dictionary)
{
    const QVariant inner = dictionary.value(QStringLiteral("weatherinfo"));
    return inner.typeId() == QMetaType::QVariantMap ? inner.toMap() : dictionary;
}

QString textFor(const QVariantMap &dictionary, const QString &key)
{
    return NSDictionary_EX::safe_stringObjectForKey(dictionary, key);
}

// Only the words, force and direction trade places; the temperatures and the offset belong to the
// whole day. The daytime texts are saved first because the setters overwrite them.
void swapHalves(CWData &day)
{
    const QString words = day.strAMWeather();
    const QString force = day.strAMfl();
    const QString direction = day.strAMfx();
    day.setStrAMWeather(day.strPMWeather());
    day.setStrAMfl(day.strPMfl());
    day.setStrAMfx(day.strPMfx());
    day.setStrPMWeather(words);
    day.setStrPMfl(force);
    day.setStrPMfx(direction);
}

} // namespace

// Returns false, with no field touched, unless both "cityid" and "city" are present; "city" is
// tested but not read. The other keys are optional, and a missing one leaves the field's earlier
// value.
bool CWCurrentData::handleWeatherHeaderInfo(const QVariantMap &feed)
{
    const QVariantMap dictionary = unwrapped(feed);
    if (!dictionary.contains(QStringLiteral("cityid")) || !dictionary.contains(QStringLiteral("city")))
        return false;
    m_strCityID = textFor(dictionary, QStringLiteral("cityid"));
    if (dictionary.contains(QStringLiteral("date_y")))
        m_strYangLiDate = textFor(dictionary, QStringLiteral("date_y"));
    if (dictionary.contains(QStringLiteral("date")))
        m_strNongLiDate = textFor(dictionary, QStringLiteral("date"));
    if (dictionary.contains(QStringLiteral("week")))
        m_strWeek = textFor(dictionary, QStringLiteral("week"));
    if (dictionary.contains(QStringLiteral("fchh")))
        m_strIssueTime = textFor(dictionary, QStringLiteral("fchh"));
    setCurrentDateFromServer();
    return true;
}

void CWCurrentData::setCurrentDateFromServer()
{
    m_strLocalDate = WeatherClock::chinaFullString(0);
}

// Judges by the order inside each temperature pair: 0 means a night feed, 1 a day feed, -1
// undecided, and handleWeatherYuBao relies on exactly these meanings. The pair 20 and 28 counts as
// ascending; 28 and 20, or two equal values, do not. "temp6" has no vote.
int CWCurrentData::isNightFromTemperatureData(const QVariantMap &feed) const
{
    const QVariantMap dictionary = unwrapped(feed);
    int missing = 0;
    int ascending = 0;
    for (int number = 5; number >= 1; --number) {
        const QString key = numbered(QStringLiteral("temp"), number);
        const QStringList parts = dictionary.contains(key) ? divTemp(textFor(dictionary, key), TransforFlag(), TempFlag())
                                                           : QStringList();
        if (parts.size() != 2) {
            ++missing;
            continue;
        }
        if (NumberText::leadingInt(parts.at(0)) < NumberText::leadingInt(parts.at(1)))
            ++ascending;
    }
    // One unreadable pair is tolerated: with "temp4" missing, three ascending pairs among the
    // other four give 0 and two give 1.
    if (missing >= 2)
        return -1;
    return ascending < 3 ? 1 : 0;
}

// Settles m_bNightData before the days are read, asking isNightData() when the temperatures are
// undecided. A day feed is kept as read; a night feed is then rearranged, since its halves come
// night first.
bool CWCurrentData::handleWeatherYuBao(const QVariantMap &dictionary)
{
    const int night = isNightFromTemperatureData(dictionary);
    m_bNightData = night == 0 ? true : night == 1 ? false : isNightData();
    if (!handleDayTimeWeatherYuBao(dictionary))
        return false;
    return m_bNightData ? resortWeatherYuBaoData() : true;
}

// Makes one entry for each day whose temperature text can be split and skips the others. dOffset
// keeps the feed's number, so without "temp2" the offsets run 1, 3, 4 and an index is no offset.
// Missing weather, force or wind is only logged.
bool CWCurrentData::handleDayTimeWeatherYuBao(const QVariantMap &feed)
{
    const QVariantMap dictionary = unwrapped(feed);
    QList<std::shared_ptr<CWData>> days;
    for (int number = 1; number <= 6; ++number) {
        const QString tempKey = numbered(QStringLiteral("temp"), number);
        float low = 0.0f;
        float high = 0.0f;
        if (!dictionary.contains(tempKey) || !divTempToLow(textFor(dictionary, tempKey), &low, &high))
            continue;
        auto day = std::make_shared<CWData>();
        day->setDOffset(number);
        day->setFLowTemp(low);
        day->setFHighTemp(high);

        // Titles are numbered by half day: day 3 takes "img_title5" and "img_title6". Both must
        // exist, otherwise the "weather3" text is split instead.
        const QString dayTitle = numbered(QStringLiteral("img_title"), 2 * number - 1);
        const QString nightTitle = numbered(QStringLiteral("img_title"), 2 * number);
        const QString weatherKey = numbered(QStringLiteral("weather"), number);
        if (dictionary.contains(dayTitle) && dictionary.contains(nightTitle)) {
            day->setStrAMWeather(textFor(dictionary, dayTitle));
            day->setStrPMWeather(textFor(dictionary, nightTitle));
        } else if (dictionary.contains(weatherKey)) {
            const QStringList parts = divTransfor(textFor(dictionary, weatherKey), zhuang());
            day->setStrAMWeather(parts.at(0));
            day->setStrPMWeather(parts.size() > 1 ? parts.at(1) : parts.at(0));
        } else {
            qCInfo(lcMolan) << "Get weather state failed!";
        }

        const QString forceKey = numbered(QStringLiteral("fl"), number);
        if (dictionary.contains(forceKey)) {
            QString am;
            QString pm;
            divFLToAM(textFor(dictionary, forceKey), &am, &pm);
            day->setStrAMfl(am);
            day->setStrPMfl(pm);
        } else {
            qCInfo(lcMolan) << "Get wind power failed!";
        }

        const QString windKey = numbered(QStringLiteral("wind"), number);
        if (dictionary.contains(windKey)) {
            QString amWind;
            QString pmWind;
            // Split twice, into halves and then into force and direction; the force is dropped
            // because it comes from "fl".
            divWindToAMWind(textFor(dictionary, windKey), &amWind, &pmWind);
            QString unusedForce;
            QString amDirection;
            QString pmDirection;
            divAMWindToFl(amWind, &unusedForce, &amDirection);
            divAMWindToFl(pmWind, &unusedForce, &pmDirection);
            day->setStrAMfx(amDirection);
            day->setStrPMfx(pmDirection);
        } else {
            qCInfo(lcMolan) << "Get wind failed!";
        }
        days.append(day);
    }
    // The stored days are replaced only if at least one new day was read, so a useless feed leaves
    // them standing.
    if (days.isEmpty())
        return false;
    m_mCWDataArray = days;
    return true;
}

// Turns night-first entries into days and adds one at the end. Each entry holds a night and the
// day after it, so a day's daytime half and high come from the entry before. Night/day pairs
// n1/d1, n2/d2, n3/d3 become day/night pairs d1/n1, d1/n2, d2/n3, d3/n3, with highs h1, h1, h2,
// h3; the lows stay with their entries.
bool CWCurrentData::resortWeatherYuBaoData()
{
    if (m_mCWDataArray.isEmpty())
        return false;
    // Deep copies, because the loop changes the shared CWData objects in place and still needs
    // their earlier values.
    QList<std::shared_ptr<CWData>> old;
    for (const auto &day : m_mCWDataArray)
        old.append(day->copy());
    const qsizetype last = old.size() - 1;

    // A new last day: the last night followed by the day after it.
    auto appended = old.at(last)->copy();
    appended->setDOffset(static_cast<qint32>(old.size()));
    swapHalves(*appended);

    for (qsizetype m = last; m >= 1; --m) {
        CWData &day = *m_mCWDataArray[m];
        const CWData &previous = *old.at(m - 1);
        const CWData &before = *old.at(m);
        day.setStrPMWeather(before.strAMWeather());
        day.setStrPMfl(before.strAMfl());
        day.setStrPMfx(before.strAMfx());
        day.setStrAMWeather(previous.strPMWeather());
        day.setStrAMfl(previous.strPMfl());
        day.setStrAMfx(previous.strPMfx());
        day.setFHighTemp(previous.fHighTemp());
    }
    swapHalves(*m_mCWDataArray[0]);
    m_mCWDataArray.append(appended);
    return true;
}

// Null means the feed lacks this index; missing notes alone still give a record.
std::shared_ptr<CWLife> CWCurrentData::prometLife(const QVariantMap &dictionary, const QString &key,
                                                  const QString &notesKey) const
{
    if (!dictionary.contains(key))
        return nullptr;
    auto life = std::make_shared<CWLife>();
    life->setLKey(key);
    life->setLValue(textFor(dictionary, key));
    if (dictionary.contains(notesKey))
        life->setLNotes(textFor(dictionary, notesKey));
    return life;
}

// The result follows the order of the key list and skips absent indices. An explanation sits under
// the key plus "_d", as "index_uv_d" for "index_uv".
QList<std::shared_ptr<CWLife>> CWCurrentData::hanleLifeIndex(const QVariantMap &feed) const
{
    const QVariantMap dictionary = unwrapped(feed);
    static const QStringList keys = {QStringLiteral("index"),    QStringLiteral("index_uv"), QStringLiteral("index48_uv"),
                                     QStringLiteral("index_xc"), QStringLiteral("index_co"), QStringLiteral("index_cl"),
                                     QStringLiteral("index_tr"), QStringLiteral("index_ls")};
    QList<std::shared_ptr<CWLife>> lifes;
    for (const QString &key : keys) {
        if (auto life = prometLife(dictionary, key, key + QStringLiteral("_d")))
            lifes.append(life);
    }
    return lifes;
}
