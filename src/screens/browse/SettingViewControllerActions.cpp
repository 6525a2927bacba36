// What the settings rows open: the choice sheets and their answers, the screens the rows push, the
// weather choices and the cache clearing.
#include "screens/browse/SettingViewController.h"

#include "screens/VLWeather/AddSearchViewController.h"
#include "forum/Model/BBSAuthor.h"
#include "screens/browse/ButtonCell.h"
#include "screens/VLWeather/CalWeather.h"
#include "screens/words/CustomComWordsViewController.h"
#include "platform/DeviceProfile.h"
#include "screens/shell/NLBaseAlert.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "services/Settings.h"
#include "platform/TabBarController.h"
#include "platform/UiClassRegistry.h"
#include "screens/contracts/UserAccountScreen.h"
#include "screens/words/VLBlackListViewController.h"
#include "screens/shell/VLNavigationController.h"
#include "platform/WebImageLoader.h"

#include <QMetaObject>

namespace {
const QString kSetWeather = QStringLiteral("SET_WEATHER_ATTRIBUTE_NOTIFICATON");

// One choice sheet, tied to its row by the tag. The order of the buttons carries meaning, because
// the position of the clicked one decides what is stored.
struct Sheet {
    int tag;
    const char16_t *title;
    QList<const char16_t *> buttons;
};

// The button texts double as keys: showActionSheet() looks up the text the row shows among them to
// mark the current choice. Text and order must stay in step with viewMode(), fontSize(),
// historySize() and webSliderLeft().
const QList<Sheet> &sheets()
{
    static const QList<Sheet> table{
        {1090, u"选择阅读主题", {u"夜行小虾", u"凡人百姓", u"青竹居士", u"仿古极客", u"红粉佳人"}},
        {1092, u"选择图片下载方式", {u"自动下载", u"仅在Wifi下下载", u"手工下载"}},
        {1093, u"选择阅读字体大小", {u"小号", u"中号", u"大号"}},
        {1094, u"选择自动记录每个站点的历史帖子", {u"100条", u"200条", u"500条"}},
        {1095, u"选择快速滑杆方式", {u"左边", u"右边", u"系统"}},
        {3090, u"微博分享设置", {u"绑定帐号", u"解除绑定"}},
        {3091, u"城市天气设置", {u"自动定位城市", u"手工选择城市", u"不使用天气"}},
    };
    return table;
}

// The observers receive a bare number. The callers here send 0 when weather is turned off, 1 then
// 3 for automatic location, and 1 then 2 for a city chosen by hand.
void postWeather(int what)
{
    NotificationCenter::defaultCenter().postNotification(kSetWeather, QVariant(what));
}
} // namespace

void SettingViewController::didButtonClick(TableViewCell *cell)
{
    // Other kinds of cell, and null, fail the cast and are ignored.
    auto *button = qobject_cast<ButtonCell *>(cell);
    if (!button)
        return;
    switch (button->tag()) {
    case 1080:
        gotoUserCenterViewController();
        break;
    case 1090:
    case 1092:
    case 1093:
    case 1094:
    case 1095:
    case 3090:
    case 3091:
        showActionSheet(button->tag(), button);
        break;
    case 3092:
        gotoWordsViewController();
        break;
    case 3093:
        gotoHelpViewController();
        break;
    case 3094:
        gotoShowBlackListViewController();
        break;
    case 5000:
        // clearCache() waits for the answer to an alert. Queuing it lets the handling of the click
        // finish first, and with this as context the call is dropped if the screen is destroyed
        // before it runs.
        QMetaObject::invokeMethod(this, [this] { clearCache(); }, Qt::QueuedConnection);
        break;
    default:
        break;
    }
}

