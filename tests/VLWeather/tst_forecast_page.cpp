// The forecast page reader: the authored page read key by key, the header variants, the weather
// words, day rows and labels, city names and pages that are no forecast.
#include "MolanTest.h"

#include "platform/AppPaths.h"
#include "screens/VLWeather/CHTMLWeatherXML.h"
#include "platform/PropertyList.h"

namespace {

// A file that cannot be opened gives empty bytes. The reader then has no document, and the test
// fails on the first header value it compares.
QByteArray fixturePage()
{
    QFile file(TestEnvironment::dataFile(QStringLiteral("weather/forecast_page.html")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The defaults make a complete day that the reader accepts, so a test changes just the field it is
// about. The single words text stands for both halves of the day.
struct Day {
    QString heading = QStringLiteral("日");
    QString words = QStringLiteral("晴");
    QString high = QStringLiteral("10");
    QString low = QStringLiteral("1");
    QString force = QStringLiteral("3-4级");
    // Leaves the heading element out of the page altogether, which is not the same as an empty
    // heading.
    bool hasHeading = true;
};

// A small forecast page: the header parts that are given, then the days.
QByteArray page(const QString &update, const QString &title, const QString &paragraph, const QList<Day> &days,
                const QString &cityName = QStringLiteral("北京"))
{
    QString html = QStringLiteral("<html><head><meta charset='utf-8'></head><body><div class='box'>"
                                  "<div class='cityName'><h2>%1</h2></div><div id='tabDays'>").arg(cityName);
    // Only a null string omits the element; an empty one would still write it with an empty value.
    if (!update.isNull())
        html += QStringLiteral("<input id='fc_update_time' value='%1'/>").arg(update);
    if (!title.isNull())
        html += QStringLiteral("<input id='hidden_title' value='%1'/>").arg(title);
    if (!paragraph.isNull())
        html += QStringLiteral("<p class='updataTime'>%1</p>").arg(paragraph);
    html += QStringLiteral("<div class='m3' id='7d'><ul>");
    for (const Day &day : days) {
        html += QStringLiteral("<li class='dn'>");
        if (day.hasHeading)
            html += QStringLiteral("<h1>%1</h1>").arg(day.heading);
        // The two titles give the wind directions, north for the day and south for the night. All
        // four values are filled in by one arg call, so a percent sign within a value is not taken
        // for a placeholder.
        html += QStringLiteral("<p class='wea'>%1</p><p class='tem tem1'><span>%2</span></p>"
                               "<p class='tem tem2'><span>%3</span></p><p class='win'><em>"
                               "<span title='北风' class='N'></span><span title='南风' class='S'></span></em>"
                               "<i>%4</i></p></li>")
                    .arg(day.words, day.high, day.low, day.force);
    }
    html += QStringLiteral("</ul></div></div></div></body></html>");
    return html.toUtf8();
}

// Parsing has to be started explicitly; the constructor only takes in the bytes. The result is
// complete when startParser returns, so it can be fetched at once.
QVariantMap read(const QByteArray &bytes, const QString &cityID = QStringLiteral("101010100"))
{
    CHTMLWeatherXML reader(cityID, bytes);
    reader.startParser();
    return reader.parserResult();
}

// Lays out the eleven entries of a stored row: the label at 0, the day half at 1 to 5 and the
// night half at 6 to 10. So the forces are at 5 and 10, where the label test reads them.
QVariantList row(const QString &label, const QString &dayWords, const QString &high, const QString &dayDirection,
                 const QString &dayForce, const QString &nightWords, const QString &low, const QString &nightDirection,
                 const QString &nightForce)
{
    return {label, QStringLiteral("白天"), dayWords, QVariantMap{{QStringLiteral("高温"), high}}, dayDirection, dayForce,
            QStringLiteral("夜间"), nightWords, QVariantMap{{QStringLiteral("低温"), low}}, nightDirection, nightForce};
}

} // namespace

class TestForecastPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void authoredPage()
    {
        const QVariantMap info = read(fixturePage());
        QCOMPARE(info.value("cityid").toString(), QStringLiteral("101010100"));
        QCOMPARE(info.value("DataReleaseTime").toString(), QStringLiteral("2014-03-01 08:00"));
        QCOMPARE(info.value("today").toString(), QStringLiteral("今天是2014年03月01日 星期六"));
        QCOMPARE(info.value("week").toString(), QStringLiteral("星期六"));
        QCOMPARE(info.value("CityName").toString(), QStringLiteral("北京"));
        QCOMPARE(info.value("今天日出日落").toList(), (QVariantList{"06:41", "18:04"}));
        QCOMPARE(info.value("明天日出日落").toList(), (QVariantList{"06:40", "18:05"}));

        // The nearest rows carry the plain week name, while the rows from Table_2 on show a day
        // number with a name in brackets.
        QCOMPARE(info.value("Table_0").toList(),
                 row("周六", "多云", "10", "北风", "3-4级", "晴", "-2", "无持续风向", "微风"));
        // A range such as 小到中雨 is one kind of weather and not a change, so both halves get the
        // whole word.
        QCOMPARE(info.value("Table_1").toList(),
                 row("周日", "小到中雨", "8", "东南风", "3-4级", "小到中雨", "1", "东南风", "4-5级"));
        QCOMPARE(info.value("Table_2").toList(),
                 row("3日（后天）", "小到中雨", "7", "北风", "4-5级", "多云", "-1", "北风", "3-4级"));
        QCOMPARE(info.value("Table_3").toList(),
                 row("4日（周二）", "阴", "6", "无持续风向", "微风", "有小雨", "0", "无持续风向", "微风"));
        QCOMPARE(info.value("Table_4").toList(),
                 row("5日（周三）", "阴", "9", "西风", "3-4级", "小雨", "2", "西北风", "3-4级"));
        QVERIFY(!info.contains("Table_5")); // the day without a high temperature
        // The number in the key is the day's place on the page. A skipped day leaves a gap and the
        // later rows do not move up.
        QCOMPARE(info.value("Table_6").toList(),
                 row("7日（周五）", "多云", "12", "南风", "小于3级", "阵雨", "3", "南风", "小于3级"));

        const QVariantList lifes = info.value("dayLiveing").toList();
        QCOMPARE(lifes.size(), 6);
        const QVariantMap uv = lifes.at(0).toMap();
        QCOMPARE(uv.value("ItemName").toString(), QStringLiteral("紫外线指数"));
        QCOMPARE(uv.value("ItemImage").toString(), QStringLiteral("index_uv"));
        QCOMPARE(uv.value("itemTitle").toString(), QStringLiteral("弱"));
        QCOMPARE(uv.value("itemDetail").toString(), QStringLiteral("辐射较弱，涂擦SPF12-15、PA+护肤品。"));
        QCOMPARE(uv.value("imageurl").toString(), QStringLiteral("http://www.weather.test/m2/i/zs/uv.png"));
        QCOMPARE(uv.value("itemTitleColor").toString(), QString(""));
        QCOMPARE(lifes.at(1).toMap().value("imageurl").toString(), QStringLiteral("http://i.weather.test/zs/gm.png"));
        QCOMPARE(lifes.at(2).toMap().value("imageurl").toString(), QStringLiteral("http://www.weather.test/i/zs/ct.png"));
        QCOMPARE(lifes.at(5).toMap().value("ItemImage").toString(), QStringLiteral("index48_uv"));
        QCOMPARE(lifes.at(5).toMap().value("itemTitle").toString(), QStringLiteral("最弱"));

        // Six rows, the life list, two sun entries and five header values make 14. The total
        // catches any key the reader stores beyond those compared above.
        QCOMPARE(info.size(), 14);
    }

    void header_data()
    {
        QTest::addColumn<QString>("update");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("paragraph");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("week");
        QTest::addColumn<QString>("release");
        // A title with the long week name yields no week, but the blank before it stays, so the
        // expected text ends in a space.
        QTest::newRow("eight digits and a 星期 name: no week part")
            << "20140301" << "03月01日08时 星期六" << "2014-03-01 08:00更新"
            << "今天是2014年03月01日 " << QString() << "2014-03-01 08:00";
        // The short name 周六 is turned into the long form for both keys.
        QTest::newRow("eight digits and a 周 name")
            << "20140301" << "03月01日08时 周六" << "2014-03-01 08:00更新"
            << "今天是2014年03月01日 星期六" << "星期六" << "2014-03-01 08:00";
        // With the release text as the only source, it serves as the text for today too, without
        // the leading words. The week name is worked out from its date, which was a Saturday.
        QTest::newRow("release text alone")
            << QString() << QString() << "2014-03-01 08:00更新"
            << "2014-03-01 08:00" << "星期六" << "2014-03-01 08:00";
        // The title has no year, and the only one on the page is in the release text. The date put
        // together from both was a Sunday.
        QTest::newRow("month and day from the title")
            << QString() << "03月02日08时" << "2014-03-02 08:00更新"
            << "今天是2014年03月02日 星期日" << "星期日" << "2014-03-02 08:00";
        QTest::newRow("nothing but the page")
            << QString() << QString() << QString() << QString() << QString() << "";
    }
    void header()
    {
        QFETCH(QString, update);
        QFETCH(QString, title);
        QFETCH(QString, paragraph);
        QFETCH(QString, today);
        QFETCH(QString, week);
        QFETCH(QString, release);
        const QVariantMap info = read(page(update, title, paragraph, {Day()}));
        QCOMPARE(info.value("today").toString(), today);
        // A null QString equals an empty one in a comparison, so whether the key exists is checked
        // separately. A null column means that the key must be absent.
        QCOMPARE(info.contains("today"), !today.isNull());
        QCOMPARE(info.value("week").toString(), week);
        QCOMPARE(info.contains("week"), !week.isNull());
        QCOMPARE(info.value("DataReleaseTime").toString(), release);
    }

    // The splitter turns one text into a day and a night word. The comma divides the text into
    // parts, and 转, 到, 有, 部 and 间 mark places to cut. The order in which the marks are tried
    // decides the result, and these rows pin that order down.
    void weatherWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("night");
        QTest::newRow("turn") << "多云转晴" << "多云" << "晴";
        QTest::newRow("range alone") << "小到中雨" << "小到中雨" << "小到中雨";
        QTest::newRow("range then turn") << "小到中雨转多云" << "小到中雨" << "多云";
        // The cut at 到 leaves nothing before it, so the day word is empty but not null.
        QTest::newRow("到 without a word before it") << "到中雨" << "" << "中雨";
        QTest::newRow("plain") << "晴" << "晴" << "晴";
        // At the start of the second part 有 stays in the word. Further inside, as in the next row,
        // it and all before it are cut away.
        QTest::newRow("有 at the start of the second part") << "阴，有小雨" << "阴" << "有小雨";
        QTest::newRow("有 inside the second part") << "阴，午后有小雨" << "阴" << "小雨";
        // Once the first part has 有 inside it, that part alone supplies both words: the text
        // before the mark and the text after it. The second part is ignored.
        QTest::newRow("有 inside the first part") << "午后有雷阵雨，局部有冰雹" << "午后" << "雷阵雨";
        // The day word ends at the first 部, before 有 is reached. The night word runs from 有 to the
        // next 部, which leaves 小雨局.
        QTest::newRow("有 inside the first part, cut at 部") << "东部有小雨局部大雨，阴" << "东" << "小雨局";
        QTest::newRow("部 in the first part with a range") << "北部小到中雨，阴" << "小" << "中雨";
        // This cut at 转 is made in the whole text and not just the first part, so the night word
        // still has the comma and what follows it.
        QTest::newRow("部 in the first part with a turn") << "北部阴转小雨，晴" << "北部阴" << "小雨，晴";
        QTest::newRow("部 in the first part, nothing else") << "北部阴，晴" << QString() << QString();
        // The range mark wins over the turn: the first part is cut at 到 and the word after 转 is
        // lost.
        QTest::newRow("转 in the first part with a range") << "小到中雨转阴，晴" << "小" << "中雨";
        QTest::newRow("转 in the first part with 间") << "晴间多云转阴，晴" << "晴" << "多云转阴，晴";
        // With neither a range nor 间 to cut at, the day word is null and the whole second part
        // becomes the night word.
        QTest::newRow("转 in the first part, else") << "多云转阴，夜间小雨" << QString() << "夜间小雨";
        QTest::newRow("部 in the second part with a range and turn") << "阴，北部小到中雨转多云" << "阴" << "多云";
        QTest::newRow("部 in the second part with a range") << "阴，北部小到中雨" << "阴" << "中雨";
        QTest::newRow("部 in the second part with a turn") << "阴，北部小雨转晴" << "阴" << "晴";
        // A place name without any further mark gives no night word, though the day word is kept.
        QTest::newRow("部 in the second part, nothing else") << "阴，北部小雨" << "阴" << QString();
        QTest::newRow("two parts") << "多云，晴" << "多云" << "晴";
        QTest::newRow("no text") << QString() << QString() << QString();
    }
    void weatherWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, day);
        QFETCH(QString, night);
        // The start value shows that the splitter writes both outputs, even when its answer is
        // null.
        QString outDay = QStringLiteral("untouched");
        QString outNight = QStringLiteral("untouched");
        CHTMLWeatherXML::splitWeatherWords(text, &outDay, &outNight);
        QCOMPARE(outDay, day);
        // Separates a null word from an empty one, which the comparison before it treats as equal.
        QCOMPARE(outDay.isNull(), day.isNull());
        QCOMPARE(outNight, night);
        QCOMPARE(outNight.isNull(), night.isNull());
    }

    void dayRowsAndLabels()
    {
        Day sunday;
        // A force with 转 in it is split over the two halves, giving entries 5 and 10 of the row.
        sunday.force = QStringLiteral("3-4级转4-5级");
        Day noHigh;
        noHigh.high = QString();
        Day noWords;
        noWords.words = QString();
        Day third;
        third.heading = QStringLiteral("3日（周二）");
        Day noHeading;
        noHeading.hasHeading = false;
        // The title names Sunday, and the week name moves on with each day from there. The days
        // without a high or without words store no row, yet they still use up a number and a week
        // name.
        const QVariantMap info =
            read(page("20140302", "03月02日08时 周日", "2014-03-02 08:00更新", {sunday, Day(), third, noHigh, noWords, noHeading}));
        QCOMPARE(info.value("Table_0").toList().value(0).toString(), QStringLiteral("周日"));
        QCOMPARE(info.value("Table_0").toList().value(5).toString(), QStringLiteral("3-4级"));
        QCOMPARE(info.value("Table_0").toList().value(10).toString(), QStringLiteral("4-5级"));
        QCOMPARE(info.value("Table_1").toList().value(0).toString(), QStringLiteral("周一"));
        QCOMPARE(info.value("Table_2").toList().value(0).toString(), QStringLiteral("3日（周二）"));
        QVERIFY(!info.contains("Table_3"));
        QVERIFY(!info.contains("Table_4"));
        // Without a heading the running week name goes on: 周一, 周二, then 周三, 周四, 周五.
        QCOMPARE(info.value("Table_5").toList().value(0).toString(), QStringLiteral("周五"));
    }

    void cityNameLengths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("stored");
        QTest::newRow("one character") << "京" << false;
        QTest::newRow("two characters") << "北京" << true;
        // The character takes a single UTF-16 unit, so the string's length equals the number of
        // characters. Names of 2 to 19 characters are stored.
        QTest::newRow("nineteen characters") << QString(19, QChar(0x5927)) << true;
        QTest::newRow("twenty characters") << QString(20, QChar(0x5927)) << false;
    }
    void cityNameLengths()
    {
        QFETCH(QString, name);
        QFETCH(bool, stored);
        const QVariantMap info = read(page("20140301", QString(), QString(), {Day()}, name));
        QCOMPARE(info.contains("CityName"), stored);
        if (stored)
            QCOMPARE(info.value("CityName").toString(), name);
    }

    void pagesThatAreNoForecast()
    {
        // No bytes: no document, the city id alone.
        CHTMLWeatherXML empty(QStringLiteral("101010100"), QByteArray());
        // Asks whether a document exists. Starting the parser without one is allowed and does
        // nothing beyond storing the city ID.
        QVERIFY(!empty.htmlReadly());
        empty.startParser();
        QCOMPARE(empty.parserResult(), (QVariantMap{{"cityid", "101010100"}}));

        // A JSON answer read as a page: no day, no header but the empty release time.
        const QVariantMap info = read(QByteArrayLiteral("{\"weatherinfo\":{\"city\":\"北京\"}}"));
        QVERIFY(!info.contains("Table_0"));
        QVERIFY(!info.contains("today"));
        QVERIFY(!info.contains("dayLiveing"));

        // A new document starts a new dictionary.
        CHTMLWeatherXML reader(QString(), fixturePage());
        reader.startParser();
        QVERIFY(reader.parserResult().contains("Table_0"));
        // An empty city ID is left out of the dictionary instead of being stored as an empty
        // value.
        QVERIFY(!reader.parserResult().contains("cityid"));
        // Replacing the document empties the dictionary at once, before any parsing. Results that
        // are still needed must be fetched before this call.
        QVERIFY(reader.updateHTMLData(page("20140301", QString(), QString(), {})));
        QVERIFY(reader.parserResult().isEmpty());
    }

    void debugCopyStaysInTheCacheFolder()
    {
        // Another program or an earlier run may have left a file at this shared path. So the test
        // does not demand that it is absent, but records its state and checks that parsing leaves
        // it as it was.
        const QString shared = QStringLiteral("/tmp/ml_ccc.plist");
        const bool sharedExisted = QFileInfo::exists(shared);
        const QDateTime sharedModified = QFileInfo(shared).lastModified();
        const QVariantMap info = read(fixturePage());
        const QString copy = AppPaths::cachesFile(QStringLiteral("ml_ccc.plist"));
        QVERIFY(copy.startsWith(TestEnvironment::homeDir()));
        // The copy is written while the page is parsed and must read back as the same dictionary,
        // so the values have to be of types that a property list can hold.
        QCOMPARE(PropertyList::readFile(copy).toMap(), info);
        QCOMPARE(QFileInfo::exists(shared), sharedExisted);
        QCOMPARE(QFileInfo(shared).lastModified(), sharedModified);
    }
};

MOLAN_TEST_MAIN(TestForecastPage)
#include "tst_forecast_page.moc"
