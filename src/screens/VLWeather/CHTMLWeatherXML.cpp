/*
 * Turns the HTML of a weather page into a map of named values, m_mInfo. updateHTMLData parses the
 * bytes and resets the map, startParser fills it, and parserResult hands it out and saves a copy.
 * Within startParser the header comes first, because parseDays names its days from the weekday
 * that parseHeader works out; the life tips follow. A part the page lacks leaves its key out of
 * the map, so readers must expect missing keys.
 */
#include "screens/VLWeather/CHTMLWeatherXML.h"

#include "platform/AppPaths.h"
#include "foundation/EXLib/UIKit-EX/IcuDate.h"
#include "foundation/EXLib/UIKit-EX/IcuDateFormatter.h"
#include "platform/IcuRegex.h"
#include "screens/VLWeather/NSDate+cweather.h"
#include "screens/VLWeather/NSString+cweather.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "platform/PropertyList.h"
#include "platform/Sites.h"
#include "platform/StoredFileWriter.h"
#include "screens/VLWeather/WeatherClock.h"
#include "screens/VLWeather/WeatherText.h"

#include <QUrl>

using WeatherText::after;
using WeatherText::before;
using WeatherText::capture;

namespace {

// Matches a release time such as "2024-05-06 08:00", with one character of any kind between hour
// and minute. parseHeader takes the time from it, and parserIndexTop uses it as a test.
const QString kReleasePattern = QStringLiteral("(\\d{2,4}-\\d{1,2}-\\d{1,2}\\s+\\d{1,2}.{1}\\d{1,2})");

// Null stays null in this and the next helper: the callers tell a value that was not found from
// one that is empty by isNull().
QString trimmed(const QString &text)
{
    return text.isNull() ? text : NSString_filter::filterAllWarningString(text);
}

QString controlTrimmed(const QString &text)
{
    return text.isNull() ? text : NSString_filter::filterControlString(text);
}

bool present(const QString &text)
{
    return !text.isEmpty();
}

// Contains the mark and does not begin with it.
bool inside(const QString &text, const QString &mark)
{
    return text.contains(mark) && !text.startsWith(mark);
}

// Keeps what stands before 部, or the whole text when the mark is absent.
QString cutBeforeBu(const QString &text)
{
    return text.contains(QStringLiteral("部")) ? before(text, QStringLiteral("部")) : text;
}

// Puts an empty text in place of a null one for values that go into the map.
QString orEmpty(const QString &text)
{
    return text.isNull() ? QString(QLatin1String("")) : text;
}

// The first text directly inside the element an XPath finds, or its whole text.
QString firstText(const HTMLNode &root, const QString &xpath)
{
    const HTMLNode node = root.nodeForXPath(xpath);
    return node ? node.contents() : QString();
}

QString fullText(const HTMLNode &root, const QString &xpath)
{
    const HTMLNode node = root.nodeForXPath(xpath);
    return node ? node.allContents() : QString();
}

QString attribute(const HTMLNode &root, const QString &xpath, const QString &name)
{
    const HTMLNode node = root.nodeForXPath(xpath);
    return node ? node.getAttributeNamed(name) : QString();
}

} // namespace

CHTMLWeatherXML::CHTMLWeatherXML(const QString &cityID, const QByteArray &htmlData) : m_mCWID(cityID)
{
    if (!m_mCWID.isNull())
        m_mInfo.insert(QStringLiteral("cityid"), m_mCWID);
    // A page that cannot be parsed is not reported from here; the parser then stays unset and
    // startParser does nothing.
    updateHTMLData(htmlData);
}

bool CHTMLWeatherXML::updateHTMLData(const QByteArray &htmlData)
{
    // The old page and its values are dropped before the new bytes are tried, so after a failure
    // the map does not show the weather of an earlier page.
    setMHTMLParser(nullptr);
    Error error;
    auto parser = HTMLParser::initWithUtf8Data(htmlData, &error);
    // A document without a body counts as a failure too, as there would be nothing to search.
    if (!parser || !error.isNull() || !parser->body())
        return false;
    setMHTMLParser(parser);
    return true;
}

void CHTMLWeatherXML::setMHTMLParser(const std::shared_ptr<HTMLParser> &parser)
{
    m_mHTMLParser = parser;
    // The values belong to the page, so a new parser starts from an empty map; just the city id is
    // put back, and that only if it is not null.
    m_mInfo.clear();
    if (!m_mCWID.isNull())
        m_mInfo.insert(QStringLiteral("cityid"), m_mCWID);
}

