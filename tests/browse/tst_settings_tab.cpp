// The settings screen: its rows and what they show for each setting, the choice sheets answered
// through the dialog hook, the brightness sliders, the weather choices and a located city, the
// cache clearing, the user centre row logged out and in, and the "设置" tab of the main window.
#include "MolanTest.h"
#include "PendingSteps.h"

#include "BrowseTesting.h"

#include "screens/VLWeather/AddSearchViewController.h"
#include "screens/account/AddUserViewController.h"
#include "app/AppDelegate.h"
#include "foundation/Common/AppInfo.h"
#include "forum/Model/BBSAuthor.h"
#include "services/BBSLoginCenter.h"
#include "services/BBSUser.h"
#include "screens/browse/ButtonCell.h"
#include "platform/DelayedPerform.h"
#include "platform/DialogTestHook.h"
#include "forum/Model/History.h"
#include "platform/NavigationItem.h"
#include "platform/NotificationCenter.h"
#include "platform/PopoverController.h"
#include "QuietLaunch.h"
#include "screens/browse/SettingViewController_iPad.h"
#include "services/Settings.h"
#include "platform/Slider.h"
#include "screens/browse/SliderCell.h"
#include "platform/Switch.h"
#include "screens/browse/SwitchCell.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"
#include "screens/browse/UserAccountViewController.h"
#include "platform/UserDefaults.h"
#include "screens/words/VLBlackListViewController.h"
#include "screens/shell/VLNavigationController.h"
#include "SheetMarks.h"
#include "platform/WebImageLoader.h"
#include "platform/Window.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionSlider>

using namespace BrowseTesting;

namespace {

// The name has to match the posted one letter for letter, spelling included, or the spy below
// would hear nothing.
const QString kSetWeather = QStringLiteral("SET_WEATHER_ATTRIBUTE_NOTIFICATON");

// The settings screen at the root of a navigation container in a window of its own.
struct SettingsScreen {
    // The window is a plain member and goes with the fixture. The two pointers are guarded ones:
    // they turn null when their object is destroyed, so they do not dangle.
    Window window;
    QPointer<VLNavigationController> nav;
    QPointer<SettingViewController_iPad> screen;

    // The screen is wrapped in its navigation container before the window gets it, since several
    // rows push further screens. The waits at the end let the rows load, so a test can look one up
    // as soon as the fixture exists.
    SettingsScreen()
    {
        screen = new SettingViewController_iPad;
        nav = new VLNavigationController(screen);
        window.resize(320, 760);
        window.setRootViewController(nav);
        window.show();
        QTRY_VERIFY(screen->isVisible());
        QTRY_COMPARE(table()->numberOfSections(), 6);
    }
    TableView *table() const { return screen->tableView(); }

    // The row of `tag`, or an invalid path.
    IndexPath pathOf(int tag) const
    {
        // The items are one list per section, holding a map per row. The tag is read as text and
        // then as a number, so it may be stored either way. The position of a match is the row's
        // index path.
        const QList<QVariantList> items = screen->items();
        for (int s = 0; s < items.size(); ++s) {
            for (int r = 0; r < items.at(s).size(); ++r) {
                if (items.at(s).at(r).toMap().value(QStringLiteral("tag")).toString().toInt() == tag)
                    return IndexPath(s, r);
            }
        }
        return IndexPath();
    }
    // Scrolls first, without animation, so that a row outside the visible part of the table has
    // its cell when it is asked for. Everything that looks at a row through this helper therefore
    // moves the table.
    TableViewCell *cell(int tag) const
    {
        table()->scrollToRowAtIndexPath(pathOf(tag), TableView::ScrollPosition::Middle, false);
        return table()->cellForRowAtIndexPath(pathOf(tag));
    }
    // What a row shows on its right: a button's value text, a switch's state, a slider's value.
    QString shown(int tag) const
    {
        // The kind of cell decides what is read. The casts give null for a missing cell too, so
        // such a row ends in the marker text at the bottom and fails a comparison readably instead
        // of crashing.
        TableViewCell *row = cell(tag);
        if (auto *button = qobject_cast<ButtonCell *>(row))
            return button->valueLabel()->text();
        if (auto *toggle = qobject_cast<SwitchCell *>(row))
            return toggle->switchBtn()->isOn() ? QStringLiteral("on") : QStringLiteral("off");
        // Two decimals, the same form in which the expected values are written, so that slider
        // rows can be compared as text.
        if (auto *slider = qobject_cast<SliderCell *>(row))
            return QString::number(slider->valueSlider()->floatValue(), 'f', 2);
        return QStringLiteral("<no row>");
    }
    // Reads the title through the same three casts as shown(), because the cells are distinguished
    // by class and each is asked for its own label.
    QString titleOf(int tag) const
    {
        TableViewCell *row = cell(tag);
        if (auto *button = qobject_cast<ButtonCell *>(row))
            return button->titleLabel()->text();
        if (auto *toggle = qobject_cast<SwitchCell *>(row))
            return toggle->titleLabel()->text();
        if (auto *slider = qobject_cast<SliderCell *>(row))
            return slider->titleLabel()->text();
        return QStringLiteral("<no row>");
    }
    void click(int tag) const
    {
        TableViewCell *row = cell(tag);
        QVERIFY(row);
        // The click goes to the cell itself, towards its left and at half its height, away from
        // the value or control on the right.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(60, row->height() / 2));
    }
    void refresh() const
    {
        // Called for its effect: it rebuilds the rows. The events are then processed so that a
        // reload which was queued has run before the caller looks.
        screen->dataSource();
        QCoreApplication::processEvents();
    }
};

// Dialogs answered by the title of the button to press ("" leaves the dialog by its cancel
// button); every dialog is kept.
struct Answers {
    // Records are appended as dialogs open, so the size of the list is also the number of dialogs
    // asked so far.
    QList<DialogRecord> asked;
    QString press;
    Answers()
    {
        // The hook holds a pointer to this object. It must stay where it was created, and the
        // destructor has to take the hook away before the object is gone.
        DialogTestHook::setAnswerer([this](const DialogRecord &record) -> std::optional<int> {
            asked << record;
            // `press` is read when a dialog opens, so a test can change it between two dialogs. A
            // title that is not among the buttons gives -1.
            const int index = press.isEmpty() ? record.cancelButtonIndex : record.buttonTitles.indexOf(press);
            return index;
        });
    }
    ~Answers() { DialogTestHook::setAnswerer({}); }
};

// The integers posted with the weather notification, in order.
class WeatherSpy {
public:
    QList<int> posted;
    WeatherSpy()
    {
        NotificationCenter::defaultCenter().addObserver(&m_owner, kSetWeather,
                                                        [this](const Notification &n) { posted << n.object.toInt(); });
    }

private:
    QObject m_owner;
};

std::shared_ptr<Settings> savedSettings()
{
    // Builds separate settings from the stored defaults. A test can thus tell a value that was
    // saved from one changed only in the shared object.
    return Settings::fromDefaults(UserDefaults::standard());
}

void logInAs(const QString &name, const QString &id)
{
    // The current user is changed in place, so a screen that asks the login centre sees the new
    // name and state. A test that builds its screen afterwards shows them from the first load.
    std::shared_ptr<BBSUser> user = BBSLoginCenter::loginCenter()->currentUser();
    user->updateUser(name, QStringLiteral("pass1234"));
    user->setUserid(id);
    user->setLogined(true);
}

void logOut()
{
    std::shared_ptr<BBSUser> user = BBSLoginCenter::loginCenter()->currentUser();
    // Clears the state and the id but leaves the name, so the login state is what a screen has to
    // go by.
    user->setLogined(false);
    user->setUserid(QString());
}

} // namespace

