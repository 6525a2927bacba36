#pragma once

#include <QString>
#include <QStringList>

// Weather words, week names and the splitters of the older forecast feed. Week days are numbered
// Monday 1 to Sunday 7. Operations that take a text take it first.
namespace NSString_cweather {

QString TempFlag();     // "℃"
QString TempfFlag();    // "℉"
QString TransforFlag(); // "~"
QString zhuang();       // "转"
QString feng();         // "风"
QString ji();           // "级"
QString FWeiFeng();     // "微风"
QString FLxiaoYu3Ji();  // "小于3级"
QString FXNoPower();    // "无持续风向"

// "星期一" … "星期日" and "周一" … "周日" for 1 to 7; the empty text for any other number.
QString stringCHWeekFromInt(int weekday);
QString stringZHOUWeekFromInt(int weekday);

// "微风" for "小于3级", else the text.
QString FLxiaoYu3Ji2WeiFeng(const QString &self);
// The text with the suffix added unless the suffix is null or already ends the text.
QString addNoExistSuffixString(const QString &self, const QString &suffix);
QString addSuffix(const QString &self, int number);
// The text without spaces and tabs at either end (line breaks stay).
QString whitespaceCharacterSet(const QString &self);
// 1 to 7 for a name of either week table, -1 for anything else.
int weekNumber(const QString &self);
// The 周 name of the next day (周一 after 周日); null when the text is no week name.
QString nextDayWeekCNString(const QString &self);
// The two trimmed parts when the separator splits the text in exactly two; else the whole text.
QStringList divTransfor(const QString &self, const QString &separator);

// The older feed's splitters. divTemp answers the parts before `second` of the first two parts
// at `first` ("28℃~18℃" with "~" and "℃" gives 28 and 18), the whole text alone when `second`
// is null, and an empty list (no answer) when the text does not split so.
QStringList divTemp(const QString &self, const QString &first, const QString &second);
// Low and high of "a℃~b℃": NO (outputs untouched) without a split, for a first value outside
// -140…120 or a second outside the open range -140…120.
bool divTempToLow(const QString &self, float *low, float *high);
// Day and night forces: the first and second "转" part ending with "级"; night repeats day.
void divFLToAM(const QString &self, QString *am, QString *pm);
// Day and night wind texts of "day转night"; a night text without "风" borrows the day's direction.
void divWindToAMWind(const QString &self, QString *am, QString *pm);
// Force and direction of one half's wind text ("北风3-4级" gives "3-4级" and "北风").
void divAMWindToFl(const QString &self, QString *fl, QString *fx);

} // namespace NSString_cweather
