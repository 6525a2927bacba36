// Whether the surfaces a newcomer meets follow the night and their texts read, measured on the
// drawn pixels (the commonest colour of a text's box as its ground, the colour standing out most
// among those covering a few pixels as its ink): an alert's title, message and buttons, an
// action sheet's title and choices, a row's context menu "删除", the weather screen's bar (返回,
// the city, 刷新) and its sheet, the login screen's "注册新帐号" and its hints "用户名" and "密码",
// the verification-code panel's hint "验证码", the native composer's title hint "请输入标题" (each
// hint fainter than the text typed over it) and the search tab's hint "搜索全文", the
// back arrows of the user page and of the composer, also pressed, and a board row's star. Every
// text reads at 4.5:1 or more, by day and at night, on a ground that is light by day and dark at
// night (the user page's header is blue by day).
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
#include "screens/account/VLAscView.h"
#include "screens/account/MLNewThreadViewController.h"
#include "screens/account/PostTitleCell.h"
#include "screens/browse/BankCell.h"
#include "screens/browse/UserAccountViewController.h"
#include "forum/Model/BBSTopic.h"
#include "forum/Model/morlanBBSAuthor.h"
#include "platform/UiClassRegistry.h"
#include "platform/BarButtonItem.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationItem.h"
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
#include <QStyle>

using BrowseTesting::keep;

namespace {

constexpr double kBodyTextFloor = 4.5;
constexpr qint64 kDefaultBrightness = 80;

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

// An empty field's hint reads on its ground; the same strokes typed read stronger, so that the
// hint never looks like content. The field is left empty again.
void checkHintFainterThanTyped(QWidget *window, QLineEdit *field, bool night, const QString &name)
{
    field->clear();
    // The hint alone, without the text cursor beside it.
    field->clearFocus();
    QTRY_VERIFY(!field->hasFocus());
    const QImage empty = window->grab().toImage();
    checkTexts(empty, {{field->placeholderText(), hintBox(field, window)}}, night, name + QLatin1String("-hint"));
    const InkContrast hint = InkContrast::measure(empty, hintBox(field, window));
    field->setText(field->placeholderText());
    const QImage typed = window->grab().toImage();
    checkTexts(typed, {{QStringLiteral("typed"), hintBox(field, window)}}, night, name + QLatin1String("-typed"));
    const InkContrast text = InkContrast::measure(typed, hintBox(field, window));
    QVERIFY2(hint.ratio < text.ratio - 0.5, qPrintable(QStringLiteral("hint %1, typed %2").arg(describe(hint), describe(text))));
    field->clear();
}

} // namespace

class TestSurfaceContrast : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void cleanup()
    {
        Settings::defaultSetting()->setNight(false);
        Settings::defaultSetting()->setBrightness(kDefaultBrightness);
    }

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
    void formHints_data();
    void formHints();
    void composerTitleHint_data();
    void composerTitleHint();
    void backArrows_data();
    void backArrows();
    void boardStar_data();
    void boardStar();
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

// The hints of the forms a newcomer meets first: the login screen's "用户名" and "密码" and the
// verification-code panel's "验证码", each on its own ground, by day and at night.
void TestSurfaceContrast::formHints_data()
{
    QTest::addColumn<bool>("night");
    QTest::addColumn<QString>("hint");
    for (const bool night : {false, true}) {
        for (const QString &hint : {QStringLiteral("用户名"), QStringLiteral("密码"), QStringLiteral("验证码")})
            QTest::addRow("%s, %s", qPrintable(hint), night ? "night" : "day") << night << hint;
    }
}

void TestSurfaceContrast::formHints()
{
    QFETCH(bool, night);
    QFETCH(QString, hint);
    Settings::defaultSetting()->setNight(night);
    const QString name = QStringLiteral("form-hint-%1-%2").arg(hint, themeName(night));
    if (hint == QStringLiteral("验证码")) {
        // The panel as it lies over a screen.
        QWidget window;
        window.resize(768, 600);
        std::unique_ptr<VLAscView> panel(VLAscView::loadFromNib());
        QVERIFY(panel && panel->mTextField());
        panel->setParent(&window);
        panel->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(panel->mTextField()->isVisible());
        QCOMPARE(panel->mTextField()->placeholderText(), hint);
        checkHintFainterThanTyped(&window, panel->mTextField(), night, name);
        return;
    }
    auto *login = new AddUserViewController;
    ShownScreen screen(login, QSize(320, 660));
    QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
    QLineEdit *field = nullptr;
    QTRY_VERIFY((field = hint == QStringLiteral("用户名") ? login->txtUser() : login->txtPwd()) && field->isVisible());
    QCOMPARE(field->placeholderText(), hint);
    checkHintFainterThanTyped(&screen.window, field, night, name);
}