class TestSettingsTab : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The settings and the user are shared by all tests here, so each test starts from this set.
    // It matches the "defaults" row of shownValues: 128 of 255 shows as 0.50. Settings not listed,
    // such as picture loading and the blocked names, have to be put back by the test that changes
    // them.
    void init()
    {
        Settings *settings = Settings::defaultSetting();
        settings->setNight(false);
        settings->setThreadBKOption(0);
        settings->setFontType(1);
        settings->setHistoryEntry(0);
        settings->setWebSliderLeft(0);
        settings->setBrightness(128);
        settings->setHasWeather(true);
        settings->setUseGPSToLocalCity(true);
        settings->setEnableFilter(true);
        logOut();
    }
    // Runs after a failed test as well. Some tests install a hook that refers to their own local
    // variables, and it must not be called once those are gone.
    void cleanup() { DialogTestHook::setAnswerer({}); }

    void rowsInOrder();
    void shownValues_data();
    void shownValues();
    void reviewChangeRebuildsTheRows();
    void sheets_data();
    void sheets();
    void historyKeepsWhatTheSheetChose();
    void sheetPointsAtItsRow_data();
    void sheetPointsAtItsRow();
    void sheetsMarkTheChoiceInForce_data();
    void sheetsMarkTheChoiceInForce();
    void textBrightnessStaysInItsRange_data();
    void textBrightnessStaysInItsRange();
    void screenBrightnessChangesNothing();
    void textBrightnessDragMovesItAlone();
    void switchesWriteSettings();
    void weatherSheet_data();
    void weatherSheet();
    void locatedCityTurnsWeatherOn();
    void clearCacheOnlyWhenConfirmed_data();
    void clearCacheOnlyWhenConfirmed();
    void userCentreLoggedOutOpensTheLogin();
    void userCentreLoggedInOpensTheOwnPage();
    void rowsOpenTheirScreens_data();
    void rowsOpenTheirScreens();
    void backButtonLeaves_data();
    void backButtonLeaves();
    void sheetFromInsideAPopover();
    void settingsTabInTheMainWindow();
};

void TestSettingsTab::rowsInOrder()
{
    SettingsScreen f;
    // The tags of the rows, section by section, in the order they appear on screen. Inserting or
    // moving a row means changing this list.
    const QList<QList<int>> expected{{1080}, {3095, 3094}, {1090, 1091, 1093, 1094, 1095}, {2090, 2091}, {3091, 3092, 3093}, {5000}};
    const QList<QVariantList> items = f.screen->items();
    QCOMPARE(items.size(), expected.size());
    // Each section is checked twice, in the table and in the screen's items, so that the two
    // cannot drift apart. The tag at each position fixes the order of the rows.
    for (int s = 0; s < expected.size(); ++s) {
        QCOMPARE(f.table()->numberOfRowsInSection(s), expected.at(s).size());
        for (int r = 0; r < expected.at(s).size(); ++r) {
            QCOMPARE(items.at(s).at(r).toMap().value(QStringLiteral("tag")).toString().toInt(), expected.at(s).at(r));
            // Only the last card of a section closes its box.
            auto *card = qobject_cast<StyleGroupCell *>(f.cell(expected.at(s).at(r)));
            QVERIFY(card);
            // In the section {3095, 3094}, for example, 3095 gets type 0 and 3094 type 1.
            QCOMPARE(card->groupType(), r == expected.at(s).size() - 1 ? 1 : 0);
        }
    }
    const QList<QPair<int, QString>> titles{{1080, "用户中心"}, {3095, "开启黑名单"}, {3094, "黑名单"}, {1090, "界面风格"},
                                            {1091, "自动下载图片"}, {1093, "字体大小"}, {1094, "历史记录"}, {1095, "快速滑杆"},
                                            {2090, "屏幕亮度"}, {2091, "文字亮度"}, {3091, "城市天气"}, {3092, "常用语设置"},
                                            {3093, "使用帮助"}, {5000, "清除缓存"}};
    for (const auto &title : titles)
        QCOMPARE(f.titleOf(title.first), title.second);
    // Literal values, the version, and the cache row without any.
    QCOMPARE(f.shown(3094), QStringLiteral(">"));
    QCOMPARE(f.shown(3092), QStringLiteral(">"));
    QCOMPARE(f.shown(3093), QStringLiteral("版本 %1 >").arg(AppInfo::version()));
    QVERIFY(!AppInfo::version().isEmpty());
    QCOMPARE(f.shown(5000), QString());
    QCOMPARE(f.shown(1080), QStringLiteral("尚未登录 >"));
    QCOMPARE(f.shown(3095), QStringLiteral("on"));
    QCOMPARE(f.shown(2090), QStringLiteral("1.00"));
    // Some rows name a value to be looked up. The lookup of a known name gives its text, here "NO"
    // since init() turned night off.
    QCOMPARE(f.screen->valueOperation(QStringLiteral("isNightMode")), QStringLiteral("NO"));
    // Starts as true so that the false below has to come from the call. Text that is no known
    // name, such as ">", is reported as unknown, which is how a literal can be told from a name.
    bool known = true;
    f.screen->valueOperation(QStringLiteral(">"), &known);
    QVERIFY(!known);
    keep(f.window.grab().toImage(), QStringLiteral("settings-screen"));
}

