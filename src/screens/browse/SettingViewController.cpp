/*
 * Shows the settings as sections of row maps and writes switch and slider changes straight into
 * the shared Settings. dataSource() fills m_items and reloads; the table callbacks then read
 * m_items and build a cell for each row. A row stores the name of a value operation rather than
 * the value, and the name is resolved when the cell is built, so a plain reload is enough to show
 * a changed setting. The tag ties a row to its control and to the handler that acts on it, so a
 * tag must agree in all of these places.
 */
#include "screens/browse/SettingViewController.h"

#include "foundation/Common/AppInfo.h"
#include "services/BBSUser.h"
#include "screens/browse/ButtonCell.h"
#include "screens/VLWeather/CalWeather.h"
#include "platform/DelayedPerform.h"
#include "platform/DeviceProfile.h"
#include "platform/NavigationItem.h"
#include "platform/NotificationCenter.h"
#include "services/Settings.h"
#include "platform/Slider.h"
#include "screens/browse/SliderCell.h"
#include "platform/Switch.h"
#include "screens/browse/SwitchCell.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"
#include "screens/shell/UIViewController+ImageBackButton.h"

#include <QLabel>
#include <QSignalBlocker>

#include <functional>

namespace {
// Both names serve to add and to remove the observers, so the two calls cannot drift apart.
const QString kCityFound = QStringLiteral("CITY_GPS_FIND_NOTIFICATION");
const QString kReviewChange = QStringLiteral("APP_REVIEW_CHANGE");
// The gap above each section of cards, and below the last.
constexpr int kSectionGap = 16;

// Makes one row entry. The key "lable" and the tag stored as text are what the cell builder reads
// back, so a change here needs the same change there.
QVariantMap row(const QString &type, const QString &title, int tag, const QString &value = QString())
{
    QVariantMap entry{{QStringLiteral("type"), type},
                      {QStringLiteral("lable"), title},
                      {QStringLiteral("tag"), QString::number(tag)}};
    // A null value leaves the key out, while an empty but non-null text would be stored. The cache
    // row (5000) is built without a value and so shows nothing on its right.
    if (!value.isNull())
        entry.insert(QStringLiteral("value"), value);
    return entry;
}

QString yesNo(bool value)
{
    // The cell builder compares with "YES" to set a switch, so these texts are a format between
    // the two and not display text.
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}

// A choice among the texts, "ERROR" outside them.
QString choice(qint64 value, const QStringList &texts)
{
    // The position in the list is the stored number: with the three font sizes, 1 gives "中号",
    // while -1 and 3 give "ERROR" instead of reaching past the list.
    return value >= 0 && value < texts.size() ? texts.at(value) : QStringLiteral("ERROR");
}
} // namespace

SettingViewController::SettingViewController(QObject *parent) : BBSPullRefreshTableViewController(parent)
{
}

SettingViewController::~SettingViewController()
{
    // Delayed calls and observer lambdas refer to this object, so they are dropped here, while
    // virtual calls still reach this class's overrides. Once the base destructor runs they no
    // longer would.
    DelayedPerform::cancelAll(this);
    autoRemoveObservers();
    m_items.clear();
}

void SettingViewController::viewDidLoad()
{
    BBSPullRefreshTableViewController::viewDidLoad();
    setTitle(QStringLiteral("设置"));
    // The list ends with the gap the sections have between them: scrolled to its end, the last
    // card closes clear of the tab bar below it instead of flush with its edge.
    if (TableView *table = tableView()) {
        auto *gap = new QWidget;
        gap->setObjectName(QStringLiteral("settingsEndGap"));
        // The gap is blank space only, so mouse events pass through it to whatever lies beneath.
        gap->setAttribute(Qt::WA_TransparentForMouseEvents);
        gap->resize(table->width(), kSectionGap);
        table->setTableFooterView(gap);
    }
}

