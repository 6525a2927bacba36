// The weather bar item and panel, the weather screen opened from the hot list, and its pages,
// drawn from the sample forum's weather for the seed city 北京.
#include "MolanTest.h"
#include "PendingSteps.h"
#include "PictureMatch.h"

#include "screens/VLWeather/CalWeather.h"
#include "screens/VLWeather/CellPage.h"
#include "screens/VLWeather/CellPage_iPad.h"
#include "screens/VLWeather/WeatherView_iPad.h"
#include "platform/DialogTestHook.h"
#include "screens/browse/HotViewController.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoopWait.h"
#include "SampleForum.h"
#include "services/Settings.h"
#include "screens/VLWeather/UCityInfo.h"
#include "screens/VLWeather/UserCityManager.h"
#include "screens/VLWeather/VLWeatherViewController.h"
#include "screens/VLWeather/WDSetting.h"
#include "screens/VLWeather/WDUtility.h"
#include "screens/VLWeather/WeatherClock.h"
#include "screens/VLWeather/WeatherCityListDB.h"
#include "platform/AppPaths.h"
#include "screens/VLWeather/WeatherBarBtn.h"
#include "screens/VLWeather/WeatherView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

namespace {
// The while a click waits for a second one before it is a tap.
constexpr int TapWhileMs = 200;

// Pictures are saved only when MOLAN_SHOTS_DIR is set. The result of save() isn't checked, so a
// picture never decides whether a test passes.
void keep(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("MOLAN_SHOTS_DIR");
    if (!dir.isEmpty())
        widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}
} // namespace

// The tests share one CalWeather, one sample forum and one Settings object. A test that needs
// weather calls launchWithWeather() first, and cleanup() shuts the weather down again after every
// test, so each launch starts from a released state.
class TestWeatherScreen : public QObject {
    Q_OBJECT
private:
    CalWeather *weather() { return CalWeather::sharedCalWeather(); }
    SampleForum &forum() { return TestEnvironment::forum(); }
    // Looked up again at each call, because the current city can change or go away during a test.
    // It is null before a launch and after willExit().
    std::shared_ptr<UCityInfo> city() { return weather()->defaultCityInfo(); }