void TestSettingsTab::shownValues_data()
{
    QTest::addColumn<bool>("night");
    QTest::addColumn<int>("background");
    QTest::addColumn<int>("font");
    QTest::addColumn<int>("history");
    QTest::addColumn<int>("slider");
    QTest::addColumn<int>("brightness");
    QTest::addColumn<QStringList>("expected");   // 1090, 1093, 1094, 1095, 2091 (slider value)
    // The last text is the brightness divided by 255, to two decimals: 128 gives 0.50, 102 gives
    // 0.40, 153 gives 0.60 and 80 gives 0.31.
    QTest::newRow("defaults") << false << 0 << 1 << 0 << 0 << 128 << QStringList{"凡人百姓", "中号", "100条", "左边", "0.50"};
    // The background is 2, the antique one, yet the row names the night theme: the background
    // shows only in day mode.
    QTest::newRow("night wins over the background") << true << 2 << 0 << 1 << 1 << 102
                                                    << QStringList{"夜行小虾", "小号", "200条", "右边", "0.40"};
    QTest::newRow("green") << false << 1 << 2 << 2 << 2 << 153 << QStringList{"青竹居士", "大号", "500条", "系统", "0.60"};
    QTest::newRow("antique") << false << 2 << 1 << 0 << 0 << 80 << QStringList{"仿古极客", "中号", "100条", "左边", "0.31"};
    QTest::newRow("pink") << false << 3 << 1 << 0 << 0 << 80 << QStringList{"红粉佳人", "中号", "100条", "左边", "0.31"};
    // A background outside 0 to 3 falls back to the plain theme, while an unknown font, history or
    // slider value shows as ERROR. The next row repeats this with other values, negative ones
    // among them.
    QTest::newRow("out of range") << false << 9 << 3 << -1 << 7 << 80 << QStringList{"凡人百姓", "ERROR", "ERROR", "ERROR", "0.31"};
    QTest::newRow("negative") << false << -1 << -1 << 3 << -2 << 80 << QStringList{"凡人百姓", "ERROR", "ERROR", "ERROR", "0.31"};
}

void TestSettingsTab::shownValues()
{
    QFETCH(bool, night);
    QFETCH(int, background);
    QFETCH(int, font);
    QFETCH(int, history);
    QFETCH(int, slider);
    QFETCH(int, brightness);
    QFETCH(QStringList, expected);
    // All values are set before the screen is built, so its first load has to pick them up and no
    // change notice is involved.
    Settings *settings = Settings::defaultSetting();
    settings->setNight(night);
    settings->setThreadBKOption(background);
    settings->setFontType(font);
    settings->setHistoryEntry(history);
    settings->setWebSliderLeft(slider);
    settings->setBrightness(brightness);
    SettingsScreen f;
    QCOMPARE(f.shown(1090), expected.at(0));
    QCOMPARE(f.shown(1093), expected.at(1));
    QCOMPARE(f.shown(1094), expected.at(2));
    QCOMPARE(f.shown(1095), expected.at(3));
    // This text is the plain quotient, computed apart from the slider. The 255.0 keeps the
    // division from being a whole-number one, which would give 0 for values below 255.
    QCOMPARE(f.screen->screenConstract(), QString::asprintf("%.2f", brightness / 255.0));
    // The text-brightness slider only reaches 0.3 to 0.7: a value below shows at its bottom.
    QCOMPARE(f.shown(2091), expected.at(4));
    QCOMPARE(f.screen->isNightMode(), night ? QStringLiteral("YES") : QStringLiteral("NO"));
}

void TestSettingsTab::reviewChangeRebuildsTheRows()
{
    SettingsScreen f;
    // With the rows emptied and the table reloaded, the sections found later can come only from
    // the notification.
    f.screen->setItems({});
    f.screen->reloadData();
    QCOMPARE(f.table()->numberOfSections(), 0);
    // Changed while the table is empty, so the rebuilt row shows whether the values were read
    // afresh.
    Settings::defaultSetting()->setFontType(2);
    NotificationCenter::defaultCenter().postNotification(QStringLiteral("APP_REVIEW_CHANGE"));
    QTRY_COMPARE(f.table()->numberOfSections(), 6);
    QCOMPARE(f.shown(1093), QStringLiteral("大号"));
}

void TestSettingsTab::sheets_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QString>("press");
    QTest::addColumn<QString>("key");        // the setting written
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");      // the row after the choice
    const QStringList themes{"夜行小虾", "凡人百姓", "青竹居士", "仿古极客", "红粉佳人"};
    const QStringList fonts{"小号", "中号", "大号"};
    const QStringList histories{"100条", "200条", "500条"};
    const QStringList sliders{"左边", "右边", "系统"};
    // The last three columns are the setting that was chosen, its expected value and the text of
    // the row afterwards. The position in the list of choices is the stored number for fonts,
    // histories and sliders: "大号" is third and is stored as 2. Themes differ, as the night one
    // comes first.
    QTest::newRow("night") << 1090 << "选择阅读主题" << themes << "夜行小虾" << "night" << QVariant(true) << "夜行小虾";
    QTest::newRow("pink") << 1090 << "选择阅读主题" << themes << "红粉佳人" << "threadBKOption" << QVariant(3) << "红粉佳人";
    QTest::newRow("plain") << 1090 << "选择阅读主题" << themes << "凡人百姓" << "threadBKOption" << QVariant(0) << "凡人百姓";
    QTest::newRow("large font") << 1093 << "选择阅读字体大小" << fonts << "大号" << "fontType" << QVariant(2) << "大号";
    QTest::newRow("500 threads") << 1094 << "选择自动记录每个站点的历史帖子" << histories << "500条" << "historyEntry" << QVariant(2) << "500条";
    QTest::newRow("system slider") << 1095 << "选择快速滑杆方式" << sliders << "系统" << "webSliderLeft" << QVariant(2) << "系统";
    // An empty title presses the cancel button. The font stays at the 1 set by init(), which the
    // row shows as "中号".
    QTest::newRow("cancelled") << 1093 << "选择阅读字体大小" << fonts << "" << "fontType" << QVariant(1) << "中号";
    // The destructive button at the top is a second way out and must likewise leave the setting
    // alone.
    QTest::newRow("cancel operation") << 1094 << "选择自动记录每个站点的历史帖子" << histories << "取消操作" << "historyEntry"
                                      << QVariant(0) << "100条";
}