void SettingViewController::viewWillAppear(bool animated)
{
    BBSPullRefreshTableViewController::viewWillAppear(animated);
    if (TabBarController *tabs = tabBarController()) {
        // The title goes on the tab bar controller's item, not on this screen's own. Buttons and
        // title view are cleared first, so that nothing set on that item earlier stays beside the
        // new title.
        NavigationItem *item = tabs->navigationItem();
        item->setRightBarButtonItems({});
        item->setTitleView(nullptr);
        item->setTitle(QStringLiteral("偏好设置"));
    }
}

void SettingViewController::viewDidAppear(bool animated)
{
    BBSPullRefreshTableViewController::viewDidAppear(animated);
    // Rebuilt at each appearance, so changes made on a screen opened from here, such as a login,
    // show on return.
    dataSource();
}

bool SettingViewController::needAddImagBackButton()
{
    return DeviceProfile::isiPad();
}

void SettingViewController::addObservers()
{
    BBSPullRefreshTableViewController::addObservers();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // The lambdas capture this, so both observers must be gone before the object is.
    center.addObserver(this, kCityFound, [this](const Notification &n) { weahterCityChangeAction(n); });
    center.addObserver(this, kReviewChange, [this](const Notification &n) { inReviewChange(n); });
}

void SettingViewController::removeObservers()
{
    // Mirrors addObservers() in reverse, with the base class last. An observer added there needs
    // its removal here.
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.removeObserver(this, kCityFound);
    center.removeObserver(this, kReviewChange);
    BBSPullRefreshTableViewController::removeObservers();
}

void SettingViewController::inReviewChange(const Notification &)
{
    dataSource();
}

QString SettingViewController::EULA()
{
    return Settings::defaultSetting()->EULA();
}

// ---- rows

void SettingViewController::dataSource()
{
    // The set of rows depends on isHaveUserCenter(): with it there are six sections, without it
    // five, since the first one drops out and the weather section swaps the phrases row for the
    // weibo row. The last argument of row() is looked up as an operation name first and shown as
    // plain text if there is none.
    const QString button = QStringLiteral("button");
    const QString toggle = QStringLiteral("switch");
    const QString slider = QStringLiteral("slider");
    QList<QVariantList> sections;
    if (isHaveUserCenter())
        sections << QVariantList{row(button, QStringLiteral("用户中心"), 1080, QStringLiteral("userCenter"))};
    // ">" names no operation, so this text itself appears on the right of the row, whereas
    // "enableFilter" is replaced by the answer of that method.
    sections << QVariantList{row(toggle, QStringLiteral("开启黑名单"), 3095, QStringLiteral("enableFilter")),
                             row(button, QStringLiteral("黑名单"), 3094, QStringLiteral(">"))};
    sections << QVariantList{row(button, QStringLiteral("界面风格"), 1090, QStringLiteral("viewMode")),
                             row(toggle, QStringLiteral("自动下载图片"), 1091, QStringLiteral("downloadImage")),
                             row(button, QStringLiteral("字体大小"), 1093, QStringLiteral("fontSize")),
                             row(button, QStringLiteral("历史记录"), 1094, QStringLiteral("historySize")),
                             row(button, QStringLiteral("快速滑杆"), 1095, QStringLiteral("webSliderLeft"))};
    // These names must match the keys in valueOperation() letter for letter. With an unknown name
    // the cell builder would leave the slider where it stands.
    sections << QVariantList{row(slider, QStringLiteral("屏幕亮度"), 2090, QStringLiteral("screenBrighness")),
                             row(slider, QStringLiteral("文字亮度"), 2091, QStringLiteral("screenConstract"))};
    const QString version = QStringLiteral("版本 %1 >").arg(AppInfo::version());
    if (isHaveUserCenter()) {
        sections << QVariantList{row(button, QStringLiteral("城市天气"), 3091, QStringLiteral("weatherCity")),
                                 row(button, QStringLiteral("常用语设置"), 3092, QStringLiteral(">")),
                                 row(button, QStringLiteral("使用帮助"), 3093, version)};
    } else {
        sections << QVariantList{row(button, QStringLiteral("微博绑定"), 3090, QStringLiteral("weiboAccount")),
                                 row(button, QStringLiteral("城市天气"), 3091, QStringLiteral("weatherCity")),
                                 row(button, QStringLiteral("使用帮助"), 3093, version)};
    }
    sections << QVariantList{row(button, QStringLiteral("清除缓存"), 5000)};
    // The items must be in place before the reload, because the table callbacks take their section
    // and row counts from m_items.
    setItems(sections);
    reloadData();
}

