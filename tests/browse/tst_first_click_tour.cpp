// The whole app against the sample forum, every click made once through the window as a mouse
// makes it (so whatever lies on top there takes it): a click beside the list popover acts as well
// as closing it, the weather sheet opens with the popover closed, a toolbar button answers while
// the tool panel closes, the ••• button answers while the in-app browser slides away, the popover
// refits when the window shrinks, and Esc and Backspace go back one level in the popover before
// closing it. Pictures go to MOLAN_SHOTS_DIR (when set) for a person to look at.
#include "MolanTest.h"

#include "BrowseTesting.h"
#include "TourTesting.h"
#include "UserInput.h"

#include "app/AppDelegate.h"
#include "app/VLBBSTabBarController.h"
#include "platform/BarButtonItem.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/OverlayStack.h"
#include "platform/PopoverController.h"
#include "platform/TabBar.h"
#include "platform/TabBarController.h"
#include "platform/UserDefaults.h"
#include "services/Settings.h"
#include "platform/Window.h"
#include "screens/VLWeather/WeatherTitleView.h"
#include "screens/browse/HotViewController.h"
#include "screens/reader/DetailViewController.h"
#include "screens/reader/InsideWebViewController.h"
#include "screens/reader/VLWebView.h"
#include "screens/shell/VLNavigationController.h"
#include "QuietLaunch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QToolButton>

using namespace BrowseTesting;
using namespace TourTesting;

class TestFirstClickTour : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestEnvironment::forum();
        UserDefaults::standard().removeObjectForKey(QStringLiteral("_topic_cache_key_hotArticle.jsp_"));
    }
    void everyClickActsOnce();
};

