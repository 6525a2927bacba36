// The shared painters and cells draw with the theme the current-theme centre holds; the app's
// settings keep that theme equal to the colours they answer, by day and at night, for every
// reading background, and hand it over before their own observers hear of a change.
#include "foundation/Common/ClearPopView.h"
#include "ContrastRatio.h"
#include "foundation/Common/Line.h"
#include "MolanTest.h"
#include "foundation/Common/NavigationView.h"
#include "foundation/Common/NavigtionTitleButton.h"
#include "foundation/Common/SegmentView.h"
#include "services/Settings.h"
#include "foundation/Common/StyleCell.h"
#include "foundation/Common/ThemeCenter.h"
#include "foundation/Common/ToolBarView.h"
#include "foundation/Common/VLTableViewCell.h"

#include <QSignalSpy>

#include <functional>
#include <memory>

namespace {

// What a painted widget shows of one colour of the theme.
enum class Part { SegmentFill, NavigationBackground, NavigationLine, ToolBarLine, CellBackground, CellSeparator,
                  StyleBlock };

struct Probe {
    std::unique_ptr<QWidget> widget;
    QRect area;
    // What the widget's owner does when the theme changes (cells take their colours on demand).
    std::function<void()> followTheme;
};

Probe probeFor(Part part)
{
    switch (part) {
    case Part::SegmentFill: {
        auto *view = new SegmentView;
        view->resize(300, 40);
        view->focusOn(150);
        return {std::unique_ptr<QWidget>(view), QRect(100, 10, 100, 20), [view] { view->update(); }};
    }
    case Part::NavigationBackground:
    case Part::NavigationLine: {
        auto *bar = new NavigationView;
        bar->resize(200, 44);
        const QRect area = part == Part::NavigationLine ? QRect(0, 43, 200, 1) : QRect(50, 10, 100, 20);
        return {std::unique_ptr<QWidget>(bar), area, [bar] { bar->update(); }};
    }
    case Part::ToolBarLine: {
        auto *bar = new ToolBarView;
        bar->resize(200, 44);
        return {std::unique_ptr<QWidget>(bar), QRect(0, 0, 200, 1), [bar] { bar->update(); }};
    }
    case Part::CellBackground:
    case Part::CellSeparator: {
        auto *cell = new VLTableViewCell;
        cell->resize(320, 44);
        cell->updateBackground();
        // The first dash of the separator, or the plain row.
        const QRect area = part == Part::CellSeparator ? QRect(8, 43, 2, 1) : QRect(100, 10, 100, 20);
        return {std::unique_ptr<QWidget>(cell), area, [cell] { cell->updateBackground(); }};
    }
    case Part::StyleBlock: {
        auto *cell = new StyleCell;
        cell->resize(320, 44);
        cell->awakeFromNib();
        return {std::unique_ptr<QWidget>(cell), QRect(50, 15, 200, 20), [cell] { cell->awakeFromNib(); }};
    }
    }
    return {};
}

QColor themeColour(const Theme &theme, Part part)
{
    switch (part) {
    case Part::SegmentFill:
    case Part::CellBackground:
        return theme.backgroundColor2;
    case Part::NavigationBackground:
        return theme.backgroundColor;
    case Part::NavigationLine:
    case Part::ToolBarLine:
        return theme.navLine;
    case Part::CellSeparator:
        return theme.seperateColor;
    case Part::StyleBlock:
        return theme.blockColor;
    }
    return {};
}

// The same colour as the settings themselves answer it.
QColor settingsColour(const Settings &settings, Part part)
{
    switch (part) {
    case Part::SegmentFill:
    case Part::CellBackground:
        return settings.backgroundColor2();
    case Part::NavigationBackground:
        return settings.backgroundColor();
    case Part::NavigationLine:
    case Part::ToolBarLine:
        return settings.navLine();
    case Part::CellSeparator:
        return settings.seperateColor();
    case Part::StyleBlock:
        return settings.blockColor();
    }
    return {};
}

QColor shownIn(const Probe &probe)
{
    const QImage image = probe.widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    return ContrastRatio::commonestColour(image, probe.area);
}

void addPartRows()
{
    QTest::addColumn<Part>("part");
    QTest::newRow("segment fill") << Part::SegmentFill;
    QTest::newRow("navigation bar background") << Part::NavigationBackground;
    QTest::newRow("navigation bar line") << Part::NavigationLine;
    QTest::newRow("tool bar line") << Part::ToolBarLine;
    QTest::newRow("cell background") << Part::CellBackground;
    QTest::newRow("cell separator") << Part::CellSeparator;
    QTest::newRow("style cell block") << Part::StyleBlock;
}

// A theme whose every colour differs from every other and from the day and night themes, so a
// widget drawing with the wrong member shows it.
Theme distinctTheme()
{
    return Theme{.night = true,
                 .backgroundColor = QColor(0x80, 0x10, 0x10),
                 .navLine = QColor(0x10, 0x80, 0x10),
                 .backgroundColor2 = QColor(0x10, 0x10, 0x80),
                 .seperateColor = QColor(0x80, 0x80, 0x10),
                 .hightLightColor = QColor(0x10, 0x80, 0x80),
                 .blockColor = QColor(0x80, 0x10, 0x80),
                 .borderColor = QColor(0x40, 0x40, 0x40)};
}

// Colours compare by the 8-bit channels the screens draw with.
void compareColour(const QColor &actual, const QColor &expected, const char *what)
{
    if (actual.rgba() != expected.rgba())
        QFAIL(qPrintable(QStringLiteral("%1: %2 instead of %3").arg(QLatin1String(what),
            actual.name(QColor::HexArgb), expected.name(QColor::HexArgb))));
}

// The shared settings are left by day on the first reading background, as a fresh install has
// them; the centre is left with their theme.
struct FreshTheme {
    FreshTheme() { reset(); }
    ~FreshTheme() { reset(); }
    static void reset()
    {
        Settings *settings = Settings::defaultSetting();
        settings->setNight(false);
        settings->setThreadBKOption(0);
        settings->setBrightness(80);
        ThemeCenter::shared().setTheme(settings->theme());
    }
};

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    int count = 0;
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// One of the painters that draw from the theme alone, as its screens make it.
QWidget *themePainter(const QString &name)
{
    QWidget *widget = nullptr;
    if (name == QLatin1String("NavigationView")) {
        widget = new NavigationView;
    } else if (name == QLatin1String("ToolBarView")) {
        widget = new ToolBarView;
    } else if (name == QLatin1String("SegmentView")) {
        auto *view = new SegmentView;
        view->focusOn(150);
        widget = view;
    } else if (name == QLatin1String("NavigtionTitleButton")) {
        widget = NavigtionTitleButton::navigationTitleButtonWithString(QStringLiteral("版块"), nullptr, {});
    }
    if (widget)
        widget->resize(300, 44);
    return widget;
}

} // namespace