void TestSettingsTab::sheets()
{
    QFETCH(int, tag);
    QFETCH(QString, title);
    QFETCH(QStringList, choices);
    QFETCH(QString, press);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    Settings *settings = Settings::defaultSetting();
    // Starts on the antique background, so that choosing the plain one, number 0, is a real change
    // and the night case can show that the 2 is kept.
    settings->setThreadBKOption(2);
    settings->setNight(false);
    if (key == QLatin1String("threadBKOption"))
        settings->setNight(true);   // a day theme must turn night off
    // Saves the starting values, so that the stored copy read at the end begins from a known state
    // even when the sheet is cancelled.
    settings->saveSetting();
    SettingsScreen f;
    Answers answers;
    answers.press = press;
    f.click(tag);
    QTRY_COMPARE(answers.asked.size(), 1);
    // A reference into the list of records. It holds only as long as no other dialog is added to
    // that list.
    const DialogRecord &sheet = answers.asked.first();
    QCOMPARE(sheet.kind, DialogRecord::Kind::ActionSheet);
    QCOMPARE(sheet.title, title);
    // The destructive "取消操作" first, then the choices, then "取消".
    QCOMPARE(sheet.buttonTitles, QStringList{"取消操作"} + choices + QStringList{"取消"});
    QCOMPARE(sheet.destructiveButtonIndex, 0);
    // The choice can take effect after the sheet has closed. Waiting for the row to show it comes
    // first, so the settings and the stored copy are read once that is done.
    QTRY_COMPARE(f.shown(tag), shown);
    const std::shared_ptr<Settings> saved = savedSettings();
    QVERIFY(saved);
    if (key == QLatin1String("night")) {
        QVERIFY(settings->night());
        QVERIFY(saved->night());
        // The day background stays for the next day theme.
        QCOMPARE(settings->threadBKOption(), 2);
    } else if (key == QLatin1String("threadBKOption")) {
        // Choosing a day theme does two things, setting the background and ending night mode. Both
        // have to hold in memory and in the stored copy.
        QVERIFY(!settings->night());
        QCOMPARE(settings->threadBKOption(), value.toInt());
        QCOMPARE(saved->threadBKOption(), value.toInt());
        QVERIFY(!saved->night());
    } else if (key == QLatin1String("fontType")) {
        QCOMPARE(settings->fontType(), value.toInt());
        QCOMPARE(saved->fontType(), value.toInt());
    } else if (key == QLatin1String("historyEntry")) {
        QCOMPARE(settings->historyEntry(), value.toInt());
        QCOMPARE(saved->historyEntry(), value.toInt());
    } else if (key == QLatin1String("webSliderLeft")) {
        QCOMPARE(settings->webSliderLeft(), value.toInt());
        QCOMPARE(saved->webSliderLeft(), value.toInt());
    }
}

void TestSettingsTab::sheetPointsAtItsRow_data()
{
    QTest::addColumn<int>("tag");
    // One row near the top of the list and one further down, so the sheet has to follow the row
    // that was clicked.
    QTest::newRow("界面风格") << 1090;
    QTest::newRow("城市天气") << 3091;
}

void TestSettingsTab::sheetPointsAtItsRow()
{
    QFETCH(int, tag);
    SettingsScreen f;
    // Away from the middle of the screen, where a sheet of the whole screen would point.
    f.table()->scrollToRowAtIndexPath(f.pathOf(tag), TableView::ScrollPosition::Top, false);
    TableViewCell *row = f.table()->cellForRowAtIndexPath(f.pathOf(tag));
    QVERIFY(row);
    // The row's place is turned into window coordinates, so that it can be compared with the frame
    // of the popover. It is measured after scrolling and before the click.
    const QRect rowRect(row->mapTo(row->window(), QPoint(0, 0)), row->size());
    QRect box;
    int arrow = 0;
    // The frame and the arrow are read while the sheet is open, as answering closes it. The hook
    // writes into the local variables above, so it must not outlive this test; cleanup() removes
    // it.
    DialogTestHook::setAnswerer([&](const DialogRecord &record) -> std::optional<int> {
        if (auto *popover = record.dialog ? record.dialog->findChild<PopoverController *>() : nullptr) {
            box = popover->popoverFrame();
            arrow = popover->popoverArrowDirection();
        }
        return record.cancelButtonIndex;
    });
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(60, row->height() / 2));
    QTRY_VERIFY(box.isValid());
    // The arrow's side of the box lies against the clicked row.
    const int near = 16;
    // An arrow at the top means the box hangs below the row, so its top is compared with the row's
    // bottom; an arrow at the bottom is the reverse. With an arrow at a side the box stands beside
    // the row and has to span the row's middle.
    switch (arrow) {
    case PopoverController::ArrowUp: QVERIFY2(qAbs(box.top() - rowRect.bottom()) <= near, qPrintable(QStringLiteral("%1 %2").arg(box.top()).arg(rowRect.bottom()))); break;
    case PopoverController::ArrowDown: QVERIFY2(qAbs(box.bottom() - rowRect.top()) <= near, qPrintable(QStringLiteral("%1 %2").arg(box.bottom()).arg(rowRect.top()))); break;
    default: QVERIFY(box.top() <= rowRect.center().y() && box.bottom() >= rowRect.center().y()); break;
    }
}

