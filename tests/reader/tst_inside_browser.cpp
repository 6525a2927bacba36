// The in-app browser against the sample forum: what its first request carries, the spinner over
// a page and its late frame, history, load errors, the page's action sheet, the selection menu
// (copy, keep as a phrase, web search) and the User-Agent of the other web views afterwards;
// offscreen pictures of the screen by day and by night.
#include "platform/ActivityIndicatorView.h"
#include "platform/DialogTestHook.h"
#include "screens/reader/InsideWebViewController.h"
#include "MolanTest.h"
#include "PageRoundTrip.h"
#include "PendingSteps.h"
#include "screens/shell/NLBaseAlert.h"
#include "platform/PopoverController.h"
#include "platform/PopoverOverlay.h"
#include "platform/PropertyList.h"
#include "SampleForum.h"
#include "DrawnPage.h"
#include "Screenshot.h"
#include "services/Settings.h"
#include "foundation/Common/Utility.h"
#include "foundation/Common/VLMutableURLRequest.h"
#include "platform/NavigationItem.h"
#include "screens/shell/VLNavigationController.h"
#include "screens/reader/VLWebView.h"
#include "platform/Window.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QNetworkCookie>
#include <QSignalSpy>

namespace {

// The tests rely on this page's title, 墨岚样板页, on its slow frame, and on its elements para, lines,
// heading, amp and blank, which they select by id.
const QString kPage = QStringLiteral("http://www.molan.test/browser/page.html");
// Its title, 湖边茶室, differs from the first page's, so a test can tell by the title alone which of
// the two has loaded.
const QString kSecond = QStringLiteral("http://www.molan.test/browser/second.html");

// The forum is shared by the whole run, so its request log and faults would carry over from one
// test to the next if init() did not clear them.
SampleForum &forum() { return TestEnvironment::forum(); }

// How far a box may stand off what its arrow points at: the arrow and a pixel's gap.
constexpr int PopoverOverlayArrowRoom = PopoverOverlay::kArrow + 2;

// The list that the menu item 收藏 writes to. The phrase test deletes it, or writes it beforehand,
// and then reads it back from disk.
QString phraseFile() { return Utility::appDocumentsDir() + QStringLiteral("/BBSCustomComwords.plist"); }

// Catches what would go to the desktop browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Kept as a list, not as the last address, so that the comparison in actionSheet() also fails
    // when one address is opened twice.
    QList<QUrl> opened;
public Q_SLOTS:
    // Called by its name through QDesktopServices::setUrlHandler, so it has to stay a slot named
    // open that takes one QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

// The browser as the root of a window of its own, its first page loaded.
struct Browser {
    Window window;
    // Turns null by itself when the screen is deleted, which finishWhileTheScreenGoes() uses to
    // see whether the screen still lives.
    QPointer<InsideWebViewController> screen;

    // The address, cookies and referer are set before the screen becomes the window's root and is
    // shown, so that the first load already has them.
    explicit Browser(const QString &url, const QList<QNetworkCookie> &cookies = {}, const QString &referer = QString())
    {
        screen = new InsideWebViewController;
        screen->setUrl(url);
        screen->setMDefaultCookies(cookies);
        screen->setUrlRef(referer);
        window.resize(768, 1024);
        window.setRootViewController(screen);
        window.show();
    }
    // Needs a living screen: the pointer is followed without a check.
    VLWebView *web() const { return screen->webView(); }
    // Returns false when the time runs out. Just after another load has been asked for, the counts
    // may still be equal from the load before, so the tests first wait for the new page's title
    // and only then call this.
    bool waitSettled(int ms = 20000) const
    {
        // Both counts are 0 before the first load, and 0 == 0 would pass at once; that is why at
        // least one start is asked for as well.
        return QTest::qWaitFor([this] { return screen->startCounts() > 0 && screen->startCounts() == screen->endCounts(); }, ms);
    }
    // The id is pasted into the script between single quotes with no escaping, so it must be a
    // plain word. The call returns after the script has run.
    void select(const QString &elementId) const
    {
        // Earlier ranges are removed first, because Chromium ignores addRange() while the
        // selection already holds a range.
        web()->evaluateJavaScriptAndWait(QStringLiteral(
            "var r = document.createRange(); r.selectNodeContents(document.getElementById('%1'));"
            "var s = window.getSelection(); s.removeAllRanges(); s.addRange(r); true;").arg(elementId));
    }
    // Gives the first item with exactly this text, or null. Tests poll it with QTRY_VERIFY before
    // they trigger the item, since triggering through a null pointer would crash.
    QAction *menuItem(const QString &text) const
    {
        for (QAction *action : web()->menuItems())
            if (action->text() == text)
                return action;
        return nullptr;
    }
};

// Reads the first label inside the tip now on screen. With no tip, or a tip without a label, the
// text is empty, so a missing tip fails the comparison instead of crashing.
QString tipText()
{
    QWidget *tip = NLBaseAlert::currentTipView();
    QLabel *label = tip ? tip->findChild<QLabel *>() : nullptr;
    return label ? label->text() : QString();
}

} // namespace