Q_DECLARE_METATYPE(Part)

class TestTheme : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void widgetsPaintTheCurrentTheme_data() { addPartRows(); }
    void widgetsPaintTheCurrentTheme()
    {
        QFETCH(Part, part);
        FreshTheme fresh;
        ThemeCenter::shared().setTheme(distinctTheme());
        const Probe probe = probeFor(part);
        compareColour(shownIn(probe), themeColour(distinctTheme(), part), QTest::currentDataTag());
    }

    // The colours the widgets keep, and the arrow that follows the night.
    void widgetsTakeTheirColoursFromTheCurrentTheme()
    {
        FreshTheme fresh;
        const Theme theme = distinctTheme();
        ThemeCenter::shared().setTheme(theme);
        StyleCell cell;
        cell.awakeFromNib();
        QCOMPARE(cell.blockColor(), theme.blockColor);
        QCOMPARE(cell.blockSelectColor(), theme.hightLightColor);
        QCOMPARE(cell.borderColor(), theme.borderColor);
        VLTableViewCell row;
        row.updateBackground();
        QVERIFY(row.selectedBackgroundView());
        QCOMPARE(row.selectedBackgroundView()->palette().color(QPalette::Window), theme.hightLightColor);
        QCOMPARE(ClearPopView().borderColor(), theme.borderColor);
        NavigtionTitleButton button;
        QCOMPARE(button.arrowImageName(), QStringLiteral("nav_title_down_nt.png"));
        Theme day = theme;
        day.night = false;
        ThemeCenter::shared().setTheme(day);
        QCOMPARE(button.arrowImageName(), QStringLiteral("nav_title_down.png"));
    }

    // The painters that draw from the theme alone repaint on a change, without their owner's help.
    void aThemeChangeRepaintsThePainters_data()
    {
        QTest::addColumn<QString>("painter");
        for (const char *painter : {"NavigationView", "ToolBarView", "SegmentView", "NavigtionTitleButton"})
            QTest::newRow(painter) << QString::fromLatin1(painter);
    }
    void aThemeChangeRepaintsThePainters()
    {
        QFETCH(QString, painter);
        FreshTheme fresh;
        const std::unique_ptr<QWidget> widget(themePainter(painter));
        QVERIFY(widget);
        PaintCounter paints(widget.get());
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
        QTRY_VERIFY(paints.count > 0);
        QCoreApplication::processEvents();
        paints.count = 0;
        ThemeCenter::shared().setTheme(distinctTheme());
        QTRY_VERIFY(paints.count > 0);
    }

    void changedFollowsOnlyARealChange()
    {
        ThemeCenter center;
        QSignalSpy changed(&center, &ThemeCenter::changed);
        center.setTheme(Theme());
        QCOMPARE(changed.count(), 0);
        center.setTheme(distinctTheme());
        QCOMPARE(changed.count(), 1);
        QVERIFY(changed.at(0).at(0).value<Theme>() == distinctTheme());
        QVERIFY(center.theme() == distinctTheme());
        center.setTheme(distinctTheme());
        QCOMPARE(changed.count(), 1);
    }

    // Before the settings are read the widgets paint as a fresh install does.
    void anUnsetThemeIsTheFreshInstallsDay()
    {
        const Settings fresh;
        const Theme expected = fresh.theme();
        const Theme unset;
        QCOMPARE(unset.night, expected.night);
        compareColour(unset.backgroundColor, fresh.backgroundColor(), "backgroundColor");
        compareColour(unset.navLine, fresh.navLine(), "navLine");
        compareColour(unset.backgroundColor2, fresh.backgroundColor2(), "backgroundColor2");
        compareColour(unset.seperateColor, fresh.seperateColor(), "seperateColor");
        compareColour(unset.hightLightColor, fresh.hightLightColor(), "hightLightColor");
        compareColour(unset.blockColor, fresh.blockColor(), "blockColor");
        compareColour(unset.borderColor, fresh.borderColor(), "borderColor");
        QVERIFY(unset == expected);
    }

    // Every theme the settings offer, reached in either order, and with the brightness moved.
    void theCentreHoldsWhatTheSettingsAnswer_data()
    {
        QTest::addColumn<bool>("night");
        QTest::addColumn<qint64>("option");
        QTest::addColumn<bool>("nightFirst");
        QTest::addColumn<qint64>("brightness");
        for (qint64 option : {0, 1, 2, 3}) {
            QTest::addRow("day, background %lld", option) << false << option << false << qint64(80);
            QTest::addRow("night, background %lld", option) << true << option << false << qint64(80);
            QTest::addRow("night first, background %lld", option) << true << option << true << qint64(200);
        }
        // Out of range: the previous companion background stays (the settings' own rule).
        QTest::newRow("day, background out of range") << false << qint64(7) << false << qint64(50);
        QTest::newRow("night first, background out of range") << true << qint64(-1) << true << qint64(255);
    }
    void theCentreHoldsWhatTheSettingsAnswer()
    {
        QFETCH(bool, night);
        QFETCH(qint64, option);
        QFETCH(bool, nightFirst);
        QFETCH(qint64, brightness);
        FreshTheme fresh;
        Settings *settings = Settings::defaultSetting();
        settings->setThreadBKOption(3);
        if (nightFirst)
            settings->setNight(night);
        settings->setThreadBKOption(option);
        settings->setBrightness(brightness);
        if (!nightFirst)
            settings->setNight(night);

        const Theme theme = ThemeCenter::current();
        QCOMPARE(theme.night, settings->night());
        compareColour(theme.backgroundColor, settings->backgroundColor(), "backgroundColor");
        compareColour(theme.navLine, settings->navLine(), "navLine");
        compareColour(theme.backgroundColor2, settings->backgroundColor2(), "backgroundColor2");
        compareColour(theme.seperateColor, settings->seperateColor(), "seperateColor");
        compareColour(theme.hightLightColor, settings->hightLightColor(), "hightLightColor");
        compareColour(theme.blockColor, settings->blockColor(), "blockColor");
        compareColour(theme.borderColor, settings->borderColor(), "borderColor");
        QVERIFY(theme == settings->theme());
    }

    void nightRepaintsTheWidgetsInTheNightColours_data() { addPartRows(); }
    void nightRepaintsTheWidgetsInTheNightColours()
    {
        QFETCH(Part, part);
        FreshTheme fresh;
        Settings *settings = Settings::defaultSetting();
        const Probe probe = probeFor(part);
        const QColor day = settingsColour(*settings, part);
        compareColour(shownIn(probe), day, "by day");

        settings->setNight(true);
        const QColor night = settingsColour(*settings, part);
        QVERIFY(night.rgba() != day.rgba());
        probe.followTheme();
        compareColour(shownIn(probe), night, "at night");
    }

    // Screens repaint when the settings tell them of a change: by then the centre has the theme.
    void settingsObserversFindTheNewTheme_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("night") << QStringLiteral("night");
        QTest::newRow("reading background") << QStringLiteral("threadBKOption");
    }
    void settingsObserversFindTheNewTheme()
    {
        QFETCH(QString, key);
        FreshTheme fresh;
        Settings *settings = Settings::defaultSetting();
        QList<QColor> seen;
        const auto connection = connect(settings, &Settings::keyChanged, this, [&](const QString &changed) {
            if (changed == key)
                seen << ThemeCenter::current().backgroundColor2;
        });
        if (key == QLatin1String("night"))
            settings->setNight(true);
        else
            settings->setThreadBKOption(2);
        disconnect(connection);
        QCOMPARE(seen.size(), 1);
        QVERIFY(seen.first().rgba() != Theme().backgroundColor2.rgba());
        compareColour(seen.first(), settings->backgroundColor2(), "backgroundColor2");
    }

    // Only the shared settings are the app's theme: another instance (an archive read back, a
    // test's own) leaves the screens alone.
    void otherSettingsLeaveTheThemeAlone()
    {
        FreshTheme fresh;
        const Theme before = ThemeCenter::current();
        QSignalSpy changed(&ThemeCenter::shared(), &ThemeCenter::changed);
        Settings other;
        other.setNight(true);
        other.setThreadBKOption(2);
        other.setBrightness(200);
        QCOMPARE(changed.count(), 0);
        QVERIFY(ThemeCenter::current() == before);

        // The shared one's night switch is announced once, carrying the night theme.
        Settings::defaultSetting()->setNight(true);
        Settings::defaultSetting()->setNight(true);
        QCOMPARE(changed.count(), 1);
        QVERIFY(changed.at(0).at(0).value<Theme>() == Settings::defaultSetting()->theme());
        QVERIFY(changed.at(0).at(0).value<Theme>().night);
    }
};

MOLAN_TEST_MAIN(TestTheme)
#include "tst_theme.moc"
