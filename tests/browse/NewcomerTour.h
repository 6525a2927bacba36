#pragma once

// The app as a newcomer meets it: started as the demo starts it (every service on, against the
// sample forum), at a window size and in a theme taken from the test's data row, with one
// picture kept per step. The tours click and type only through UserInput.
#include "BoardIndexTesting.h"
#include "TourTesting.h"

#include "app/AppDelegate.h"
#include "app/LifeCycleServices.h"
#include "app/MainInterface.h"
#include "forum/Model/History.h"
#include "platform/DialogTestHook.h"
#include "platform/UserDefaults.h"
#include "screens/reader/HDThreadViewController.h"
#include "screens/browse/CategoryController_iPad.h"
#include "screens/VLWeather/AddSearchViewController.h"
#include "platform/BarButtonItem.h"
#include "platform/Error.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/PopoverController.h"
#include "platform/TabBar.h"
#include "platform/TabBarController.h"
#include "platform/WebView.h"
#include "platform/Window.h"
#include "QuietLaunch.h"
#include "Screenshot.h"
#include "services/BBSLoginCenter.h"
#include "services/BBSUser.h"
#include "services/Settings.h"
#include "UserInput.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEngineView>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVariantAnimation>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace NewcomerTour {

// The demo's services, less the update and rating prompts (they depend on the day's date).
class DemoServices : public LifeCycleServices {
public:
    void promptStart(QObject *, const QString &) override {}
    void ratingShowRatingInfo(const QString &) override {}
};

// Whether this run takes the paths at `size`. MOLAN_TOUR_WINDOW ("1440x900" or "820x560") keeps
// the paths of one size: CTest runs a long tour once a size, so that each run stays far inside the
// runner's limit. Unset, every size runs.
inline bool tourRunsAt(QSize size)
{
    const QByteArray onlySize = qgetenv("MOLAN_TOUR_WINDOW");
    return onlySize.isEmpty() || onlySize == QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
}

// The rows every path of the tour runs in: the two window sizes, by day and at night. The small
// window starts large and is made small with the list popover open, as a person resizes it.
inline void addSizeAndThemeRows()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("night");
    for (const QSize size : {QSize(1440, 900), QSize(820, 560)}) {
        if (!tourRunsAt(size))
            continue;
        for (const bool night : {false, true})
            QTest::addRow("%dx%d %s", size.width(), size.height(), night ? "night" : "day") << size << night;
    }
}

// What a newcomer starts from, before each path: no board state, no cached hot list, the lists
// not yet shown, no dialog seen and no thread read (every thread opens on its first page).
inline void startAsNewcomer()
{
    BoardIndexTesting::resetBoardState();
    UserDefaults::standard().removeObjectForKey(QStringLiteral("_topic_cache_key_hotArticle.jsp_"));
    HDThreadViewController::resetListShownOnce();
    DialogTestHook::clearShownDialogs();
    History::defaultHistory()->clear();
}

// A newcomer who has not logged in: logged out, with no name or password kept. False when the
// logout never ends.
[[nodiscard]] inline bool loggedOutForgotten()
{
    std::shared_ptr<BBSUser> user = BBSLoginCenter::loginCenter()->currentUser();
    user->logout();
    Settings::defaultSetting()->setUsername(QString());
    Settings::defaultSetting()->setPassword(QString());
    return QTest::qWaitFor([&] { return !user->logined(); });
}

// The tab titles of the lists, in their order on the tab bar.
enum Tab { Hot, Focus, Boards, Bookmarks, Search, Setup };

