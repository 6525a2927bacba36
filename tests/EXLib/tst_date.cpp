// Date extensions: calendar parts, weekdays, arithmetic, China time, formats and day ranges. The
// whole set also runs again in child processes under other machine time zones, because China time
// and the calendar parts must not depend on where the machine is.
#include "MolanTest.h"
#include "foundation/EXLib/UIKit-EX/NSDate+EX.h"
#include "foundation/EXLib/UIKit-EX/NSDate+number.h"
#include "foundation/EXLib/UIKit-EX/ZNLog.h"

#include <QProcess>

#include <unicode/locid.h>

namespace {

// Tells a child process that it is one, and its value names the zone the child must be running in.
const char kZoneVariable[] = "MOLAN_DATE_TEST_ZONE";

// Builds a time in the machine's zone, so the same call means another instant in each child. It
// suits tests that read calendar parts back; tests that need a fixed instant use utc.
QDateTime local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

QDateTime utc(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

} // namespace

// Most slots build a date with local or utc, pass it to the helpers and compare calendar parts,
// dates or texts. Slots that depend on the current time take their readings together and repeat
// them if the minute or day turned meanwhile. One slot starts this same program again with another
// TZ, so expected values must hold in all the zones listed there.
class TestDate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The log lines this test reads are off by default.
        QLoggingCategory::setFilterRules(QStringLiteral("molan*=true"));
        // Month and weekday names below are English ones; the zone is whatever the machine has.
        UErrorCode status = U_ZERO_ERROR;
        // Names such as "Sun" and "Jun" and the AM/PM marks come from the default ICU locale, so
        // it must be set before the first test formats or parses a date.
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        QVERIFY(U_SUCCESS(status));
    }

    void underOtherMachineZones_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::newRow("UTC") << "UTC";
        QTest::newRow("Asia/Shanghai") << "Asia/Shanghai";
        QTest::newRow("America/New_York (summer time)") << "America/New_York";
    }

    void underOtherMachineZones()
    {
        // Without this guard each child would start children of its own without end.
        if (qEnvironmentVariableIsSet(kZoneVariable))
            QSKIP("running inside a zone child");
        QFETCH(QString, zone);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The zone is set in the environment before the child starts, so the child has it from its
        // first date conversion on and this process keeps its own.
        environment.insert(QStringLiteral("TZ"), zone);
        environment.insert(QString::fromLatin1(kZoneVariable), zone);
        child.setProcessEnvironment(environment);
        // Merging the channels lets the one readAll below collect error output too.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // With no arguments the child runs the whole set of tests, not one selected slot.
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted(10000));
        QVERIFY(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        // A crash and a nonzero exit code both fail the row, and the child's output becomes the
        // failure message.
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    }

    void machineZoneIsTheOneAsked()
    {
        // The variable is missing in a normal run, where the zone is unknown, so this check has
        // something to compare only inside a child.
        const QByteArray zone = qgetenv(kZoneVariable);
        if (zone.isEmpty())
            QSKIP("no zone asked");
        // A January date keeps New York on standard time, five hours or 18000 seconds behind UTC.
        // A summer date would need -14400.
        const QDateTime winter = utc(2024, 1, 15, 12, 0, 0);
        const int expected = zone == "Asia/Shanghai" ? 28800 : zone == "UTC" ? 0 : -18000;
        // The helpers move the instant itself by the zone offset. In Shanghai the first adds 28800
        // seconds and the second takes 28800 away.
        QCOMPARE(NSDate_EX::localDateFromGMTDate(winter).toSecsSinceEpoch() - winter.toSecsSinceEpoch(), expected);
        QCOMPARE(NSDate_EX::localDateToGMTDate(winter).toSecsSinceEpoch() - winter.toSecsSinceEpoch(), -expected);
    }

    void weekdays_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<int>("weekday");
        QTest::addColumn<QString>("shortName");
        // Weeks count from Monday as 1 to Sunday as 7. This row lies one second after midnight and
        // the next a minute before it, so a shift across the day's edge would change the answer.
        QTest::newRow("Sunday is 7") << local(2024, 6, 2, 0, 0, 1) << 7 << "Sun";
        QTest::newRow("Monday is 1") << local(2024, 6, 3, 23, 59) << 1 << "Mon";
        QTest::newRow("Saturday") << local(2024, 6, 8, 12) << 6 << "Sat";
        QTest::newRow("leap day") << local(2024, 2, 29, 8) << 4 << "Thu";
        QTest::newRow("2000-01-01") << local(2000, 1, 1) << 6 << "Sat";
    }

    void weekdays()
    {
        QFETCH(QDateTime, date);
        QFETCH(int, weekday);
        QFETCH(QString, shortName);
        QCOMPARE(NSDate_EX::weekday(date), weekday);
        QCOMPARE(NSDate_EX::localWeekString(date), shortName);
    }

    void chinaTime()
    {
        // Retried when the minute turns between reading the clocks.
        for (int attempt = 0; attempt < 3; ++attempt) {
            // Adding eight hours to a UTC time makes its plain date and time parts read as the
            // clock in China, independent of the machine's zone.
            const QDateTime chinaWallClock = QDateTime::currentDateTimeUtc().addSecs(8 * 3600);
            const QDateTime china = NSDate_EX::localToChinaDate();
            const QString text = NSDate_EX::localStringToChinaDate();
            const QString full = NSDate_EX::localFullStringToChinaDate(0);
            const QString later = NSDate_EX::localFullStringToChinaDate(5);
            const QDateTime gmt = NSDate_EX::GMTNow();
            // The helpers read the clock separately, so a minute turning between them could change
            // a minute, an hour or even the date. Such a round is thrown away before anything is
            // compared.
            if (QDateTime::currentDateTimeUtc().addSecs(8 * 3600).time().minute() != chinaWallClock.time().minute())
                continue;
            const QDate day = chinaWallClock.date();
            const QDateTime fiveLater = chinaWallClock.addSecs(5 * 3600);
            QCOMPARE(NSDate_EX::getHour(china), chinaWallClock.time().hour());
            QCOMPARE(NSDate_EX::getMinute(china), chinaWallClock.time().minute());
            QCOMPARE(NSDate_EX::getDay(china), day.day());
            QCOMPARE(text, QStringLiteral("%1年%2月%3日").arg(day.year()).arg(day.month()).arg(day.day()));
            // The full text shows the hour but fixed zeros for the minutes, so 14:37 is expected
            // as " 14:00".
            QCOMPARE(full, text + QStringLiteral(" %1:00").arg(chinaWallClock.time().hour()));
            // The date is taken again after adding the five hours, because from 19:00 on they
            // reach into the next day.
            QCOMPARE(later, QStringLiteral("%1年%2月%3日 %4:00")
                                .arg(fiveLater.date().year())
                                .arg(fiveLater.date().month())
                                .arg(fiveLater.date().day())
                                .arg(fiveLater.time().hour()));
            // GMT now reads locally as the UTC wall clock.
            QCOMPARE(NSDate_EX::getHour(gmt), chinaWallClock.addSecs(-8 * 3600).time().hour());
            return;
        }
        QFAIL("the clock kept turning over");
    }

    // Fixed moments, so the table means the same under every machine zone of the children. The
    // New York rows lie hours before that zone moves its clocks, where shifting by the current
    // offset alone would read an hour off.
    void chinaTimeTable_data()
    {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QDateTime>("chinaClock");   // the wall clock of UTC+8 (read as plain parts)
        QTest::addColumn<int>("chinaWeekday");
        QTest::addColumn<int>("hours");
        QTest::addColumn<QString>("fullText");
        QTest::newRow("20:00 UTC is 4 o'clock") << utc(2024, 6, 5, 20, 0, 0) << local(2024, 6, 6, 4, 0, 0) << 4 << 0
                                               << "2024年6月6日 4:00";
        // The offset of 5 hours turns 4:15 into 9:15, printed as 9:00. It affects the full text
        // and not the weekday column.
        QTest::newRow("Saturday evening UTC is Sunday") << utc(2024, 6, 8, 20, 15, 9) << local(2024, 6, 9, 4, 15, 9) << 7
                                                        << 5 << "2024年6月9日 9:00";
        // One hour back from midnight falls on the day before, so the text names 9 June while the
        // weekday stays that of 10 June.
        QTest::newRow("Sunday 16:00 UTC is Monday midnight") << utc(2024, 6, 9, 16, 0, 0) << local(2024, 6, 10, 0, 0, 0)
                                                             << 1 << -1 << "2024年6月9日 23:00";
        QTest::newRow("year turns") << utc(2023, 12, 31, 16, 0, 0) << local(2024, 1, 1, 0, 0, 0) << 1 << 0
                                    << "2024年1月1日 0:00";
        // 1:30 on 29 February plus 24 hours is 1 March, as 2024 has a leap day.
        QTest::newRow("leap day") << utc(2024, 2, 28, 17, 30, 0) << local(2024, 2, 29, 1, 30, 0) << 4 << 24
                                  << "2024年3月1日 1:00";
        // 6:30 UTC is 1:30 in New York, half an hour before the change, but the target reading of
        // 14:30 lies after it. Adding a fixed 13 hours would read 15:30.
        QTest::newRow("before New York springs forward") << utc(2024, 3, 10, 6, 30, 0) << local(2024, 3, 10, 14, 30, 0) << 7
                                                         << 0 << "2024年3月10日 14:00";
        // The reverse case: 1:30 summer time in New York, with the target 13:30 in standard time.
        // Adding a fixed 12 hours would read 12:30.
        QTest::newRow("before New York falls back") << utc(2024, 11, 3, 5, 30, 0) << local(2024, 11, 3, 13, 30, 0) << 7
                                                    << 0 << "2024年11月3日 13:00";
    }

    void chinaTimeTable()
    {
        QFETCH(QDateTime, at);
        QFETCH(QDateTime, chinaClock);
        QFETCH(int, chinaWeekday);
        QFETCH(int, hours);
        QFETCH(QString, fullText);
        // The result is a shifted date whose parts, read in the machine's zone, show China's
        // clock. That is why the ordinary getters are used on it below.
        const QDateTime china = NSDate_EX::localToChinaDate(at);
        QCOMPARE(NSDate_EX::getYear(china), chinaClock.date().year());
        QCOMPARE(NSDate_EX::getMonth(china), chinaClock.date().month());
        QCOMPARE(NSDate_EX::getDay(china), chinaClock.date().day());
        QCOMPARE(NSDate_EX::getHour(china), chinaClock.time().hour());
        QCOMPARE(NSDate_EX::getMinute(china), chinaClock.time().minute());
        QCOMPARE(NSDate_EX::getSecond(china), chinaClock.time().second());
        QCOMPARE(NSDate_EX::weekday(china), chinaWeekday);
        QCOMPARE(NSDate_EX::localStringToChinaDate(at), QStringLiteral("%1年%2月%3日")
                                                           .arg(chinaClock.date().year())
                                                           .arg(chinaClock.date().month())
                                                           .arg(chinaClock.date().day()));
        QCOMPARE(NSDate_EX::localFullStringToChinaDate(hours, at), fullText);
    }

    void sourceLocatedLog()
    {
        // A lambda can serve as a message handler only if it captures nothing, so the list it
        // fills has to be static. It outlives the call and is therefore cleared first.
        static QStringList lines;
        lines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { lines.append(message); });
        // The expected line keeps just the last part of the path, and the Chinese text must come
        // through the %s argument intact.
        ZNLog::file("/somewhere/tests/tst_date.cpp", "someFunction", 42, "%d posts, %s", 3, "中文");
        ZNLog::file("tst_date.cpp", "someFunction", 43, nullptr);   // no format: nothing written
        // The earlier handler goes back before the comparison, since a failing QCOMPARE leaves the
        // slot at once and would keep this one installed.
        qInstallMessageHandler(previous);
        QCOMPARE(lines, QStringList({QStringLiteral("tst_date.cpp:42 someFunction; 3 posts, 中文")}));
    }

    void monthLengths_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("days");
        // Years divisible by 400 are leap years, while 1900, divisible by 100 but not by 400, is
        // not.
        QTest::newRow("February 2000") << 2 << 2000 << 29;
        QTest::newRow("February 1900") << 2 << 1900 << 28;
        QTest::newRow("February 2012") << 2 << 2012 << 29;
        QTest::newRow("February 2023") << 2 << 2023 << 28;
        QTest::newRow("April") << 4 << 2023 << 30;
        QTest::newRow("December") << 12 << 2023 << 31;
        // Months outside 1 to 12 answer 31 instead of failing, so callers get no sign of a wrong
        // month.
        QTest::newRow("month 0") << 0 << 2023 << 31;
        QTest::newRow("month 13") << 13 << 2023 << 31;
    }

    void monthLengths()
    {
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(int, days);
        QCOMPARE(NSDate_EX::getDayCountOfaMonth(month, year), days);
    }

    void gregorianArithmetic_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("kind");   // 0 months, 1 years, 2 number months, 3 number years
        QTest::addColumn<int>("amount");
        QTest::addColumn<QDateTime>("expected");
        // 31 February does not exist, and in a 28-day month it runs three days over to 3 March.
        // The seconds are dropped too: 10:20:30 becomes 10:20:00.
        QTest::newRow("31 January + 1 month") << local(2023, 1, 31, 10, 20, 30) << 0 << 1 << local(2023, 3, 3, 10, 20);
        QTest::newRow("December + 1 month") << local(2023, 12, 15, 9, 5, 7) << 0 << 1 << local(2024, 1, 15, 9, 5);
        // Month 14 carries into the next year, and 30 February 2024 is one day past the leap day,
        // so 1 March.
        QTest::newRow("30 November + 3 months") << local(2023, 11, 30, 0, 0) << 0 << 3 << local(2024, 3, 1, 0, 0);
        QTest::newRow("January - 1 month") << local(2024, 1, 15, 6) << 0 << -1 << local(2023, 12, 15, 6);
        QTest::newRow("leap day + 1 year") << local(2024, 2, 29, 15, 1, 2) << 1 << 1 << local(2025, 3, 1, 15, 1);
        // The NSDate_number versions roll over in the same way, 31 February 2024 becoming 2 March,
        // but drop the whole time of day.
        QTest::newRow("number month, midnight") << local(2024, 1, 31, 18, 30) << 2 << 1 << local(2024, 3, 2);
        QTest::newRow("number year, midnight") << local(2024, 2, 29, 18, 30) << 3 << 1 << local(2025, 3, 1);
    }

    void gregorianArithmetic()
    {
        QFETCH(QDateTime, start);
        QFETCH(int, kind);
        QFETCH(int, amount);
        QFETCH(QDateTime, expected);
        QDateTime result;
        switch (kind) {
        case 0: result = NSDate_EX::addTimeIntervalOfMonth(start, amount); break;
        case 1: result = NSDate_EX::addTimeIntervalOfYear(start, amount); break;
        case 2: result = NSDate_number::addMonths(start, amount); break;
        // Kind 3 lands here, so a row with a mistyped kind would silently run addYears.
        default: result = NSDate_number::addYears(start, amount); break;
        }
        QCOMPARE(result, expected);
    }

    void dayAndHourSteps()
    {
        const QDateTime start = local(2024, 2, 28, 22, 30, 15);
        // Two days from 28 February reach 1 March because of the leap day, and the time of day is
        // kept with its seconds.
        QCOMPARE(NSDate_EX::addTimeIntervalOfDay(start, 2), local(2024, 3, 1, 22, 30, 15));
        QCOMPARE(NSDate_EX::addTimeIntervalOfHour(start, 3), start.addSecs(3 * 3600));
        QCOMPARE(NSDate_EX::addTimeIntervalOfSecondes(start, 1.5), start.addMSecs(1500));
        QCOMPARE(NSDate_EX::dateAfterDay(start, -28), local(2024, 1, 31, 22, 30, 15));
        // This helper stops at the last day of a shorter month: 31 January gives 29 February.
        // addTimeIntervalOfMonth would roll over into March, so the two cannot be swapped.
        QCOMPARE(NSDate_EX::dateafterMonth(local(2024, 1, 31, 8), 1), local(2024, 2, 29, 8));
        // Stated as 86400 seconds, not as a calendar day; the two differ when the clocks change in
        // between.
        QCOMPARE(NSDate_EX::beforeOfDay(start), start.addSecs(-86400));
        QCOMPARE(NSDate_EX::daySetOffAt(start, 3), start.addSecs(3 * 86400));
        QCOMPARE(NSDate_number::addDays(start, 1), local(2024, 2, 29, 22, 30, 15));
    }

    void periodBounds()
    {
        const QDateTime wednesday = local(2024, 6, 5, 15, 4, 5);
        QCOMPARE(NSDate_EX::beginningOfDay(wednesday), local(2024, 6, 5));
        // Weeks start on Sunday here, although weekday numbers Monday as 1. The start is cut to
        // midnight, while endOfWeek below gives Saturday with the time of day kept.
        QCOMPARE(NSDate_EX::beginningOfWeek(wednesday), local(2024, 6, 2));
        QCOMPARE(NSDate_EX::endOfWeek(wednesday), local(2024, 6, 8, 15, 4, 5));
        // Both month bounds move the day and leave 15:30 alone, so the end of the month is not its
        // last second.
        QCOMPARE(NSDate_EX::beginningOfMonth(local(2024, 2, 17, 15, 30)), local(2024, 2, 1, 15, 30));
        QCOMPARE(NSDate_EX::endOfMonth(local(2024, 2, 17, 15, 30)), local(2024, 2, 29, 15, 30));
        QCOMPARE(NSDate_EX::getWeekOfYear(local(2024, 1, 1)), 1);
        // 1 January 2024 is a Monday, so the first week ends on Saturday the 6th and the 10th
        // falls in the second.
        QCOMPARE(NSDate_EX::getWeekOfYear(local(2024, 1, 10)), 2);
        // The answer is how many weeks the month touches, not which one holds the date. June 2024
        // starts on a Saturday and ends on a Sunday, which makes six; February 2015 is exactly
        // four weeks from Sunday to Saturday.
        QCOMPARE(NSDate_EX::getWeekNumOfMonth(local(2024, 6, 12)), 6);
        QCOMPARE(NSDate_EX::getWeekNumOfMonth(local(2015, 2, 12)), 4);
        QCOMPARE(NSDate_EX::getFormatYearMonthDay(local(2024, 6, 5, 23, 59)), QStringLiteral("20240605"));
    }

    void dayRanges()
    {
        const QDateTime wednesday = local(2024, 6, 5, 15);
        NSDate_number::_DayRange range = NSDate_number::getWeekRangeWithDate(wednesday);
        // Days are packed as year * 10000 + month * 100 + day, so plain number comparison follows
        // calendar order.
        QCOMPARE(range.first, 20240602u);
        QCOMPARE(range.last, 20240608u);
        range = NSDate_number::getMonthRangeWithDate(local(2024, 1, 17));
        // The range starts at day 00, just below the first real day of the month. The year range
        // likewise starts at month 00 and day 00.
        QCOMPARE(range.first, 20240100u);
        QCOMPARE(range.last, 20240131u);
        range = NSDate_number::getYearRangeWithDate(wednesday);
        QCOMPARE(range.first, 20240000u);
        QCOMPARE(range.last, 20241231u);
        QCOMPARE(NSDate_number::numberDate(wednesday), 20240605u);
        QCOMPARE(NSDate_number::numberMonth(wednesday), 202406u);
        QCOMPARE(NSDate_number::dateFromNumber(20240229), local(2024, 2, 29));
        QCOMPARE(NSDate_number::dayString(wednesday), QStringLiteral("5"));
        QCOMPARE(NSDate_number::dayString(local(2024, 6, 15)), QStringLiteral("15"));
        QCOMPARE(NSDate_number::monthString(wednesday), QStringLiteral("Jun"));
        QCOMPARE(NSDate_number::getYearStringWithDate(wednesday), QStringLiteral("2024"));
        QCOMPARE(NSDate_number::getMonthStringWithDate(wednesday), QStringLiteral("Jun 2024"));
        // The text holds the months of the week's two ends, not its days: 26 May to 1 June gives
        // "05 - 06".
        QCOMPARE(NSDate_number::getWeekRangeStringWithDate(local(2024, 5, 29)), QStringLiteral("05 - 06"));
        QCOMPARE(NSDate_number::getDayStringWithNumber(20240605), QStringLiteral("Jun 5, 2024"));
        QCOMPARE(NSDate_number::year(wednesday), 2024);
        QCOMPARE(NSDate_number::hour(wednesday), 15);
    }

    void relativeTexts()
    {
        // The texts that read the clock are taken within one day, else taken again.
        QDateTime midnight;
        QStringList againstNow;
        int hourAgo = -1;
        // An invalid midnight means that no round has finished within one day yet; at most three
        // are tried.
        for (int attempt = 0; attempt < 3 && !midnight.isValid(); ++attempt) {
            const QDateTime now = QDateTime::currentDateTime();
            const QDateTime today = NSDate_EX::beginningOfDay(now);
            // One hour before midnight belongs to yesterday even when it is minutes ago, which the
            // display texts must show as a weekday name.
            const QDateTime lastDay = today.addSecs(-3600);
            // The order matters, as the whole list is compared with the expected one further down.
            againstNow = {NSDate_EX::stringDaysAgo(today.addSecs(-60)), NSDate_EX::stringDaysAgo(now),
                          NSDate_EX::stringDaysAgo(today.addDays(-3).addSecs(3600)),
                          NSDate_EX::stringDaysAgoAgainstMidnight(now.addDays(-3), false),
                          NSDate_EX::stringForDisplayFromDate(today.addSecs(1)),
                          NSDate_EX::stringForDisplayFromDatePrefixed(today.addSecs(1), true),
                          NSDate_EX::stringForDisplayFromDate(lastDay) + QLatin1Char('|') + NSDate_EX::stringWithFormat(lastDay, QStringLiteral("EEEE")),
                          NSDate_EX::stringForDisplayFromDatePrefixed(lastDay, true)};
            hourAgo = NSDate_EX::daysAgo(now.addSecs(-3600));
            // The readings count only if the day is still the one they began with; otherwise
            // midnight stays invalid and the loop runs again.
            if (NSDate_EX::beginningOfDay(QDateTime::currentDateTime()) == today)
                midnight = today;
        }
        QVERIFY2(midnight.isValid(), "the day kept turning over");
        const QString weekday = NSDate_EX::stringWithFormat(midnight.addSecs(-3600), QStringLiteral("EEEE"));
        // Fewer than 24 hours ago, but yesterday; today's first second shows its time, the hour
        // before it the day's name.
        QCOMPARE(againstNow, (QStringList{"Yesterday", "Today", "3 days ago", "3 days ago", "12:00 AM", "at 12:00 AM",
                                          weekday + QLatin1Char('|') + weekday, QStringLiteral("on ") + weekday}));
        // Shortly after midnight an hour ago is yesterday by the calendar, yet daysAgo must still
        // give 0, unlike stringDaysAgo, which goes by dates.
        QCOMPARE(hourAgo, 0);
        const QDateTime longAgo = local(2019, 3, 7, 10);
        QCOMPARE(NSDate_EX::stringForDisplayFromDate(longAgo), QStringLiteral("Mar 7, 2019"));

        const QDateTime past = QDateTime::currentDateTime().addSecs(-100);
        // With 100 seconds gone, a limit of 60 has run out and one of 200 has not. The wide gaps
        // leave room for a slow run.
        QVERIFY(NSDate_EX::expirationDay(past, 60));
        QVERIFY(!NSDate_EX::expirationDay(past, 200));
        // A date equal to the reference already counts as expired; one second later does not.
        QVERIFY(NSDate_EX::expirationDate(past, past));
        QVERIFY(!NSDate_EX::expirationDate(past.addSecs(1), past));
    }

    void formats_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QDateTime>("date");
        QTest::newRow("db format") << "2024-06-05 15:04:05" << NSDate_EX::dbFormatString() << local(2024, 6, 5, 15, 4, 5);
        QTest::newRow("date format") << "2024-06-05" << NSDate_EX::dateFormatString() << local(2024, 6, 5);
        QTest::newRow("weather date") << "06/05/2024 3:04 PM" << "MM/dd/yyyy h:mm a" << local(2024, 6, 5, 15, 4);
        QTest::newRow("month 13 refused") << "2024-13-05 15:04:05" << NSDate_EX::dbFormatString() << QDateTime();
        // The whole text has to match, so a correct date followed by anything else is refused.
        QTest::newRow("trailing text refused") << "2024-06-05 15:04:05 x" << NSDate_EX::dbFormatString() << QDateTime();
        QTest::newRow("garbage") << "yesterday" << NSDate_EX::dbFormatString() << QDateTime();
        QTest::newRow("empty") << "" << NSDate_EX::dbFormatString() << QDateTime();
    }

    void formats()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QDateTime, date);
        const QDateTime read = NSDate_EX::dateFromStringWithFormat(text, format);
        QCOMPARE(read, date);
        // The invalid rows test reading alone. For the others, writing the date again must give
        // the very same text.
        if (date.isValid())
            QCOMPARE(NSDate_EX::stringFromDateWithFormat(date, format), text);
    }

    void namedFormsAndStyles()
    {
        const QDateTime date = local(2024, 6, 5, 15, 4, 5);
        QCOMPARE(NSDate_EX::string(date), QStringLiteral("2024-06-05 15:04:05"));
        QCOMPARE(NSDate_EX::stringFromDate(date), QStringLiteral("2024-06-05 15:04:05"));
        QCOMPARE(NSDate_EX::dateFromString(QStringLiteral("2024-06-05 15:04:05")), date);
        QCOMPARE(NSDate_EX::weatherDateFrom(QStringLiteral("06/05/2024 3:04 PM")), local(2024, 6, 5, 15, 4));
        // The text holds no date, so just the time part of the result is compared.
        QCOMPARE(NSDate_EX::weatherDateTimeFrom(QStringLiteral("3:04 PM")).time(), QTime(15, 4));
        QCOMPARE(NSDate_EX::chartDateString(date), QStringLiteral("Jun 5"));
        QCOMPARE(NSDate_EX::oilHistoryDateString(date), QStringLiteral("Jun 5, 2024"));
        QCOMPARE(NSDate_EX::dateFromSettingDateString(NSDate_EX::settingDateString(date)), date);
        QVERIFY(NSDate_EX::dateFromSettingDateString(QStringLiteral("not a date")).isNull());
        QCOMPARE(NSDate_EX::stringWithDateStyle(date, NSDate_EX::Style::Short, NSDate_EX::Style::None), QStringLiteral("6/5/24"));
        // The first argument is invalid here, and the hour and minute must come from the second.
        QCOMPARE(NSDate_EX::getHour(QDateTime(), date), 15);
        QCOMPARE(NSDate_EX::getMinute(QDateTime(), date), 4);
        QCOMPARE(NSDate_EX::getSecond(date), 5);
    }

    void rfcTexts()
    {
        const QDateTime instant = utc(2024, 6, 5, 7, 4, 5);
        // The text is written in UTC with +0000 whatever the machine's zone, so a literal can be
        // expected here.
        QCOMPARE(NSDate_EX::RFC8821String(instant), QStringLiteral("2024-06-05 07:04:05 +0000"));
        // 15:04:05 at eight hours ahead of UTC is 07:04:05 UTC, the same instant, so the offset
        // must be applied and not merely skipped.
        QCOMPARE(NSDate_EX::dateFromRFC8821String(QStringLiteral("2024-06-05 15:04:05 +0800")), instant);
        QCOMPARE(NSDate_EX::dateFromRFC1123String(QStringLiteral("Wed, 05 Jun 2024 07:04:05 GMT")), instant);
        // The weekday and the seconds may both be left out; missing seconds read as 0.
        QCOMPARE(NSDate_EX::dateFromRFC1123String(QStringLiteral("05 Jun 2024 07:04 GMT")), utc(2024, 6, 5, 7, 4, 0));
        QVERIFY(NSDate_EX::dateFromRFC1123String(QStringLiteral("2024-06-05")).isNull());

        const QString visible =
            NSDate_EX::userVisibleDateTimeStringForRFC3339DateTimeString(QDateTime(), QStringLiteral("2024-06-05T07:04:05Z"));
        // The visible text is in local time and so differs from zone to zone. The expected value
        // is therefore built with the style formatter and not written out.
        QCOMPARE(visible, NSDate_EX::stringWithDateStyle(instant, NSDate_EX::Style::Short, NSDate_EX::Style::Short));
        QCOMPARE(NSDate_EX::userVisibleDateTimeStringCatchForRFC3339DateTimeString(QDateTime(),
                                                                                   QStringLiteral("2024-06-05T07:04:05Z")),
                 visible);
        QVERIFY(NSDate_EX::userVisibleDateTimeStringForRFC3339DateTimeString(QDateTime(), QStringLiteral("2024-06-05"))
                    .isNull());
        QVERIFY(NSDate_EX::userVisibleDateTimeStringCatchForRFC3339DateTimeString(QDateTime(), QString()).isNull());
    }

    void datesFromParts()
    {
        QCOMPARE(NSDate_EX::DateFromYearWithMonthWithDay(2024, 6, 5), local(2024, 6, 5));
        // Zero for month and day is taken as 1, not as the month or day before.
        QCOMPARE(NSDate_EX::DateFromYearWithMonthWithDay(2024, 0, 0), local(2024, 1, 1));
        // After the day come minute and second with no hour between them, so 30 and 15 give
        // 0:30:15.
        QCOMPARE(NSDate_EX::DateFromYearWithMonthWithDayWithMinuteWithSecond(2024, 6, 5, 30, 15), local(2024, 6, 5, 0, 30, 15));
    }

    void chineseCalendar()
    {
        // The value -1 is no possible date part, so it shows whether the call stored anything.
        int year = -1, month = -1, day = -1;
        // The first day of the year of the Dragon (cycle year 41).
        const QDateTime newYear =
            NSDate_EX::DateFromCalendarIdentifier(QStringLiteral("gregorian"), 2024, 2, 10, QStringLiteral("chinese"), &year,
                                                  &month, &day);
        QCOMPARE(newYear, local(2024, 2, 10));
        // The stored parts belong to the target calendar. Chinese years count within a cycle of
        // 60, hence 41 and not 2024.
        QCOMPARE(year, 41);
        QCOMPARE(month, 1);
        QCOMPARE(day, 1);
        // The way back: the first day of cycle year 42 is 29 January 2025. A null pointer is
        // passed for the day, as a caller may not want every part.
        QCOMPARE(NSDate_EX::DateFromCalendarIdentifier(QStringLiteral("chinese"), 42, 1, 1, QStringLiteral("gregorian"), &year,
                                                       &month, nullptr),
                 local(2025, 1, 29));
        QCOMPARE(year, 2025);
        QCOMPARE(month, 1);
        // An unknown calendar answers nothing and stores nothing.
        year = -1;
        QVERIFY(NSDate_EX::DateFromCalendarIdentifier(QStringLiteral("no-such"), 2024, 1, 1, QStringLiteral("gregorian"),
                                                      &year, nullptr, nullptr)
                    .isNull());
        // Still -1, so the failed call left the caller's variable alone.
        QCOMPARE(year, -1);
    }
};

MOLAN_TEST_MAIN(TestDate)
#include "tst_date.moc"