void CHTMLWeatherXML::startParser()
{
    // Safe to call without a page: the map then keeps what setMHTMLParser left in it.
    if (!m_mHTMLParser || !m_mHTMLParser->body())
        return;
    m_mDayIndex = 0;
    const HTMLNode root = m_mHTMLParser->doc();
    QString week;
    parseHeader(root, &week);
    parseDays(root, week);
    // The section may be missing; parserIndexTop checks for that and returns nothing, and no
    // "dayLiveing" key is added.
    const HTMLNode about = root.nodeForXPath(QStringLiteral("//div[@id='aboutZS']"));
    if (const auto lifes = parserIndexTop(about))
        m_mInfo.insert(QStringLiteral("dayLiveing"), *lifes);
}

// Gathers the date from several places: the hidden update time, then the title, then the release
// line, and for the year at last the clock. Each step fills just what is still null, so the order
// of the steps decides which source wins. week must not be null; it receives a null text when no
// weekday can be found or worked out.
void CHTMLWeatherXML::parseHeader(const HTMLNode &root, QString *week)
{
    const QString update = attribute(root, QStringLiteral("//div[@id='tabDays']//input[contains(@id,'update_time')]"),
                                     QStringLiteral("value"));
    const QString title = attribute(root, QStringLiteral("//div[@id='tabDays']//input[@id='hidden_title']"),
                                    QStringLiteral("value"));
    const QString paragraph = trimmed(firstText(root, QStringLiteral("//div[@id='tabDays']//p[@class='updataTime']")));

    QString year, month, day, weekName, dateText, release;
    {
        // "20240506" gives year 2024, month 05, day 06 and the date text "2024-05-06". The
        // expression is static so that it is built once and not for each page.
        static const IcuRegex eightDigits(QStringLiteral("(\\d{4})(\\d{2})(\\d{2})"));
        const IcuRegex::Match match = update.isEmpty() ? IcuRegex::Match() : eightDigits.match(update);
        if (match.hasMatch) {
            year = match.captured(1);
            month = match.captured(2);
            day = match.captured(3);
            dateText = QStringLiteral("%1-%2-%3").arg(year, month, day);
        }
    }
    // The long form of the weekday is tried before the short one. The match runs to the next
    // blank, so a title with "周一 晴" gives "周一".
    weekName = capture(title, QStringLiteral("(星期\\S+)\\s*"));
    if (weekName.isNull())
        weekName = capture(title, QStringLiteral("(周\\S+)\\s*"));
    // A title with "5月6日" gives month 5 and day 6, taken as written, without a leading zero.
    if (month.isNull())
        month = capture(title, QStringLiteral("(\\d{1,2})月(\\d{1,2})"), 1);
    if (day.isNull())
        day = capture(title, QStringLiteral("(\\d{1,2})月(\\d{1,2})"), 2);

    release = capture(paragraph, kReleasePattern);
    if (!release.isNull()) {
        const QString dashed = QStringLiteral("(\\d{4})-(\\d{1,2})-(\\d{1,2})");
        if (dateText.isNull())
            dateText = capture(release, QStringLiteral("(\\d{2,4}-\\d{1,2}-\\d{1,2})"));
        if (year.isNull())
            year = capture(update, dashed, 1);
        if (month.isNull())
            month = capture(title, dashed, 2);
        if (day.isNull())
            day = capture(title, dashed, 3);
    }
    if (year.isNull())
        year = capture(release, QStringLiteral("(\\d{2,4})-(\\d{1,2})-(\\d{1,2})"), 1);
    // The clock is the last resort, used when neither the update time nor the release line has a
    // year.
    if (year.isNull())
        year = QString::number(IcuDate::field(WeatherClock::now(), UCAL_YEAR));
    // The date text is needed below to work out a missing weekday, so it is put together as soon
    // as all three parts are known.
    if (dateText.isNull() && !year.isNull() && !month.isNull() && !day.isNull())
        dateText = QStringLiteral("%1-%2-%3").arg(year, month, day);
    // Runs when the title names no weekday. If the date cannot be parsed, the name stays null.
    if (weekName.isNull() && !dateText.isNull()) {
        const QDateTime date = IcuDateFormatter::withPattern(QStringLiteral("yyyy-MM-dd")).parse(dateText);
        if (date.isValid()) {
            const QString computed = NSString_cweather::stringZHOUWeekFromInt(NSDate_cweather::MWeekday(date));
            if (!computed.isEmpty())
                weekName = computed;
        }
    }

    m_mInfo.insert(QStringLiteral("DataReleaseTime"), orEmpty(release));
    QString chineseWeek;
    // Changes the short form to the long one: "周一" loses 周 and becomes "星期一".
    if (weekName.contains(QStringLiteral("周")))
        chineseWeek = QStringLiteral("星期%1").arg(NSString_cweather::whitespaceCharacterSet(
            QString(weekName).remove(QStringLiteral("周"))).trimmed());
    // The full sentence needs all three parts of the date. Failing that the bare release time
    // stands in, and with neither the key is left out.
    if (!year.isNull() && !month.isNull() && !day.isNull())
        m_mInfo.insert(QStringLiteral("today"),
                       QStringLiteral("今天是%1年%2月%3日 %4").arg(year, month, day, orEmpty(chineseWeek)));
    else if (!release.isNull())
        m_mInfo.insert(QStringLiteral("today"), release);
    if (!chineseWeek.isNull())
        m_mInfo.insert(QStringLiteral("week"), chineseWeek);

    // The first heading that exists decides, in the order h2, h1, h3. If its text is not 2 to 19
    // characters long, no city name is stored and the next heading is not tried.
    for (const QString &heading : {QStringLiteral("h2"), QStringLiteral("h1"), QStringLiteral("h3")}) {
        const HTMLNode node = root.nodeForXPath(
            QStringLiteral("//div[@class='box']//div[contains(@class,'cityName')]//%1").arg(heading));
        if (!node)
            continue;
        const QString name = trimmed(node.contents());
        if (name.size() >= 2 && name.size() <= 19)
            m_mInfo.insert(QStringLiteral("CityName"), name);
        break;
    }

    const QList<std::pair<QString, QString>> sunDays = {
        {QStringLiteral("m1"), QStringLiteral("今天日出日落")}, {QStringLiteral("m2"), QStringLiteral("明天日出日落")}};
    for (const auto &[className, key] : sunDays) {
        const HTMLNode box = root.nodeForXPath(
            QStringLiteral("//div[@class='box']//div[@id='tabDays']/div[contains(@class,'%1')]").arg(className));
        if (!box)
            continue;
        const QString clock = QStringLiteral("(\\d{1,2}:\\d{1,2})");
        const QString rise = capture(trimmed(firstText(box, QStringLiteral("//p[@class='sunUp']"))), clock);
        const QString set = capture(trimmed(firstText(box, QStringLiteral("//p[@class='sunDown']"))), clock);
        // Both times or none: the list has two entries, sunrise first, so readers can take them by
        // position.
        if (!rise.isNull() && !set.isNull())
            m_mInfo.insert(key, QVariantList{rise, set});
    }
    *week = weekName;
}