QString SettingViewController::valueOperation(const QString &name, bool *known)
{
    using Operation = QString (SettingViewController::*)();
    // Maps the names used in row entries to member functions. The table is built on the first call
    // and shared by all instances, which works because it holds member pointers and no object.
    static const QHash<QString, Operation> operations{
        {QStringLiteral("userCenter"), &SettingViewController::userCenter},
        {QStringLiteral("enableFilter"), &SettingViewController::enableFilter},
        {QStringLiteral("downloadImage"), &SettingViewController::downloadImage},
        {QStringLiteral("isNightMode"), &SettingViewController::isNightMode},
        {QStringLiteral("viewMode"), &SettingViewController::viewMode},
        {QStringLiteral("fontSize"), &SettingViewController::fontSize},
        {QStringLiteral("historySize"), &SettingViewController::historySize},
        {QStringLiteral("webSliderLeft"), &SettingViewController::webSliderLeft},
        {QStringLiteral("screenBrighness"), &SettingViewController::screenBrighness},
        {QStringLiteral("screenConstract"), &SettingViewController::screenConstract},
        {QStringLiteral("weatherCity"), &SettingViewController::weatherCity},
        {QStringLiteral("weiboAccount"), &SettingViewController::weiboAccount},
        {QStringLiteral("toString"), &SettingViewController::toString},
    };
    // *known separates an unknown name from an operation with an empty answer: weiboAccount()
    // returns a null text but is known, so its row stays blank instead of showing the word
    // "weiboAccount".
    const auto found = operations.constFind(name);
    if (known)
        *known = found != operations.constEnd();
    if (found == operations.constEnd())
        return QString();
    return std::invoke(*found, this);
}

QString SettingViewController::userCenter()
{
    const Settings *settings = Settings::defaultSetting();
    if (settings->isLogined())
        return QStringLiteral("%1 >").arg(settings->currentUser()->showName());
    return QStringLiteral("尚未登录 >");
}

QString SettingViewController::enableFilter()
{
    return yesNo(Settings::defaultSetting()->enableFilter());
}

QString SettingViewController::downloadImage()
{
    return yesNo(Settings::defaultSetting()->loadImage());
}

QString SettingViewController::isNightMode()
{
    return yesNo(Settings::defaultSetting()->night());
}

QString SettingViewController::viewMode()
{
    // Night mode outranks the stored theme, so the theme number is looked at only when night is
    // off. Numbers other than 1 to 3 fall back to "凡人百姓". The names must equal the button texts of
    // sheet 1090, which finds its marked choice by comparing them.
    const Settings *settings = Settings::defaultSetting();
    if (settings->night())
        return QStringLiteral("夜行小虾");
    switch (settings->threadBKOption()) {
    case 1:
        return QStringLiteral("青竹居士");
    case 2:
        return QStringLiteral("仿古极客");
    case 3:
        return QStringLiteral("红粉佳人");
    default:
        return QStringLiteral("凡人百姓");
    }
}

QString SettingViewController::fontSize()
{
    // The order is that of the buttons in sheet 1093, whose position is stored as the number.
    // Reordering one list alone would show a different size from the one picked.
    return choice(Settings::defaultSetting()->fontType(), {QStringLiteral("小号"), QStringLiteral("中号"), QStringLiteral("大号")});
}

QString SettingViewController::historySize()
{
    // Same pairing as for the font size, here with sheet 1094.
    return choice(Settings::defaultSetting()->historyEntry(), {QStringLiteral("100条"), QStringLiteral("200条"), QStringLiteral("500条")});
}