// A choice sheet marks the choice in force, the one its row shows, with the same mark the theme
// sheet uses; its titles stay the choices' own. The weather sheet marks a choice only when its row
// shows one (a city is no choice of the sheet).
void TestSettingsTab::sheetsMarkTheChoiceInForce_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("value");
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<QStringList>("choices");
    const QStringList themes{"夜行小虾", "凡人百姓", "青竹居士", "仿古极客", "红粉佳人"};
    const QStringList sizes{"小号", "中号", "大号"};
    const QStringList histories{"100条", "200条", "500条"};
    const QStringList sliders{"左边", "右边", "系统"};
    const QStringList weather{"自动定位城市", "手工选择城市", "不使用天气"};
    // The value 2 is the day background kept underneath. The night theme alone may be marked, not
    // the antique one that the 2 stands for.
    QTest::newRow("theme, night") << 1090 << "night" << 2 << QStringList{"夜行小虾"} << themes;
    QTest::newRow("theme, plain") << 1090 << "background" << 0 << QStringList{"凡人百姓"} << themes;
    QTest::newRow("theme, pink") << 1090 << "background" << 3 << QStringList{"红粉佳人"} << themes;
    QTest::newRow("font, small") << 1093 << "font" << 0 << QStringList{"小号"} << sizes;
    QTest::newRow("font, large") << 1093 << "font" << 2 << QStringList{"大号"} << sizes;
    QTest::newRow("history, 200") << 1094 << "history" << 1 << QStringList{"200条"} << histories;
    QTest::newRow("slider, system") << 1095 << "slider" << 2 << QStringList{"系统"} << sliders;
    QTest::newRow("weather off") << 3091 << "weather" << 0 << QStringList{"不使用天气"} << weather;
    // init() leaves locating on, and still nothing is marked: with weather on, the row does not
    // show one of the three choices.
    QTest::newRow("weather of a city") << 3091 << "weather" << 1 << QStringList{} << weather;
}