// Splits a forecast phrase into a day and a night part. Without a comma it looks for 到 or 转, and a
// phrase with neither counts for both halves: "多云" gives 多云 twice. With a comma the marks are
// tested in a fixed order, first in the part before it and then in the part after it, and the
// first match decides.
void CHTMLWeatherXML::splitWeatherWords(const QString &text, QString *day, QString *night)
{
    const QString to = QStringLiteral("到");
    const QString turn = QStringLiteral("转");
    const QString has = QStringLiteral("有");
    const QString part = QStringLiteral("部");
    QString a, b;
    if (text.isNull()) {
        // neither half
    } else if (!text.contains(QStringLiteral("，"))) {
        // 到 right after a character belongs to a range such as "小到中雨" and must not split it.
        // "小到中雨转晴" therefore goes to the next branch and gives 小到中雨 and 晴, while "小到中雨" alone is
        // used for both halves.
        if (text.contains(to) && capture(text, QStringLiteral("(\\S{1}到\\S+)")).isNull()) {
            a = before(text, to);
            b = after(text, to);
        } else if (text.contains(turn)) {
            a = before(text, turn);
            b = after(text, turn);
        } else {
            a = text;
            b = text;
        }
    } else {
        const QString p = before(text, QStringLiteral("，"));
        const QString q = after(text, QStringLiteral("，"));
        // "阴有小雨" before the comma gives 阴 for the day and 小雨 for the night; the part after the
        // comma is not used.
        if (inside(p, has)) {
            a = cutBeforeBu(before(p, has));
            b = cutBeforeBu(after(p, has));
        } else if (inside(p, part)) {
            const QString p2 = after(p, part);
            if (p2.contains(to)) {
                a = before(p2, to);
                b = after(p2, to);
            } else if (p2.contains(turn)) {
                a = before(text, turn);
                b = after(text, turn);
            }
        } else if (inside(p, turn)) {
            const QString p1 = before(p, turn);
            if (p1.contains(to)) {
                a = before(p1, to);
                b = after(p1, to);
            } else if (p1.contains(QStringLiteral("间"))) {
                a = before(text, QStringLiteral("间"));
                b = after(text, QStringLiteral("间"));
            } else {
                b = q;
            }
        } else if (inside(q, has)) {
            a = p;
            b = cutBeforeBu(after(q, has));
        } else if (inside(q, part)) {
            a = p;
            const QString q2 = after(q, part);
            if (q2.contains(to)) {
                // Here just the end of the change counts: with "小到中雨转阴" after 部, the text after 到
                // is "中雨转阴", and the second cut leaves 阴.
                b = after(q2, to);
                if (b.contains(turn))
                    b = after(b, turn);
            } else if (q2.contains(turn)) {
                // "晴，局部多云转小雨" comes here and gives 晴 for the day and 小雨 for the night.
                b = after(text, turn);
            }
        } else {
            a = p;
            b = q;
        }
    }
    // A caller that wants one half may pass null for the other.
    if (day)
        *day = controlTrimmed(a);
    if (night)
        *night = controlTrimmed(b);
}