// The native composer's title row, empty: its hint "请输入标题", on the composer's ground as a
// sheet shows it; then a title typed: it reads stronger than the hint did, so that the hint never
// looks like content. At night at the dimmest and the brightest text too.
void TestSurfaceContrast::composerTitleHint_data()
{
    QTest::addColumn<bool>("night");
    QTest::addColumn<qint64>("brightness");
    QTest::newRow("day") << false << kDefaultBrightness;
    QTest::newRow("night") << true << kDefaultBrightness;
    QTest::newRow("night, dimmest text") << true << qint64(50);
    QTest::newRow("night, brightest text") << true << qint64(255);
}

void TestSurfaceContrast::composerTitleHint()
{
    QFETCH(bool, night);
    QFETCH(qint64, brightness);
    Settings::defaultSetting()->setNight(night);
    Settings::defaultSetting()->setBrightness(brightness);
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
    const QString tag = QString::fromUtf8(QTest::currentDataTag()).replace(QStringLiteral(", "), QStringLiteral("-")).replace(u' ', u'-');
    const QImage empty = window.grab().toImage();
    checkTexts(empty, {{field->placeholderText(), hintBox(field, &window)}}, night, QStringLiteral("composer-title-hint-%1").arg(tag));
    const InkContrast hint = InkContrast::measure(empty, hintBox(field, &window));

    field->setText(QStringLiteral("请输入标题"));   // the same strokes, typed
    const QImage typed = window.grab().toImage();
    checkTexts(typed, {{QStringLiteral("typed title"), hintBox(field, &window)}}, night, QStringLiteral("composer-title-typed-%1").arg(tag));
    const InkContrast text = InkContrast::measure(typed, hintBox(field, &window));
    QVERIFY2(hint.ratio < text.ratio - 0.5, qPrintable(QStringLiteral("hint %1, typed %2").arg(describe(hint), describe(text))));
    host->dismissViewControllerAnimated(false);
}

// The back arrow of the user page (on its header, blue by day) and of the composer (on its bar),
// as shown and while pressed: never a light patch under a light arrow at night.
void TestSurfaceContrast::backArrows_data()
{
    QTest::addColumn<bool>("night");
    QTest::addColumn<bool>("userPage");
    QTest::addColumn<bool>("pressed");
    for (const bool userPage : {true, false}) {
        for (const bool night : {false, true}) {
            for (const bool pressed : {false, true})
                QTest::addRow("%s, %s%s", userPage ? "user page" : "composer", night ? "night" : "day", pressed ? ", pressed" : "")
                    << night << userPage << pressed;
        }
    }
}

