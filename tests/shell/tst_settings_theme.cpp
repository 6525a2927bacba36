// Theme colours of the settings for every reading background by day and at night, the rules by
// which night, background and brightness recompute them, and the answers that follow the theme.
#include "MolanTest.h"

#include "ContrastRatio.h"
#include "services/Settings.h"

#include <QSignalSpy>

namespace {
// Reads eight hex digits in the order red, green, blue, alpha, so "F7F7E0FF" becomes 247, 247, 224
// at full opacity. Text that is no hex number parses to 0, which is a fully transparent black.
QColor hex(const char *rrggbbaa)
{
    // Unsigned, because a red of 80 or more sets the top bit: a signed shift by 24 would then
    // bring the red channel out negative.
    const quint32 v = QByteArray(rrggbbaa).toUInt(nullptr, 16);
    return QColor(int(v >> 24), int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255));
}

// The level runs from 0 to 1. Callers divide a 0 to 255 grey by 255.0, which lets them state
// fractional greys such as 165.37 that an integer constructor would cut off.
QColor grey(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level), 1.0f);
}

// Colours compare by their 8-bit channels, which is what the screens draw with.
bool sameColour(const QColor &a, const QColor &b)
{
    // QColor's own comparison looks at 16-bit channels and the colour spec, so a grey computed
    // from a fraction could differ from an expected one that looks identical on screen.
    return a.rgba() == b.rgba();
}
} // namespace

using ColourRow = QList<QColor>;
// Lets a whole row of expected colours travel as a single value in a test data column.
Q_DECLARE_METATYPE(ColourRow)

class TestSettingsTheme : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void colourTable_data();
    void colourTable();
    void nightKeepsCompanionBackgroundOnOptionChange();
    void brightnessRange_data();
    void brightnessRange();
    void themeAnswers();
    void observedKeysNotifyAfterTheSetter_data();
    void observedKeysNotifyAfterTheSetter();
};

// Columns: backgroundColor, backgroundColor2, seperateColor, line3D1, line3D2, navLine, tabLine,
// frontColor, frontGrayColor, hightLightColor, blockColor, borderColor.
void TestSettingsTheme::colourTable_data()
{
    QTest::addColumn<bool>("night");
    QTest::addColumn<qint64>("option");
    QTest::addColumn<ColourRow>("colours");

    // By day the two backgrounds alone depend on the option; the other ten colours are the same in
    // each day row.
    auto day = [](const QColor &background, const QColor &background2) {
        return ColourRow{background, background2, hex("C8C8C8FF"), hex("DEDEDEFF"), hex("FFFFFFFF"),
                         hex("B2B2B2FF"), hex("B2B2B2FF"), grey(10 / 255.0), grey(30 / 255.0),
                         grey(220 / 255.0), Qt::white, grey(202 / 255.0)};
    };
    // One row serves all the options, since the night colours ignore the option. The text greys
    // 165.37 and 142 are those which brightnessRange_data lists for a stored brightness of 80;
    // colourTable sets no brightness itself.
    const ColourRow night{hex("121212FF"), hex("181818FF"), hex("282828FF"), hex("0A0A0AFF"), hex("1D1D1DFF"),
                          hex("282828FF"), hex("282828FF"), grey(165.37 / 255.0), grey(142 / 255.0),
                          hex("282828FF"), hex("202020FF"), hex("282828FF")};

    QTest::newRow("day, option 0") << false << qint64(0) << day(hex("F7F7F7FF"), hex("FFFFFFFF"));
    QTest::newRow("day, option 1") << false << qint64(1) << day(hex("F8FDF8FF"), hex("FCFFFCFF"));
    QTest::newRow("day, option 2 (lower-case digits)") << false << qint64(2) << day(hex("F7F7E0FF"), hex("F9F9EBFF"));
    QTest::newRow("day, option 3") << false << qint64(3) << day(hex("F4E8F2FF"), hex("FDF7FCFF"));
    // A background index out of range keeps the companion background of the previous option.
    QTest::newRow("day, option 4") << false << qint64(4) << day(hex("F4E8F2FF"), Qt::white);
    // Both sides of the valid range 0 to 3 are covered. These rows expect F4E8F2, the
    // backgroundColor that option 3 left behind, together with plain white as backgroundColor2
    // instead of option 3's FDF7FC.
    QTest::newRow("day, option -1") << false << qint64(-1) << day(hex("F4E8F2FF"), Qt::white);
    // Includes 4, which is out of range by day, to show that at night even such an option changes
    // nothing.
    for (qint64 option : {0, 1, 2, 3, 4})
        QTest::addRow("night, option %lld", option) << true << option << night;
}