QString SettingViewController::webSliderLeft()
{
    // Paired with sheet 1095 in the same way.
    return choice(Settings::defaultSetting()->webSliderLeft(), {QStringLiteral("左边"), QStringLiteral("右边"), QStringLiteral("系统")});
}

QString SettingViewController::screenBrighness()
{
    // asprintf() writes a decimal point whatever the locale, so the cell builder can read the text
    // back with toFloat(). The slider therefore shows the value rounded to two places.
    return QString::asprintf("%.2f", double(Settings::defaultSetting()->screenBrightness()));
}

QString SettingViewController::screenConstract()
{
    // The setting is held on a scale to 255 and shown as a fraction: 127 gives 127 / 255 = 0.498,
    // shown as "0.50".
    return QString::asprintf("%.2f", double(Settings::defaultSetting()->brightness()) / 255.0);
}

QString SettingViewController::weatherCity()
{
    // The text for no weather equals the third button of sheet 3091, so that choice gets marked. A
    // city name normally matches no button.
    if (!Settings::defaultSetting()->hasWeather())
        return QStringLiteral("不使用天气");
    return CalWeather::sharedCalWeather()->defaultCityName();
}

// ---- table

int SettingViewController::numberOfSectionsInTableView(TableView *)
{
    return static_cast<int>(m_items.size());
}

int SettingViewController::tableViewNumberOfRowsInSection(TableView *, int section)
{
    // value() yields an empty list for a section out of range, which makes the answer 0 rows.
    return static_cast<int>(m_items.value(section).size());
}

int SettingViewController::tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return 44;
}

int SettingViewController::tableViewHeightForHeaderInSection(TableView *, int)
{
    return kSectionGap;
}

