// Whether the surfaces a newcomer meets follow the night and their texts read, measured on the
// drawn pixels (the commonest colour of a text's box as its ground, the colour standing out most
// among those covering a few pixels as its ink): an alert's title, message and buttons, an
// action sheet's title and choices, a row's context menu "删除", the weather screen's bar (返回,
// the city, 刷新) and its sheet, the login screen's "注册新帐号", the native composer's title
// hint "请输入标题" and the search tab's hint "搜索全文". Every text reads at 4.5:1 or more, by day
// and at night, on a ground that is light by day and dark at night.
#include "MolanTest.h"

#include "BrowseTesting.h"
#include "ContrastRatio.h"
#include "InkContrast.h"

#include "platform/ActionSheet.h"
#include "platform/AlertOverlay.h"
#include "platform/DialogLook.h"
#include "platform/SearchBar.h"
#include "platform/Window.h"
#include "platform/WrappingTextView.h"
#include "screens/account/AddUserViewController.h"
#include "screens/account/MLNewThreadViewController.h"
#include "screens/account/PostTitleCell.h"
#include "platform/IndexPath.h"
#include "platform/TableView.h"
#include "screens/browse/SearchViewController_iPad.h"
#include "screens/shell/VLNavigationController.h"
#include "screens/VLWeather/VLWeatherViewController.h"
#include "screens/VLWeather/WeatherView.h"
#include "services/Settings.h"
#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using BrowseTesting::keep;

namespace {

constexpr double kBodyTextFloor = 4.5;

// A screen on a navigation in a window, as the lists show it.
struct ShownScreen {
    Window window;
    QPointer<VLNavigationController> nav;

    ShownScreen(ViewController *root, QSize size)
    {
        nav = new VLNavigationController(root);
        window.resize(size);
        window.setRootViewController(nav);
        window.show();
    }
};

// The box a one-line text takes in the middle of `widget`, in `on`'s coordinates.
QRect centredText(QWidget *widget, const QString &text, QWidget *on)
{
    const QFontMetrics metrics(widget->font());
    QRect box(QPoint(0, 0), QSize(qMin(widget->width(), metrics.horizontalAdvance(text)), metrics.height()));
    box.moveCenter(widget->rect().center());
    return QRect(widget->mapTo(on, box.topLeft()), box.size());
}

// The box of a line edit's hint (its left part, where an empty field draws it), in `on`'s
// coordinates.
QRect hintBox(QLineEdit *field, QWidget *on)
{
    const QFontMetrics metrics(field->font());
    const QRect inside = field->rect().adjusted(4, 0, -4, 0);
    QRect box(QPoint(inside.left(), (field->height() - metrics.height()) / 2),
              QSize(qMin(inside.width(), metrics.horizontalAdvance(field->placeholderText()) + 12), metrics.height()));
    return QRect(field->mapTo(on, box.topLeft()), box.size());
}

// The ground is the theme's: light by day, dark at night.
bool groundOfTheTheme(const QColor &ground, bool night)
{
    const double luminance = ContrastRatio::relativeLuminance(ground);
    return night ? luminance < 0.05 : luminance > 0.5;
}

QString describe(const InkContrast &measured)
{
    return QStringLiteral("%1 on %2, %3:1").arg(measured.ink.name(), measured.background.name()).arg(measured.ratio, 0, 'f', 2);
}

// Measures each named text box of a picture: its ground follows the theme and its ink reads.
void checkTexts(const QImage &picture, const QList<std::pair<QString, QRect>> &texts, bool night, const QString &pictureName)
{
    keep(picture, pictureName);
    QVERIFY(!texts.isEmpty());
    for (const auto &[name, box] : texts) {
        const InkContrast measured = InkContrast::measure(picture, box);
        qInfo("%s, %s: %s", QTest::currentDataTag(), qPrintable(name), qPrintable(describe(measured)));
        QVERIFY2(groundOfTheTheme(measured.background, night), qPrintable(name + QLatin1String(": ") + describe(measured)));
        QVERIFY2(measured.ratio >= kBodyTextFloor, qPrintable(name + QLatin1String(": ") + describe(measured)));
    }
}

QString themeName(bool night)
{
    return night ? QStringLiteral("night") : QStringLiteral("day");
}

} // namespace

class TestSurfaceContrast : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void cleanup() { Settings::defaultSetting()->setNight(false); }

    void alert_data() { themes(); }
    void alert();
    void actionSheet_data() { themes(); }
    void actionSheet();
    void contextMenu_data() { themes(); }
    void contextMenu();
    void weatherScreen_data() { themes(); }
    void weatherScreen();
    void registerButton_data() { themes(); }
    void registerButton();
    void composerTitleHint_data() { themes(); }
    void composerTitleHint();
    void searchTabHint_data();
    void searchTabHint();

private:
    static void themes()
    {
        QTest::addColumn<bool>("night");
        QTest::newRow("day") << false;
        QTest::newRow("night") << true;
    }
};