void TestSettingsTab::sheetsMarkTheChoiceInForce()
{
    QFETCH(int, tag);
    QFETCH(QString, setting);
    QFETCH(int, value);
    QFETCH(QStringList, marked);
    QFETCH(QStringList, choices);
    Settings *settings = Settings::defaultSetting();
    // Only the setting named in the data is changed; the others keep the values from init(). The
    // night case sets the background too.
    if (setting == QLatin1String("night")) {
        settings->setThreadBKOption(value);
        settings->setNight(true);
    } else if (setting == QLatin1String("background")) {
        settings->setThreadBKOption(value);
    } else if (setting == QLatin1String("font")) {
        settings->setFontType(value);
    } else if (setting == QLatin1String("history")) {
        settings->setHistoryEntry(value);
    } else if (setting == QLatin1String("slider")) {
        settings->setWebSliderLeft(value);
    } else if (setting == QLatin1String("weather")) {
        settings->setHasWeather(value != 0);
    }
    SettingsScreen f;
    QStringList seen;
    QStringList titles;
    // The marks can be read only while the sheet exists, so the hook does it before it answers. It
    // cancels, which leaves the setting as it was.
    DialogTestHook::setAnswerer([&](const DialogRecord &record) -> std::optional<int> {
        seen = checkedSheetTitles(record.dialog);
        titles = record.buttonTitles;
        // The picture is named after the data row with spaces turned into dashes and commas
        // dropped: "font, small" becomes sheet-mark-font-small.
        keep(f.window.grab().toImage(), QStringLiteral("sheet-mark-%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char(','))));
        return record.cancelButtonIndex;
    });
    f.click(tag);
    // Waits for the titles and not for the marks, because an empty list of marks is a correct
    // result for a city's weather.
    QTRY_VERIFY(!titles.isEmpty());
    QCOMPARE(seen, marked);
    // The titles must be the bare choices. A mark made by changing a button's text would fail
    // here.
    QCOMPARE(titles, QStringList{"取消操作"} + choices + QStringList{"取消"});
    if (!marked.isEmpty())
        QCOMPARE(f.shown(tag), marked.first());
}

void TestSettingsTab::historyKeepsWhatTheSheetChose()
{
    SettingsScreen f;
    Answers answers;
    answers.press = QStringLiteral("500条");
    f.click(1094);
    QTRY_COMPARE(Settings::defaultSetting()->historyEntry(), 2);
    // The setting holds the position, 2, while the history works with the number of entries that
    // it stands for, 500.
    QCOMPARE(History::defaultHistory()->getEntryCount(), 500);
    // A second choice on the same screen lowers the limit from 500 to 200, so it has to follow the
    // sheet downwards as well.
    answers.press = QStringLiteral("200条");
    f.click(1094);
    QTRY_COMPARE(History::defaultHistory()->getEntryCount(), 200);
}

void TestSettingsTab::textBrightnessStaysInItsRange_data()
{
    QTest::addColumn<float>("moved");
    QTest::addColumn<int>("brightness");
    // The slider stops at 0.3, and 0.3 times 255 is 76.5, which is cut to 76. At the top 0.7 gives
    // 178.5 and so 178.
    QTest::newRow("bottom") << 0.0f << 76;
    // -1: whatever the slider holds, times 255, cut to an integer.
    QTest::newRow("middle") << 0.45f << -1;
    QTest::newRow("top") << 1.0f << 178;
}

void TestSettingsTab::textBrightnessStaysInItsRange()
{
    QFETCH(float, moved);
    QFETCH(int, brightness);
    SettingsScreen f;
    auto *cell = qobject_cast<SliderCell *>(f.cell(2091));
    QVERIFY(cell);
    Slider *slider = cell->valueSlider();
    // The ends asked for here are what keeps the stored brightness between 76 and 178, as a move
    // is cut to them before it is written.
    QCOMPARE(slider->minimumValue(), 0.3f);
    QCOMPARE(slider->maximumValue(), 0.7f);
    QCOMPARE(slider->tag(), 2091);
    // The cell carries no tag: a click on the row does nothing.
    slider->setFloatValue(moved);
    // A value in the middle may be rounded to a step of the slider, so the expected number is
    // worked out from what it holds now. For 0.45 that is about 114.75, cut to 114.
    if (brightness < 0)
        brightness = static_cast<int>(slider->floatValue() * 255);
    QCOMPARE(Settings::defaultSetting()->brightness(), brightness);
    QVERIFY(brightness >= 76 && brightness <= 178);
}

void TestSettingsTab::screenBrightnessChangesNothing()
{
    SettingsScreen f;
    auto *cell = qobject_cast<SliderCell *>(f.cell(2090));
    QVERIFY(cell);
    QCOMPARE(cell->valueSlider()->minimumValue(), 0.0f);
    QCOMPARE(cell->valueSlider()->maximumValue(), 1.0f);
    // Noted before the move, so that a write to the wrong brightness can be seen.
    const qint64 text = Settings::defaultSetting()->brightness();
    // Moves the slider as a user would, to a value that is clearly not the one shown.
    cell->valueSlider()->setFloatValue(0.25f);
    QCOMPARE(Settings::defaultSetting()->screenBrightness(), 1.0f);
    QCOMPARE(Settings::defaultSetting()->brightness(), text);
    // The slider may stand where it was left until the rows are rebuilt. After that it shows 1.00
    // again, since the setting behind it did not change.
    f.refresh();
    QCOMPARE(f.shown(2090), QStringLiteral("1.00"));
    QCOMPARE(f.screen->screenBrighness(), QStringLiteral("1.00"));
}

// Dragging "文字亮度" moves it alone. Each change of the text brightness reloads the rows (they take
// the new text colour) while the mouse still holds the slider: the slider under the mouse stays
// the text brightness's, and "屏幕亮度" keeps its place.
void TestSettingsTab::textBrightnessDragMovesItAlone()
{
    SettingsScreen f;
    auto *textRow = qobject_cast<SliderCell *>(f.cell(2091));
    auto *screenRow = qobject_cast<SliderCell *>(f.cell(2090));
    QVERIFY(textRow && screenRow);
    Slider *slider = textRow->valueSlider();
    // The starting value of the other slider, compared after each step of the drag and once more
    // at the end.
    const float screenValue = screenRow->valueSlider()->floatValue();
    // The style can tell where the handle is only from a filled-in option. Qt's own method for
    // filling it is protected, so the fields are copied by hand; the range and the position decide
    // where the handle lies.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    QVERIFY(handle.isValid());
    const qint64 before = Settings::defaultSetting()->brightness();
    QPoint at = handle.center();
    // Pressing the centre of the handle takes hold of it. A press on the groove would be handled
    // by the style as something other than a drag.
    QTest::mousePress(slider, Qt::LeftButton, {}, at);
    QVERIFY(slider->isSliderDown());
    // Two steps, because the second one moves the slider after the rows have been reloaded once.
    // It shows that the drag survives the reload.
    for (int step = 0; step < 2; ++step) {
        // An eighth of the width is roughly an eighth of the range of 0.4, about 0.05 a step. From
        // 0.50 two steps end near 0.60, still below the upper end.
        at += QPoint(slider->width() / 8, 0);
        QTest::mouseMove(slider, at);
        QVERIFY(Settings::defaultSetting()->brightness() > before);
        // The change asks the rows to reload; wait until they have.
        QVERIFY(DelayedPerform::isPending(f.screen, QStringLiteral("PullRefresh.updateFromBrightness")));
        QTRY_VERIFY(!DelayedPerform::isPending(f.screen, QStringLiteral("PullRefresh.updateFromBrightness")));
        // The paths and cells are looked up again after each reload, so that what the table holds
        // now is compared and not what it held before.
        const IndexPath textPath = f.pathOf(2091), screenPath = f.pathOf(2090);
        auto *textNow = qobject_cast<SliderCell *>(f.table()->cellForRowAtIndexPath(textPath));
        auto *screenNow = qobject_cast<SliderCell *>(f.table()->cellForRowAtIndexPath(screenPath));
        QVERIFY(textNow && screenNow);
        // The very same object, not just one with an equal value: the mouse is held by this
        // slider, and replacing it would cut the drag short.
        QCOMPARE(textNow->valueSlider(), slider);
        QCOMPARE(textNow->valueSlider()->tag(), 2091);
        QCOMPARE(screenNow->valueSlider()->tag(), 2090);
        QCOMPARE(screenNow->valueSlider()->floatValue(), screenValue);
    }
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
    QCOMPARE(f.shown(2090), QString::number(screenValue, 'f', 2));
}

void TestSettingsTab::switchesWriteSettings()
{
    Settings *settings = Settings::defaultSetting();
    // init() does not set this one. It has to be on here for the click below to turn it off.
    settings->setLoadImage(true);
    SettingsScreen f;
    auto *filter = qobject_cast<SwitchCell *>(f.cell(3095));
    QVERIFY(filter);
    filter->switchBtn()->click();
    // This checks the shared settings; the filter starts on from init(), so one click has to leave
    // it off.
    QVERIFY(!settings->enableFilter());
    auto *pictures = qobject_cast<SwitchCell *>(f.cell(1091));
    QVERIFY(pictures);
    pictures->switchBtn()->click();
    QVERIFY(!settings->loadImage());
    // The picture switch saves at once.
    QVERIFY(!savedSettings()->loadImage());
    // Rebuilding the rows shows the state without writing it again.
    f.refresh();
    QCOMPARE(f.shown(3095), QStringLiteral("off"));
    QCOMPARE(f.shown(1091), QStringLiteral("off"));
    QVERIFY(!settings->enableFilter());
    settings->setLoadImage(true);
}

void TestSettingsTab::weatherSheet_data()
{
    QTest::addColumn<QString>("press");
    QTest::addColumn<QList<int>>("posted");
    QTest::addColumn<bool>("locating");
    QTest::addColumn<bool>("weather");
    QTest::addColumn<bool>("searchOpens");
    // The numbers are the posts expected, in order. Both ways of getting a city post 1 first,
    // followed by 3 for locating and 2 for choosing by hand; turning the weather off posts a
    // single 0.
    QTest::newRow("locate") << "自动定位城市" << QList<int>{1, 3} << true << true << false;
    QTest::newRow("by hand") << "手工选择城市" << QList<int>{1, 2} << false << true << true;
    // Turning the weather off leaves locating as init() set it, on. The two settings are
    // independent here.
    QTest::newRow("no weather") << "不使用天气" << QList<int>{0} << true << false << false;
    QTest::newRow("cancelled") << "" << QList<int>{} << true << true << false;
}

void TestSettingsTab::weatherSheet()
{
    QFETCH(QString, press);
    QFETCH(QList<int>, posted);
    QFETCH(bool, locating);
    QFETCH(bool, weather);
    QFETCH(bool, searchOpens);
    Settings *settings = Settings::defaultSetting();
    // Locating is on from init(), so it is turned off first; otherwise finding it on at the end
    // would prove nothing.
    if (press == QStringLiteral("自动定位城市"))
        settings->setUseGPSToLocalCity(false);
    SettingsScreen f;
    // The focus checks further down depend on an active window, which a test window does not have
    // to be by itself.
    QApplication::setActiveWindow(&f.window);
    // Created after the screen, so posts made while the screen was built are not counted.
    WeatherSpy spy;
    Answers answers;
    answers.press = press;
    f.click(3091);
    QTRY_COMPARE(answers.asked.size(), 1);
    QCOMPARE(answers.asked.first().title, QStringLiteral("城市天气设置"));
    // The whole list is compared, so an extra post or a changed order fails as well.
    QTRY_COMPARE(spy.posted, posted);
    QCOMPARE(settings->useGPSToLocalCity(), locating);
    QCOMPARE(settings->hasWeather(), weather);
    // Null when nothing is presented or when it is another screen, so one test serves both
    // expectations.
    auto *search = qobject_cast<AddSearchViewController *>(f.screen->presentedViewController());
    QCOMPARE(search != nullptr, searchOpens);
    if (search) {
        // The screen itself receives the result of the search. The cast brings both pointers to
        // the same base type before they are compared.
        QCOMPARE(search->delegate(), static_cast<AddSearchViewControllerResultDelegate *>(f.screen.data()));
        // The search opens with its field taking the keys: a city typed at once is searched.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(search->pSearchBar()));
        // Focus is checked again once the search has fully appeared, because the end of the
        // transition could take it away.
        QTRY_VERIFY(search->appearanceState() == ViewController::AppearanceState::Appeared);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(search->pSearchBar()));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("bei"));
        QCOMPARE(search->pSearchBar()->text(), QStringLiteral("bei"));
        // Cancelling the search leaves locating stopped and the weather as it was.
        search->delegate()->SearchViewController(search, QVariant());
        QTRY_VERIFY(!f.screen->presentedViewController());
        QVERIFY(!settings->useGPSToLocalCity());
        QVERIFY(settings->hasWeather());
    }
    // A change to "no weather" may reach the row a little later, hence the wait. In the other
    // cases the row must merely not claim that the weather is off.
    if (!weather)
        QTRY_COMPARE(f.shown(3091), QStringLiteral("不使用天气"));
    else
        QVERIFY(f.shown(3091) != QStringLiteral("不使用天气"));
}

