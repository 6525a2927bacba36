// The sample forum as the whole app meets it at launch, clicked as a newcomer would: a thread of
// the hot list pages to its last page, a listed thread's picture opens the picture browser (a double
// click, as the reader takes it), and
// the default city shows its weather. Each step leaves a picture in MOLAN_SHOTS_DIR (when set).
#include "MolanTest.h"

#include "PageClicks.h"
#include "QuietLaunch.h"
#include "SampleForum.h"
#include "SampleListedThread.h"
#include "Screenshot.h"
#include "UserInput.h"

#include "app/AppDelegate.h"
#include "app/LifeCycleServices.h"
#include "app/MainInterface.h"
#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSLink.h"
#include "platform/BarButtonItem.h"
#include "platform/IndexPath.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationItem.h"
#include "platform/PopoverController.h"
#include "platform/SplitViewController.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"
#include "screens/VLWeather/CalWeather.h"
#include "screens/VLWeather/UCityInfo.h"
#include "screens/VLWeather/VLWeatherViewController.h"
#include "screens/VLWeather/WeatherBarBtn.h"
#include "screens/VLWeather/WeatherTitleView.h"
#include "screens/VLWeather/WeatherView.h"
#include "screens/browse/HotViewController.h"
#include "screens/browse/ItemCell.h"
#include "screens/reader/DetailViewController.h"
#include "screens/reader/MWPhoto.h"
#include "screens/reader/MWPhotoBrowser.h"
#include "screens/reader/VLWebView.h"
#include "services/Settings.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>

#include <functional>

namespace {

// The app's own services at launch, weather and reachability included, less what would reach
// beyond the sample forum's fixtures (ads, the rules update, the review check) or locate the
// machine: the weather stays with the default city.
class LaunchServices : public LifeCycleServices {
public:
    void weatherSetIsOpenGPS(bool) override { LifeCycleServices::weatherSetIsOpenGPS(false); }
    bool reviewIsInReview() override { return true; }
    void rulesBackgroundUpdateConfig() override {}
    void adLoad() override {}
};

// The listed thread behind a row's address.
SampleListedThread listedThread(const QString &url)
{
    static const QRegularExpression address(QStringLiteral("/post-(\\w+)-(\\d+)-1\\.shtml$"));
    const QRegularExpressionMatch match = address.match(url);
    return match.hasMatch() ? SampleListedThread::find(match.captured(1), match.captured(2).toLongLong()) : SampleListedThread();
}

} // namespace

class TestSampleForumWorld : public QObject {
    Q_OBJECT
private:
    AppDelegate *m_delegate = nullptr;
    DetailViewController *m_reader = nullptr;
    HotViewController *m_hot = nullptr;

    void shot(const QString &name)
    {
        QTest::qWait(400);
        Screenshot::keep(m_delegate->window()->grab().toImage(), QStringLiteral("world-") + name);
    }

