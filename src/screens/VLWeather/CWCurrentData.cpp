/*
 * Creates, archives, restores and copies one city's weather record, and works out dates and
 * weekday names from its forecast date. A record comes either from two dictionaries, through
 * updateYubao and updateSK, or from bytes that objectArchiverData wrote earlier. Writing and
 * reading share one root key and one set of field keys, so the two sides must change together. The
 * date methods start from m_strYangLiDate and give null results until a forecast header has filled
 * it.
 */
#include "screens/VLWeather/CWCurrentData.h"

#include "foundation/EXLib/UIKit-EX/IcuDate.h"
#include "foundation/EXLib/UIKit-EX/IcuDateFormatter.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/StoredFileWriter.h"
#include "screens/VLWeather/NSDate+cweather.h"
#include "screens/VLWeather/NSString+cweather.h"

#include <QDebug>

namespace {
// One constant serves both the writer and the reader; archives stored under another key would no
// longer be found.
const QString kRootKey = QString::fromLatin1(CWCurrentData::archiveRootKey);
}

std::shared_ptr<CWCurrentData> CWCurrentData::wcurrentDataForInfo(const QVariantMap &info, const QVariantMap &skDic)
{
    auto weather = std::make_shared<CWCurrentData>();
    // Both updates run into named results before the test below, so a failed forecast does not
    // keep the live conditions from being read.
    const bool forecast = weather->updateYubao(info);
    const bool live = weather->updateSK(skDic);
    return forecast || live ? weather : nullptr;
}

std::shared_ptr<CWCurrentData> CWCurrentData::wcurrentDataForUnarchiver(const QByteArray &data)
{
    if (data.isEmpty())
        return nullptr;
    QString error;
    const QVariant root = KeyedUnarchiver::unarchiveValue(data, &error);
    if (!root.isValid()) {
        qWarning().noquote() << "Weather archive unreadable:" << error;
        return nullptr;
    }
    // A root that is not a map converts to an empty one, so the lookup then hands on an invalid
    // value instead of an entry.
    return Coding::fromVariant<CWCurrentData>(root.toMap().value(kRootKey));
}

bool CWCurrentData::updateSK(const QVariantMap &dictionary)
{
    if (dictionary.isEmpty())
        return false;
    // Parsed into a local first, so a refused dictionary leaves the previous live conditions in
    // place.
    auto live = CWSKData::WSKData(dictionary);
    if (!live)
        return false;
    m_mSKData = std::move(live);
    return true;
}

QByteArray CWCurrentData::objectArchiverData() const
{
    // The archiver takes a shared pointer, which this const method cannot simply make from itself;
    // the deep copy supplies one and shares no day, life or live object with this record.
    auto self = std::const_pointer_cast<CWCurrentData>(copy());
    QString error;
    const QByteArray data = KeyedArchiver::archivedData(QVariant(QVariantMap{{kRootKey, Coding::toVariant(self)}}), &error);
    if (data.isEmpty())
        qWarning().noquote() << "Weather archive not written:" << error;
    return data;
}

bool CWCurrentData::writeToFile(const QString &path) const
{
    const QByteArray data = objectArchiverData();
    // Empty bytes mean that archiving failed; stopping here keeps an existing file from being
    // replaced by nothing.
    if (data.isEmpty())
        return false;
    return StoredFileWriter::shared().writeNow(path, data).ok;
}

QDateTime CWCurrentData::YuBaoIssueDate() const
{
    if (m_strYangLiDate.isNull())
        return {};
    if (!m_strIssueTime.isNull()) {
        // The hour is joined to the date with a closing colon that the pattern also has:
        // 2024年05月06日 and 08 become "2024年05月06日 08:".
        return IcuDateFormatter::withPattern(QStringLiteral("yyyy年MM月dd日 HH:"))
            .parse(QStringLiteral("%1 %2:").arg(m_strYangLiDate, m_strIssueTime));
    }
    // Without an issue hour the date alone is parsed, which gives the start of that day.
    return IcuDateFormatter::withPattern(QStringLiteral("yyyy年MM月dd日")).parse(m_strYangLiDate);
}

QDateTime CWCurrentData::dateTimeOfIndex(int index) const
{
    const QDateTime date = NSDate_cweather::dateRS222FromString(m_strYangLiDate);
    // Covers both a missing forecast date and one that does not parse, before any day is added.
    if (!date.isValid())
        return {};
    // Calendar days, not 86400-second steps: across a daylight-saving change in the device's zone
    // a fixed step would land on the evening before and name the wrong day.
    return IcuDate::add(date, UCAL_DATE, index, "gregorian");
}

QString CWCurrentData::offSetDateTime(int days) const
{
    if (m_strYangLiDate.isNull())
        return QString();
    return NSDate_cweather::dateSSS2String(m_strYangLiDate, days);
}

QString CWCurrentData::offSetWeek(int days) const
{
    const QDateTime date = NSDate_cweather::dateRS222FromString(m_strYangLiDate);
    if (!date.isValid())
        return QString();
    // The days are added before the weekday is taken, so passing Sunday needs no wrap-around: a
    // Monday date with days 2 gives Wednesday's name, and with days 7 Monday's again.
    return NSString_cweather::stringCHWeekFromInt(NSDate_cweather::MWeekday(IcuDate::add(date, UCAL_DATE, days, "gregorian")));
}