// An alert as the window shows it: its title, its message and both buttons.
void TestSurfaceContrast::alert()
{
    QFETCH(bool, night);
    Settings::defaultSetting()->setNight(night);
    QCOMPARE(DialogLook::dark(), night);
    QWidget window;
    window.resize(480, 360);
    AlertOverlay overlay(QStringLiteral("警告"), QStringLiteral("是否确定清除缓存"), {QStringLiteral("取消"), QStringLiteral("确定")}, 0,
                         [](int) {});
    overlay.setParent(&window);
    overlay.resize(window.size());
    window.show();
    QTRY_VERIFY(overlay.box()->isVisible() && overlay.box()->width() > 0);
    const QImage picture = window.grab().toImage();
    QList<std::pair<QString, QRect>> texts;
    for (WrappingTextView *text : overlay.box()->findChildren<WrappingTextView *>())
        texts.append({text->text(), centredText(text, text->text(), &window)});
    for (QPushButton *button : overlay.box()->findChildren<QPushButton *>())
        texts.append({button->text(), centredText(button, button->text(), &window)});
    QCOMPARE(texts.size(), 4);
    checkTexts(picture, texts, night, QStringLiteral("alert-%1").arg(themeName(night)));
}

// An action sheet in the middle of a window: its title, its destructive choice, another choice
// and its cancel button.
void TestSurfaceContrast::actionSheet()
{
    QFETCH(bool, night);
    Settings::defaultSetting()->setNight(night);
    QWidget window;
    window.resize(480, 420);
    window.show();
    QTRY_VERIFY(window.isVisible());
    auto *sheet = new ActionSheet(QStringLiteral("选择阅读主题"), nullptr, QStringLiteral("取消"), QStringLiteral("删除草稿"),
                                  {QStringLiteral("存储草稿")}, &window);
    sheet->showInView(&window);
    QTRY_VERIFY(sheet->isVisible());
    QList<std::pair<QString, QRect>> texts;
    const QImage picture = window.grab().toImage();
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (label->text() == sheet->title())
            texts.append({label->text(), centredText(label, label->text(), &window)});
    }
    for (QPushButton *button : window.findChildren<QPushButton *>())
        texts.append({button->text(), centredText(button, button->text(), &window)});
    QCOMPARE(texts.size(), 4);
    checkTexts(picture, texts, night, QStringLiteral("action-sheet-%1").arg(themeName(night)));
    sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
}

// The rows' context menu with its one choice "删除".
void TestSurfaceContrast::contextMenu()
{
    QFETCH(bool, night);
    Settings::defaultSetting()->setNight(night);
    QMenu menu;
    DialogLook::dress(&menu);
    menu.addAction(QStringLiteral("删除"));
    menu.popup(QPoint(100, 100));
    QTRY_VERIFY(menu.isVisible());
    const QImage picture = menu.grab().toImage();
    const QRect item = menu.actionGeometry(menu.actions().constFirst());
    checkTexts(picture, {{QStringLiteral("删除"), item.adjusted(4, 2, -4, -2)}}, night,
               QStringLiteral("context-menu-%1").arg(themeName(night)));
    menu.close();
}

// The weather screen as a sheet shows it: its bar's back button, city and refresh button, and
// the panel's city and date on the sheet's own ground.
void TestSurfaceContrast::weatherScreen()
{
    QFETCH(bool, night);
    Settings::defaultSetting()->setNight(night);
    // The screen's view as a sheet holds it.
    QWidget window;
    window.resize(540, 620);
    VLWeatherViewController weather_;
    VLWeatherViewController *weather = &weather_;
    weather->view()->setParent(&window);
    weather->view()->setGeometry(window.rect());
    window.show();
    QTRY_VERIFY(weather->isViewLoaded() && weather->navView() && weather->navView()->isVisible() && weather->mWeatherView());
    // The look is measured, not the weather: texts where the city has none yet.
    if (weather->titleLable()->text().isEmpty())
        weather->titleLable()->setText(QStringLiteral("北京"));
    WeatherView *panel = weather->mWeatherView();
    QTRY_VERIFY(panel->isVisible() && panel->mCity() && panel->mToday());
    if (panel->mCity()->text().isEmpty())
        panel->mCity()->setText(QStringLiteral("北京"));
    if (panel->mToday()->text().isEmpty())
        panel->mToday()->setText(QStringLiteral("12月14日(周一) 农历十一月初六"));
    QWidget *root = weather->view();
    const QImage picture = root->grab().toImage();
    // The bar: white or near-white titles on a blue, by day and at night.
    QList<std::pair<QString, QRect>> bar;
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(weather->backButton()),
                                    root->findChild<QAbstractButton *>(QStringLiteral("refreshButton"))}) {
        QVERIFY(button);
        bar.append({button->text(), centredText(button, button->text(), root)});
    }
    bar.append({weather->titleLable()->text(), centredText(weather->titleLable(), weather->titleLable()->text(), root)});
    keep(picture, QStringLiteral("weather-screen-%1").arg(themeName(night)));
    for (const auto &[name, box] : bar) {
        const InkContrast measured = InkContrast::measure(picture, box);
        qInfo("%s, bar %s: %s", QTest::currentDataTag(), qPrintable(name), qPrintable(describe(measured)));
        QVERIFY2(measured.ratio >= kBodyTextFloor, qPrintable(name + QLatin1String(": ") + describe(measured)));
        QVERIFY2(ContrastRatio::relativeLuminance(measured.ink) > 0.7, qPrintable(measured.ink.name()));
    }
    // The sheet's ground follows the night, and its texts read on it.
    const QRect below(0, weather->navView()->height(), root->width(), root->height() - weather->navView()->height());
    const QColor ground = ContrastRatio::commonestColour(picture, below, 2);
    QVERIFY2(groundOfTheTheme(ground, night), qPrintable(ground.name()));
    QList<std::pair<QString, QRect>> texts;
    for (QLabel *label : {panel->mCity(), panel->mToday()}) {
        const QSize text(qMin(label->width(), label->fontMetrics().horizontalAdvance(label->text())), label->height());
        texts.append({label->text(), QRect(label->mapTo(root, QPoint(0, 0)), text)});
    }
    checkTexts(picture, texts, night, QStringLiteral("weather-screen-%1").arg(themeName(night)));
}