// Drives the setters in a fixed order and compares the twelve colours with the row. For "day,
// option 4" the option goes 3, then 4, so whatever the second call does not replace is still
// option 3's.
void TestSettingsTheme::colourTable()
{
    QFETCH(bool, night);
    QFETCH(qint64, option);
    QFETCH(ColourRow, colours);

    Settings settings;
    settings.setThreadBKOption(3);  // a known companion background for the out-of-range rows
    // The theme is set before the option under test, so that the last recomputation is the one
    // made by setThreadBKOption in that theme.
    settings.setNight(night);
    settings.setThreadBKOption(option);

    // The getters must stand in the order of the data columns and of the names below, because the
    // loop pairs the three lists by index alone.
    const ColourRow actual{settings.backgroundColor(), settings.backgroundColor2(), settings.seperateColor(),
                           settings.line3D1(), settings.line3D2(), settings.navLine(), settings.tabLine(),
                           settings.frontColor(), settings.frontGrayColor(), settings.hightLightColor(),
                           settings.blockColor(), settings.borderColor()};
    const char *names[] = {"backgroundColor", "backgroundColor2", "seperateColor", "line3D1", "line3D2", "navLine",
                           "tabLine", "frontColor", "frontGrayColor", "hightLightColor", "blockColor", "borderColor"};
    for (int i = 0; i < colours.size(); ++i) {
        // QFAIL leaves the function, so the first colour that differs is reported by name with
        // both values, and later differences stay unreported until it is settled.
        if (!sameColour(actual.at(i), colours.at(i)))
            QFAIL(qPrintable(QStringLiteral("%1: %2 instead of %3").arg(QLatin1String(names[i]),
                actual.at(i).name(QColor::HexArgb), colours.at(i).name(QColor::HexArgb))));
    }
}

// Choosing an option at night stores it without showing it: the night colours and the night style
// stay, and the choice appears once the day theme returns.
void TestSettingsTheme::nightKeepsCompanionBackgroundOnOptionChange()
{
    Settings settings;
    settings.setNight(true);
    settings.setThreadBKOption(2);
    QVERIFY(sameColour(settings.backgroundColor(), hex("121212FF")));
    QVERIFY(sameColour(settings.backgroundColor2(), hex("181818FF")));
    QCOMPARE(settings.threadCssModel(), QStringLiteral("night"));

    // Back to day: the stored option's backgrounds return.
    settings.setNight(false);
    // The same pair as the "day, option 2" row of the colour table, reached here without setting
    // the option again after the theme change.
    QVERIFY(sameColour(settings.backgroundColor(), hex("F7F7E0FF")));
    QVERIFY(sameColour(settings.backgroundColor2(), hex("F9F9EBFF")));
    QCOMPARE(settings.threadCssModel(), QStringLiteral("day2"));
}

// The night text greys: the brightness runs from the dimmest readable grey to white; the
// secondary text is two thirds of it, never below its readable floor.
void TestSettingsTheme::brightnessRange_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<double>("text");
    QTest::addColumn<double>("secondary");
    // A value outside 50 to 255 is not clamped to the nearer end: 49 is stored as 80, just as 256
    // and -5 are, and the greys follow the stored value.
    QTest::newRow("below") << qint64(49) << qint64(80) << 165.37 << 142.0;
    QTest::newRow("lowest") << qint64(50) << qint64(50) << 150.0 << 142.0;
    // The text grey rises evenly from 150 at brightness 50 to 255 at 255, which is 105 levels over
    // 205 steps. So 150 gives 150 + 100 * 105 / 205 = 201.22, and 80 gives 150 + 30 * 105 / 205 =
    // 165.37.
    QTest::newRow("middle") << qint64(150) << qint64(150) << 201.22 << 142.0;
    // The one row where two thirds of the text grey clears the floor: 255 gives about 170, while
    // 201.22 would give about 134 and is therefore raised to 142.
    QTest::newRow("highest") << qint64(255) << qint64(255) << 255.0 << 170.09;
    QTest::newRow("above") << qint64(256) << qint64(80) << 165.37 << 142.0;
    QTest::newRow("negative") << qint64(-5) << qint64(80) << 165.37 << 142.0;
}

void TestSettingsTheme::brightnessRange()
{
    QFETCH(qint64, value);
    QFETCH(qint64, stored);
    QFETCH(double, text);
    QFETCH(double, secondary);
    Settings settings;
    // Night comes first, because the text colours follow the brightness in that theme alone.
    settings.setNight(true);
    settings.setBrightness(value);
    QCOMPARE(settings.brightness(), stored);
    // The actual colour is passed as the failure message, since a bare QVERIFY on sameColour would
    // not tell what was found.
    QVERIFY2(sameColour(settings.frontColor(), grey(text / 255.0)), qPrintable(settings.frontColor().name()));
    QVERIFY2(sameColour(settings.frontGrayColor(), grey(secondary / 255.0)), qPrintable(settings.frontGrayColor().name()));
    // Readable on the lightest night row, the selected one.
    QVERIFY(ContrastRatio::between(settings.frontColor(), settings.hightLightColor()) >= 4.5);
    // 4.5 is the WCAG minimum for normal text. By its formula a grey of 142 on the night highlight
    // 282828 reaches almost exactly 4.50 and 141 falls to about 4.44, so lowering the floor or
    // lightening the highlight breaks this check.
    QVERIFY(ContrastRatio::between(settings.frontGrayColor(), settings.hightLightColor()) >= 4.5);

    // By day the text colours do not follow the brightness.
    settings.setNight(false);
    // Set again by day, so that a recomputation made by the brightness setter itself would show up
    // in the text colour.
    settings.setBrightness(value);
    QVERIFY(sameColour(settings.frontColor(), grey(10 / 255.0)));
}