TableViewCell *SettingViewController::tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    // A path outside the items gives an empty entry here, whose empty type then ends in the
    // nullptr at the bottom of the chain.
    const QVariantList section = m_items.value(indexPath.section);
    const QVariantMap entry = section.value(indexPath.row).toMap();
    const QString type = entry.value(QStringLiteral("type")).toString();
    const QString title = entry.value(QStringLiteral("lable")).toString();
    const int tag = entry.value(QStringLiteral("tag")).toString().toInt();
    const bool hasValue = entry.contains(QStringLiteral("value"));
    const QString value = entry.value(QStringLiteral("value")).toString();
    bool known = false;
    // For a row without a value, known stays false and the text is empty.
    const QString answer = hasValue ? valueOperation(value, &known) : QString();

    StyleGroupCell *cell = nullptr;
    if (type == QLatin1String("switch")) {
        // The signal is connected in the maker, once for each cell built. Connecting below, where
        // a cell is set up for display, would add one more handler each time the cell is reused.
        tableView->registerCellMaker(QStringLiteral("SwitchCell"), [this]() -> TableViewCell * {
            SwitchCell *made = SwitchCell::loadFromNib();
            if (made && made->switchBtn()) {
                Switch *control = made->switchBtn();
                // The handler gets the control and reads its tag when the signal fires. Both
                // switch rows share one reuse identifier, so the row a cell stands for can change
                // after the connection is made.
                connect(control, &Switch::toggled, this, [this, control] { didSwitchChanged(control); });
            }
            return made;
        });
        auto *toggle = qobject_cast<SwitchCell *>(tableView->dequeueReusableCellWithIdentifier(QStringLiteral("SwitchCell")));
        if (!toggle)
            return nullptr;
        if (Switch *control = toggle->switchBtn()) {
            // Showing the state is no change of it.
            const QSignalBlocker quiet(control);
            control->setTag(tag);
            // "YES" or a non-zero number means on; "NO" converts to 0 and means off. An unknown
            // operation leaves the switch as it is.
            if (known)
                control->setOn(answer == QLatin1String("YES") || answer.toInt() != 0);
        }
        if (toggle->titleLabel())
            toggle->titleLabel()->setText(title);
        cell = toggle;
    } else if (type == QLatin1String("button")) {
        tableView->registerCellMaker(QStringLiteral("ButtonCell"), [] { return ButtonCell::loadFromNib(); });
        auto *button = qobject_cast<ButtonCell *>(tableView->dequeueReusableCellWithIdentifier(QStringLiteral("ButtonCell")));
        if (!button)
            return nullptr;
        // A known answer wins even when empty; otherwise the entry's own text is shown, such as
        // ">" or the version.
        if (button->valueLabel())
            button->valueLabel()->setText(known ? answer : value);
        if (button->titleLabel())
            button->titleLabel()->setText(title);
        // Here the tag sits on the cell, since didButtonClick() is handed the cell. For switches
        // and sliders it sits on the control, which is what their handlers receive.
        button->setTag(tag);
        cell = button;
    } else if (type == QLatin1String("slider")) {
        // Each slider row keeps its own cell: a reload while a slider is dragged (the text
        // brightness recolours the rows) must not hand the dragged slider to the other row.
        const QString identifier = QStringLiteral("SliderCell%1").arg(tag);
        tableView->registerCellMaker(identifier, [this, identifier]() -> TableViewCell * {
            SliderCell *made = SliderCell::loadFromNib();
            // The cell carries the row's own identifier, so that it is reused under that name and
            // not under a shared one.
            if (made)
                made->setReuseIdentifier(identifier);
            if (made && made->valueSlider()) {
                Slider *control = made->valueSlider();
                control->setRange(0, 1);
                connect(control, &Slider::floatValueChanged, this, [this, control] { didSliderChanged(control); });
            }
            return made;
        });
        auto *slider = qobject_cast<SliderCell *>(tableView->dequeueReusableCellWithIdentifier(identifier));
        if (!slider)
            return nullptr;
        if (Slider *control = slider->valueSlider()) {
            // Setting the range or the value could otherwise fire floatValueChanged and send a
            // rounded or limited number back into Settings through didSliderChanged().
            const QSignalBlocker quiet(control);
            control->setTag(tag);
            // Text brightness is kept to the middle of the scale, about 76 to 178 of 255. The
            // range is set before the value, so the value is placed on this row's own scale.
            if (tag == 2091)
                control->setRange(0.3f, 0.7f);
            else
                control->setRange(0, 1);
            if (known)
                control->setFloatValue(answer.toFloat());
        }
        if (slider->titleLabel())
            slider->titleLabel()->setText(title);
        cell = slider;
    } else {
        return nullptr;
    }
    // The last row of a section gets type 1 and the others 0; a section with a single row gets 1.
    cell->setGroupType(indexPath.row == section.size() - 1 ? 1 : 0);
    // Entries made by row() have no "style", so the missing text converts to 0.
    cell->setGroupStyle(entry.value(QStringLiteral("style")).toString().toInt());
    // Comes last, once texts, tag, group type and style are all set.
    cell->refresh();
    return cell;
}

void SettingViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // The row's cell is passed on as it is; didButtonClick() ignores cells that are not buttons,
    // so selecting a switch or slider row only deselects it.
    didButtonClick(tableView->cellForRowAtIndexPath(indexPath));
}

void SettingViewController::didSwitchChanged(Switch *control)
{
    if (!control)
        return;
    // The tag picks the setting; a switch with another tag changes nothing.
    Settings *settings = Settings::defaultSetting();
    if (control->tag() == 3095)
        settings->setEnableFilter(control->isOn());
    else if (control->tag() == 1091)
        settings->setLoadImage(control->isOn());
}

void SettingViewController::didSliderChanged(Slider *slider)
{
    if (!slider)
        return;
    // The inverse of screenConstract(): the fraction is scaled to 255 and cut to a whole number,
    // so 0.5 gives 127.5 and is stored as 127. Screen brightness, below, is stored as the fraction
    // itself.
    if (slider->tag() == 2091)
        Settings::defaultSetting()->setBrightness(static_cast<qint64>(slider->floatValue() * 255));
    else if (slider->tag() == 2090)
        Settings::defaultSetting()->setScreenBrightness(slider->floatValue());
}