void TestSettingsTab::locatedCityTurnsWeatherOn()
{
    Settings *settings = Settings::defaultSetting();
    // Both settings start as the opposite of what a found city should leave, so each has to
    // change.
    settings->setHasWeather(false);
    settings->setUseGPSToLocalCity(true);
    SettingsScreen f;
    QCOMPARE(f.shown(3091), QStringLiteral("不使用天气"));
    // The checks that follow do not wait, so the settings have to be changed and saved before the
    // post returns. Only the row may follow later.
    NotificationCenter::defaultCenter().postNotification(QStringLiteral("CITY_GPS_FIND_NOTIFICATION"), QStringLiteral("beijing"));
    QVERIFY(!settings->useGPSToLocalCity());
    QVERIFY(settings->hasWeather());
    const std::shared_ptr<Settings> saved = savedSettings();
    QVERIFY(saved && saved->hasWeather() && !saved->useGPSToLocalCity());
    QTRY_VERIFY(f.shown(3091) != QStringLiteral("不使用天气"));
}

void TestSettingsTab::clearCacheOnlyWhenConfirmed_data()
{
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("confirmed") << "确定" << true;
    QTest::newRow("cancelled") << "取消" << false;
}

void TestSettingsTab::clearCacheOnlyWhenConfirmed()
{
    QFETCH(QString, press);
    QFETCH(bool, cleared);
    // The file is put into the loader's own cache folder, which may not exist yet in a fresh
    // environment.
    const QString folder = WebImageLoader::sharedLoader()->diskCacheDir();
    QVERIFY(QDir().mkpath(folder));
    QFile picture(QDir(folder).filePath(QStringLiteral("0123456789abcdef")));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write("picture bytes");
    picture.close();
    SettingsScreen f;
    Answers answers;
    answers.press = press;
    f.click(5000);
    QTRY_COMPARE(answers.asked.size(), 1);
    QCOMPARE(answers.asked.first().title, QStringLiteral("警告"));
    QCOMPARE(answers.asked.first().message, QStringLiteral("是否确定清除缓存"));
    QCOMPARE(answers.asked.first().buttonTitles, (QStringList{"取消", "确定"}));
    // Waits for the file to go when the dialog was confirmed. After a cancel this holds at once
    // and proves little, so the steps still pending are run to their end and the file is checked
    // again.
    QTRY_COMPARE(QFile::exists(picture.fileName()), !cleared);
    QVERIFY(PendingSteps::settle(f.nav));
    QCOMPARE(QFile::exists(picture.fileName()), !cleared);
    // The folder itself stays for the pictures to come.
    QVERIFY(QDir(folder).exists());
}

void TestSettingsTab::userCentreLoggedOutOpensTheLogin()
{
    SettingsScreen f;
    QCOMPARE(f.shown(1080), QStringLiteral("尚未登录 >"));
    // Without a login there is no author, which is the state in which the row leads to the login
    // and not to a user's page.
    QVERIFY(!f.screen->getCurrentAuthor());
    f.click(1080);
    QTRY_VERIFY(qobject_cast<AddUserViewController *>(f.nav->topViewController()));
}

void TestSettingsTab::userCentreLoggedInOpensTheOwnPage()
{
    // The login comes before the screen is built, so that the row shows the name on its first
    // load.
    logInAs(QStringLiteral("北窗听雪"), QStringLiteral("2048"));
    SettingsScreen f;
    QCOMPARE(f.shown(1080), QStringLiteral("北窗听雪 >"));
    f.click(1080);
    QTRY_VERIFY(qobject_cast<UserAccountViewController *>(f.nav->topViewController()));
    // Fetched again after the wait, once the page is known to be on top. The author it carries
    // must be the logged-in user, by name, id and login state.
    auto *page = qobject_cast<UserAccountViewController *>(f.nav->topViewController());
    QVERIFY(page->author());
    QCOMPARE(page->author()->author_name(), QStringLiteral("北窗听雪"));
    QCOMPARE(page->author()->author_id(), QStringLiteral("2048"));
    QVERIFY(page->author()->author_login());
    QTRY_VERIFY(page->isVisible());
    // The page hides the navigation bar of the container it shares with the settings. Going back
    // has to bring the bar out again, or the settings would be left without their title and
    // buttons.
    QVERIFY(f.nav->isNavigationBarHidden());
    f.nav->popViewControllerAnimated(false);
    QTRY_VERIFY(f.screen->isVisible());
    QVERIFY(!f.nav->isNavigationBarHidden());
    logOut();
}

void TestSettingsTab::rowsOpenTheirScreens_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("screen");
    // The classes are given by name and compared through Qt's type information, so the test needs
    // no header for each of them.
    QTest::newRow("phrases") << 3092 << "CustomComWordsViewController";
    QTest::newRow("help") << 3093 << "HelpViewController";
    QTest::newRow("blacklist") << 3094 << "VLBlackListViewController";
}

