// The readers of the forecast dictionary (the page reader's output, or a JSON object of the same
// shape): header, day rows and life indexes.
#include "screens/VLWeather/CWCurrentData.h"

#include "foundation/EXLib/UIKit-EX/NSDictionary+EX.h"
#include "foundation/EXLib/UIKit-EX/NumberText.h"
#include "screens/VLWeather/WeatherClock.h"
#include "screens/VLWeather/WeatherText.h"

namespace {

// Positions in a day row.
enum RowPosition {
    // The day half sits at 2 to 5 and the night half at 7 to 10, both in the order words,
    // temperature, direction, force. Positions 0 and 6 are not read here.
    HalfLabel = 1,
    DayWords = 2,
    HighTemp = 3,
    DayDirection = 4,
    DayForce = 5,
    NightWords = 7,
    LowTemp = 8,
    NightDirection = 9,
    NightForce = 10,
};

QString rowText(const QVariantList &row, int position)
{
    // A position past the end of a short row gives an invalid value instead of an out-of-range
    // access.
    return WeatherText::text(row.value(position));
}

} // namespace

bool CWCurrentData::updateYubao(const QVariantMap &dictionary)
{
    if (dictionary.isEmpty())
        return false;
    QVariantMap info = dictionary;
    // An answer may wrap the forecast in one more object. If that entry is not a map, the result
    // is empty and the header reader refuses it for lack of "cityid".
    if (info.contains(QStringLiteral("weatherinfo")))
        info = info.value(QStringLiteral("weatherinfo")).toMap();
    // The header goes first, and the days are not tried without a city id. When only the days
    // fail, the header fields already hold the new values, while days, life indexes and stored
    // dictionary stay as they were.
    if (!vl_handleWeatherHeaderInfo(info) || !vl_handleWeatherYuBao(info))
        return false;
    // Replaced even by an empty list, so indexes from an earlier answer do not linger beside new
    // days.
    m_mLifeIndexs = vl_hanleLifeIndex(info);
    m_bNightData = false;
    // Keeps the unwrapped object, not the outer dictionary.
    m_mOrgWeatherInfo = info;
    return true;
}

bool CWCurrentData::vl_handleWeatherHeaderInfo(const QVariantMap &dictionary)
{
    if (!dictionary.contains(QStringLiteral("cityid")))
        return false;
    m_strCityID = NSDictionary_EX::safe_stringObjectForKey(dictionary, QStringLiteral("cityid"));

    if (dictionary.contains(QStringLiteral("today"))) {
        const QString today = NSDictionary_EX::safe_stringObjectForKey(dictionary, QStringLiteral("today"));
        // Tried from strict to loose, so a date introduced by 今天是 wins over another one in the
        // text. "今天是2024年5月6日 星期一 三月廿八" gives 2024年5月6日 here, then 三月廿八 as lunar date and 星期一 as
        // week below.
        QString date = WeatherText::capture(today, QStringLiteral("今天是(\\d+年\\d+月\\d+日)"));
        if (date.isNull())
            date = WeatherText::capture(today, QStringLiteral("(\\d+年\\d+月\\d+日)"));
        if (date.isNull())
            date = WeatherText::capture(today, QStringLiteral("(\\d{1,4}-\\d{1,2}-\\d{1,2})"));
        // A text without a match keeps the value already held; the lunar date, week and issue hour
        // follow the same rule.
        if (!date.isNull())
            m_strYangLiDate = date;
        const QString lunar = WeatherText::capture(today, QStringLiteral("星期\\S+\\s+(\\S+)"));
        if (!lunar.isNull())
            m_strNongLiDate = lunar;
        const QString week = WeatherText::capture(today, QStringLiteral("(星期\\S+)"));
        if (!week.isNull())
            m_strWeek = week;
    }
    // The separate "week" entry is used only while no weekday is held.
    if (m_strWeek.isNull())
        m_strWeek = NSDictionary_EX::safe_stringObjectForKey(dictionary, QStringLiteral("week"));

    if (dictionary.contains(QStringLiteral("DataReleaseTime"))) {
        const QString release = NSDictionary_EX::safe_stringObjectForKey(dictionary, QStringLiteral("DataReleaseTime"));
        // The hour must follow white space and end in a colon, so "2024-05-06 08:30" gives 08 and
        // neither the date's digits nor the minutes match.
        const QString hour = WeatherText::capture(release, QStringLiteral("\\s+(\\d{1,2}):"));
        if (!hour.isNull())
            m_strIssueTime = hour;
    }
    vl_setCurrentDateFromServer();
    return true;
}

void CWCurrentData::vl_setCurrentDateFromServer()
{
    // Takes nothing from the dictionary; the text comes from WeatherClock at the moment of
    // reading.
    m_strLocalDate = WeatherClock::chinaFullString(0);
}

bool CWCurrentData::vl_handleWeatherYuBao(const QVariantMap &dictionary)
{
    // Night rows are recognised one by one in the row reader, which leaves this flag false.
    m_bNightData = false;
    return vl_handleDayTimeWeatherYuBao(dictionary);
}