    // Shows the lists' popover again and clicks the first hot row whose thread passes `wanted`;
    // answers that thread once the reader shows its first page.
    SampleListedThread openHotThread(const std::function<bool(const SampleListedThread &)> &wanted)
    {
        if (!showLists()) {
            qWarning("the lists' popover does not show");
            return {};
        }
        if (!QTest::qWaitFor([this] { return m_hot->items() && !m_hot->items()->isEmpty() && !m_hot->isLoading(); }, 10000)) {
            qWarning("the hot list does not load");
            return {};
        }
        TableView *table = m_hot->tableView();
        // The rows follow the list's items a moment later.
        if (!QTest::qWaitFor([&] { return table->numberOfRowsInSection(0) >= 30 && !m_hot->isLoading(); }, 10000))
            return {};
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            // A row scrolled into view is there at once; a row that is not a thread's (the more
            // row, an ad) has no item.
            table->scrollToRowAtIndexPath(IndexPath(0, row), TableView::ScrollPosition::Middle, false);
            auto *cell = qobject_cast<ItemCell *>(table->cellForRowAtIndexPath(IndexPath(0, row)));
            if (!cell || !cell->item())
                continue;
            const SampleListedThread thread = listedThread(cell->item()->urlString());
            if (thread.id == 0 || !wanted(thread))
                continue;
            const QString opened = cell->item()->urlString();
            if (const QString missed = UserInput::clickOnceSettled(cell, QPoint(150, cell->height() / 2)); !missed.isEmpty()) {
                qWarning("%s", qPrintable(missed));
                return {};
            }
            const bool shown = QTest::qWaitFor([&] {
                return m_reader->mBBSItem() && m_reader->mBBSItem()->urlString() == opened && readerShowsPage();
            }, 30000);
            return shown ? thread : SampleListedThread();
        }
        return {};
    }

    // The lists' popover, opened with the reader's list button when it is closed.
    bool showLists()
    {
        if (!m_reader->pop()->isPopoverVisible()) {
            BarButtonItem *listButton = m_reader->topToolbar()->topItem()->leftBarButtonItem();
            if (!listButton || !listButton->widget())
                return false;
            QTest::mouseClick(listButton->widget(), Qt::LeftButton);
        }
        return QTest::qWaitFor([this] { return m_reader->pop()->isPopoverVisible(); }, 5000);
    }

    // The weather screen, over the split view or, from the lists in their popover, over the list
    // whose weather item opened it.
    VLWeatherViewController *weatherScreen() const
    {
        ViewController *lists = m_delegate->tabBarController();
        QList<ViewController *> presenters = lists->findChildren<ViewController *>();
        presenters << lists << lists->splitViewController();
        for (ViewController *presenter : std::as_const(presenters)) {
            if (auto *screen = presenter ? qobject_cast<VLWeatherViewController *>(presenter->presentedViewController()) : nullptr)
                return screen;
        }
        return nullptr;
    }

    bool readerShowsPage() const
    {
        return m_reader->htmlType() == ThreadViewController::HtmlThreadPage && m_reader->loadStatus() == ThreadViewController::LoadRendered
            && !m_reader->webView()->isLoading();
    }

    QString pageText() const { return m_reader->webView()->stringByEvaluatingJavaScript(QStringLiteral("document.body.innerText")); }

