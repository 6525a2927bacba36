/*
 * Answers weather requests for any numeric city id from stored fixture files, moving the
 * forecast's dates to the current day in China. The id in the path only decides between an answer
 * and not found; the page itself does not depend on it. The forecast route also reads a
 * process-wide mode on each request, so a change made through setForecastMode shows from the next
 * request on.
 */
#include "SampleForum.h"
#include "SampleWeather.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

// Holds the mode as an int, so that it can be set and read from different threads without a lock.
QAtomicInt g_mode{static_cast<int>(SampleWeather::ForecastMode::Today)};

QByteArray fixture(const QString &name)
{
    // The fixtures live with the tests' data, beside this tool's site folder in the source tree.
    QFile file(QDir(SampleForum::siteDir()).filePath(QStringLiteral("../../../tests/data/weather/") + name));
    // A fixture that cannot be opened gives empty bytes, and the callers carry on with an empty
    // text.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString zhouName(const QDate &day)
{
    static const QStringList names = {QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"),
                                      QStringLiteral("周四"), QStringLiteral("周五"), QStringLiteral("周六"),
                                      QStringLiteral("周日")};
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so Saturday, 6, takes index 5. The day must be
    // valid: an invalid one has weekday 0 and would index -1.
    return names.at(day.dayOfWeek() - 1);
}

bool isCityID(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    return digits.match(text).hasMatch();
}

// The city id of "<prefix><id><suffix>", or a null text.
QString cityIDOf(const QString &path, const QString &prefix, const QString &suffix)
{
    if (!path.startsWith(prefix) || !path.endsWith(suffix))
        return QString();
    // "/sk_2d/123.html" has 15 characters; less 7 for the prefix and 5 for the suffix, 3 are left:
    // "123".
    const QString id = path.mid(prefix.size(), path.size() - prefix.size() - suffix.size());
    return isCityID(id) ? id : QString();
}

} // namespace

namespace SampleWeather {

void setForecastMode(ForecastMode mode)
{
    g_mode.storeRelease(static_cast<int>(mode));
}

ForecastMode forecastMode()
{
    return static_cast<ForecastMode>(g_mode.loadAcquire());
}

QDate chinaToday()
{
    // A fixed offset of eight hours from UTC keeps the machine's own zone out of it: at 17:00 UTC
    // on 1 March the answer is already 2 March.
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(8 * 3600)).date();
}

QByteArray forecastPage(const QDate &firstDay, bool withDays)
{
    QString page = QString::fromUtf8(fixture(QStringLiteral("forecast_page.html")));
    // The fixture is written for Saturday 1 March 2014.
    page.replace(QStringLiteral("20140301"), firstDay.toString(QStringLiteral("yyyyMMdd")));
    page.replace(QStringLiteral("2014-03-01"), firstDay.toString(QStringLiteral("yyyy-MM-dd")));
    // Date and weekday are replaced as one text so that they agree: 11 December 2026 gives
    // "12月11日08时 周五".
    page.replace(QStringLiteral("03月01日08时 周六"),
                 firstDay.toString(QStringLiteral("MM月dd日08时 ")) + zhouName(firstDay));
    static const QRegularExpression heading(QStringLiteral("<h1>(\\d+)日（[^）]*）</h1>"));
    QString moved;
    qsizetype from = 0;
    int k = 0;
    // The new text grows in `moved` while `page` stays unchanged, so the match offsets stay valid
    // although the headings change length.
    for (auto it = heading.globalMatch(page); it.hasNext(); ++k) {
        const QRegularExpressionMatch match = it.next();
        const QDate day = firstDay.addDays(k);
        // Labels count from firstDay, not from the real date. Starting on 28 February 2014 the
        // headings read 28日（今天）, 1日（明天）, 2日（后天）, 3日（周一）.
        const QString when = k == 0 ? QStringLiteral("今天") : k == 1 ? QStringLiteral("明天")
                             : k == 2 ? QStringLiteral("后天") : zhouName(day);
        moved += page.mid(from, match.capturedStart() - from);
        moved += QStringLiteral("<h1>%1日（%2）</h1>").arg(day.day()).arg(when);
        from = match.capturedEnd();
    }
    // The rest after the last heading; with no heading at all, this is the whole page.
    moved += page.mid(from);
    if (!withDays) {
        // The lazy match ends at the first closing tag, so each day's item goes separately and the
        // markup between items stays.
        static const QRegularExpression days(QStringLiteral("<li class=\"dn[^\"]*\">.*?</li>"),
                                             QRegularExpression::DotMatchesEverythingOption);
        moved.remove(days);
    }
    return moved.toUtf8();
}

QByteArray liveAnswer()
{
    return fixture(QStringLiteral("live_answer.html"));
}

} // namespace SampleWeather

// The weather service's hosts: live conditions on the live-data host, the forecast page on the
// web host, for any city id of digits.
void registerSampleForumWeatherRoutes(SampleForum &forum)
{
    forum.addRoute(QStringLiteral("d1.weather.test"), QStringLiteral("/sk_2d/*"), [](const SampleRequest &request) {
        if (cityIDOf(request.path, QStringLiteral("/sk_2d/"), QStringLiteral(".html")).isNull())
            return SampleResponse::notFound();
        return SampleResponse::bytes(SampleWeather::liveAnswer(), QByteArrayLiteral("text/html; charset=utf-8"));
    });
    forum.addRoute(QStringLiteral("www.weather.test"), QStringLiteral("/html/weather/*"), [](const SampleRequest &request) {
        if (cityIDOf(request.path, QStringLiteral("/html/weather/"), QStringLiteral(".shtml")).isNull())
            return SampleResponse::notFound();
        const QDate today = SampleWeather::chinaToday();
        // Today leaves the switch for the full page below; the other modes return their own.
        switch (SampleWeather::forecastMode()) {
        case SampleWeather::ForecastMode::FirstDayYesterday:
            return SampleResponse::html(QString::fromUtf8(SampleWeather::forecastPage(today.addDays(-1))));
        case SampleWeather::ForecastMode::NoDays:
            return SampleResponse::html(QString::fromUtf8(SampleWeather::forecastPage(today, false)));
        case SampleWeather::ForecastMode::Today:
            break;
        }
        return SampleResponse::html(QString::fromUtf8(SampleWeather::forecastPage(today)));
    });
}