// Stores one row per day of the seven-day list. week is the weekday of the first item, and the
// names of later days are counted on from it where the page gives none.
void CHTMLWeatherXML::parseDays(const HTMLNode &root, const QString &week)
{
    const auto items = root.nodesForXPath(QStringLiteral(
        "//div[@class='box']//div[@id='tabDays']/div[contains(@class,'m3')][@id='7d']//li[contains(@class,'dn')]"));
    if (!items)
        return;
    QString running; // the week name of the day before
    for (qsizetype k = 0; k < items->size(); ++k) {
        const HTMLNode &item = items->at(k);
        const HTMLNode heading = item.nodeForXPath(QStringLiteral("//h1"));
        QString label;
        if (heading) {
            // The first two labels come from week and not from the page's heading; from the third
            // item on the heading is used. running moves on with each item in all cases, so an
            // item without a heading still gets the weekday after the one before it.
            if (k == 0) {
                label = week;
                running = week;
            } else if (k == 1) {
                label = NSString_cweather::nextDayWeekCNString(week);
                running = label;
            } else {
                label = heading.allContents();
                running = NSString_cweather::nextDayWeekCNString(running);
            }
        } else {
            running = NSString_cweather::nextDayWeekCNString(running);
            label = running;
        }

        QString dayWords, nightWords;
        splitWeatherWords(trimmed(fullText(item, QStringLiteral("/p[@class='wea']"))), &dayWords, &nightWords);
        const QString high = controlTrimmed(fullText(item, QStringLiteral("/p[contains(@class,'tem1')]/span")));
        const QString low = controlTrimmed(fullText(item, QStringLiteral("/p[contains(@class,'tem2')]/span")));
        const QString dayDirection = controlTrimmed(
            attribute(item, QStringLiteral("//p[@class='win']/em/span[@title][@class][1]"), QStringLiteral("title")));
        // The first titled span is the day's wind and the second the night's. A page with one span
        // leaves the night direction null, and it is stored as empty text.
        const QString nightDirection = controlTrimmed(
            attribute(item, QStringLiteral("//p[@class='win']/em/span[@title][@class][2]"), QStringLiteral("title")));
        const QString force = trimmed(fullText(item, QStringLiteral("//p[@class='win']/i")));
        QString dayForce, nightForce;
        // "3-4级转5级" gives 3-4级 for the day and 5级 for the night; a force without 到 or 转 counts for
        // both.
        if (force.contains(QStringLiteral("到"))) {
            dayForce = before(force, QStringLiteral("到"));
            nightForce = after(force, QStringLiteral("到"));
        } else if (force.contains(QStringLiteral("转"))) {
            dayForce = before(force, QStringLiteral("转"));
            nightForce = after(force, QStringLiteral("转"));
        } else if (!force.isNull()) {
            dayForce = force;
            nightForce = force;
        }

        // A day without these values is left out, but k still counts it, so the keys keep the
        // day's place and may have gaps: if the third item fails, Table_1 is followed by Table_3.
        // The low temperature and the night wind may be missing.
        if (!present(dayWords) || !present(nightWords) || !present(dayForce) || !present(dayDirection) || !present(high))
            continue;
        // The row has 11 entries in a fixed order: 0 is the label, 1 to 5 are the day and 6 to 10
        // the night. Missing values are stored as empty text so that the positions do not shift.
        const QVariantList row{orEmpty(label),
                               QStringLiteral("白天"),
                               dayWords,
                               QVariantMap{{QStringLiteral("高温"), high}},
                               dayDirection,
                               dayForce,
                               QStringLiteral("夜间"),
                               nightWords,
                               QVariantMap{{QStringLiteral("低温"), orEmpty(low)}},
                               orEmpty(nightDirection),
                               orEmpty(nightForce)};
        m_mInfo.insert(QStringLiteral("Table_%1").arg(k), row);
    }
}