private Q_SLOTS:
    void initTestCase()
    {
        TestEnvironment::forum();
        UserDefaults::standard().removeObjectForKey(QStringLiteral("_topic_cache_key_hotArticle.jsp_"));
        Settings::defaultSetting()->setNight(false);
        m_delegate = new AppDelegate;
        MainInterface::load(m_delegate);
        m_delegate->setServices(std::make_unique<LaunchServices>());
        QVERIFY(QuietLaunch::launch(*m_delegate));
        m_delegate->window()->resize(1440, 900);
        m_reader = qobject_cast<DetailViewController *>(m_delegate->detailViewController());
        m_hot = qobject_cast<HotViewController *>(m_delegate->tabBarController()->viewControllers().at(0));
        QVERIFY(m_reader && m_hot);
        // At launch the lists open in the reader's popover.
        QTRY_VERIFY_WITH_TIMEOUT(m_reader->pop() && m_reader->pop()->isPopoverVisible(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_hot->items() && !m_hot->items()->isEmpty() && !m_hot->isLoading(), 10000);
    }

    void cleanupTestCase() { delete m_delegate->window(); }

    // A thread of several pages opened from the hot list: the reader counts its pages, its last-page
    // button is enabled and takes it to the last page, whose footer and floors say so.
    void listedThreadPagesToItsLastPage()
    {
        const SampleListedThread thread = openHotThread([](const SampleListedThread &t) { return t.pages() >= 3; });
        QVERIFY(thread.id != 0);
        shot(QStringLiteral("thread-first-page"));
        QCOMPARE(m_reader->nextLinks()->totalPage(), qint64(thread.pages()));
        QVERIFY(pageText().contains(QStringLiteral("第1页 | 共%1页").arg(thread.pages())));
        QAbstractButton *last = m_reader->lastPageBtn();
        QVERIFY(last && last->isEnabled());
        QTest::mouseClick(last, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(m_reader->nextLinks()->currentPage() == thread.pages() && readerShowsPage(), 30000);
        const QString text = pageText();
        QVERIFY(text.contains(QStringLiteral("第%1页 | 共%1页").arg(thread.pages())));
        // The last page holds the replies the earlier pages left, 25 posts a page.
        QCOMPARE(m_reader->postList().size(), thread.replies + 1 - (thread.pages() - 1) * 25);
        QVERIFY(!last->isEnabled());
        shot(QStringLiteral("thread-last-page"));
    }

    // A listed thread of several pages paged with the arrow keys, pressed where the keyboard is
    // after the click on its row: → to the next page and ← back, as the bar's › and ‹ do, again
    // and again.
    void arrowKeysPageAListedThread()
    {
        const SampleListedThread thread = openHotThread([](const SampleListedThread &t) { return t.pages() >= 2; });
        QVERIFY(thread.id != 0);
        const auto settledOn = [this](qint64 page) {
            return QTest::qWaitFor([this, page] {
                return readerShowsPage() && !m_reader->isDownloading() && m_reader->nextLinks()
                       && m_reader->nextLinks()->currentPage() == page;
            }, 30000);
        };
        QVERIFY(settledOn(1));
        for (int round = 0; round < 3; ++round) {
            UserInput::press(Qt::Key_Right);
            QVERIFY(settledOn(2));
            UserInput::press(Qt::Key_Left);
            QVERIFY2(settledOn(1), qPrintable(UserInput::describe(QApplication::focusWidget())));
        }
    }

    // A thread of the hot list whose first post has pictures: a double click on one opens the
    // picture browser on it, with the thread's pictures to page through.
    void listedThreadOpensThePictureBrowser()
    {
        const SampleListedThread thread = openHotThread([](const SampleListedThread &t) { return t.pictures; });
        QVERIFY(thread.id != 0);
        const QString selector = QStringLiteral("img[src*='/listed/'], img[original*='/listed/']");
        QTRY_VERIFY_WITH_TIMEOUT(m_reader->webView()->stringByEvaluatingJavaScript(
                                     QStringLiteral("(function(){var i=document.querySelector(\"%1\");return i&&i.complete&&i.naturalWidth>0?'yes':'no';})()")
                                         .arg(selector))
                                     == QLatin1String("yes"),
                                 15000);
        shot(QStringLiteral("thread-with-pictures"));
        QVERIFY(PageClicks::clickInPage(m_reader->webView(), selector, 2));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MWPhotoBrowser *>(m_reader->presentedViewController()), 5000);
        auto *browser = qobject_cast<MWPhotoBrowser *>(m_reader->presentedViewController());
        QCOMPARE(browser->countOfPhotos(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(browser->photos().at(browser->currentPageIndex())->isImageAvailable(), 10000);
        shot(QStringLiteral("picture-browser"));
        m_reader->dismissViewControllerAnimated(false);
        QTRY_VERIFY(!m_reader->presentedViewController());
    }

    // The default city, 北京, has its weather soon after launch: the hot list's weather item shows
    // its temperature, and the weather screen its conditions, lunar date and forecast.
    void defaultCityShowsItsWeather()
    {
        CalWeather *weather = CalWeather::sharedCalWeather();
        QVERIFY(weather->defaultCityInfo());
        QCOMPARE(weather->defaultCityName(), QStringLiteral("北京"));
        QTRY_VERIFY_WITH_TIMEOUT(weather->defaultCityInfo()->isUpdateFinish() && weather->defaultCityInfo()->mCWData(), 20000);
        QVERIFY(showLists());
        auto *item = qobject_cast<WeatherBarBtn *>(m_delegate->tabBarController()->navigationItem()->leftBarButtonItem());
        QVERIFY(item && item->weatheItemView());
        QTRY_VERIFY(!item->weatheItemView()->mCityWeather()->text().isEmpty());
        QVERIFY(!item->weatheItemView()->mCityWeather()->text().contains(QStringLiteral("N/A")));
        QTest::mouseClick(item->weatheItemView(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(weatherScreen(), 5000);
        VLWeatherViewController *screen = weatherScreen();
        QTRY_VERIFY(screen->mWeatherView() && screen->mWeatherView()->isVisible());
        WeatherView *panel = screen->mWeatherView();
        QVERIFY2(panel->mToday()->text().contains(QRegularExpression(QStringLiteral("农历\\S+"))), qPrintable(panel->mToday()->text()));
        QVERIFY(!panel->mTemptureNow()->text().contains(QStringLiteral("N/A")));
        const std::shared_ptr<UCityInfo> city = weather->defaultCityInfo();
        const int today = city->justtingSetOff();
        for (int day = today; day < today + 6; ++day)
            QVERIFY2(city->weatherTempOfIndex(day, true, 0) != QStringLiteral("暂无预报"), qPrintable(QString::number(day)));
        shot(QStringLiteral("weather"));
    }
};

MOLAN_TEST_MAIN(TestSampleForumWorld)
#include "tst_sampleforum_world.moc"
