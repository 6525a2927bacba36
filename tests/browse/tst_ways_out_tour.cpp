// The whole app against the sample forum, keys pressed as a person presses them (to whatever has
// the focus): Esc closes the list popover, F5 refreshes the list and reloads the thread page, the
// in-app browser opened by "查看原文" is left by its own button, by Esc and by Ctrl+W with the
// reader back on its page, and the bar's exit button brings the lists back. Pictures go to
// MOLAN_SHOTS_DIR (when set) for a person to look at.
#include "MolanTest.h"

#include "BrowseTesting.h"
#include "TourTesting.h"

#include "app/AppDelegate.h"
#include "forum/Model/BBSLink.h"
#include "platform/BarButtonItem.h"
#include "screens/reader/DetailViewController.h"
#include "screens/browse/HotViewController.h"
#include "screens/reader/InsideWebViewController.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationItem.h"
#include "platform/PopoverController.h"
#include "QuietLaunch.h"
#include "SampleForum.h"
#include "services/Settings.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"
#include "platform/UserDefaults.h"
#include "screens/reader/VLWebView.h"
#include "platform/Window.h"

#include <QAbstractButton>
#include <QApplication>

using namespace BrowseTesting;
using namespace TourTesting;

namespace {

// The way back in the browser's own top bar.
QAbstractButton *closeButtonOf(ViewController *browser)
{
    return browser->view()->findChild<QAbstractButton *>(QStringLiteral("closeButton"));
}

} // namespace

class TestWaysOutTour : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestEnvironment::forum();
        UserDefaults::standard().removeObjectForKey(QStringLiteral("_topic_cache_key_hotArticle.jsp_"));
    }
    void waysOut();
};

void TestWaysOutTour::waysOut()
{
    SampleForum &forum = TestEnvironment::forum();
    Settings::defaultSetting()->setNight(false);
    AppDelegate delegate;
    QVERIFY(QuietLaunch::start(delegate));
    Window *window = delegate.window();
    window->resize(1440, 900);
    auto *reader = qobject_cast<DetailViewController *>(delegate.detailViewController());
    auto *hot = qobject_cast<HotViewController *>(delegate.tabBarController()->viewControllers().at(0));
    QVERIFY(reader && hot);
    const auto press = [window](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target && target->window() == window ? target : window, Qt::Key(key), modifiers);
    };
    const auto hotAsked = [&forum] {
        return forum.requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/hotArticle.jsp")).size();
    };

    // The lists at launch; Esc closes their popover, the list button brings it back.
    QTRY_VERIFY_WITH_TIMEOUT(reader->pop() && reader->pop()->isPopoverVisible(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(hot->items() && !hot->items()->isEmpty() && !hot->isLoading(), 10000);
    press(Qt::Key_Escape);
    QVERIFY(!reader->pop()->isPopoverVisible());
    BarButtonItem *listButton = reader->topToolbar()->topItem()->leftBarButtonItem();
    QVERIFY(listButton && listButton->widget());
    QTest::mouseClick(listButton->widget(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(reader->pop()->isPopoverVisible(), 5000);

    // F5 refreshes the list on top.
    const qsizetype before = hotAsked();
    press(Qt::Key_F5);
    QVERIFY(hot->isLoading());
    QTRY_VERIFY_WITH_TIMEOUT(!hot->isLoading(), 10000);
    QCOMPARE(hotAsked(), before + 1);

    // A thread in the reader; F5 there reloads its page.
    QTRY_VERIFY(firstThreadRow(hot->tableView(), 3));
    ItemCell *row = firstThreadRow(hot->tableView(), 3);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(150, 30));
    QTRY_VERIFY_WITH_TIMEOUT(!reader->pop()->isPopoverVisible(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(readerShowsPage(reader), 30000);
    const QString pageUrl = reader->currentURL();
    const qint64 page = reader->nextLinks()->currentPage();
    const auto pageAsked = [&forum, pageUrl] {
        return forum.requestsTo(QStringLiteral("bbs.molan.test"), QUrl(pageUrl).path()).size();
    };
    const qsizetype pageBefore = pageAsked();
    press(Qt::Key_F5);
    QTRY_VERIFY_WITH_TIMEOUT(pageAsked() == pageBefore + 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(readerShowsPage(reader), 30000);

    // "查看原文" at the thread's foot opens the in-app browser; each way out brings the reader back.
    const QStringList ways{QStringLiteral("button"), QStringLiteral("Esc"), QStringLiteral("Ctrl+W")};
    for (const QString &way : ways) {
        reader->webView()->evaluateJavaScriptAndWait(
            QStringLiteral("document.querySelector('[data-open=\"http://weborg\"]').click(); true;"));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<InsideWebViewController *>(reader->presentedViewController()), 10000);
        QPointer<InsideWebViewController> browser = qobject_cast<InsideWebViewController *>(reader->presentedViewController());
        QTRY_VERIFY_WITH_TIMEOUT(!browser->isBeingPresented() && browser->startCounts() > 0
                                     && browser->startCounts() == browser->endCounts(), 20000);
        QVERIFY(closeButtonOf(browser) && closeButtonOf(browser)->isVisible());
        if (way == QLatin1String("button")) {
            keep(window->grab().toImage(), QStringLiteral("ways-out-browser"));
            QTest::mouseClick(closeButtonOf(browser), Qt::LeftButton);
        } else if (way == QLatin1String("Esc")) {
            press(Qt::Key_Escape);
        } else {
            press(Qt::Key_W, Qt::ControlModifier);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!reader->presentedViewController(), 5000);
        QCOMPARE(reader->currentURL(), pageUrl);
        QCOMPARE(reader->nextLinks()->currentPage(), page);
        QVERIFY(readerShowsPage(reader));
    }

    // The bar's exit button leaves the thread for the lists.
    QVERIFY(reader->exitPageBtn());
    reader->showNav();
    QTest::mouseClick(reader->exitPageBtn(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(reader->pop()->isPopoverVisible(), 5000);
    keep(window->grab().toImage(), QStringLiteral("ways-out-exit-to-lists"));
    delete window;
}

MOLAN_TEST_MAIN(TestWaysOutTour)
#include "tst_ways_out_tour.moc"