// The login screen's "注册新帐号", a quiet grey button whose title still reads.
void TestSurfaceContrast::registerButton()
{
    QFETCH(bool, night);
    Settings::defaultSetting()->setNight(night);
    auto *login = new AddUserViewController;
    ShownScreen screen(login, QSize(320, 660));
    QAbstractButton *button = nullptr;
    QTRY_VERIFY((button = login->regButton()) && button->isVisible());
    QCOMPARE(button->text(), QStringLiteral("注册新帐号"));
    const QImage picture = button->grab().toImage();
    const InkContrast measured = InkContrast::measure(picture, centredText(button, button->text(), button));
    keep(screen.window.grab().toImage(), QStringLiteral("register-button-%1").arg(themeName(night)));
    qInfo("%s: %s", QTest::currentDataTag(), qPrintable(describe(measured)));
    QVERIFY2(measured.ratio >= kBodyTextFloor, qPrintable(describe(measured)));
}

// The native composer's title row, empty: its hint "请输入标题", on the composer's ground as a
// sheet shows it.
void TestSurfaceContrast::composerTitleHint()
{
    QFETCH(bool, night);
    Settings::defaultSetting()->setNight(night);
    Window window;
    auto *host = new ViewController;
    window.resize(768, 700);
    window.setRootViewController(host);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QPointer<MLNewThreadViewController> composer = new MLNewThreadViewController;
    auto *nav = new VLNavigationController(composer);
    nav->setModalPresentationStyle(ViewController::ModalPresentationStyle::FormSheet);
    host->presentViewController(nav, false);
    PostTitleCell *row = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(composer && composer->isVisible() && composer->mTableView()
                                 && (row = qobject_cast<PostTitleCell *>(composer->mTableView()->cellForRowAtIndexPath(IndexPath(0, 0))))
                                 && row->isVisible(),
                             10000);
    QLineEdit *field = row->mTextFiled();
    QVERIFY(field && field->text().isEmpty());
    QCOMPARE(field->placeholderText(), QStringLiteral("请输入标题"));
    // The hint alone, without the text cursor beside it.
    field->clearFocus();
    QTRY_VERIFY(!field->hasFocus());
    checkTexts(window.grab().toImage(), {{field->placeholderText(), hintBox(field, &window)}}, night,
               QStringLiteral("composer-title-hint-%1").arg(themeName(night)));
    host->dismissViewControllerAnimated(false);
}

// The search tab's field, empty: its hint "搜索全文", on every reading background by day and at
// night.
void TestSurfaceContrast::searchTabHint_data()
{
    QTest::addColumn<bool>("night");
    QTest::addColumn<int>("background");
    for (int option = 0; option < 4; ++option)
        QTest::addRow("day, background %d", option) << false << option;
    QTest::newRow("night") << true << 0;
}

void TestSurfaceContrast::searchTabHint()
{
    QFETCH(bool, night);
    QFETCH(int, background);
    Settings *settings = Settings::defaultSetting();
    settings->setThreadBKOption(background);
    settings->setNight(night);
    auto *search = new SearchViewController_iPad;
    ShownScreen screen(search, QSize(320, 660));
    QTRY_VERIFY(search->mSearchBar() && search->mSearchBar()->isVisible());
    QLineEdit *field = search->mSearchBar()->textField();
    QVERIFY(field->text().isEmpty());
    QCOMPARE(field->placeholderText(), QStringLiteral("搜索全文"));
    const QImage picture = field->grab().toImage();
    const InkContrast measured = InkContrast::measure(picture, hintBox(field, field));
    keep(picture, QStringLiteral("search-tab-hint-%1-%2").arg(themeName(night)).arg(background));
    qInfo("%s: %s", QTest::currentDataTag(), qPrintable(describe(measured)));
    QVERIFY2(measured.ratio >= kBodyTextFloor, qPrintable(describe(measured)));
    settings->setThreadBKOption(0);
}

MOLAN_TEST_MAIN(TestSurfaceContrast)
#include "tst_surface_contrast.moc"