QString CWCurrentData::stringWeekZW(int weekday) const
{
    return NSString_cweather::stringZHOUWeekFromInt(weekday);
}

std::shared_ptr<CWCurrentData> CWCurrentData::copy() const
{
    // The copy constructor duplicates only the pointers, so live record, days and life indexes are
    // still shared until the steps below replace them. The texts and the forecast dictionary are
    // Qt values and need no further copying.
    auto other = std::make_shared<CWCurrentData>(*this);
    if (m_mSKData)
        other->m_mSKData = m_mSKData->copy();
    // Clears only the new record's list; this record's list keeps its days because Qt containers
    // detach on write.
    other->m_mCWDataArray.clear();
    for (const auto &day : m_mCWDataArray)
        other->m_mCWDataArray.append(day->copy());
    other->m_mLifeIndexs.clear();
    for (const auto &life : m_mLifeIndexs)
        other->m_mLifeIndexs.append(life->copy());
    return other;
}

QString CWCurrentData::description() const
{
    QString text = QStringLiteral("CWCurrentData:%1 ").arg(m_mSKData ? m_mSKData->description() : QString());
    // All five texts go in with one call, so a percent sign inside one of them is not taken for a
    // later placeholder.
    text += QStringLiteral("%1 %2 %3 %4 %5 ").arg(m_strCityID, m_strYangLiDate, m_strNongLiDate, m_strWeek, m_strIssueTime);
    text += QStringLiteral("Donwload time:%1 ").arg(m_strLocalDate);
    text += QStringLiteral(":nightdata:%1 ").arg(m_bNightData ? QStringLiteral("YES") : QStringLiteral("NO"));
    QStringList days;
    for (const auto &day : m_mCWDataArray)
        days.append(day->description());
    text += QStringLiteral("LT:%1").arg(days.join(QLatin1Char(' ')));
    QStringList lifes;
    for (const auto &life : m_mLifeIndexs)
        lifes.append(life->description());
    text += QStringLiteral("Life index:%1 ").arg(lifes.join(QLatin1Char(' ')));
    return text + QStringLiteral("CWDATA-END!!!");
}

void CWCurrentData::encodeWithCoder(KeyedArchiver &coder) const
{
    // These key strings are the stored format; initWithCoder looks up the same ones, and renaming
    // one loses that field in archives already written.
    coder.encodeObject(m_mSKData, QStringLiteral("mSKData"));
    coder.encodeBool(m_bNightData, QStringLiteral("bNightData"));
    coder.encodeObject(m_strCityID, QStringLiteral("strCityID"));
    coder.encodeObject(m_strNongLiDate, QStringLiteral("strNongLiDate"));
    coder.encodeObject(m_strYangLiDate, QStringLiteral("strYangLiDate"));
    coder.encodeObject(m_strIssueTime, QStringLiteral("strIssueTime"));
    coder.encodeObject(m_strWeek, QStringLiteral("strWeek"));
    coder.encodeObject(m_strLocalDate, QStringLiteral("strLocalDate"));
    coder.encodeObjects(m_mCWDataArray, QStringLiteral("mCWDataArray"));
    // An empty list writes no key at all, and the same goes for the forecast dictionary below.
    if (!m_mLifeIndexs.isEmpty())
        coder.encodeObjects(m_mLifeIndexs, QStringLiteral("mLifeIndexs"));
    if (!m_mOrgWeatherInfo.isEmpty())
        coder.encodeObject(QVariant(m_mOrgWeatherInfo), QStringLiteral("mOrgWeatherInfo"));
}

void CWCurrentData::initWithCoder(KeyedUnarchiver &coder)
{
    m_mSKData = coder.decodeObjectForKey<CWSKData>(QStringLiteral("mSKData"));
    m_bNightData = coder.decodeBoolForKey(QStringLiteral("bNightData"));
    m_strCityID = coder.decodeStringForKey(QStringLiteral("strCityID"));
    m_strNongLiDate = coder.decodeStringForKey(QStringLiteral("strNongLiDate"));
    m_strYangLiDate = coder.decodeStringForKey(QStringLiteral("strYangLiDate"));
    m_strIssueTime = coder.decodeStringForKey(QStringLiteral("strIssueTime"));
    m_strWeek = coder.decodeStringForKey(QStringLiteral("strWeek"));
    m_strLocalDate = coder.decodeStringForKey(QStringLiteral("strLocalDate"));
    m_mCWDataArray = coder.decodeObjectsForKey<CWData>(QStringLiteral("mCWDataArray"));
    m_mLifeIndexs = coder.decodeObjectsForKey<CWLife>(QStringLiteral("mLifeIndexs"));
    // The key exists only when a dictionary was stored, so it is tested before decoding; otherwise
    // the member keeps its empty default.
    if (coder.containsValueForKey(QStringLiteral("mOrgWeatherInfo")))
        m_mOrgWeatherInfo = coder.decodeMapForKey(QStringLiteral("mOrgWeatherInfo"));
}
