#include "screens/VLWeather/WDUtility.h"

#include "platform/AlertView.h"
#include "platform/AppLog.h"
#include "platform/AppPaths.h"
#include "foundation/EXLib/UIKit-EX/IcuDate.h"
#include "platform/Sites.h"
#include "platform/StorageLossReport.h"
#include "platform/StoredFile.h"
#include "foundation/Common/Utility.h"
#include "screens/VLWeather/WeatherClock.h"
#include "screens/VLWeather/WeatherDatabaseFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

bool &dayFlag()
{
    static bool day = true;
    return day;
}

const QHash<QString, QString> &iconTable()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("晴"), QStringLiteral("001")},        {QStringLiteral("晴间多云"), QStringLiteral("001")},
        {QStringLiteral("多云"), QStringLiteral("002")},      {QStringLiteral("阴"), QStringLiteral("003")},
        {QStringLiteral("阵雨"), QStringLiteral("004")},      {QStringLiteral("雷阵雨"), QStringLiteral("005")},
        {QStringLiteral("雷阵雨伴有冰雹"), QStringLiteral("006")}, {QStringLiteral("雨夹雪"), QStringLiteral("007")},
        {QStringLiteral("小雨"), QStringLiteral("008")},      {QStringLiteral("中雨"), QStringLiteral("009")},
        {QStringLiteral("大雨"), QStringLiteral("010")},      {QStringLiteral("暴雨"), QStringLiteral("011")},
        {QStringLiteral("特大暴雨"), QStringLiteral("012")},  {QStringLiteral("阵雪"), QStringLiteral("013")},
        {QStringLiteral("小雪"), QStringLiteral("014")},      {QStringLiteral("中雪"), QStringLiteral("015")},
        {QStringLiteral("大雪"), QStringLiteral("016")},      {QStringLiteral("暴雪"), QStringLiteral("017")},
        {QStringLiteral("雾"), QStringLiteral("018")},        {QStringLiteral("霾"), QStringLiteral("018")},
        {QStringLiteral("冻雨"), QStringLiteral("019")},      {QStringLiteral("沙尘暴"), QStringLiteral("020")},
        {QStringLiteral("浮尘"), QStringLiteral("021")},      {QStringLiteral("扬沙"), QStringLiteral("022")},
        {QStringLiteral("强沙尘暴"), QStringLiteral("023")},  {QStringLiteral("小到中雨"), QStringLiteral("009")},
        {QStringLiteral("中到大雨"), QStringLiteral("010")},  {QStringLiteral("大到暴雨"), QStringLiteral("011")},
        {QStringLiteral("小到中雪"), QStringLiteral("015")},  {QStringLiteral("中到大雪"), QStringLiteral("016")},
        {QStringLiteral("大到暴雪"), QStringLiteral("016")},
    };
    return table;
}

QUrl link(const QString &role, const QString &path, const QString &cityID)
{
    if (cityID.isNull())
        return QUrl();
    return QUrl(Sites::url(role, path.arg(cityID)));
}

// A query on the table that the database's readers use: it fails on a copy that is damaged,
// empty, of another kind, or not a file.
QString sanityQuery(const QString &name)
{
    return name == QLatin1String("vlss") ? QStringLiteral("SELECT count(*) FROM china_city_list")
                                         : QStringLiteral("SELECT count(*) FROM user_citydb");
}

// Copies a resource database into Documents: when Documents has none, when `replace` asks for
// it, and when the copy there cannot be opened or fails its sanity query. The copy there is
// judged once SQLite has rolled back a change a kill cut short. One that is not sound is moved
// aside with its journal and log (the user's city store holds the user's city; it is not written
// over), but for one that was never made (a first making cut short): nothing was ever in it, and
// it is replaced without a word. The copy is written whole beside its place and renamed in,
// readable by its user only.
bool installDatabase(const QString &name, bool replace)
{
    const QString target = AppPaths::documentsFile(name);
    const QFileInfo existing(target);
    if (existing.exists() || existing.isSymLink()) {
        const WeatherDatabaseFile::Check check = replace ? WeatherDatabaseFile::Check()
                                                         : WeatherDatabaseFile::check(target, sanityQuery(name));
        if (check.sound)
            return true;
        if (replace || check.neverMade) {
            // A plain file is replaced as the new copy takes its name; anything else goes first.
            const bool plainFile = existing.isFile() && !existing.isSymLink();
            if (!plainFile && !QFile::remove(target) && WeatherDatabaseFile::keepAside(target).isNull())
                return false;
            if (check.neverMade)
                qCInfo(lcMolan, "%s was never made whole (%s); a fresh copy takes its place", qPrintable(target),
                       qPrintable(check.reason));
        } else {
            const QString aside = WeatherDatabaseFile::keepAside(target);
            if (aside.isNull()) {
                qWarning("%s cannot be read (%s) and could not be moved aside", qPrintable(target), qPrintable(check.reason));
                return false;
            }
            qWarning("%s cannot be read (%s); it was moved to %s and a fresh copy made", qPrintable(target),
                     qPrintable(check.reason), qPrintable(aside));
            // The city list is shipped data: a fresh copy loses nothing of the user's.
            if (name == QLatin1String("qirvat")) {
                const bool unreadable = !check.opened || existing.isDir();
                StorageLossReport::shared().record({name, unreadable ? StorageLossReport::Loss::Kind::Unreadable
                                                                     : StorageLossReport::Loss::Kind::Damaged,
                                                    check.reason, aside, false, false});
            }
        }
    }
    const StoredFile::Contents shipped = StoredFile::read(AppPaths::resourceFile(name), WeatherDatabaseFile::maximumSize);
    if (shipped.outcome != StoredFile::Outcome::Read)
        return false;
    const StoredFile::Written written = WeatherDatabaseFile::writeWhole(target, shipped.bytes);
    if (!written.ok)
        qCInfo(lcMolan, "%s could not be copied: %s", qPrintable(target), qPrintable(written.errorText));
    return written.ok;
}

} // namespace

