// The main window at launch (split view, master pane with its tab bar, empty reader pane) in day
// and night theme, grabbed offscreen; the tab icons; and the split view's and navigation
// containers' rules.
#include "MolanTest.h"

#include "app/AppDelegate.h"
#include "screens/shell/BaseModalViewControllerDelegate.h"
#include "screens/shell/CustomNavigationBar.h"
#include "screens/reader/DetailViewController.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationItem.h"
#include "QuietLaunch.h"
#include "services/Settings.h"
#include "platform/TabBar.h"
#include "platform/TabBarItem.h"
#include "screens/shell/UIViewController+ImageBackButton.h"
#include "screens/shell/VLSheetNavigationController.h"

#include <QToolButton>

namespace {
// Keeps both notices in one list, so a test can check their order as well as that each came once.
class DismissRecorder : public BaseModalViewControllerDelegate {
public:
    QStringList calls;
    void willDissModalViewController(ViewController *) override { calls << QStringLiteral("will"); }
    void DidDissModalViewController(ViewController *) override { calls << QStringLiteral("did"); }
};

QColor pixel(const QImage &image, const QPoint &point)
{
    return image.pixelColor(point);
}
} // namespace

// Several tests switch Settings::defaultSetting(), which they share with the controllers, and set
// it back to day before they end, so that the next test starts from the day theme.
class TestShellUi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mainWindowAtLaunch_data();
    void mainWindowAtLaunch();
    void tabIcons_data();
    void tabIcons();
    void statusBarStripFollowsTheStatusBar();
    void sheetContainerIsAlwaysAFormSheet();
    void dismissGoesThroughTheDelegate();
    void popCurrentViewControllerDismissesALoneScreensContainer();
    void customBarBackButtonIsAtMost160Wide();
};

void TestShellUi::mainWindowAtLaunch_data()
{
    QTest::addColumn<bool>("night");
    QTest::newRow("day") << false;
    QTest::newRow("night") << true;
}

void TestShellUi::mainWindowAtLaunch()
{
    QFETCH(bool, night);
    Settings *settings = Settings::defaultSetting();
    // Option and theme are set before the application delegate is created, so the window is built
    // in the theme under test and not restyled afterwards.
    settings->setThreadBKOption(0);
    settings->setNight(night);

    AppDelegate delegate;
    QuietLaunch::load(delegate);
    // The split view's own pane layout: without the reader's rule that keeps the lists in a popover.
    delegate.splitViewController()->setDelegate(nullptr);
    QVERIFY(delegate.applicationDidFinishLaunchingWithOptions());
    delegate.applicationDidBecomeActive();
    Window *window = delegate.window();
    QTRY_VERIFY(window->isVisible());
    // Delivers the layout and paint events still queued, since the widths and pixels below are
    // read without further waiting.
    QCoreApplication::processEvents();

    // Landscape: the master pane (320 wide) beside the reader pane.
    BBSSplitViewController *split = delegate.splitViewController();
    QVERIFY(!split->isMasterHidden());
    QCOMPARE(split->masterContainer()->width(), 320);
    TabBar *tabBar = delegate.tabBarController()->tabBar();
    QCOMPARE(tabBar->items().size(), 6);
    // The tab's title is the message for a missing image, which tells at once which of the six has
    // no icon.
    for (TabBarItem *item : tabBar->items()) {
        QVERIFY2(!item->image().isNull(), qPrintable(item->title()));
        QVERIFY(!item->selectedImage().isNull());
    }
    // rgb() leaves the alpha out, so the colours are compared by red, green and blue alone.
    QCOMPARE(tabBar->backgroundColor().rgb(), settings->backgroundColor().rgb());
    const QColor titleColour = tabBar->items().first()->titleColor(false);
    QCOMPARE(titleColour, night ? QColor(148, 148, 148) : QColor(96, 105, 121));

    // The pixel checks below read this one picture, so it has to be taken before the theme is
    // switched further down.
    const QImage picture = window->grab().toImage();
    const QString path = QStringLiteral("/tmp/molan-shell-main-%1.png").arg(night ? "night" : "day");
    QVERIFY(picture.save(path));
    qInfo().noquote() << "screenshot:" << path;
    // The reader pane holds the forum's reader under its title; the tab bar shows the companion
    // background.
    auto *reader = qobject_cast<DetailViewController *>(delegate.detailViewController());
    QVERIFY(reader);
    QCOMPARE(reader->topToolbar()->topItem()->title(), QStringLiteral("墨岚论坛"));
    QVERIFY(reader->view()->isVisible());
    // Three pixels in from the lower left corner lies clear of icons and titles, so the pixel
    // shows plain background.
    const QPoint inTabBar = tabBar->mapTo(window, QPoint(3, tabBar->height() - 3));
    QCOMPARE(pixel(picture, inTabBar).rgb(), settings->backgroundColor().rgb());
    // A hairline parts the panes in either theme: darker than what lies on both sides of it.
    const int dividerX = split->dividerView()->mapTo(window, QPoint(0, 0)).x();
    // The divider starts right where the 320 wide master pane ends: the pane covers 0 to 319.
    QCOMPARE(dividerX, 320);
    // Samples 319, 320 and 321 at one height, which needs a divider one pixel wide and a grab in
    // which one picture pixel is one window unit. Greys are compared, not fixed colours, so the
    // same check serves both themes.
    const int dividerGrey = qGray(pixel(picture, QPoint(dividerX, 400)).rgb());
    QVERIFY2(dividerGrey < qGray(pixel(picture, QPoint(dividerX - 1, 400)).rgb()), "darker than the master pane");
    QVERIFY2(dividerGrey < qGray(pixel(picture, QPoint(dividerX + 1, 400)).rgb()), "darker than the reader pane");

    // Switching the theme restyles the tab bar and the master's bar at once.
    settings->setNight(!night);
    QCOMPARE(tabBar->backgroundColor().rgb(), settings->backgroundColor().rgb());
    NavigationBar *bar = delegate.navigationController()->navigationBar();
    QCOMPARE(bar->barTintColor().rgb(), settings->backgroundColor().rgb());
    QCOMPARE(bar->titleColor().rgb(), settings->frontColor().rgb());
    // The settings object is shared with the other tests, which count on the day theme.
    settings->setNight(false);
}