    // The seed city with its weather from the sample forum.
    void launchWithWeather()
    {
        // The order matters: the data is set up first, location is switched off before the start,
        // and the default city is expected only after willStart(). The update needs that city to
        // be there.
        weather()->InitWeatherData();
        weather()->setIsOpenGPS(false);
        weather()->willStart();
        QVERIFY(city());
        weather()->updateAllCityWeather();
        // The city is fetched anew on every turn of the wait and checked for null. Both the
        // finished flag and the weather itself are required, with 20 seconds as the limit.
        QVERIFY(RunLoopWait::waitUntil([&] { return city() && city()->isUpdateFinish() && city()->mCWData(); }, 20000));
        // What the update put off (its broadcast) has run.
        QVERIFY(PendingSteps::settle(weather()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Asked for before any test runs, so that the forum is there when the first weather
        // request goes out.
        forum();
        // Every dialog is answered with 0 at once, so none can stop a test to wait for a click.
        DialogTestHook::setAnswerer([](const DialogRecord &) { return std::optional<int>(0); });
        // Both files are removed once, before the first test, so nothing saved by an earlier run
        // decides which cities are there.
        QFile::remove(WDUtility::appDocumentsFile(QStringLiteral("qirvat")));
        QFile::remove(WDUtility::appDocumentsFile(QStringLiteral("vlss")));
    }

    void cleanup()
    {
        // Runs after failed tests too. The weather is stopped before its data is released, and
        // night mode is put back because Settings outlives the test. The last line lets postponed
        // steps finish here, so they don't run in the middle of the next test.
        weather()->willExit();
        weather()->ReleaseWeatherData();
        Settings::defaultSetting()->setNight(false);
        QVERIFY(PendingSteps::settle(weather()));
    }

    void titleShowsTheCurrentCity()
    {
        QObject target;
        int taps = 0;
        std::unique_ptr<WeatherBarBtn> item(
            WeatherBarBtn::initWithActionTarget(&target, [&](WeatherBarBtn *) { ++taps; }));
        QVERIFY(item);
        WeatherTitleView *view = item->weatheItemView();
        QCOMPARE(item->customView(), view);

        // No current city: empty texts and the default icon.
        item->update();
        QCOMPARE(view->mCityName()->text(), QString());
        QCOMPARE(view->mCityWeather()->text(), QString());
        // The picture went through a pixmap: compared with its file within premultiplied rounding.
        const QImage defaultShown = view->mImageView()->pixmap().toImage();
        // Read straight from the resource file, so the expected picture doesn't pass through the
        // code that draws the item.
        const QImage defaultFile(AppPaths::resourceFile(QStringLiteral("default_status.png")));
        QVERIFY2(PictureMatch::same(defaultShown, defaultFile), qPrintable(PictureMatch::difference(defaultShown, defaultFile)));

        launchWithWeather();
        // The item was drawn empty before the launch, so this second update has to replace both
        // texts and not just fill them once.
        item->update();
        const int today = city()->justtingSetOff();
        QCOMPARE(view->mCityName()->text(), QStringLiteral("北京"));
        QVERIFY(!view->mCityWeather()->text().isEmpty());
        // The expected text is built with the same index, day flag and unit setting as the title,
        // so the check holds at any hour and with either unit.
        QCOMPARE(view->mCityWeather()->text(), city()->weatherTempOfIndex(today, WDUtility::getChinaDay(), WDSetting::getTempUnitFlag()));

        // Night recolours the labels at once.
        Settings::defaultSetting()->setNight(true);
        // There is no update() after the switch: the labels have to follow the setting by
        // themselves. frontColor() is read after the switch, so it is the colour of the new mode.
        QCOMPARE(view->mCityName()->palette().color(QPalette::WindowText), Settings::defaultSetting()->frontColor());
        Settings::defaultSetting()->setNight(false);
        // The other label is checked on the way back to day, so both directions are covered.
        QCOMPARE(view->mCityWeather()->palette().color(QPalette::WindowText), Settings::defaultSetting()->frontColor());
    }

    void clicksGiveOneTap()
    {
        QObject target;
        QList<qint64> times;
        QElapsedTimer clock;
        // The handler notes when each tap arrives, so the list gives both the number of taps and
        // their delay.
        std::unique_ptr<WeatherBarBtn> item(
            WeatherBarBtn::initWithActionTarget(&target, [&](WeatherBarBtn *) { times << clock.elapsed(); }));
        QVERIFY(item);
        WeatherTitleView *view = item->weatheItemView();
        view->show();
        clock.start();
        // A double click: press, release, the second press as a double click, release.
        const QPoint at = view->rect().center();
        QTest::mousePress(view, Qt::LeftButton, {}, at);
        QTest::mouseRelease(view, Qt::LeftButton, {}, at);
        // Qt delivers the second press of a double click as MouseButtonDblClick, not as a press.
        // Code that listened only for presses would miss it, so the event is built and sent here
        // by hand.
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(at), view->mapToGlobal(QPointF(at)), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &doubleClick);
        QTest::mouseRelease(view, Qt::LeftButton, {}, at);
        QTRY_COMPARE_WITH_TIMEOUT(times.size(), 1, 10000);
        // Past the tap's while of every click: no second tap.
        QVERIFY(PendingSteps::outlast(TapWhileMs));
        QCOMPARE(times.size(), 1);
        // The tap must wait out its 200 ms. The limit of 190 leaves 10 ms for a timer that fires a
        // little early, the 5% that Qt allows its coarse timers.
        QVERIFY(times.first() >= 190);

        // Two clicks 0.1 s apart, the event loop stopped in between: the first click's while can
        // run out on a busy machine, yet it has not been heard before the second click comes.
        times.clear();
        clock.restart();
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
        // qSleep() blocks without handling events. qWait() would run the event loop and could let
        // the first click's tap through before the second click.
        QTest::qSleep(100);
        // Taken just before the second click, as the point from which the delay is measured.
        const qint64 second = clock.elapsed();
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
        QTRY_COMPARE_WITH_TIMEOUT(times.size(), 1, 10000);
        QVERIFY(PendingSteps::outlast(TapWhileMs));
        QCOMPARE(times.size(), 1);
        // The wait must start again at the second click. With that click at 100 ms the tap is due
        // near 300, a difference of 200. A tap still timed from the first click would come near
        // 200, a difference of 100, and fail.
        QVERIFY2(times.first() - second >= 190, qPrintable(QString::number(times.first() - second)));

        // A target that went away gets nothing.
        times.clear();
        auto *gone = new QObject;
        std::unique_ptr<WeatherBarBtn> orphan(
            WeatherBarBtn::initWithActionTarget(gone, [&](WeatherBarBtn *) { times << 0; }));
        delete gone;
        // Calls the tap directly, without a mouse or a wait, once the target is deleted. The item
        // must notice that its target has gone and leave the handler alone.
        orphan->WeatherTitleViewDidTap();
        QVERIFY(times.isEmpty());
    }

    void hotListOpensTheWeatherScreen()
    {
        launchWithWeather();
        auto *hot = new HotViewController;
        NavigationController nav(hot);
        QWidget window;
        window.resize(540, 700);
        nav.view()->setParent(&window);
        nav.view()->resize(window.size());
        window.show();
        // The test isn't run by the app's own window, so it drives the appearance of the list
        // itself. The two calls belong together, in this order.
        hot->beginAppearanceTransition(true, false);
        hot->endAppearanceTransition();
        // All three conditions are needed: the list must exist, hold entries and no longer be
        // loading.
        QTRY_VERIFY_WITH_TIMEOUT(hot->items() && !hot->items()->isEmpty() && !hot->isLoading(), 10000);
        QVERIFY(PendingSteps::settle(&nav));
        auto *item = qobject_cast<WeatherBarBtn *>(hot->navigationItem()->leftBarButtonItem());
        QVERIFY(item);
        // The test never calls update() on this item. The list must have filled it from the
        // weather launched above.
        QCOMPARE(item->weatheItemView()->mCityName()->text(), QStringLiteral("北京"));
        keep(&window, QStringLiteral("weather-hot-bar"));
        Settings::defaultSetting()->setNight(true);
        // Gives the window time to repaint in the new colours before the picture is taken.
        QTest::qWait(100);
        keep(&window, QStringLiteral("weather-hot-bar-night"));
        Settings::defaultSetting()->setNight(false);

        // The item's click opens the weather screen as a sheet with the list as its dismissal delegate.
        item->WeatherTitleViewDidTap();
        // The sheet may be held by the navigation controller or by the list itself, so both are
        // asked here and in the later checks.
        QTRY_VERIFY(nav.presentedViewController() || hot->presentedViewController());
        ViewController *presented = nav.presentedViewController() ? nav.presentedViewController() : hot->presentedViewController();
        auto *screen = qobject_cast<VLWeatherViewController *>(presented);
        QVERIFY(screen);
        QCOMPARE(screen->modalPresentationStyle(), ViewController::ModalPresentationStyle::FormSheet);
        // The cast turns the list into the delegate type, so that both sides of the comparison are
        // pointers to the same base.
        QCOMPARE(screen->dissDelegate(), static_cast<BaseModalViewControllerDelegate *>(hot));
        // The sheet has come in and filled itself.
        QVERIFY(PendingSteps::settle(&nav));
        WeatherView *panel = screen->mWeatherView();
        QVERIFY(panel);
        const auto c = city();
        // Forecast days are read by index, and this is the index of today. The later checks count
        // on from it.
        const int today = c->justtingSetOff();
        QCOMPARE(screen->titleLable()->text(), QStringLiteral("北京"));
        QCOMPARE(panel->mCity()->text(), QStringLiteral("北京"));
        QCOMPARE(panel->mToday()->text(), QStringLiteral("%1 农历%2").arg(c->weatherDateOfIndex(today), c->weatherNongliOfIndex(today)));
        QCOMPARE(panel->mShidu()->text(), QStringLiteral("湿度%1").arg(c->weatherSKShiDu()));
        QCOMPARE(panel->mLastupdate()->text(), c->weatherDataReleaseDate());
        QCOMPARE(panel->pages(), 2);
        keep(&window, QStringLiteral("weather-screen-page0"));

        // Page 1 shows forecast days 4 to 6 and moves the dots.
        QTest::keyClick(panel, Qt::Key_Right);
        // Pages count from zero, so 1 is the second of the two pages.
        QTRY_COMPARE(panel->mPageControl()->currentPage(), 1);
        // The strip has come to rest on the page.
        QVERIFY(PendingSteps::settle(&nav));
        // The strip is asked for the page by its index, not by its place in the list, because
        // neighbouring pages may be visible too. It stays null if page 1 isn't among them.
        CellPage *page1 = nullptr;
        for (VLScrollPageViewProtocol *page : panel->mCSView()->visiblePages())
            if (page->index() == 1)
                page1 = dynamic_cast<CellPage *>(page);
        QVERIFY(page1);
        // Slots count from one and each page holds three days, so slot 1 of page 1 is today + 3
        // and slot 3 is today + 5.
        QCOMPARE(page1->slot(1).mDay->text(), c->weatherDateOfIndex(today + 3));
        QCOMPARE(page1->slot(3).mDay->text(), c->weatherDateOfIndex(today + 5));
        keep(&window, QStringLiteral("weather-screen-page1"));
        Settings::defaultSetting()->setNight(true);
        QTest::qWait(100);
        keep(&window, QStringLiteral("weather-screen-night"));
        Settings::defaultSetting()->setNight(false);

        // "刷新" sends the city's two requests at once.
        forum().clearLog();
        screen->reflushWeather();
        // The launch has already fetched weather, so the log was emptied just before. Only
        // requests sent by this refresh count, and both hosts must have been asked.
        QVERIFY(RunLoopWait::waitUntil([&] {
            return !forum().requestsTo(QStringLiteral("d1.weather.test")).isEmpty()
                && !forum().requestsTo(QStringLiteral("www.weather.test")).isEmpty();
        }, 10000));

        // A dismissal report from another screen leaves the presented screens alone.
        VLWeatherViewController other;
        // This screen was never presented. The list has to compare the reporting screen with the
        // one it shows before it closes anything.
        hot->DidDissModalViewController(&other);
        QVERIFY(nav.presentedViewController() || hot->presentedViewController());
        // The back button reports to the list, which closes the sheet.
        screen->backAction();
        QTRY_VERIFY(!nav.presentedViewController() && !hot->presentedViewController());
    }

    void dayFlagOfTheLaunchHolds()
    {
        // Launched at 10:00 China time, drawn at 18:00: the icons still follow the day.
        const QDate chinaToday = QDateTime::currentDateTimeUtc().addSecs(8 * 3600).date();
        // 02:00 UTC is 10:00 in China. The date is the real one there and only the hour is pinned.
        WeatherClock::setNow(QDateTime(chinaToday, QTime(2, 0), Qt::UTC));
        launchWithWeather();
        // 10:00 UTC is 18:00 in China. The clock moves after the launch and before the first
        // drawing, so a flag worked out while drawing would use the later hour.
        WeatherClock::setNow(QDateTime(chinaToday, QTime(10, 0), Qt::UTC));
        // No target and no handler are needed, because this item is drawn and never tapped.
        std::unique_ptr<WeatherBarBtn> item(WeatherBarBtn::initWithActionTarget(nullptr, {}));
        item->update();
        // The clock is released before the checks, since cleanup() in this class doesn't do it and
        // a failed check would leave the test at once.
        WeatherClock::setNow(QDateTime());
        // Still true with the clock released, whatever the real hour is, because the flag was
        // settled at launch.
        QVERIFY(WDUtility::getChinaDay());
        const int today = city()->justtingSetOff();
        const QImage shown = item->weatheItemView()->mImageView()->pixmap().toImage();
        const QImage ofTheDay = WDUtility::ImageOfWeatherState(city()->weatherSKState(true, today), false);
        QVERIFY2(PictureMatch::same(shown, ofTheDay), qPrintable(PictureMatch::difference(shown, ofTheDay)));
        QCOMPARE(item->weatheItemView()->mCityWeather()->text(), city()->weatherTempOfIndex(today, true, WDSetting::getTempUnitFlag()));
    }

    void panelKeepsWhatItShowedWithoutCity()
    {
        launchWithWeather();
        std::unique_ptr<WeatherView> panel(WeatherView::loadFromNib());
        QVERIFY(panel);
        panel->updateDefaultCityWeatherInfo();
        QCOMPARE(panel->mCity()->text(), QStringLiteral("北京"));
        // Takes the current city away under a living panel. cleanup() calls willExit() once more
        // afterwards, so a second call has to do no harm.
        weather()->willExit();
        QVERIFY(!city());
        panel->updateDefaultCityWeatherInfo();
        // The panel lets go of the city but keeps its texts, so the last weather stays readable
        // instead of turning blank.
        QVERIFY(!panel->mCityInfo());
        QCOMPARE(panel->mCity()->text(), QStringLiteral("北京"));
    }

    void sixDayPanelShowsOnePage()
    {
        launchWithWeather();
        std::unique_ptr<WeatherView_iPad> panel(WeatherView_iPad::loadFromNib());
        QVERIFY(panel);
        // Six days fit on one page here, where the other panel spreads them over two.
        QCOMPARE(panel->pages(), 1);
        panel->resize(540, 436);
        panel->setMCityInfo(city());
        panel->show();
        // The strip makes its pages only in the course of being shown, so the test waits for the
        // first one.
        QTRY_VERIFY(!panel->mCSView()->visiblePages().isEmpty());
        QVERIFY(PendingSteps::settle(panel.get()));
        auto *page = dynamic_cast<CellPage_iPad *>(panel->mCSView()->visiblePages().first());
        QVERIFY(page);
        QCOMPARE(page->slotCount(), 6);
        const int today = city()->justtingSetOff();
        QCOMPARE(page->slot(1).mDay->text(), city()->weatherDateOfIndex(today));
        // Slot n shows today + n - 1, so the sixth slot is today + 5.
        QCOMPARE(page->slot(6).mDay->text(), city()->weatherDateOfIndex(today + 5));
        page->reSet();
        // After a reset the last slot has neither text nor picture, so a page used again can't
        // show an earlier city's days.
        QVERIFY(page->slot(6).mDay->text().isEmpty());
        QVERIFY(page->slot(6).mIcon->pixmap().isNull());
    }

    void cityChangeRedrawsOnce()
    {
        launchWithWeather();
        std::unique_ptr<WeatherBarBtn> item(WeatherBarBtn::initWithActionTarget(nullptr, {}));
        // Both the item and the panel are drawn with 北京 first, so a later 上海 can only come from
        // the change of city.
        item->update();
        QCOMPARE(item->weatheItemView()->mCityName()->text(), QStringLiteral("北京"));
        std::unique_ptr<WeatherView> panel(WeatherView::loadFromNib());
        panel->updateDefaultCityWeatherInfo();
        int broadcasts = 0;
        QObject owner;
        QElapsedTimer clock;
        // Starts at -1, so that without a broadcast the time check below would fail.
        qint64 at = -1;
        NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("update_weather_data"), [&](const Notification &) {
            ++broadcasts;
            at = clock.elapsed();
        });
        const QVariantMap row = WeatherCityListDB::defaultDB()->queryCityInfo(QStringLiteral("上海"));
        QVERIFY(!row.isEmpty());
        clock.start();
        // 0 means that the change was accepted. The clock is started just before, so the delay is
        // measured from the request.
        QCOMPARE(weather()->changeCurrentCityToItem(row), 0);
        QVERIFY(RunLoopWait::waitUntil([&] { return broadcasts > 0; }, 30000));
        // Once every step the change put off has run, it has broadcast once.
        QVERIFY(PendingSteps::settle(weather()));
        QCOMPARE(broadcasts, 1);
        // The broadcast must come at least 280 ms after the change. One sent from inside the call
        // would be too early.
        QVERIFY(at >= 280);
        // The test calls no update after the change, so the item and the panel must both have
        // redrawn themselves.
        QCOMPARE(item->weatheItemView()->mCityName()->text(), QStringLiteral("上海"));
        QCOMPARE(panel->mCity()->text(), QStringLiteral("上海"));
    }
};

// The moc code of the class follows it, as Q_OBJECT in a .cpp file requires.
MOLAN_TEST_MAIN(TestWeatherScreen)
#include "tst_weather_screen.moc"