void SettingViewController::showActionSheet(int tag, QWidget *anchor)
{
    // A tag without a sheet falls through the loop and shows nothing.
    for (const Sheet &sheet : sheets()) {
        if (sheet.tag != tag)
            continue;
        QStringList buttons;
        for (const char16_t *title : sheet.buttons)
            buttons << QString::fromUtf16(title);
        // Only the iPad gets this extra button. Elsewhere the text stays null, not just empty,
        // because the test below uses isNull() to decide where the choices start.
        const QString destructive = DeviceProfile::isiPad() ? QStringLiteral("取消操作") : QString();
        NavigationController *navigation = navigationController();
        QWidget *sheetView = navigation ? navigation->view() : view();
        const int style = Settings::defaultSetting()->actionSheetStyle();
        const QString title = QString::fromUtf16(sheet.title);
        // A sheet marks the choice in force: the one its row shows (a weather row showing its
        // city marks none).
        const int current = static_cast<int>(buttons.indexOf(shownValue(tag)));
        // From the clicked row the arrow points at that row, not at the middle of the screen.
        const qint64 index =
            anchor ? NLBaseAlert::ActionSheetWithTitleCancelButtonTitleDestructiveButtonTitleFromWidgetOtherButtonTitles(
                         style, title, QStringLiteral("取消"), destructive, anchor, buttons, current)
                   : NLBaseAlert::ActionSheetWithTitleCancelButtonTitleDestructiveButtonTitleShowInViewOtherButtonTitles(
                         style, title, QStringLiteral("取消"), destructive, sheetView, buttons, current);
        // The destructive button comes first, then the choices, then cancel.
        const int firstOther = destructive.isNull() ? 0 : 1;
        // With the five themes on an iPad, 0 is the destructive button, 1 to 5 are the choices and
        // 6 is cancel; elsewhere the choices are 0 to 4. An index outside the choices changes
        // nothing.
        if (index >= firstOther && index < firstOther + buttons.size())
            actionSheetClickedButtonAtIndex(tag, static_cast<int>(index), firstOther);
        return;
    }
}

QString SettingViewController::shownValue(int tag)
{
    // Searches the rows as last built, so before dataSource() has run the answer is null. The
    // first row with the tag wins.
    for (const QVariantList &section : std::as_const(m_items)) {
        for (const QVariant &entry : section) {
            const QVariantMap row = entry.toMap();
            if (row.value(QStringLiteral("tag")).toString().toInt() != tag)
                continue;
            bool known = false;
            const QString value = row.value(QStringLiteral("value")).toString();
            const QString answer = valueOperation(value, &known);
            return known ? answer : value;
        }
    }
    return QString();
}

void SettingViewController::actionSheetClickedButtonAtIndex(int tag, int buttonIndex, int firstOtherIndex)
{
    // Turns the button index into the position among the choices: on an iPad, button 3 with a
    // first index of 1 is choice 2.
    const int d = buttonIndex - firstOtherIndex;
    if (d < 0)
        return;
    Settings *settings = Settings::defaultSetting();
    // Weather choices are handled apart and return early, without the shared save and reload at
    // the end.
    if (tag == 3091) {
        if (d == 0) {
            // The row is not reloaded here. When the notification of a found city arrives,
            // weahterCityChangeAction() turns weather on, clears this flag again, saves and
            // reloads.
            settings->setUseGPSToLocalCity(true);
            postWeather(1);
            postWeather(3);
        } else if (d == 1) {
            // Weather itself is turned on only once a city comes back through
            // SearchViewController().
            settings->setUseGPSToLocalCity(false);
            postWeather(1);
            postWeather(2);
            gotoWeatherController();
        } else if (d == 2) {
            settings->setHasWeather(false);
            postWeather(0);
            reloadData();
        }
        return;
    }
    switch (tag) {
    case 1090:
        // The first button is night mode, so the themes are shifted by one: "仿古极客" is choice 3 and
        // stored as 2, which viewMode() reads back. Night must be turned off for a theme, or it
        // would still win there.
        if (d == 0) {
            settings->setNight(true);
        } else {
            settings->setNight(false);
            settings->setThreadBKOption(d - 1);
        }
        break;
    case 1093:
        // The position is stored unchanged: "大号" is choice 2 and stored as 2.
        settings->setFontType(d);
        break;
    case 1094:
        settings->setHistoryEntry(d);
        break;
    case 1095:
        settings->setWebSliderLeft(d);
        break;
    case 3090:
        gotoWeibo(d);
        break;
    default:
        break;
    }
    // The row reads its text from Settings, so the reload comes after the new value is set.
    settings->saveSetting();
    reloadData();
}

// ---- screens

void SettingViewController::gotoUserCenterViewController()
{
    NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    if (Settings::defaultSetting()->isLogined()) {
        ViewController *page = UiClassRegistry::createViewController(QStringLiteral("UserAccountViewController"));
        // The page is created by name, so its support for setAuthor() is checked at run time. If
        // the cast fails nothing else holds the page and it is deleted here; deleting null, when
        // no page was made, does no harm.
        auto *screen = dynamic_cast<UserAccountScreen *>(page);
        if (!screen) {
            delete page;
            return;
        }
        // The author is set before the push, so the page already has it when it comes up.
        screen->setAuthor(getCurrentAuthor());
        navigation->pushViewController(page, true);
    } else if (ViewController *login = UiClassRegistry::createViewController(QStringLiteral("AddUserViewController"))) {
        navigation->pushViewController(login, true);
    }
}