class App {
public:
    // Starts the app for the current data row; `path` names the pictures of this run.
    explicit App(const QString &path)
    {
        QFETCH(QSize, size);
        QFETCH(bool, night);
        m_size = size;
        m_night = night;
        m_name = QStringLiteral("newcomer-%1-%2x%3-%4").arg(path).arg(size.width()).arg(size.height())
                     .arg(night ? QStringLiteral("night") : QStringLiteral("day"));
        Settings::defaultSetting()->setNight(night);
        MainInterface::load(&m_delegate);
        m_delegate.setServices(std::make_unique<DemoServices>());
        m_launched = QuietLaunch::launch(m_delegate);
        if (m_launched) {
            window()->move(0, 0);
            window()->resize(QSize(1440, 900));
            QApplication::setActiveWindow(window());
        }
    }
    ~App()
    {
        delete m_delegate.window();
        Settings::defaultSetting()->setNight(false);
    }
    App(const App &) = delete;
    App &operator=(const App &) = delete;

    bool launched() const { return m_launched; }
    QSize size() const { return m_size; }
    bool night() const { return m_night; }
    bool small() const { return m_size.width() < 1000; }
    AppDelegate &delegate() { return m_delegate; }
    Window *window() const { return m_delegate.window(); }
    DetailViewController *reader() const { return qobject_cast<DetailViewController *>(m_delegate.detailViewController()); }
    TabBarController *tabs() const { return m_delegate.tabBarController(); }
    NavigationController *lists() const { return m_delegate.navigationController(); }
    template <class Screen> Screen *tab(Tab which) const { return qobject_cast<Screen *>(tabs()->viewControllers().value(which)); }
    QToolButton *tabButton(Tab which) const { return tabs()->tabBar()->buttonAt(which); }
    bool listsShown() const { return reader()->pop() && reader()->pop()->isPopoverVisible(); }
    // The reader's top bar button that opens the lists.
    QWidget *listButton() const
    {
        BarButtonItem *item = reader()->topToolbar()->topItem()->leftBarButtonItem();
        return item ? item->widget() : nullptr;
    }

    // The window takes the row's size (the small one while the lists are shown, as a person
    // shrinks a large window with the popover open).
    void takeRowSize() { window()->resize(m_size); }

    // A picture of the window for this step, after the screen has settled.
    void shot(const QString &step)
    {
        QTest::qWait(150);
        Screenshot::keep(window()->grab().toImage(), QStringLiteral("%1-%2-%3").arg(m_name).arg(++m_step, 2, 10, QLatin1Char('0')).arg(step));
    }

private:
    AppDelegate m_delegate;
    QSize m_size;
    bool m_night = false;
    bool m_launched = false;
    QString m_name;
    int m_step = 0;
};

// No screen of the navigation is sliding in or out (keys and clicks wait for the slide's end, as
// a person's eye does).
inline bool navigationSettled(NavigationController *navigation)
{
    const QList<QVariantAnimation *> slides = navigation->findChildren<QVariantAnimation *>(Qt::FindDirectChildrenOnly);
    return std::none_of(slides.cbegin(), slides.cend(),
                        [](const QVariantAnimation *slide) { return slide->state() == QAbstractAnimation::Running; });
}

// Waits until a press at `at` in `widget` (its centre when null) would land on it (nothing lying
// or sliding over it) and nothing moves it any more.
inline bool settledUnderMouse(QWidget *widget, QPoint at = QPoint())
{
    return UserInput::waitSettled(widget, at);
}

using UserInput::clickOnceSettled;
using UserInput::SettleMs;

// A click made once its target has settled, as a step of a helper that answers a bool: a click
// that cannot be made is told (with what lay in the way) and answers false.
inline bool clickedOnceSettled(QWidget *widget, QPoint at = QPoint())
{
    const QString missed = clickOnceSettled(widget, at);
    if (!missed.isEmpty())
        qWarning("%s", qPrintable(missed));
    return missed.isEmpty();
}