void TestShellUi::tabIcons_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("baseName");
    QTest::newRow("hot") << "热帖" << "tab_site_hot";
    // This title holds both the word for hot posts and the word for bookmarks. The hot icon must
    // win, so the lookup has to test for that word first; with the order reversed this title would
    // get tab_site_mark.
    QTest::newRow("hot before bookmarks") << "书签热帖" << "tab_site_hot";
    QTest::newRow("focus") << "聚焦" << "tab_bbs_site";
    QTest::newRow("bookmarks") << "我的书签" << "tab_site_mark";
    QTest::newRow("settings") << "设置" << "tab_bbs_setting";
    QTest::newRow("boards") << "分类版块" << "tab_site_topic";
    QTest::newRow("search") << "搜索" << "tab_bbs_search";
    QTest::newRow("pictures") << "看图" << "tab_bbs_photo";
    // A title without a known word, like a missing title, has no base name, and tabIcons then
    // expects a null icon.
    QTest::newRow("no word") << "消息" << QString();
    QTest::newRow("no title") << QString() << QString();
}

void TestShellUi::tabIcons()
{
    QFETCH(QString, title);
    QFETCH(QString, baseName);
    QCOMPARE(VLBBSTabBarController::iconBaseName(title), baseName);

    VLBBSTabBarController controller;
    TabBarItem item(title);
    // Goes through the four combinations of theme and selection, so a single missing variant of an
    // icon file fails the row.
    for (bool night : {false, true}) {
        Settings::defaultSetting()->setNight(night);
        for (bool selected : {false, true})
            QCOMPARE(controller.tabBarItem(&item, 0, selected).isNull(), baseName.isNull());
    }
    Settings::defaultSetting()->setNight(false);
    // With both flags off the file name is the bare base name, and with both on it gains "_nt_s".
    QCOMPARE(VLBBSTabBarController::iconFileName(QStringLiteral("tab_bbs_setting"), false, false),
             QStringLiteral("tab_bbs_setting.png"));
    QCOMPARE(VLBBSTabBarController::iconFileName(QStringLiteral("tab_bbs_setting"), true, true),
             QStringLiteral("tab_bbs_setting_nt_s.png"));
}

void TestShellUi::statusBarStripFollowsTheStatusBar()
{
    {
        // Asked for before the view exists: loading the view shows the strip, which is the same
        // strip (and no wait on itself).
        BBSSplitViewController fresh;
        fresh.hideStatusBarBackgroundView();
        // Hiding the strip has loaded the view as a side effect, since the strip lives inside it.
        QVERIFY(fresh.isViewLoaded());
        QVERIFY(fresh.statusBarBackgroundView()->isHidden());
        // Counts by object name: had loading the view built a strip of its own beside the
        // requested one, there would be two.
        QCOMPARE(fresh.view()->findChildren<QWidget *>(QStringLiteral("statusBarBackgroundView")).size(), 1);
    }
    Window window;
    window.resize(1024, 768);
    auto *split = new BBSSplitViewController;
    split->setViewControllers({new ViewController, new ViewController});
    window.setRootViewController(split);
    window.show();
    QTRY_VERIFY(split->view()->isVisible());

    QWidget *strip = split->statusBarBackgroundView();
    // Visibility is asked relative to the controller's view, which singles out the strip's own
    // state from that of the window around it.
    QVERIFY(strip->isVisibleTo(split->view()));
    QCOMPARE(strip->width(), 1024);
    QCOMPARE(strip->palette().color(QPalette::Window).rgb(), Settings::defaultSetting()->backgroundColor().rgb());

    // Hiding and showing are called with different second arguments, and in both cases the strip
    // must have changed by the time the call returns.
    split->setStatusBarHidden(true, false);
    QVERIFY(split->prefersStatusBarHidden());
    QVERIFY(!strip->isVisibleTo(split->view()));
    split->setStatusBarHidden(false, true);
    QVERIFY(strip->isVisibleTo(split->view()));

    Settings::defaultSetting()->setNight(true);
    // The style is worked out from the current theme when asked, so no call on the split view is
    // needed between the switch and the check.
    QCOMPARE(split->preferredStatusBarStyle(), StatusBar::Style::LightContent);
    Settings::defaultSetting()->setNight(false);
    QCOMPARE(split->preferredStatusBarStyle(), StatusBar::Style::Default);
}