bool CWCurrentData::vl_handleDayTimeWeatherYuBao(const QVariantMap &dictionary)
{
    // Collected in a local list, so an answer without a readable day leaves the present days
    // untouched.
    QList<std::shared_ptr<CWData>> days;
    bool previousWasNight = false;
    bool sawNightRow = false;
    bool readRow0 = false;
    bool readRow1 = false;

    for (int number = 0; number < 6; ++number) {
        const QVariant value = dictionary.value(QStringLiteral("Table_%1").arg(number));
        // A missing or differently typed table is skipped without ending the loop, so later rows
        // still count.
        if (value.typeId() != QMetaType::QVariantList)
            continue;
        const QVariantList row = value.toList();

        // Once a row is a night row, each later row read counts as one too; sawNightRow below
        // tells the first from the rest.
        bool night = previousWasNight || rowText(row, HalfLabel).contains(QStringLiteral("夜间"));

        QString highText;
        QString lowText;
        // The label inside each entry decides between high and low, not its position, because a
        // night-only row may carry its low in the first temperature place.
        for (int position : {HighTemp, LowTemp}) {
            const QVariant entry = row.value(position);
            if (entry.typeId() != QMetaType::QVariantMap)
                continue;
            const QVariantMap temps = entry.toMap();
            // The capture keeps the sign and drops the unit: "-3℃" gives "-3".
            if (temps.contains(QStringLiteral("高温")))
                highText = WeatherText::capture(WeatherText::text(temps.value(QStringLiteral("高温"))), QStringLiteral("([-|0-9]+)"));
            else if (temps.contains(QStringLiteral("低温")))
                lowText = WeatherText::capture(WeatherText::text(temps.value(QStringLiteral("低温"))), QStringLiteral("([-|0-9]+)"));
        }

        auto day = std::make_shared<CWData>();
        // A missing temperature gets a marker value, so it cannot pass for a real 0 degrees.
        day->setFLowTemp(lowText.isEmpty() ? CWData::missingLow : static_cast<float>(NumberText::leadingDouble(lowText)));
        if (!highText.isEmpty()) {
            day->setFHighTemp(static_cast<float>(NumberText::leadingDouble(highText)));
        } else {
            day->setFHighTemp(CWData::missingHigh);
            // A day with only a low is the night left of a day already past.
            if (!lowText.isEmpty())
                night = true;
        }
        // Counted from the table number, not the list position: Table_2 gets 3 even when Table_1
        // was skipped.
        day->setDOffset(number + 1);

        // Ordinary rows and rows after the first night row carry both halves. For rows starting
        // with a night, the first goes to the other branch and the second comes here, since
        // sawNightRow is set by then.
        if (!night || sawNightRow) {
            day->setStrAMWeather(rowText(row, DayWords));
            day->setStrAMfl(rowText(row, DayForce));
            day->setStrAMfx(rowText(row, DayDirection));
            day->setStrPMWeather(rowText(row, NightWords));
            day->setStrPMfl(rowText(row, NightForce));
            day->setStrPMfx(rowText(row, NightDirection));
        } else {
            // The first night row has no daytime half: its only half sits in the day positions.
            day->setStrPMWeather(rowText(row, DayWords));
            day->setStrPMfl(rowText(row, DayForce));
            day->setStrPMfx(rowText(row, DayDirection));
        }

        // Both flags change only after the row is stored; setting them earlier would send the
        // first night row through the two-halves branch.
        previousWasNight = night;
        sawNightRow = sawNightRow || night;
        readRow0 = readRow0 || number == 0;
        readRow1 = readRow1 || number == 1;
        days.append(day);
    }

    if (days.isEmpty())
        return false;
    // With Table_0 and Table_1 both read, list places 0 and 1 are surely those two rows, so the
    // accesses below stay in range.
    if (sawNightRow && readRow0 && readRow1) {
        // Today shows only its night: its day half and high come from tomorrow.
        const auto &first = days.at(0);
        const auto &second = days.at(1);
        first->setFHighTemp(second->fHighTemp());
        first->setStrAMWeather(second->strAMWeather());
        first->setStrAMfl(second->strAMfl());
        first->setStrAMfx(second->strAMfx());
    }
    m_mCWDataArray = days;
    return true;
}

QList<std::shared_ptr<CWLife>> CWCurrentData::vl_hanleLifeIndex(const QVariantMap &dictionary) const
{
    QList<std::shared_ptr<CWLife>> lifes;
    const QVariant value = dictionary.value(QStringLiteral("dayLiveing"));
    if (value.typeId() != QMetaType::QVariantList)
        return lifes;
    // An entry that is not a map becomes an empty one and yields a blank life index, since
    // vl_prometLife returns an object in either case.
    for (const QVariant &entry : value.toList()) {
        if (auto life = vl_prometLife(entry.toMap()))
            lifes.append(life);
    }
    return lifes;
}

std::shared_ptr<CWLife> CWCurrentData::vl_prometLife(const QVariantMap &entry) const
{
    auto life = std::make_shared<CWLife>();
    // Key, value and notes are filled only when "ItemImage" is present; a title alone leaves the
    // object blank.
    if (entry.contains(QStringLiteral("ItemImage"))) {
        life->setLKey(NSDictionary_EX::safe_stringObjectForKey(entry, QStringLiteral("ItemImage")));
        life->setLValue(NSDictionary_EX::safe_stringObjectForKey(entry, QStringLiteral("itemTitle")));
        if (entry.contains(QStringLiteral("itemDetail")))
            life->setLNotes(NSDictionary_EX::safe_stringObjectForKey(entry, QStringLiteral("itemDetail")));
    }
    return life;
}
