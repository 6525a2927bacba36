/*
 * Takes apart the Chinese weather texts for weekdays, temperatures and wind. The splitting rests
 * on divTransfor, which yields either two trimmed halves or the whole text. A wind text is first
 * divided into day and night by divWindToAMWind, and one such half can then be divided into force
 * and direction by divAMWindToFl. The small functions at the top supply the marker words that the
 * splitting and the fallbacks share.
 */
#include "screens/VLWeather/NSString+cweather.h"

#include "foundation/EXLib/UIKit-EX/NumberText.h"

#include <array>

namespace {

const std::array<QString, 7> &chineseWeekNames()
{
    static const std::array<QString, 7> names = {
        QStringLiteral("星期一"), QStringLiteral("星期二"), QStringLiteral("星期三"), QStringLiteral("星期四"),
        QStringLiteral("星期五"), QStringLiteral("星期六"), QStringLiteral("星期日")};
    return names;
}

const std::array<QString, 7> &zhouWeekNames()
{
    static const std::array<QString, 7> names = {
        QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"), QStringLiteral("周四"),
        QStringLiteral("周五"), QStringLiteral("周六"), QStringLiteral("周日")};
    return names;
}

// Covers the tab and every Unicode space separator, including the full-width space common in
// Chinese text, but not line breaks.
bool isBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

namespace NSString_cweather {

QString TempFlag() { return QStringLiteral("℃"); }
QString TempfFlag() { return QStringLiteral("℉"); }
QString TransforFlag() { return QStringLiteral("~"); }
QString zhuang() { return QStringLiteral("转"); }
QString feng() { return QStringLiteral("风"); }
QString ji() { return QStringLiteral("级"); }
QString FWeiFeng() { return QStringLiteral("微风"); }
QString FLxiaoYu3Ji() { return QStringLiteral("小于3级"); }
QString FXNoPower() { return QStringLiteral("无持续风向"); }

QString stringCHWeekFromInt(int weekday)
{
    return weekday >= 1 && weekday <= 7 ? chineseWeekNames()[weekday - 1] : QString(QLatin1String(""));
}

QString stringZHOUWeekFromInt(int weekday)
{
    return weekday >= 1 && weekday <= 7 ? zhouWeekNames()[weekday - 1] : QString(QLatin1String(""));
}

QString FLxiaoYu3Ji2WeiFeng(const QString &self)
{
    return self == FLxiaoYu3Ji() ? FWeiFeng() : self;
}

QString addNoExistSuffixString(const QString &self, const QString &suffix)
{
    if (suffix.isNull() || self.endsWith(suffix))
        return self;
    return self + suffix;
}

QString addSuffix(const QString &self, int number)
{
    return self + QString::number(number);
}

QString whitespaceCharacterSet(const QString &self)
{
    qsizetype begin = 0;
    qsizetype end = self.size();
    while (begin < end && isBlank(self.at(begin)))
        ++begin;
    while (end > begin && isBlank(self.at(end - 1)))
        --end;
    return self.mid(begin, end - begin);
}

int weekNumber(const QString &self)
{
    for (int i = 0; i < 7; ++i) {
        if (self == chineseWeekNames()[i] || self == zhouWeekNames()[i])
            return i + 1;
    }
    return -1;
}

// Accepts either naming form and answers in the 周 form: "星期三" gives "周四", and "周日" wraps round
// through 7 % 7 + 1 to "周一". A text that is no weekday name gives a null text.
QString nextDayWeekCNString(const QString &self)
{
    const int number = weekNumber(self);
    if (number < 0)
        return QString();
    return stringZHOUWeekFromInt(number % 7 + 1);
}

// The result always has one or two elements, so callers may read the first without a check. A text
// with the separator twice has three parts and comes back whole and untrimmed.
QStringList divTransfor(const QString &self, const QString &separator)
{
    if (!separator.isEmpty() && self.contains(separator)) {
        const QStringList parts = self.split(separator);
        if (parts.size() == 2)
            return {whitespaceCharacterSet(parts.at(0)), whitespaceCharacterSet(parts.at(1))};
    }
    return {self};
}

// With "~" and "℃", "3℃~10℃" gives "3" and "10": each half is cut at its first end marker, and
// whatever follows is dropped. An empty list means the text has no such pair, while a null end
// marker returns the whole text.
QStringList divTemp(const QString &self, const QString &first, const QString &second)
{
    if (second.isNull())
        return {self};
    if (first.isEmpty() || self.size() < first.size() || !self.contains(first))
        return {};
    const QStringList parts = self.split(first);
    if (parts.size() < 2)
        return {};
    const QString &a = parts.at(0);
    const QString &b = parts.at(1);
    const qsizetype aEnd = a.indexOf(second);
    const qsizetype bEnd = b.indexOf(second);
    if (second.isEmpty() || aEnd < 0 || bEnd < 0)
        return {};
    return {a.left(aEnd), b.left(bEnd)};
}

// The order in the text does not matter: "10℃~3℃" still gives low 3 and high 10. Both outputs are
// written after every check has passed, so a failed call leaves the caller's values as they were.
bool divTempToLow(const QString &self, float *low, float *high)
{
    if (!low || !high)
        return false;
    const QStringList parts = divTemp(self, TransforFlag(), TempFlag());
    if (parts.size() != 2)
        return false;
    const float a = static_cast<float>(NumberText::leadingDouble(parts.at(0)));
    const float b = static_cast<float>(NumberText::leadingDouble(parts.at(1)));
    if (a < -140.0f || a > 120.0f || b <= -140.0f || b >= 120.0f)
        return false;
    *high = std::max(a, b);
    *low = std::min(a, b);
    return true;
}

// Just the parts ending in "级" count as forces. "3-4级转5级" gives "3-4级" and "5级"; "微风转3级" has one
// force, which then serves day and night alike. With no force at all, both outputs become null
// texts.
void divFLToAM(const QString &self, QString *am, QString *pm)
{
    QString day;
    QString night;
    for (const QString &part : divTransfor(self, zhuang())) {
        if (!part.endsWith(ji()))
            continue;
        if (day.isNull())
            day = part;
        else if (night.isNull())
            night = part;
    }
    if (!day.isNull() && night.isNull())
        night = day;
    if (am)
        *am = day;
    if (pm)
        *pm = night;
}

void divWindToAMWind(const QString &self, QString *am, QString *pm)
{
    const QStringList parts = divTransfor(self, zhuang());
    QString day = parts.at(0);
    // A missing or empty night half repeats the day half as it was before the fallback below.
    QString night = parts.size() == 2 && !parts.at(1).isEmpty() ? parts.at(1) : day;
    if (!day.contains(feng()))
        day = FWeiFeng();
    if (!night.contains(feng())) {
        // The night half names only a force: it keeps the day's direction.
        const qsizetype at = day.indexOf(feng());
        // The direction is the day text up to and including its first "风": "北风3级转4级" gives the
        // night "北风4级".
        const QString direction = at < 0 || at == day.size() - 1 ? day : day.left(at + 1);
        night = direction + night;
    }
    if (am)
        *am = day;
    if (pm)
        *pm = night;
}

void divAMWindToFl(const QString &self, QString *fl, QString *fx)
{
    // Splitting at "风" removes the character, so the next line puts it back: "北风4级" gives the
    // direction "北风" and the force "4级".
    const QStringList parts = divTransfor(self, feng());
    const QString direction = addNoExistSuffixString(parts.at(0), feng());
    QString force;
    QString finalDirection = direction;
    // A light breeze has no direction of its own, so both results become fixed phrases.
    if (direction == FWeiFeng()) {
        force = FLxiaoYu3Ji();
        finalDirection = FXNoPower();
    } else if (parts.size() == 2 && parts.at(1).endsWith(ji())) {
        // A stated force of "小于3级" is reworded as "微风", whereas a wind with no stated force keeps
        // "小于3级" as its default.
        force = FLxiaoYu3Ji2WeiFeng(parts.at(1));
    } else {
        force = FLxiaoYu3Ji();
    }
    if (fl)
        *fl = force;
    if (fx)
        *fx = finalDirection;
}

} // namespace NSString_cweather