std::shared_ptr<BBSAuthor> SettingViewController::getCurrentAuthor()
{
    return Settings::defaultSetting()->currentUserAuthor();
}

void SettingViewController::pushOrPresent(ViewController *screen)
{
    if (!screen)
        return;
    // The screen's own stack is used only when there is no tab bar controller. A tab bar
    // controller without a stack leads to the modal path below.
    NavigationController *navigation = tabBarController() ? tabBarController()->navigationController() : navigationController();
    if (navigation) {
        navigation->pushViewController(screen, true);
        return;
    }
    // Wrapping the screen gives it a navigation stack although it is presented on its own.
    auto *wrapper = new VLNavigationController(screen);
    wrapper->setModalPresentationStyle(ModalPresentationStyle::PageSheet);
    presentViewController(wrapper, true);
}

void SettingViewController::gotoWordsViewController()
{
    pushOrPresent(UiClassRegistry::createViewController(QStringLiteral("CustomComWordsViewController")));
}

void SettingViewController::gotoShowBlackListViewController()
{
    ViewController *screen = UiClassRegistry::createViewController(QStringLiteral("VLBlackListViewController"));
    // The list is filled before the screen is shown. A screen of another type is still opened,
    // just without these entries.
    if (auto *list = qobject_cast<VLBlackListViewController *>(screen))
        list->mDataSource().append(Settings::defaultSetting()->getFilterPosters());
    pushOrPresent(screen);
}

void SettingViewController::gotoHelpViewController()
{
    ViewController *help = UiClassRegistry::createViewController(QStringLiteral("HelpViewController"));
    if (!help)
        return;
    // Without a stack to take the screen, it has to be deleted here.
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(help, true);
    else
        delete help;
}

void SettingViewController::gotoWeatherController()
{
    ViewController *screen = UiClassRegistry::createViewController(QStringLiteral("AddSearchViewController"));
    auto *search = qobject_cast<AddSearchViewController *>(screen);
    if (!search) {
        delete screen;
        return;
    }
    // The delegate is set before presenting; the chosen city comes back through
    // SearchViewController() below.
    search->setDelegate(this);
    search->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    viewControllerPresentViewController(windowSheetPresenter(), search);
}

void SettingViewController::SearchViewController(AddSearchViewController *, const QVariant &selected)
{
    // The delegate callback for the city search, despite sharing its name with a class. An invalid
    // selection changes nothing, but the sheet is dismissed either way, through the same presenter
    // that opened it.
    if (selected.isValid()) {
        // A result of 1 leaves the weather setting as it was; other results turn weather on.
        if (CalWeather::sharedCalWeather()->changeCurrentCityToItem(selected) != 1)
            Settings::defaultSetting()->setHasWeather(true);
        reloadData();
    }
    viewControllerDismissViewController(windowSheetPresenter());
}

void SettingViewController::weahterCityChangeAction(const Notification &)
{
    if (!isHaveWeather())
        return;
    Settings *settings = Settings::defaultSetting();
    // Finding a city ends the automatic search: the flag is cleared and weather turned on before
    // saving, and the reload then shows the city name.
    settings->setUseGPSToLocalCity(false);
    settings->setHasWeather(true);
    settings->saveSetting();
    reloadData();
}

void SettingViewController::clearCache()
{
    // The call returns the index of the pressed button; 1 is "确定", and only that clears the cache.
    const qint64 answer = NLBaseAlert::ModeAlertTitle(QStringLiteral("警告"), QStringLiteral("是否确定清除缓存"),
                                                      QStringLiteral("取消"), QStringLiteral("确定"));
    if (answer == 1)
        WebImageLoader::sharedLoader()->clearDiskCache();
}

void SettingViewController::popCurrentViewController()
{
    NavigationController *navigation = navigationController();
    // As the only screen on its stack there is nothing to go back to, so the whole container is
    // dismissed; otherwise one screen is popped.
    if (navigation && navigation->viewControllers().size() == 1 && navigation->viewControllers().first() == this)
        navigation->dismissViewControllerAnimated(true);
    else if (navigation)
        navigation->popViewControllerAnimated(true);
}