// Each test opens browsers of its own, while the forum, the settings, the dialog hook and the
// clipboard are shared by all of them. init() and cleanup() reset the forum's log and faults, the
// dialogs and the night setting around every data row; a test that depends on the clipboard or the
// phrase list has to prepare it itself.
class TestInsideBrowser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        forum();  // the proxy is in place before the first web view
        Settings::defaultSetting()->setNight(false);
    }
    // Qt Test runs this before every row of a data-driven test, not just once for each test
    // function.
    void init()
    {
        forum().clearLog();
        forum().clearFaults();
        DialogTestHook::clearShownDialogs();
        // A dialog no test expected is answered with its first button instead of staying open. It
        // still stands in shownDialogs(), so a test can check that there was none.
        DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> { return 0; });
        // A tip from the test before may still be showing, and tipText() would read it as this
        // test's own.
        QTRY_VERIFY_WITH_TIMEOUT(!NLBaseAlert::currentTipView(), 5000);
    }
    // Runs after a failed test too, where QVERIFY or QCOMPARE has left the function early; resets
    // placed at the end of a test would be skipped then.
    void cleanup()
    {
        // Some answerers capture locals of their test by reference, and those are gone once the
        // test function returns.
        DialogTestHook::setAnswerer(nullptr);
        // actionSheet() turns the night setting on and leaves turning it off to this line.
        Settings::defaultSetting()->setNight(false);
    }

    // An empty cookieHeader means that the request must have no Cookie header at all; an empty
    // refererHeader means that reading the Referer gives nothing.
    void firstRequestCarriesAgentCookiesAndReferer_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QList<QNetworkCookie>>("cookies");
        QTest::addColumn<QString>("referer");
        QTest::addColumn<QByteArray>("cookieHeader");
        QTest::addColumn<QByteArray>("refererHeader");

        // The cookies have only a name and a value, and are expected in one header in list order:
        // "a=1; b=2".
        const QList<QNetworkCookie> cookies{QNetworkCookie("a", "1"), QNetworkCookie("b", "2")};
        // Within one site the referer arrives whole, its query included.
        QTest::newRow("cookies and a referer of the same site")
            << kSecond << cookies << QStringLiteral("http://www.molan.test/browser/page.html?from=list")
            << QByteArray("a=1; b=2") << QByteArray("http://www.molan.test/browser/page.html?from=list");
        // The engine's referrer policy lets another site see the referring page's origin only.
        QTest::newRow("a referer of another site")
            << QStringLiteral("http://http.molan.test/ok/from-thread") << QList<QNetworkCookie>()
            << QStringLiteral("http://bbs.molan.test/post-travel-4512378-1.shtml") << QByteArray()
            << QByteArray("http://bbs.molan.test/");
        QTest::newRow("neither") << QStringLiteral("http://http.molan.test/ok/browser-plain")
                                 << QList<QNetworkCookie>() << QString() << QByteArray() << QByteArray();
    }
    // The forum's log shows what really went over the wire, after the web engine has applied its
    // own rules to the values given to the screen.
    void firstRequestCarriesAgentCookiesAndReferer()
    {
        QFETCH(QString, url);
        QFETCH(QList<QNetworkCookie>, cookies);
        QFETCH(QString, referer);
        QFETCH(QByteArray, cookieHeader);
        QFETCH(QByteArray, refererHeader);
        Browser browser(url, cookies, referer);
        QVERIFY(browser.waitSettled());
        const QUrl target(url);
        const QList<SampleRequest> seen = forum().requestsTo(target.host(), target.path());
        // Exactly one request: a page loaded once without the headers and then again with them
        // would fail here.
        QCOMPARE(seen.size(), 1);
        const SampleRequest &first = seen.first();
        QCOMPARE(first.header("User-Agent"), VLMutableURLRequest::PCUserAgent().toUtf8());
        QCOMPARE(first.header("Referer"), refererHeader);
        QCOMPARE(first.hasHeader("Cookie"), !cookieHeader.isEmpty());
        if (!cookieHeader.isEmpty())
            QCOMPARE(first.header("Cookie"), cookieHeader);
    }

    void spinnerWaitsForPageAndFrame()
    {
        // The frame is held back until the checks below are made, however long they take.
        forum().setFault(QStringLiteral("www.molan.test"), QStringLiteral("/browser/slow-frame.html"), SampleForum::Fault::Hold, 1);
        Browser browser(kPage);
        // Once the forum holds one request, the frame has been asked for and the page can not
        // finish until releaseHeld() is called.
        QTRY_COMPARE_WITH_TIMEOUT(forum().heldCount(), 1, 20000);
        // The page has come and the screen has heard all it will before its frame: the page is
        // read and its title known, while the document still waits for the frame.
        QTRY_COMPARE_WITH_TIMEOUT(browser.web()->stringByEvaluatingJavaScript(QStringLiteral("document.readyState + ' ' + document.title")),
                                  QStringLiteral("interactive 墨岚样板页"), 20000);
        // Runs what the screen has put off, so that a step that stopped the spinner too early
        // would show in the checks that follow.
        QVERIFY(PendingSteps::settle(browser.screen));
        QVERIFY(browser.screen->mActivityView());
        QVERIFY(browser.screen->mActivityView()->isAnimating());
        QVERIFY(browser.screen->mActivityView()->isVisible());
        // The load has been counted as started and not yet as ended; waitSettled() would still be
        // waiting here.
        QVERIFY(browser.screen->startCounts() > browser.screen->endCounts());
        QCOMPARE(forum().releaseHeld(), 1);
        QVERIFY(browser.waitSettled());
        QVERIFY(!browser.screen->mActivityView()->isAnimating());
        // Stopping is not enough: the spinner must also have been taken out of its parent.
        QVERIFY(!browser.screen->mActivityView()->parentWidget());
        QTRY_COMPARE(browser.screen->title(), QStringLiteral("墨岚样板页"));
        QCOMPARE(browser.screen->mTopTitleLabel()->text(), QStringLiteral("墨岚样板页"));
    }

    // The history grows from [second] to [second, first]; back moves to the first entry and next
    // to the second again. At each stop just the button that has an entry to go to may be enabled.
    void backAndForwardFollowHistory()
    {
        Browser browser(kSecond);
        QVERIFY(browser.waitSettled());
        QTRY_COMPARE(browser.screen->title(), QStringLiteral("湖边茶室"));
        QVERIFY(!browser.screen->mBarBtnBackItem()->isEnabled());
        QVERIFY(!browser.screen->mBarBtnNextItem()->isEnabled());

        QVERIFY(browser.screen->gotoURL(QUrl(kPage)));
        // The title is waited for, not the counts, which may still be equal from the first load at
        // this moment.
        QTRY_COMPARE_WITH_TIMEOUT(browser.screen->title(), QStringLiteral("墨岚样板页"), 20000);
        QVERIFY(browser.screen->mBarBtnBackItem()->isEnabled());
        QVERIFY(!browser.screen->mBarBtnNextItem()->isEnabled());

        browser.screen->mBarBtnBackItem()->click();
        QTRY_COMPARE_WITH_TIMEOUT(browser.screen->title(), QStringLiteral("湖边茶室"), 20000);
        QVERIFY(!browser.screen->mBarBtnBackItem()->isEnabled());
        QVERIFY(browser.screen->mBarBtnNextItem()->isEnabled());

        browser.screen->mBarBtnNextItem()->click();
        QTRY_COMPARE_WITH_TIMEOUT(browser.screen->title(), QStringLiteral("墨岚样板页"), 20000);
        QVERIFY(browser.screen->mBarBtnBackItem()->isEnabled());
        QVERIFY(!browser.screen->mBarBtnNextItem()->isEnabled());
        // Lets the last load end before the dialogs are checked, so that a failure alert raised by
        // moving through the history is not missed by leaving early.
        QVERIFY(browser.waitSettled());
        QVERIFY(DialogTestHook::shownDialogs().isEmpty());
    }

    // The page's finish reaches a screen whose release is already on its way (it was closed a
    // moment before): handling the finish must not run the event loop, in which the screen would
    // be destroyed under the call.
    void finishWhileTheScreenGoes()
    {
        Browser browser(kSecond);
        QVERIFY(browser.waitSettled());
        QPointer<InsideWebViewController> screen = browser.screen;
        // Queued, the deletion waits for the next turn of the event loop, just as a release
        // already under way would.
        QMetaObject::invokeMethod(qApp, [screen] { delete screen.data(); }, Qt::QueuedConnection);
        screen->webViewDidFinishLoad(screen->webView());
        // Still alive, so the call above returned without turning the event loop. The QTRY_VERIFY
        // after it turns the loop, and the deletion runs there.
        QVERIFY(screen);
        QTRY_VERIFY(!screen);
    }

    // Replacing a load that is under way makes the web engine give up the old one. That end must
    // neither raise the failure alert nor leave the spinner turning.
    void followingLinkDuringStalledLoadRaisesNoAlert()
    {
        forum().setFault(QStringLiteral("www.molan.test"), QStringLiteral("/browser/stall.html"), SampleForum::Fault::Stall);
        Browser browser(QStringLiteral("http://www.molan.test/browser/stall.html"));
        // The request has to reach the forum first; otherwise the second address might replace a
        // load that had not begun.
        QTRY_VERIFY_WITH_TIMEOUT(!forum().requestsTo(QStringLiteral("www.molan.test"), QStringLiteral("/browser/stall.html")).isEmpty(), 20000);
        QVERIFY(browser.screen->mActivityView() && browser.screen->mActivityView()->isAnimating());
        QVERIFY(browser.screen->gotoURL(QUrl(kSecond)));
        QTRY_COMPARE_WITH_TIMEOUT(browser.screen->title(), QStringLiteral("湖边茶室"), 20000);
        QVERIFY(browser.waitSettled());
        // Whatever the replaced load's end put off (an alert comes a moment after a failure) has run.
        QVERIFY(PendingSteps::settle(browser.screen));
        QVERIFY(DialogTestHook::shownDialogs().isEmpty());
        QVERIFY(!browser.screen->mActivityView()->isAnimating());
    }

    // A page that fails (its connection dropped, a 404 without a page of its own) raises an
    // alert a moment later, in the app's words and with the page's address; Chromium's English
    // text stays out of it, and out of the page behind it.
    void failedPageAlertsLater_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        QTest::newRow("connection dropped") << QStringLiteral("/browser/drop.html") << QStringLiteral("连接中断了");
        QTest::newRow("404 without a page") << QStringLiteral("/browser/missing.html") << QStringLiteral("找不到这个网页（404）");
    }
    // The failure starts a clock and the dialog hook reads it when the alert comes, so the delay
    // is measured between the two events and not from the start of the test.
    void failedPageAlertsLater()
    {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        // The path picks the kind of failure: drop.html has its connection cut, while missing.html
        // is answered with a 404.
        if (path.contains(QLatin1String("drop"))) {
            forum().setFault(QStringLiteral("www.molan.test"), path, SampleForum::Fault::Drop);
        } else {
            forum().addRoute(QStringLiteral("www.molan.test"), path, [](const SampleRequest &) {
                SampleResponse missing = SampleResponse::notFound();
                // The body is emptied because a 404 that brings a page of its own is a different
                // case from the one tested here.
                missing.body.clear();
                missing.setHeader("Content-Type", "text/html");
                return missing;
            });
        }
        const QString address = QStringLiteral("http://www.molan.test") + path;
        QElapsedTimer sinceFailure;
        Browser browser(address);
        connect(browser.web(), &WebView::loadFailed, this, [&sinceFailure] { sinceFailure.start(); });
        // Stays -1 if the alert comes before any failure was heard.
        qint64 alertAfter = -1;
        // Returning no button leaves the alert open, so that its text and the page behind it can
        // be examined before pressButton(0) closes it.
        DialogTestHook::setAnswerer([&](const DialogRecord &) -> std::optional<int> {
            alertAfter = sinceFailure.isValid() ? sinceFailure.elapsed() : -1;
            return std::nullopt;
        });
        QTRY_COMPARE_WITH_TIMEOUT(DialogTestHook::shownDialogs().size(), 1, 20000);
        const DialogRecord alert = DialogTestHook::shownDialogs().first();
        QCOMPARE(alert.kind, DialogRecord::Kind::Alert);
        QCOMPARE(alert.message, QStringLiteral("网页打不开：%1。\n%2").arg(reason, address));
        // Behind the alert, no page of the web engine's own (in English).
        QCOMPARE(browser.web()->evaluateJavaScriptAndWait(QStringLiteral("document.body ? document.body.innerText.trim() : ''")).toString(),
                 QString());
        // The row's name goes into the picture's name with dashes for blanks, as in
        // browser-failed-connection-dropped.
        Screenshot::keep(browser.window.grab().toImage(),
                         QStringLiteral("browser-failed-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        QVERIFY(DialogTestHook::pressButton(0));
        // The 20 ms leave room for a timer that fires slightly early and for the clock starting a
        // little after the failure.
        QVERIFY2(alertAfter >= InsideWebViewController::kErrorAlertDelayMs - 20, qPrintable(QString::number(alertAfter)));
        QCOMPARE(browser.screen->startCounts(), browser.screen->endCounts());
        QVERIFY(!browser.screen->mActivityView()->isAnimating());
        // With no page to name it, the screen shows the app's own title.
        QCOMPARE(browser.screen->title(), QStringLiteral("沃岭阅读"));
        // The record stays in the list after the alert is closed; only its pointer to the dialog
        // becomes null, and that may take a few turns of the event loop.
        QTRY_VERIFY(!DialogTestHook::shownDialogs().first().dialog);  // answered and gone
    }

    // The button numbers are positions in the sheet: 0 copies the address, 1 opens it in the
    // desktop browser, 2 cancels.
    void actionSheet_data()
    {
        QTest::addColumn<bool>("night");
        QTest::addColumn<int>("button");
        QTest::newRow("copy the address by day") << false << 0;
        QTest::newRow("desktop browser at night") << true << 1;
        QTest::newRow("cancel") << false << 2;
    }
    void actionSheet()
    {
        QFETCH(bool, night);
        QFETCH(int, button);
        // Set before the browser is made, so that the screen and its sheet are built under this
        // theme.
        Settings::defaultSetting()->setNight(night);
        Browser browser(kSecond);
        QVERIFY(browser.waitSettled());
        UrlCatcher catcher;
        // Takes http addresses away from the desktop for the length of the test, so that no real
        // browser opens on the machine running it.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        // A known text on the clipboard lets the rows that must not copy prove that nothing was
        // written there.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        DialogTestHook::setAnswerer([button](const DialogRecord &) -> std::optional<int> { return button; });

        browser.screen->saveActionButton()->click();
        QTRY_COMPARE(DialogTestHook::shownDialogs().size(), 1);
        const DialogRecord sheet = DialogTestHook::shownDialogs().first();
        QCOMPARE(sheet.kind, DialogRecord::Kind::ActionSheet);
        QCOMPARE(sheet.title, QString(""));
        QCOMPARE(sheet.buttonTitles, (QStringList{QStringLiteral("复制链接"), QStringLiteral("在浏览器打开"), QStringLiteral("取消")}));
        QCOMPARE(sheet.cancelButtonIndex, 2);
        QCOMPARE(sheet.style, night ? 2 : 0);
        QVERIFY(PendingSteps::settle(browser.screen));  // the press comes on a later turn

        // Given back before the last comparisons, because a failed one leaves the function at
        // once.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        // Each button must do its own work and nothing else: row 0 changes the clipboard and opens
        // nothing, row 1 opens the address once and keeps "before", row 2 does neither.
        QCOMPARE(QApplication::clipboard()->text(), button == 0 ? kSecond : QStringLiteral("before"));
        QCOMPARE(catcher.opened, button == 1 ? QList<QUrl>{QUrl(kSecond)} : QList<QUrl>{});
    }

    // The sheet of the action button opens beside that button, its arrow on it, by day and at
    // night and at either window size.
    void actionSheetPointsAtItsButton_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("768x1024") << QSize(768, 1024);
        QTest::newRow("820x560") << QSize(820, 560);
    }
    void actionSheetPointsAtItsButton()
    {
        QFETCH(QSize, size);
        Browser browser(kSecond);
        // Resized before the sheet opens, because the popover is placed for the size the window
        // has at that moment.
        browser.window.resize(size);
        QVERIFY(browser.waitSettled());
        // The sheet stays open with no answer, so that its place can be measured.
        DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> { return std::nullopt; });
        QAbstractButton *button = browser.screen->saveActionButton();
        button->click();
        QTRY_COMPARE(DialogTestHook::shownDialogs().size(), 1);
        // A guarded pointer, since the controller may be deleted when the sheet closes; the last
        // check accepts either a deleted or a hidden popover.
        QPointer<PopoverController> popover = PopoverController::current();
        QVERIFY(popover && popover->isPopoverVisible());
        const QRect frame = popover->popoverFrame();
        // The button's corner is mapped to its window, the coordinates in which the popover's
        // frame is compared with it.
        const QRect anchor(button->mapTo(button->window(), QPoint()), button->size());
        // Above the button (it sits at the window's foot), the arrow down to it and the box over
        // its middle.
        QCOMPARE(popover->popoverArrowDirection(), int(PopoverController::ArrowDown));
        QVERIFY2(frame.bottom() < anchor.top(), qPrintable(QStringLiteral("box %1,%2 %3x%4; button at y %5")
                                                                .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()).arg(anchor.top())));
        // QRect::bottom() is the last row inside the box, so a box that touches the button gives 1
        // here, and a gap of n pixels gives n + 1.
        QVERIFY(anchor.top() - frame.bottom() <= PopoverOverlayArrowRoom);
        QVERIFY(frame.left() <= anchor.center().x() && anchor.center().x() <= frame.right());
        Screenshot::keep(browser.window.grab().toImage(), QStringLiteral("browser-action-sheet-%1x%2").arg(size.width()).arg(size.height()));
        QVERIFY(DialogTestHook::pressButton(2));
        QTRY_VERIFY(!popover || !popover->isPopoverVisible());
    }

    void selectionMenuCopies()
    {
        Browser browser(kPage);
        QVERIFY(browser.waitSettled());
        QTRY_VERIFY(browser.menuItem(QStringLiteral("拷贝")));
        QStringList texts;
        for (QAction *action : browser.web()->menuItems())
            texts << action->text();
        // The whole list is compared, so an added item, a missing one or a changed order fails.
        QCOMPARE(texts, (QStringList{QStringLiteral("拷贝"), QStringLiteral("收藏"), QStringLiteral("搜索")}));
        // The page's own copy and select-all give way to the screen's items.
        QVERIFY(!browser.web()->canPerformAction(QWebEnginePage::Copy));
        QVERIFY(!browser.web()->canPerformAction(QWebEnginePage::SelectAll));

        browser.select(QStringLiteral("para"));
        // Compares the action itself and not its text: the menu has to offer the same object that
        // is triggered next.
        QVERIFY(browser.web()->editMenuActions().contains(browser.menuItem(QStringLiteral("拷贝"))));
        browser.menuItem(QStringLiteral("拷贝"))->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("周末和朋友去植物园看银杏，满地金黄，拍了很多照片。"));
        QCOMPARE(tipText(), QStringLiteral("拷贝到剪切板成功！"));
    }

    void selectionMenuKeepsPhrase_data()
    {
        QTest::addColumn<bool>("storeWithoutVersion");
        QTest::newRow("seeded from the resources") << false;
        QTest::newRow("a list that can not be written") << true;
    }
    // Seeding and refusal share one path: a missing file is filled from the resources before the
    // phrase is added, while a list without a version is refused and must stay as it was.
    void selectionMenuKeepsPhrase()
    {
        QFETCH(bool, storeWithoutVersion);
        // Rows must not see each other's list, nor one left by an earlier run.
        QFile::remove(phraseFile());
        // A list with no version entry, which is what makes the screen refuse to save.
        const QVariantMap unwritable{{QStringLiteral("list"), QVariantList()}};
        if (storeWithoutVersion)
            QVERIFY(PropertyList::writeFile(phraseFile(), unwritable));
        Browser browser(kPage);
        QVERIFY(browser.waitSettled());
        browser.select(QStringLiteral("lines"));
        QTRY_VERIFY(browser.menuItem(QStringLiteral("收藏")));
        browser.menuItem(QStringLiteral("收藏"))->trigger();

        // Read straight after the trigger with no wait, so the file must be written by the time
        // trigger() returns; moving the write to a later turn would break this.
        const QVariantMap stored = PropertyList::readFile(phraseFile()).toMap();
        if (storeWithoutVersion) {
            QCOMPARE(tipText(), QStringLiteral("保存到回帖列表失败！"));
            // A failed save must leave the file's content untouched.
            QCOMPARE(stored, unwritable);
            return;
        }
        QCOMPARE(tipText(), QStringLiteral("保存到回帖列表成功！"));
        QCOMPARE(stored.value(QStringLiteral("version")).toString(), QStringLiteral("1.0"));
        const QVariantList list = stored.value(QStringLiteral("list")).toList();
        QCOMPARE(list.size(), 4);  // the new phrase before the seed's three
        const QVariantMap phrase = list.first().toMap();
        QCOMPARE(phrase.value(QStringLiteral("content")).toString(), QStringLiteral("银杏叶黄了\n湖边茶室午后人不多"));
        // The short form drops the line break and keeps the first ten characters: 银杏叶黄了 gives five
        // and 湖边茶室午 the other five.
        QCOMPARE(phrase.value(QStringLiteral("des")).toString(), QStringLiteral("银杏叶黄了湖边茶室午"));
        // The seed's first phrase has moved from place 0 to place 1, so the new one was put in
        // front and replaced nothing.
        QCOMPARE(list.at(1).toMap().value(QStringLiteral("des")).toString(), QStringLiteral("顶一下"));
    }

    // The escaped form holds the GBK bytes of the word, two for each Chinese character: 茶 becomes
    // %B2%E8 and 点 becomes %B5%E3. The ampersand between them must become %26, or it would end the
    // word parameter.
    void selectionMenuSearches_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("Chinese words") << "heading" << QStringLiteral("秋日游园记") << "%C7%EF%C8%D5%D3%CE%D4%B0%BC%C7";
        QTest::newRow("an ampersand stays in the word") << "amp" << QStringLiteral("茶&点") << "%B2%E8%26%B5%E3";
        // An empty word marks the row in which no search may start.
        QTest::newRow("only blanks") << "blank" << QString() << QString();
    }
    void selectionMenuSearches()
    {
        QFETCH(QString, element);
        QFETCH(QString, word);
        QFETCH(QString, escaped);
        Browser browser(kPage);
        QVERIFY(browser.waitSettled());
        // Taken once the page has settled, so that any later start can only come from the search.
        const uint starts = browser.screen->startCounts();
        forum().clearLog();
        browser.select(element);
        QTRY_VERIFY(browser.menuItem(QStringLiteral("搜索")));
        browser.menuItem(QStringLiteral("搜索"))->trigger();
        if (word.isEmpty()) {
            // Every step the search put off has run and the page has been heard since: no load
            // was asked of it.
            QVERIFY(PendingSteps::settle(browser.screen));
            QVERIFY(PageRoundTrip::settle(browser.web()));
            QCOMPARE(browser.web()->url(), QUrl(kPage));
            QCOMPARE(browser.screen->startCounts(), starts);
            QVERIFY(forum().requestsTo(QStringLiteral("m.websearch.test")).isEmpty());
            QVERIFY(DialogTestHook::shownDialogs().isEmpty());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(browser.screen->title(), QStringLiteral("搜索：") + word, 20000);
        const QList<SampleRequest> searches =
            forum().requestsTo(QStringLiteral("m.websearch.test"), QStringLiteral("/ssid=0/from=844b/bd_pade_type/s"));
        QCOMPARE(searches.size(), 1);
        QCOMPARE(searches.first().path, QStringLiteral("/ssid=0/from=844b/bd_pade_type/s"));
        // The raw query is compared, not a decoded one, because decoding would hide which bytes
        // were sent.
        QCOMPARE(searches.first().rawQuery, QStringLiteral("word=") + escaped);
        QCOMPARE(searches.first().header("User-Agent"), VLMutableURLRequest::PCUserAgent().toUtf8());
    }

    // The User-Agent is overwritten for all web views while the browser is open. One view loads a
    // page during that time and another after the browser has closed, and the forum's log tells
    // which agent went with each.
    void otherWebViewsGetTheirOwnAgentBack()
    {
        const QString own = VLMutableURLRequest::defaultUserAgent();
        QVERIFY(!own.isEmpty());
        QVERIFY(own != VLMutableURLRequest::PCUserAgent());
        // Made before the browser and outliving it, so both requests come from the same view and
        // only the browser's presence differs.
        WebView other;
        {
            Browser browser(kSecond);
            QVERIFY(browser.waitSettled());
            QSignalSpy finished(&other, &WebView::loadFinished);
            other.loadUrl(QUrl(QStringLiteral("http://http.molan.test/ok/while-open")));
            QVERIFY(finished.wait(20000));
            // value(0) gives an empty request when none was logged, so the comparison fails
            // instead of reading past the list.
            QCOMPARE(forum().requestsTo(QStringLiteral("http.molan.test"), QStringLiteral("/ok/while-open")).value(0).header("User-Agent"),
                     VLMutableURLRequest::PCUserAgent().toUtf8());
        }
        // Checked right after the block with no wait: the overwrite must be undone while the
        // browser is being destroyed, not on a later turn of the event loop.
        QVERIFY(!VLMutableURLRequest::isUserAgentOverwriteSetUp());
        // A new spy, as the first one went with the block; it is made before the load so that the
        // signal can not be missed.
        QSignalSpy finished(&other, &WebView::loadFinished);
        other.loadUrl(QUrl(QStringLiteral("http://http.molan.test/ok/after-close")));
        QVERIFY(finished.wait(20000));
        QCOMPARE(forum().requestsTo(QStringLiteral("http.molan.test"), QStringLiteral("/ok/after-close")).value(0).header("User-Agent"),
                 own.toUtf8());
    }

    void topBarInContainers()
    {
        // Inside a navigation container the container's bar stands in for the screen's own.
        {
            Window window;
            auto *screen = new InsideWebViewController;
            screen->setUrl(kSecond);
            auto *navigation = new VLNavigationController(screen);
            window.resize(768, 1024);
            window.setRootViewController(navigation);
            window.show();
            QTRY_VERIFY(screen->isVisible());
            QVERIFY(!screen->mNavigationView()->isVisible());
            QVERIFY(screen->navigationItem()->leftBarButtonItem());
            // With its own bar hidden, the screen must give the web view the whole height from the
            // top edge, without leaving a gap where the bar was.
            QTRY_VERIFY(screen->webView()->geometry().top() == 0);
        }
        // Presented on its own, it leaves room above its bar for the status bar.
        {
            Window window;
            auto *home = new ViewController;
            window.resize(768, 1024);
            window.setRootViewController(home);
            window.show();
            auto *screen = new InsideWebViewController;
            screen->setUrl(kSecond);
            home->presentViewController(screen, false);
            QTRY_VERIFY(screen->isVisible());
            QVERIFY(screen->mNavigationView()->isVisible());
            QTRY_COMPARE(screen->mNavigationView()->geometry().top(), 20);
            // The bar starts at 20 and is 44 high, so the page may begin at 64 at the earliest or
            // it would lie under the bar.
            QVERIFY(screen->webView()->geometry().top() >= 20 + 44);
        }
    }

    void screenshots_data() { Screenshot::addDayAndNightRows(); }
    void screenshots()
    {
        // Made first and kept for the whole test; the picture's name and the lightness expected
        // below both come from it.
        const Screenshot::Theme theme;
        Browser browser(kPage);
        QVERIFY(browser.waitSettled());
        // The bars have taken their theme once the steps the screen put off have run; the page
        // is in the picture once it has been drawn.
        QVERIFY(PendingSteps::settle(&browser.window));
        const QImage picture = DrawnPage::waitFor(&browser.window, browser.web());
        QVERIFY(!picture.isNull());
        Screenshot::keep(picture, QStringLiteral("browser-") + theme.name());
        // The top and bottom bars in the theme: dark at night, light by day.
        const QPoint inTopBar = browser.screen->mNavigationView()->mapTo(&browser.window, QPoint(10, 10));
        // Both points are mapped to the window, because the picture shows the whole window and not
        // the single bar.
        const QPoint inToolBar = browser.screen->mNavToolBar()->mapTo(&browser.window, QPoint(5, 30));
        for (const QPoint &at : {inTopBar, inToolBar}) {
            // Lightness runs from 0 to 255. A value from 100 to 180 fails in either theme, so a
            // bar stuck between the two is caught as well.
            const int lightness = picture.pixelColor(at).lightness();
            QVERIFY2(theme.night() ? lightness < 100 : lightness > 180, qPrintable(QString::number(lightness)));
        }
    }
};

// The moc include after it is needed because classes with Q_OBJECT are defined in this source file
// and not in a header.
MOLAN_TEST_MAIN(TestInsideBrowser)
#include "tst_inside_browser.moc"