void TestSettingsTab::rowsOpenTheirScreens()
{
    QFETCH(int, tag);
    QFETCH(QString, screen);
    // Set before the screen is opened, because the black list is expected to show these names, in
    // this order. They are cleared at the end as init() does not touch them.
    Settings::defaultSetting()->setFilterPosters({QStringLiteral("spammer"), QStringLiteral("灌水王")});
    SettingsScreen f;
    f.click(tag);
    QTRY_VERIFY(f.nav->topViewController() && f.nav->topViewController()->inherits(qPrintable(screen)));
    // Null for the other two rows, which have no list to compare.
    if (auto *list = qobject_cast<VLBlackListViewController *>(f.nav->topViewController()))
        QCOMPARE(list->dataSources(), (QStringList{"spammer", "灌水王"}));
    Settings::defaultSetting()->setFilterPosters({});
}

void TestSettingsTab::backButtonLeaves_data()
{
    QTest::addColumn<bool>("presented");
    QTest::newRow("pushed") << false;
    QTest::newRow("alone in a sheet") << true;
}

void TestSettingsTab::backButtonLeaves()
{
    QFETCH(bool, presented);
    Window window;
    auto *root = new ViewController;
    // The two cases need different ground: a plain root that can present a sheet, or a root inside
    // a container that can push. The cast is there to give both branches of the choice one type.
    window.setRootViewController(presented ? root : static_cast<ViewController *>(new VLNavigationController(root)));
    window.resize(1024, 768);
    window.show();
    QTRY_VERIFY(root->isVisible());
    auto *screen = new SettingViewController_iPad;
    if (presented) {
        // The settings are the first screen of the sheet's own container, so there is nothing
        // beneath them to go back to within it.
        auto *sheet = new VLNavigationController(screen);
        sheet->setModalPresentationStyle(ViewController::ModalPresentationStyle::FormSheet);
        root->presentViewController(sheet, false);
    } else {
        root->navigationController()->pushViewController(screen, false);
    }
    QTRY_VERIFY(screen->isVisible());
    // The image back button sits on the screen's own bar item.
    QVERIFY(screen->navigationItem()->leftBarButtonItem());
    // The same call serves both cases. A pushed screen is popped from its container; one that
    // stands alone in a sheet takes the sheet down with it.
    screen->popCurrentViewController();
    QTRY_VERIFY(root->isVisible());
    // A root behind a form sheet may have been visible all along, so for the sheet this check is
    // the one that tells. The pushed case is settled by the top screen below.
    QTRY_VERIFY(!root->presentedViewController());
    if (!presented)
        QTRY_COMPARE(root->navigationController()->topViewController(), root);
}

void TestSettingsTab::sheetFromInsideAPopover()
{
    // The master pane in a popover, as the reader keeps it in a narrow window: a choice sheet of
    // the settings opens above the pane, which stays.
    Window window;
    auto *root = new ViewController;
    window.setRootViewController(root);
    window.resize(1024, 768);
    window.show();
    QTRY_VERIFY(root->isVisible());
    auto *screen = new SettingViewController_iPad;
    auto *nav = new VLNavigationController(screen);
    auto *popover = new PopoverController(nav, root);
    popover->setPopoverContentSize(QSize(320, 660));
    // Shown without animation from a small area near the top left of the root's view. The pane is
    // then awaited like any other screen, with its six sections loaded.
    popover->presentPopoverFromRect(QRect(10, 10, 40, 40), root->view(), PopoverController::ArrowAny, false);
    QTRY_VERIFY(screen->isVisible());
    QTRY_COMPARE(screen->tableView()->numberOfSections(), 6);
    Answers answers;
    answers.press = QStringLiteral("大号");
    // Counted from zero, section 2 and row 2 is the font size row, tag 1093, as rowsInOrder()
    // lists it.
    TableViewCell *row = screen->tableView()->cellForRowAtIndexPath(IndexPath(2, 2));
    QVERIFY(qobject_cast<ButtonCell *>(row));
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(60, row->height() / 2));
    QTRY_COMPARE(Settings::defaultSetting()->fontType(), 2);
    // The choice sheet may not take the pane's popover down or stay registered in its place once
    // it has been answered.
    QVERIFY(popover->isPopoverVisible());
    QCOMPARE(PopoverController::current(), popover);
    QVERIFY(screen->isVisible());
    // Dismissed without animation, so that no popover is current by the next line and none is left
    // for the following test.
    popover->dismissPopoverAnimated(false);
    QVERIFY(!PopoverController::current());
}

void TestSettingsTab::settingsTabInTheMainWindow()
{
    AppDelegate delegate;
    QVERIFY(QuietLaunch::start(delegate));
    Window *window = delegate.window();
    TabBarController *tabs = delegate.tabBarController();
    // value() gives null for a position that does not exist, so a missing tab fails the check
    // below instead of reading past the end.
    auto *settingsTab = qobject_cast<SettingViewController_iPad *>(tabs->viewControllers().value(5));
    QVERIFY(settingsTab);
    tabs->setSelectedIndex(5);
    QTRY_VERIFY(settingsTab->isVisible());
    QTRY_COMPARE(settingsTab->tableView()->numberOfSections(), 6);
    // The bar shows the title of the tab container's item, which is longer than the title the
    // screen gives for its own tab. The two are therefore checked separately.
    QCOMPARE(tabs->navigationItem()->title(), QStringLiteral("偏好设置"));
    QVERIFY(!tabs->navigationItem()->rightBarButtonItem());
    QCOMPARE(settingsTab->title(), QStringLiteral("设置"));
    // Gives layout and drawing time to settle before the picture is taken; no check depends on the
    // length.
    QTest::qWait(300);
    keep(window->grab().toImage(), QStringLiteral("settings-tab-day"));
    Settings::defaultSetting()->setNight(true);
    // Turning night on does not by itself recolour labels that are already built, so the rows are
    // rebuilt before the second picture.
    settingsTab->dataSource();
    QTest::qWait(300);
    keep(window->grab().toImage(), QStringLiteral("settings-tab-night"));
    Settings::defaultSetting()->setNight(false);
    // The window is deleted here, while the delegate that handed it out still exists; the delegate
    // goes at the end of the test.
    delete window;
}

MOLAN_TEST_MAIN(TestSettingsTab)
#include "tst_settings_tab.moc"
