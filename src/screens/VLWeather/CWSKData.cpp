/*
 * Builds a live weather record from a service answer, converts its temperature on request and
 * archives it. WSKData unwraps the answer, checks the two required keys, copies the texts and puts
 * a date before the bare observation time. All values stay text, the temperature included, so
 * strSKTempF parses it at each call.
 */
#include "screens/VLWeather/CWSKData.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "foundation/EXLib/UIKit-EX/VariantKind.h"
#include "screens/VLWeather/WeatherClock.h"
#include "screens/VLWeather/WeatherText.h"

#include "foundation/EXLib/UIKit-EX/NumberText.h"

namespace {

// Replaces null text by an empty string that is not null, so a field filled through here differs
// from one never set.
QString textOrEmpty(const QVariantMap &dictionary, const QString &key)
{
    const QString text = WeatherText::text(dictionary.value(key));
    return text.isNull() ? QString(QLatin1String("")) : text;
}

// A live time "HH:mm" dated by China's day: a time later in the day than now belongs to an
// earlier moment (the observation cannot lie ahead), so now is moved back to that hour first.
QString datedLiveTime(const QString &time)
{
    // An empty text, or one longer than "HH:mm", is not used at all; the clock's own stamp stands
    // in for it.
    if (time.isEmpty() || time.size() > 5)
        return WeatherClock::chinaFullString(-1);
    const int hour = NumberText::leadingInt(time.section(QLatin1Char(':'), 0, 0));
    QDateTime now = WeatherClock::chinaNow();
    const int nowHour = now.time().hour();
    // Only hours are compared. At 01:10 a reading of "23:50" moves now back 22 hours to 03:10 on
    // the day before, and that day's date is put before "23:50". An hour outside 0 to 24 leaves
    // the current date.
    if (hour >= 0 && hour <= 24 && nowHour < hour)
        now = now.addSecs(-static_cast<qint64>(hour - nowHour) * 3600);
    const QDate day = now.date();
    return QString::asprintf("%d年%d月%d日 ", day.year(), day.month(), day.day()) + time;
}

} // namespace

std::shared_ptr<CWSKData> CWSKData::WSKData(const QVariantMap &dictionary)
{
    QVariantMap live = dictionary;
    // A "weatherinfo" that is no map becomes an empty one here, so the key check below then
    // returns null.
    if (live.contains(QStringLiteral("weatherinfo")))
        live = live.value(QStringLiteral("weatherinfo")).toMap();
    if (!live.contains(QStringLiteral("city")) || !live.contains(QStringLiteral("temp")))
        return nullptr;
    auto record = std::make_shared<CWSKData>();
    record->m_strFID = textOrEmpty(live, QStringLiteral("city"));
    record->m_strSKTemp = textOrEmpty(live, QStringLiteral("temp"));
    record->m_strFL = textOrEmpty(live, QStringLiteral("WS"));
    record->m_strFX = textOrEmpty(live, QStringLiteral("WD"));
    record->m_strSD = textOrEmpty(live, QStringLiteral("SD"));
    record->m_strAP = textOrEmpty(live, QStringLiteral("qy"));
    record->m_strSM = textOrEmpty(live, QStringLiteral("wse"));
    // Without "time" the field stays null instead of receiving a made-up stamp.
    if (live.contains(QStringLiteral("time")))
        record->m_strTime = datedLiveTime(textOrEmpty(live, QStringLiteral("time")));
    return record;
}

QString CWSKData::strSKTempF() const
{
    if (m_strSKTemp.isNull())
        return QString();
    bool isNumber = false;
    // Blanks are trimmed for the parse only; a text that is no number goes back untrimmed. "12"
    // gives 12 × 1.8 + 32 = "53.6".
    const double celsius = m_strSKTemp.trimmed().toDouble(&isNumber);
    if (!isNumber)
        return m_strSKTemp;
    return QString::asprintf("%.1f", celsius * 1.8 + 32.0);
}

QString CWSKData::description() const
{
    return QStringLiteral("SK-START... city:%1 temp:%2 wind:%3 %4 humidity:%5 pressure:%6 time:%7 %8 SKEND!!!")
        .arg(m_strFID, m_strSKTemp, m_strFX, m_strFL, m_strSD, m_strAP, m_strTime, m_strSM);
}

void CWSKData::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(m_strFID, QStringLiteral("strFID"));
    coder.encodeObject(m_strSKTemp, QStringLiteral("strSKTemp"));
    coder.encodeObject(m_strFX, QStringLiteral("strFX"));
    coder.encodeObject(m_strFL, QStringLiteral("strFL"));
    coder.encodeObject(m_strSD, QStringLiteral("strSD"));
    coder.encodeObject(m_strAP, QStringLiteral("strAP"));
    coder.encodeObject(m_strTime, QStringLiteral("strTime"));
    coder.encodeObject(m_strSM, QStringLiteral("strSM"));
}

void CWSKData::initWithCoder(KeyedUnarchiver &coder)
{
    m_strFID = coder.decodeStringForKey(QStringLiteral("strFID"));
    m_strSKTemp = coder.decodeStringForKey(QStringLiteral("strSKTemp"));
    m_strFX = coder.decodeStringForKey(QStringLiteral("strFX"));
    m_strFL = coder.decodeStringForKey(QStringLiteral("strFL"));
    m_strSD = coder.decodeStringForKey(QStringLiteral("strSD"));
    m_strAP = coder.decodeStringForKey(QStringLiteral("strAP"));
    m_strTime = coder.decodeStringForKey(QStringLiteral("strTime"));
    m_strSM = coder.decodeStringForKey(QStringLiteral("strSM"));
}