void TestFirstClickTour::everyClickActsOnce()
{
    Settings::defaultSetting()->setNight(false);
    AppDelegate delegate;
    QVERIFY(QuietLaunch::start(delegate));
    Window *window = delegate.window();
    window->resize(1440, 900);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *reader = qobject_cast<DetailViewController *>(delegate.detailViewController());
    TabBarController *tabs = delegate.tabBarController();
    auto *hot = qobject_cast<HotViewController *>(tabs->viewControllers().at(0));
    QVERIFY(reader && hot);
    const auto press = [window](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target && target->window() == window ? target : window, Qt::Key(key), modifiers);
    };
    const auto popoverShown = [reader] { return reader->pop() && reader->pop()->isPopoverVisible(); };
    QTRY_VERIFY_WITH_TIMEOUT(popoverShown(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(hot->items() && !hot->items()->isEmpty() && !hot->isLoading(), 10000);
    BarButtonItem *listButton = reader->topToolbar()->topItem()->leftBarButtonItem();
    QVERIFY(listButton && listButton->widget());

    // A thread from the list, clicked in the popover.
    QTRY_VERIFY(firstThreadRow(hot->tableView(), 3));
    QCOMPARE(UserInput::click(firstThreadRow(hot->tableView(), 3), QPoint(150, 30)), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!popoverShown(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(readerShowsPage(reader), 30000);
    reader->showNav();

    // The lists again from the bar's exit button; ••• beside the popover closes it and opens the
    // tool panel, with one click.
    QCOMPARE(UserInput::click(reader->exitPageBtn()), QString());
    QTRY_VERIFY_WITH_TIMEOUT(popoverShown(), 5000);
    QCOMPARE(UserInput::click(reader->shareBtn()), QString());
    QVERIFY(!popoverShown());
    QTRY_VERIFY(reader->toolPanel());
    keep(window->grab().toImage(), QStringLiteral("first-click-tool-panel"));

    // A toolbar button while the tool panel is open: the panel goes and the button acts.
    QCOMPARE(UserInput::click(reader->exitPageBtn()), QString());
    QVERIFY(!reader->toolPanel());
    QTRY_VERIFY_WITH_TIMEOUT(popoverShown(), 5000);
    // The list button closes the popover it opened, with one click.
    QCOMPARE(UserInput::click(listButton->widget()), QString());
    QVERIFY(!popoverShown());

    // ••• while the in-app browser slides away.
    reader->webView()->evaluateJavaScriptAndWait(
        QStringLiteral("document.querySelector('[data-open=\"http://weborg\"]').click(); true;"));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<InsideWebViewController *>(reader->presentedViewController()), 10000);
    QPointer<InsideWebViewController> browser = qobject_cast<InsideWebViewController *>(reader->presentedViewController());
    QTRY_VERIFY_WITH_TIMEOUT(!browser->isBeingPresented(), 10000);
    auto *close = browser->view()->findChild<QAbstractButton *>(QStringLiteral("closeButton"));
    QVERIFY(close);
    QCOMPARE(UserInput::click(close), QString());
    QVERIFY(reader->presentedViewController());
    reader->showNav();
    QCOMPARE(UserInput::click(reader->shareBtn()), QString());
    QTRY_VERIFY(!reader->presentedViewController());
    QTRY_VERIFY(reader->toolPanel());
    press(Qt::Key_Escape);
    QTRY_VERIFY(!reader->toolPanel());

    // The weather sheet from the list popover: the sheet goes on top of the lists, which stay
    // below it, and takes its first click; Esc takes it away and leaves the lists as they were.
    QCOMPARE(UserInput::click(listButton->widget()), QString());
    QTRY_VERIFY_WITH_TIMEOUT(popoverShown(), 5000);
    ViewController *lists0 = reader->pop()->contentViewController();
    auto *weather = lists0->view()->findChild<WeatherTitleView *>();
    QVERIFY(weather && weather->isVisible());
    QCOMPARE(UserInput::click(weather), QString());
    // The list whose weather item was clicked presents the sheet.
    const auto weatherPresenter = [lists0]() -> ViewController * {
        const QList<ViewController *> inside = lists0->findChildren<ViewController *>();
        for (ViewController *controller : inside + QList<ViewController *>{lists0}) {
            if (controller->presentedViewController())
                return controller;
        }
        return nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(weatherPresenter(), 5000);
    QVERIFY(popoverShown());
    ViewController *presenter = weatherPresenter();
    ViewController *sheet = presenter->presentedViewController();
    QTRY_VERIFY(!sheet->isBeingPresented());
    QVERIFY(OverlayStack::isTopmost(sheet->view()->parentWidget()));
    keep(window->grab().toImage(), QStringLiteral("first-click-weather-sheet"));
    press(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!presenter->presentedViewController(), 5000);
    QVERIFY(popoverShown());

    // A board's list pushed inside the popover: Esc goes back to the boards, Backspace does
    // nothing more at the root, Esc then closes the popover.
    QToolButton *boardsTab = tabs->tabBar()->buttonAt(2);
    QVERIFY(boardsTab);
    QCOMPARE(UserInput::click(boardsTab), QString());
    QTRY_COMPARE(tabs->selectedIndex(), 2);
    NavigationController *lists = delegate.navigationController();
    const qsizetype depth = lists->viewControllers().size();
    ViewController *board = new ViewController;
    board->setTitle(QStringLiteral("旅游"));
    lists->pushViewController(board, false);
    press(Qt::Key_Escape);
    QTRY_COMPARE(lists->viewControllers().size(), depth);
    QVERIFY(popoverShown());
    lists->pushViewController(new ViewController, false);
    press(Qt::Key_Backspace);
    QTRY_COMPARE(lists->viewControllers().size(), depth);
    press(Qt::Key_Backspace);
    QVERIFY(popoverShown());

    // The window shrinks under the open popover: the popover fits inside it, its tabs reachable.
    window->resize(820, 560);
    QTRY_VERIFY(window->rect().contains(reader->pop()->popoverFrame()));
    QWidget *tabBar = tabs->tabBar();
    const auto tabBarFrame = [tabBar, window] { return QRect(tabBar->mapTo(window, QPoint(0, 0)), tabBar->size()); };
    QTRY_VERIFY2(window->rect().contains(tabBarFrame()), qPrintable(QStringLiteral("tab bar at %1,%2 %3x%4")
                                                                    .arg(tabBarFrame().x()).arg(tabBarFrame().y())
                                                                    .arg(tabBarFrame().width()).arg(tabBarFrame().height())));
    keep(window->grab().toImage(), QStringLiteral("first-click-popover-after-resize"));
    QCOMPARE(UserInput::click(tabs->tabBar()->buttonAt(0)), QString());
    QTRY_COMPARE(tabs->selectedIndex(), 0);
    press(Qt::Key_Escape);
    QVERIFY(!popoverShown());
    delete window;
}

MOLAN_TEST_MAIN(TestFirstClickTour)
#include "tst_first_click_tour.moc"