// The board `name` opened from the boards tab of the shown lists (its area unfolded first when
// folded), with its first page of threads; nullptr when a step did not act.
inline CategoryController_iPad *openBoard(App &app, const QString &name)
{
    // A person clicks once the lists have settled (a screen sliding out no longer covers the tab).
    if (!QTest::qWaitFor([&app] { return navigationSettled(app.lists()); }, SettleMs) || !clickedOnceSettled(app.tabButton(Boards)))
        return nullptr;
    auto *boards = app.tab<ListViewController_iPad>(Boards);
    if (!QTest::qWaitFor([&] { return app.tabs()->selectedViewController() == boards && !boards->isLoading()
                                      && Settings::defaultSetting()->bbsArray().size() == 8; }, 10000))
        return nullptr;
    // The board's area in the fetched index; the table shows the index a moment after it came, and
    // a person looks at what it shows: the area unfolded (its rows in view) or folded (a header to
    // click).
    const QList<std::shared_ptr<BBSArea>> areas = Settings::defaultSetting()->bbsArray();
    const auto place = [&name](const std::shared_ptr<BBSArea> &area) {
        const auto boardsOfArea = area ? area->list() : BBSArea::Topics();
        return int(std::find_if(boardsOfArea.cbegin(), boardsOfArea.cend(), [&name](const auto &topic) { return topic && topic->name() == name; })
                   - boardsOfArea.cbegin());
    };
    const int section = int(std::find_if(areas.cbegin(), areas.cend(), [&place](const auto &area) { return place(area) < area->list().size(); })
                            - areas.cbegin());
    if (section >= areas.size()) {
        qWarning("no area of the index holds the board %s", qPrintable(name));
        return nullptr;
    }
    const std::shared_ptr<BBSArea> area = areas.at(section);
    TableView *table = boards->tableView();
    if (!QTest::qWaitFor([&] { return table->numberOfSections() > section
                                      && table->numberOfRowsInSection(section) == (area->collapse() ? 0 : int(area->list().size())); }, 10000)) {
        qWarning("the board index does not show its areas");
        return nullptr;
    }
    if (area->collapse()) {
        // Its header brought into view, as a person scrolls to it.
        table->scrollRectToVisible(table->rectForHeaderInSection(section), false);
        QWidget *header = table->headerViewForSection(section);
        if (!header || !clickedOnceSettled(header, QPoint(100, header->height() / 2)))
            return nullptr;
        if (!QTest::qWaitFor([&] { return table->numberOfRowsInSection(section) == int(area->list().size()); }, 10000))
            return nullptr;
    }
    // The board's row brought into view, as a person scrolls to it.
    table->scrollToRowAtIndexPath(IndexPath(section, place(area)), TableView::ScrollPosition::Middle, false);
    if (!QTest::qWaitFor([&] { return BoardIndexTesting::shownBoardRow(table, name) != nullptr; })) {
        qWarning("no row of the board %s shown", qPrintable(name));
        return nullptr;
    }
    TopicCell *row = BoardIndexTesting::shownBoardRow(table, name);
    if (!clickedOnceSettled(row, QPoint(150, row->height() / 2)))
        return nullptr;
    CategoryController_iPad *list = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        list = qobject_cast<CategoryController_iPad *>(app.lists()->topViewController());
        return list && navigationSettled(app.lists()) && list->items() && !list->items()->isEmpty() && !list->isLoading();
    }, 10000);
    return shown ? list : nullptr;
}

// The board "旅游", as above.
inline CategoryController_iPad *openTravelBoard(App &app)
{
    return openBoard(app, QStringLiteral("旅游"));
}

// The lists shown at launch, then the window at the row's size with the lists still shown (opened
// again from the list button when the resize closed them).
inline bool listsAtRowSize(App &app)
{
    if (!app.launched() || !QTest::qWaitFor([&app] { return app.listsShown(); }))
        return false;
    app.takeRowSize();
    if (!app.listsShown() && !clickedOnceSettled(app.listButton()))
        return false;
    return QTest::qWaitFor([&app] { return app.listsShown(); });
}

// The way back of the screen on top of a navigation: the bar's back button, or the screen's own
// button at the bar's left where it has one.
inline QWidget *backControl(NavigationController *navigation)
{
    NavigationBar *bar = navigation->navigationBar();
    BarButtonItem *left = bar->topItem() ? bar->topItem()->leftBarButtonItem() : nullptr;
    return bar->backButton()->isVisible() || !left ? static_cast<QWidget *>(bar->backButton()) : left->widget();
}