void TestSurfaceContrast::backArrows()
{
    QFETCH(bool, night);
    QFETCH(bool, userPage);
    QFETCH(bool, pressed);
    Settings::defaultSetting()->setNight(night);
    Window window;
    window.resize(768, 700);
    QAbstractButton *back = nullptr;
    QPointer<ViewController> shown;
    if (userPage) {
        auto author = std::make_shared<morlanBBSAuthor>();
        author->setAuthor_id(QStringLiteral("9527"));
        author->setAuthor_name(QStringLiteral("plain"));
        author->setAuthor_login(true);
        auto *page = qobject_cast<UserAccountViewController *>(UiClassRegistry::createViewController(QStringLiteral("UserAccountViewController")));
        QVERIFY(page);
        page->setAuthor(author);
        window.setRootViewController(new VLNavigationController(page));
        window.show();
        QTRY_VERIFY((back = page->closeButton()) && back->isVisible());
        shown = page;
    } else {
        auto *host = new ViewController;
        window.setRootViewController(host);
        window.show();
        auto *composer = new MLNewThreadViewController;
        auto *nav = new VLNavigationController(composer);
        nav->setModalPresentationStyle(ViewController::ModalPresentationStyle::FormSheet);
        host->presentViewController(nav, false);
        // Its own back button, or the one on the bar its navigation shows.
        const auto backOf = [composer, nav]() -> QAbstractButton * {
            if (composer->btnBack() && composer->btnBack()->isVisible())
                return composer->btnBack();
            NavigationItem *item = nav->navigationBar()->topItem();
            BarButtonItem *left = item ? item->leftBarButtonItem() : nullptr;
            return left ? qobject_cast<QAbstractButton *>(left->widget()) : nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(composer->isVisible() && (back = backOf()) && back->isVisible(), 10000);
        shown = composer;
    }
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    back->setDown(pressed);
    QCoreApplication::processEvents();
    const QImage picture = window.grab().toImage();
    const QRect box(back->mapTo(&window, QPoint(0, 0)), back->size());
    const QString name = QString::fromUtf8(QTest::currentDataTag()).replace(QStringLiteral(", "), QStringLiteral("-")).replace(u' ', u'-');
    keep(picture.copy(box.adjusted(-40, -20, 200, 20)), QStringLiteral("back-arrow-%1").arg(name));
    const InkContrast measured = InkContrast::measure(picture, box);
    qInfo("%s: %s", QTest::currentDataTag(), qPrintable(describe(measured)));
    QVERIFY2(measured.ratio >= kBodyTextFloor, qPrintable(describe(measured)));
    // At night no light patch: the ground the arrow lies on stays dark, pressed or not.
    if (night)
        QVERIFY2(groundOfTheTheme(measured.background, true), qPrintable(describe(measured)));
    back->setDown(false);
    if (userPage && shown) {
        // The name on the header reads too.
        auto *page = qobject_cast<UserAccountViewController *>(shown.data());
        QLabel *title = page->titleLable();
        const QImage header = window.grab().toImage();
        const QRect drawn = QStyle::alignedRect(Qt::LeftToRight, title->alignment(),
                                                QSize(title->fontMetrics().horizontalAdvance(title->text()), title->fontMetrics().height()),
                                                title->contentsRect());
        const InkContrast name = InkContrast::measure(header, QRect(title->mapTo(&window, drawn.topLeft()), drawn.size()));
        QVERIFY2(name.ratio >= kBodyTextFloor, qPrintable(describe(name)));
    }
}

// A board row's star, chosen or not, on the row's ground.
void TestSurfaceContrast::boardStar_data()
{
    QTest::addColumn<bool>("night");
    QTest::addColumn<bool>("favor");
    QTest::newRow("day, plain") << false << false;
    QTest::newRow("day, chosen") << false << true;
    QTest::newRow("night, plain") << true << false;
    QTest::newRow("night, chosen") << true << true;
}

void TestSurfaceContrast::boardStar()
{
    QFETCH(bool, night);
    QFETCH(bool, favor);
    Settings::defaultSetting()->setNight(night);
    std::unique_ptr<BankCell> cell(BankCell::loadFromNib());
    QVERIFY(cell && cell->indicatorView());
    auto board = BBSTopic::initWithValueLink(QStringLiteral("旅游"), QStringLiteral("http://bbs.molan.test/list-travel-1.shtml"));
    board->setFavor(favor);
    cell->setItem(board);
    cell->updateBackground();
    cell->resize(320, 52);
    cell->show();
    QVERIFY(QTest::qWaitForWindowExposed(cell.get()));
    QTRY_VERIFY(!cell->indicatorView()->pixmap().isNull() && cell->indicatorView()->isVisible());
    const QImage picture = cell->grab().toImage();
    QLabel *star = cell->indicatorView();
    const QRect box(star->mapTo(cell.get(), QPoint(0, 0)), star->size());
    keep(picture, QStringLiteral("board-star-%1").arg(QString::fromUtf8(QTest::currentDataTag()).replace(QStringLiteral(", "), QStringLiteral("-"))));
    const InkContrast measured = InkContrast::measure(picture, box);
    qInfo("%s: %s", QTest::currentDataTag(), qPrintable(describe(measured)));
    QVERIFY2(groundOfTheTheme(measured.background, night), qPrintable(describe(measured)));
    QVERIFY2(measured.ratio >= kBodyTextFloor, qPrintable(describe(measured)));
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