// The container starts as a form sheet and ignores attempts to change that, so code that presents
// it cannot turn it into another style by accident.
void TestShellUi::sheetContainerIsAlwaysAFormSheet()
{
    VLSheetNavigationController sheet(new ViewController);
    QCOMPARE(sheet.modalPresentationStyle(), ViewController::ModalPresentationStyle::FormSheet);
    sheet.setModalPresentationStyle(ViewController::ModalPresentationStyle::FullScreen);
    QCOMPARE(sheet.modalPresentationStyle(), ViewController::ModalPresentationStyle::FormSheet);
    sheet.setModalPresentationStyle(ViewController::ModalPresentationStyle::PageSheet);
    QCOMPARE(sheet.modalPresentationStyle(), ViewController::ModalPresentationStyle::FormSheet);
}

void TestShellUi::dismissGoesThroughTheDelegate()
{
    VLModalNavigationController container(new ViewController);
    // Without a delegate the call has to return without doing anything; a missing check would
    // dereference null here.
    container.ZCDismissModalViewControllerAnimated(true);  // no delegate: nothing

    DismissRecorder recorder;
    container.setDissDelegate(&recorder);
    container.ZCDismissModalViewControllerAnimated(true);
    // The list also proves that the earlier call, made before the recorder was set, left no notice
    // to be delivered later.
    QCOMPARE(recorder.calls, (QStringList{"will", "did"}));
}

void TestShellUi::popCurrentViewControllerDismissesALoneScreensContainer()
{
    Window window;
    auto *root = new ViewController;
    window.setRootViewController(root);
    window.show();
    auto *lone = new ViewController;
    auto *container = new VLNavigationController(lone);
    bool presented = false;
    // The completion callback sets the flag, and the test waits for it so that the dismissal does
    // not start in the middle of the presentation.
    root->presentViewController(container, false, [&presented] { presented = true; });
    QTRY_VERIFY(presented);

    // The screen is the first in its container, so there is nothing to pop back to and the whole
    // container is dismissed from the root.
    UIViewController_ImageBackButton::popCurrentViewController(lone);
    QTRY_VERIFY(!root->presentedViewController());

    // With two screens the container pops instead.
    auto *first = new ViewController;
    auto *stack = new VLNavigationController(first);
    // Cleared before the second presentation; still true from the first, it would end the next
    // wait at once.
    presented = false;
    root->presentViewController(stack, false, [&presented] { presented = true; });
    QTRY_VERIFY(presented);
    auto *second = new ViewController;
    stack->pushViewController(second, false);
    UIViewController_ImageBackButton::popCurrentViewController(second);
    QTRY_COMPARE(stack->viewControllers().size(), 1);
    // Popping must leave the container on screen: the count above shows that one screen went, and
    // this shows that the container was not dismissed along with it.
    QCOMPARE(root->presentedViewController(), stack);
}

void TestShellUi::customBarBackButtonIsAtMost160Wide()
{
    QObject items;  // outlives the bar, as a screen's items do
    CustomNavigationBar bar;
    bar.resize(768, NavigationBar::kHeight);
    QPixmap image(10, 44);
    image.fill(Qt::darkBlue);
    bar.setImage(image);
    auto *below = new NavigationItem(&items);
    // Long enough that a button sized to this title would exceed the limit, which makes the cap
    // the deciding factor.
    below->setTitle(QStringLiteral("一个很长很长很长很长很长很长很长很长的版块名字"));
    auto *top = new NavigationItem(&items);
    top->setTitle(QStringLiteral("主题"));
    // The last item is the one on top, and the one before it is where the back button leads.
    bar.setItems({below, top});
    bar.show();
    // The button's size is read right after this, so the events queued by showing the bar must be
    // handled first.
    QCoreApplication::processEvents();
    // The test gives the top item no left button, so what is found here was put there by the bar.
    BarButtonItem *left = top->leftBarButtonItem();
    QVERIFY(left && left->customView());
    // Checks for equality and not just an upper bound, so a button that was cut shorter than the
    // limit for this long title would fail too.
    QCOMPARE(left->customView()->width(), CustomNavigationBar::kMaxBackButtonWidth);
}

MOLAN_TEST_MAIN(TestShellUi)
#include "tst_shellui.moc"