// The box of the first element matching `selector` in a page, in the coordinates of the web
// engine's own widget (scrolled into view first, as a person scrolls to it); empty when none.
QRect elementBox(WebView *view, const QString &selector)
{
    const QString selectorArray = QString::fromUtf8(QJsonDocument(QJsonArray{selector}).toJson(QJsonDocument::Compact));
    const QString script = QStringLiteral(
        "(function(){var e=document.querySelector(%1[0]); if(!e) return '';"
        "e.scrollIntoView({block:'center'}); var r=e.getBoundingClientRect();"
        "return JSON.stringify({x:r.left,y:r.top,w:r.width,h:r.height});})()")
                               .arg(selectorArray);
    const QJsonObject box = QJsonDocument::fromJson(view->stringByEvaluatingJavaScript(script).toUtf8()).object();
    if (box.isEmpty())
        return {};
    return QRectF(box.value(QStringLiteral("x")).toDouble(), box.value(QStringLiteral("y")).toDouble(),
                  box.value(QStringLiteral("w")).toDouble(), box.value(QStringLiteral("h")).toDouble())
        .toAlignedRect();
}

// Where a point of the page (in the web engine's coordinates) lies in the view.
QPoint inView(WebView *view, QPoint inPage)
{
    auto *engine = view->findChild<QWebEngineView *>();
    return engine ? engine->mapTo(view, inPage) : inPage;
}

// The sample forum's plain account logged in, as a newcomer who has signed in once.
inline bool logIn()
{
    Error error;
    auto user = BBSLoginCenter::loginCenter()->currentUser();
    if (!user->startLoginUser(QStringLiteral("plain"), QStringLiteral("pass1234"), &error, nullptr))
        return false;
    // Done once the login's end has run too (it keeps the name in the settings).
    return QTest::qWaitFor([user] { return user->logined() && !user->isLogining() && Settings::defaultSetting()->username() == user->name(); }, 30000);
}

// The shown widget under `root` that reads `text` (a button's, a label's or a field's text), the
// topmost one when several do; nullptr when none is shown. Only widgets a press would reach count.
inline QWidget *shownText(QWidget *root, const QString &text)
{
    QWidget *found = nullptr;
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    for (QWidget *widget : all) {
        QString shown;
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            shown = button->text();
        else if (auto *label = qobject_cast<QLabel *>(widget))
            shown = label->text();
        else if (auto *field = qobject_cast<QLineEdit *>(widget))
            shown = field->text();
        if (shown.trimmed() != text || !widget->isVisible() || widget->width() <= 0)
            continue;
        QWidget *under = UserInput::widgetUnder(widget, widget->rect().center());
        if (under == widget || widget->isAncestorOf(under) || under->isAncestorOf(widget))
            found = widget;
    }
    return found;
}

// The texts of the shown labels and buttons under `root`, for messages and checks of wording.
inline QStringList shownTexts(QWidget *root)
{
    QStringList texts;
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    for (QWidget *widget : all) {
        if (!widget->isVisible())
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(widget); button && !button->text().isEmpty())
            texts << button->text();
        else if (auto *label = qobject_cast<QLabel *>(widget); label && !label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

// The city search the settings presented (from themselves or a screen holding them), or nullptr.
inline AddSearchViewController *presentedCitySearch(ViewController *settings)
{
    for (ViewController *screen = settings; screen; screen = screen->parentViewController()) {
        if (auto *search = qobject_cast<AddSearchViewController *>(screen->presentedViewController()))
            return search;
    }
    return nullptr;
}

} // namespace NewcomerTour

// One click that must act: once the widget meant has come to rest under the pointer, the press
// lands on it.
#define TOUR_CLICK(widget, ...)                                                                  \
    do {                                                                                         \
        const QString missed_ = UserInput::clickOnceSettled(widget __VA_OPT__(, ) __VA_ARGS__); \
        QVERIFY2(missed_.isEmpty(), qPrintable(missed_));                                        \
    } while (false)