std::optional<QVariantList> CHTMLWeatherXML::parserIndexTop(const HTMLNode &element) const
{
    if (!element)
        return std::nullopt;
    const HTMLNode heading = element.nodeForXPath(QStringLiteral("//h2[@class='weatheH1']"));
    // The heading must carry a release time; without one the whole section is passed over, even if
    // it has items.
    if (!heading || capture(heading.allContents(), kReleasePattern).isNull())
        return std::nullopt;
    QVariantList lifes;
    if (const auto items = element.nodesForXPath(QStringLiteral("//ul/li"))) {
        for (const HTMLNode &item : *items) {
            // An item that cannot be read is skipped and the others are kept.
            if (const auto life = parserIndexdlNode(item))
                lifes.append(*life);
        }
    }
    // An empty list is reported as nothing, so that startParser adds no key for it.
    if (lifes.isEmpty())
        return std::nullopt;
    return lifes;
}

std::optional<QVariantMap> CHTMLWeatherXML::parserIndexdlNode(const HTMLNode &element) const
{
    const HTMLNode name = element.nodeForXPath(QStringLiteral("//h3/a/b"));
    // The name is the one thing an item must have; the picture, title and detail fall back to
    // empty text.
    if (!name)
        return std::nullopt;
    QVariantMap life;
    life.insert(QStringLiteral("ItemName"), orEmpty(controlTrimmed(name.allContents())));
    QString image, title, detail;
    const HTMLNode section = element.nodeForXPath(QStringLiteral("//section[contains(@class,'detail')]"));
    if (section) {
        // The image name is what is left of the class attribute: "detail uv" gives "uv" once the
        // blank is trimmed.
        image = controlTrimmed(section.getAttributeNamed(QStringLiteral("class")).remove(QStringLiteral("detail")));
        title = controlTrimmed(firstText(section, QStringLiteral("/aside/b")));
        // The title is the bold text in the aside, and the detail is the plain text that follows
        // it.
        detail = controlTrimmed(fullText(section, QStringLiteral("/aside/b/following-sibling::text()")));
    }
    life.insert(QStringLiteral("ItemImage"), orEmpty(image));
    life.insert(QStringLiteral("itemTitle"), orEmpty(title));
    life.insert(QStringLiteral("itemDetail"), orEmpty(detail));
    life.insert(QStringLiteral("itemTitleColor"), QString(QLatin1String("")));

    QString address = trimmed(attribute(element, QStringLiteral("//section[@class='imgArea']//img"), QStringLiteral("src")));
    // An empty address is left empty; resolving it would give the address of the host itself.
    if (!address.isEmpty()) {
        // Relative addresses are on the service's web host; an absolute one is kept as it is.
        const QString host = Sites::baseUrl(QStringLiteral("weatherForecast"));
        // The slash after the host makes it a folder to resolve against, so both "/i/a.png" and
        // "i/a.png" end up as the host followed by /i/a.png.
        if (!address.startsWith(host))
            address = QUrl(host + QLatin1Char('/')).resolved(QUrl(address)).toString();
    }
    life.insert(QStringLiteral("imageurl"), orEmpty(address));
    return life;
}

QVariantMap CHTMLWeatherXML::parserResult() const
{
    // The debug copy goes to the app's own cache folder: a fixed name in the shared temporary
    // folder could be planted as a link by another user. Written off the calling thread, and let
    // go when the disk does not take it.
    StoredFileWriter::Save save;
    save.path = AppPaths::cachesFile(QStringLiteral("ml_ccc.plist"));
    save.bytes = PropertyList::toXml(m_mInfo);
    save.onFailure = StoredFileWriter::OnFailure::Drop;
    // An empty result is not written. save is moved into the writer and must not be used after
    // this line.
    if (!save.bytes.isEmpty())
        StoredFileWriter::shared().save(std::move(save));
    return m_mInfo;
}