QString WDUtility::appDocumentsDir()
{
    return AppPaths::documentsDir();
}

QString WDUtility::appDocumentsFile(const QString &name)
{
    return AppPaths::documentsFile(name);
}

QString WDUtility::appBundleFile(const QString &name)
{
    return AppPaths::resourceFile(name);
}

void WDUtility::copySYSDatabase()
{
    installDatabase(QStringLiteral("vlss"), false);
}

bool WDUtility::updateSYSDatabase()
{
    return installDatabase(QStringLiteral("vlss"), true);
}

void WDUtility::copyUserDatabase()
{
    installDatabase(QStringLiteral("qirvat"), false);
}

QDateTime WDUtility::currentChinaDate()
{
    return WeatherClock::chinaNow();
}

bool WDUtility::dayChinaCurrentTime()
{
    const int hour = IcuDate::field(currentChinaDate(), UCAL_HOUR_OF_DAY);
    dayFlag() = hour >= 7 && hour <= 17;
    return dayFlag();
}

bool WDUtility::getChinaDay()
{
    return dayFlag();
}

QImage WDUtility::ImageOfWeatherState(const QString &state, bool night)
{
    return QImage(AppPaths::resourceFile(ImageNameOfWeatherState(state, night)));
}

QString WDUtility::ImageNameOfWeatherState(const QString &state, bool night)
{
    Q_UNUSED(night);
    const auto found = iconTable().constFind(state);
    if (state.isEmpty() || found == iconTable().constEnd())
        return QStringLiteral("default_status.png");
    return *found + QStringLiteral(".png");
}

QString WDUtility::WeatherStringFilter(const QString &text)
{
    if (text.isNull())
        return QString();
    return text.contains(QStringLiteral("暂无")) ? QStringLiteral("N/A") : text;
}

QUrl WDUtility::WeatherChinaSKLink(const QString &cityID)
{
    if (cityID.isNull())
        return QUrl();
    // Whole seconds since 1 January 2001 00:00 UTC: a cache breaker.
    constexpr qint64 secondsFrom1970To2001 = 978307200;
    const qint64 stamp = WeatherClock::now().toSecsSinceEpoch() - secondsFrom1970To2001;
    return QUrl(Sites::url(QStringLiteral("weatherLive"),
                           QStringLiteral("/sk_2d/%1.html?_=%2").arg(cityID).arg(stamp)));
}

QUrl WDUtility::WeatherChinaWebAPI(const QString &cityID)
{
    return link(QStringLiteral("weatherForecast"), QStringLiteral("/html/weather/%1.shtml"), cityID);
}

QUrl WDUtility::WeatherChinaCommonLink(const QString &cityID)
{
    return WeatherChinaWebAPI(cityID);
}

QUrl WDUtility::WeatherChinaChartLink(const QString &cityID)
{
    return link(QStringLiteral("weatherChart"), QStringLiteral("/sk2/%1.xml"), cityID);
}

QUrl WDUtility::WeatherChinaMAPI(const QString &cityID)
{
    return link(QStringLiteral("weatherMobile"), QStringLiteral("/data/%1.html"), cityID);
}

void WDUtility::showAlert(const QString &text)
{
    auto *alert = new AlertView(text, QString(QLatin1String("")), nullptr, QStringLiteral("确认"), {});
    alert->show();
}

void WDUtility::CityMoreAlert()
{
    auto *alert = new AlertView(QStringLiteral("警告"), QStringLiteral("最多支持十个城市"), nullptr, QStringLiteral("OK"), {});
    alert->show();
}

QWidget *WDUtility::loadNib(const QString &className)
{
    return Utility::loadNib(className);
}

QString WDUtility::UUID()
{
    return Utility::UUID();
}

int WDUtility::randomZeroTo(int n)
{
    return Utility::randomZeroTo(n);
}