// The first answers are read before any setter has run, so they need settings that start by day
// with option 0, as "day0" shows.
void TestSettingsTheme::themeAnswers()
{
    Settings settings;
    QCOMPARE(settings.keyboardAppearance(), 0);
    QCOMPARE(settings.barStyle(), 0);
    QCOMPARE(settings.actionSheetStyle(), 0);
    QCOMPARE(settings.activityIndicatorViewStyle(), 2);
    QCOMPARE(settings.threadCssModel(), QStringLiteral("day0"));
    QVERIFY(sameColour(settings.titleSelectedColor(), hex("A54A00FF")));
    const QImage dayPlaceholder = settings.placeholderImage();
    QVERIFY(!dayPlaceholder.isNull());

    settings.setNight(true);
    const QImage nightPlaceholder = settings.placeholderImage();
    QVERIFY(!nightPlaceholder.isNull());
    // Compares the pixels of the two pictures, so the night placeholder has to look different and
    // not merely be another object.
    QVERIFY(nightPlaceholder != dayPlaceholder);
    settings.setBrightness(200);
    QCOMPARE(settings.keyboardAppearance(), 1);
    QCOMPARE(settings.barStyle(), 1);
    QCOMPARE(settings.actionSheetStyle(), 1);
    QCOMPARE(settings.activityIndicatorViewStyle(), 1);
    const QColor visited = settings.cellTitleTextAtNightVisitedColor();
    // The visited title takes its grey from the stored brightness and not from the derived text
    // grey: 200 * 0.75 is 150, whereas the text grey at 200 would be about 227. The alpha is 0.55
    // * 255 = 140.25, rounded to 140.
    QCOMPARE(visited.red(), qRound(200 * 0.75));
    QCOMPARE(visited.alpha(), qRound(0.55 * 255));
}

void TestSettingsTheme::observedKeysNotifyAfterTheSetter_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("night") << QStringLiteral("night");
    QTest::newRow("threadBKOption") << QStringLiteral("threadBKOption");
    QTest::newRow("brightness") << QStringLiteral("brightness");
    QTest::newRow("fontType") << QStringLiteral("fontType");
    QTest::newRow("webSliderLeft") << QStringLiteral("webSliderLeft");
}

// The observer reads the settings from inside the signal. A setter that announced the key before
// storing the value or recomputing the colours would leave the old text in the list, and one that
// announced it twice would leave two entries.
void TestSettingsTheme::observedKeysNotifyAfterTheSetter()
{
    QFETCH(QString, key);
    Settings settings;
    // Done before connecting, so it leaves no entry, and it makes the later switch to day a real
    // change.
    settings.setNight(true);

    // What an observer reads when it is told: the new value and the colours derived from it.
    QStringList seen;
    connect(&settings, &Settings::keyChanged, this, [&](const QString &changed) {
        // A setter may announce other keys as well; those are not what this row counts.
        if (changed != key)
            return;
        if (key == QLatin1String("night"))
            seen << QStringLiteral("%1 %2").arg(settings.night()).arg(settings.backgroundColor2().name());
        else if (key == QLatin1String("threadBKOption"))
            seen << QStringLiteral("%1 %2").arg(settings.threadBKOption()).arg(settings.backgroundColor2().name());
        else if (key == QLatin1String("brightness"))
            seen << QStringLiteral("%1 %2").arg(settings.brightness()).arg(settings.frontColor().name());
        else if (key == QLatin1String("fontType"))
            seen << QString::number(settings.fontType());
        else
            seen << QString::number(settings.webSliderLeft());
    });

    if (key == QLatin1String("night")) {
        settings.setNight(false);
        // A false bool prints as 0, and ffffff is the backgroundColor2 of option 0.
        QCOMPARE(seen, QStringList{QStringLiteral("0 #ffffff")});
    } else if (key == QLatin1String("threadBKOption")) {
        // At night backgroundColor2 is 181818 for each option, so the new option's colour could
        // not be told from the old one's. The "night" announcement made here is dropped by the key
        // check.
        settings.setNight(false);
        settings.setThreadBKOption(2);
        QCOMPARE(seen, QStringList{QStringLiteral("2 #f9f9eb")});
    } else if (key == QLatin1String("brightness")) {
        settings.setBrightness(200);
        // Brightness 200 gives a text grey of 150 + 150 * 105 / 205 = 226.83, which shows as e3.
        QCOMPARE(seen, QStringList{QStringLiteral("200 #e3e3e3")});
    } else if (key == QLatin1String("fontType")) {
        // No colour is read for this key or for webSliderLeft, so the new value itself is all that
        // the observer notes.
        settings.setFontType(2);
        QCOMPARE(seen, QStringList{QStringLiteral("2")});
    } else {
        settings.setWebSliderLeft(1);
        QCOMPARE(seen, QStringList{QStringLiteral("1")});
    }
}

// The generated meta-object code is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
MOLAN_TEST_MAIN(TestSettingsTheme)
#include "tst_settings_theme.moc"
