// A newcomer reads threads from the lists, clicked and keyed through the window as a person does
// it, one click or key per step, at 1440x900 and 820x560, by day and at night: a thread of several
// pages from a board paged with the keys and to its last page with the bar, the bar's menu
// (only what can work here), the web reply with typed text left by Esc and opened again, the
// in-app browser and the bar's menu just after it with its background swatches (named, the one in
// use marked), the page chooser taking a typed page, a thread of a list with pictures opened in
// the picture browser (its counter legible over the picture) and turned by the first →, and the
// bar staying under a resting pointer. A picture of each step goes to MOLAN_SHOTS_DIR when set.
#include "MolanTest.h"

#include "NewcomerTour.h"
#include "TourReading.h"

#include "forum/Model/BBSItem.h"
#include "SampleListedThread.h"
#include "forum/Model/BBSLink.h"
#include "forum/Model/History.h"
#include "PageClicks.h"
#include "CutLabels.h"
#include "InkContrast.h"
#include "platform/DelayedPerform.h"
#include "platform/DialogTestHook.h"
#include "platform/UserDefaults.h"
#include "platform/WebView.h"
#include "screens/browse/CategoryController_iPad.h"
#include "screens/browse/HotViewController.h"
#include "screens/browse/ItemCell.h"
#include "screens/reader/InsideWebViewController.h"
#include "screens/reader/MenuView.h"
#include "screens/reader/MWPhoto.h"
#include "screens/reader/MWPhotoBrowser.h"
#include "screens/reader/ReplyWebViewController.h"
#include "screens/reader/ThreadToolBar.h"
#include "screens/reader/VLWebView.h"
#include "services/BBSLoginCenter.h"
#include "services/BBSUser.h"
#include "platform/Error.h"
#include "platform/CookieStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEngineView>

#include <algorithm>
#include <functional>

using namespace NewcomerTour;
using namespace TourReading;
using namespace TourTesting;

namespace {

// The number of pages the reader's header gives ("第1页 | 共N页"), 0 when it shows none.
int headerPages(WebView *view)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("第(\\d+)页 \\| 共(\\d+)页")).match(pageText(view));
    return match.hasMatch() ? match.captured(2).toInt() : 0;
}

// The key of the bar's pending slide away, and a while far shorter than the bar's own for the
// runs the tour asks for.
const QString HideNavKey = QStringLiteral("hideNav");
constexpr int BarWhileRunsOutMs = 50;

} // namespace

class TestNewcomerTourReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestEnvironment::forum();
        QVERIFY(logIn());
    }
    void init()
    {
        startAsNewcomer();
    }
    void cleanup() { DialogTestHook::setAnswerer({}); }
    void aThreadOfSeveralPages_data() { addSizeAndThemeRows(); }
    void aThreadOfSeveralPages();
    void picturesOfAListedThread_data() { addSizeAndThemeRows(); }
    void picturesOfAListedThread();
    void barUnderThePointer_data() { addSizeAndThemeRows(); }
    void barUnderThePointer();
};

void TestNewcomerTourReader::aThreadOfSeveralPages()
{
    App app(QStringLiteral("reader"));
    DetailViewController *reader = app.reader();
    QVERIFY(listsAtRowSize(app));

    // A thread of several pages from a board, one click: its first page, with as many pages as
    // its row's replies fill.
    CategoryController_iPad *board = openTravelBoard(app);
    QVERIFY(board);
    quint64 rowReplies = BBSItem::ReplyNumberUnknown;
    const SampleListedThread listed = openListedThread(app, board, [](const SampleListedThread &t) { return t.pages() >= 3; }, &rowReplies);
    QVERIFY(listed.id != 0);
    app.shot(QStringLiteral("first-page"));
    const qint64 pages = reader->nextLinks()->totalPage();
    QCOMPARE(rowReplies, quint64(listed.replies));
    QCOMPARE(pages, qint64(listed.pages()));
    QCOMPARE(headerPages(reader->webView()), int(pages));
    // A person presses a key once the page is there and nothing is loading any more.
    const auto settledOn = [reader](qint64 page, int timeoutMs = 30000) { return settledOnPage(reader, page, timeoutMs); };
    QVERIFY(settledOn(1));

    // → pages forward, ← back, as the bar's › and ‹ do.
    UserInput::press(Qt::Key_Right);
    QVERIFY(settledOn(2));
    app.shot(QStringLiteral("second-page"));
    UserInput::press(Qt::Key_Left);
    QVERIFY(settledOn(1, 10000));

    // The bar's >| goes to the last page with one click (its footer says so).
    TOUR_CLICK(reader->lastPageBtn());
    QVERIFY(settledOn(pages));
    app.shot(QStringLiteral("last-page"));
    QVERIFY(!reader->lastPageBtn()->isEnabled());
    // The last page holds the replies the earlier pages left, 25 posts a page.
    QCOMPARE(reader->postList().size(), listed.replies + 1 - (listed.pages() - 1) * 25);

    // The bar's page button opens the page chooser with its field taking the keys: a page number
    // typed lands in it, and Return goes there.
    TOUR_CLICK(reader->choosePageBtn());
    QTRY_VERIFY(reader->choosePageMenu() && reader->choosePageMenu()->pageField());
    QLineEdit *pageField = reader->choosePageMenu()->pageField();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(pageField));
    UserInput::type(QStringLiteral("2"));
    QCOMPARE(pageField->text(), QStringLiteral("2"));
    // The picture once the chooser has slid up.
    QVERIFY(settledUnderMouse(pageField));
    app.shot(QStringLiteral("page-chooser-typed"));
    UserInput::press(Qt::Key_Return);
    QVERIFY(settledOn(2));
    QTRY_VERIFY(!reader->choosePageMenu());

    // The bar's menu offers only what works here: no sharing to a site the desktop cannot reach.
    TOUR_CLICK(reader->shareBtn());
    QTRY_VERIFY(reader->toolPanel() && reader->toolPanel()->isVisible());
    QVERIFY(settledUnderMouse(reader->toolPanel()->btnReply()));
    app.shot(QStringLiteral("menu"));
    QVERIFY(!NewcomerTour::shownText(reader->toolPanel(), QStringLiteral("分享微博")));
    QVERIFY(!(reader->toolPanel()->btnWeibo() && reader->toolPanel()->btnWeibo()->isVisible()));

    // The web reply from the menu: typed text is not lost by Esc. Asked about it, the draft is
    // kept; opened again, the text is there.
    QList<DialogRecord> asked;
    DialogTestHook::setAnswerer([&asked](const DialogRecord &record) -> std::optional<int> {
        asked << record;
        const int keep = record.buttonTitles.indexOf(QStringLiteral("存储草稿"));
        return keep >= 0 ? keep : record.cancelButtonIndex;
    });
    const auto openReply = [&app] { return openReplyFromMenu(app); };
    const QString typed = QStringLiteral("hello 墨岚");
    ReplyWebViewController *replyPage = openReply();
    QVERIFY(replyPage);
    const QRect area = elementBox(replyPage->webView(), QStringLiteral("textarea"));
    TOUR_CLICK(replyPage->webView(), inView(replyPage->webView(), area.center()));
    UserInput::type(typed);
    const QString textAreaValue = QStringLiteral("document.querySelector('textarea').value");
    QTRY_VERIFY(replyPage->webView()->stringByEvaluatingJavaScript(textAreaValue).contains(typed));
    app.shot(QStringLiteral("reply-typed"));
    // Each Esc with text in the form asks whether to keep it (the draft question), once.
    const auto askedToKeep = [&asked](int times) {
        const bool allAsked = std::all_of(asked.cbegin(), asked.cend(), [](const DialogRecord &record) {
            return record.buttonTitles.contains(QStringLiteral("存储草稿"));
        });
        return asked.size() == times && allAsked;
    };
    UserInput::press(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!reader->presentedViewController(), 5000);
    QVERIFY2(askedToKeep(1), "typed text closed without the draft question");
    replyPage = openReply();
    QVERIFY(replyPage);
    QTRY_VERIFY2_WITH_TIMEOUT(replyPage->webView()->stringByEvaluatingJavaScript(textAreaValue).contains(typed),
                              "the typed reply is gone", 5000);
    app.shot(QStringLiteral("reply-again"));
    UserInput::press(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!reader->presentedViewController(), 5000);
    QVERIFY2(askedToKeep(2), "the kept draft closed without the draft question");

    // "查看原文" opens the in-app browser; its button closes it; the bar's menu answers the first
    // click right after.
    TOUR_CLICK(reader->webView(), inView(reader->webView(), elementBox(reader->webView(), QStringLiteral("[data-open=\"http://weborg\"]")).center()));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<InsideWebViewController *>(reader->presentedViewController()), 10000);
    QPointer<InsideWebViewController> browser = qobject_cast<InsideWebViewController *>(reader->presentedViewController());
    QTRY_VERIFY_WITH_TIMEOUT(!browser->isBeingPresented() && browser->startCounts() > 0
                                 && browser->startCounts() == browser->endCounts(), 20000);
    app.shot(QStringLiteral("in-app-browser"));
    TOUR_CLICK(browser->view()->findChild<QAbstractButton *>(QStringLiteral("closeButton")));
    QTRY_VERIFY_WITH_TIMEOUT(!reader->presentedViewController(), 5000);
    // The browser slides away; the bar waited behind it, and the first click on ••• opens the menu.
    TOUR_CLICK(reader->shareBtn());
    QTRY_VERIFY(reader->toolPanel() && reader->toolPanel()->isVisible());
    QVERIFY(settledUnderMouse(reader->toolPanel()->btnReply()));
    app.shot(QStringLiteral("menu-after-browser"));

    // The menu's background swatches, the strip turned to them: each named after its theme, the
    // one in use marked; a click on another moves the mark there.
    ThreadToolBar *panel = reader->toolPanel();
    Settings *settings = Settings::defaultSetting();
    const qint64 background = settings->threadBKOption();
    panel->fontContainer()->scrollRectToVisible(QRect(0, 0, panel->width(), ThreadToolBar::kStripHeight), false);
    QCOMPARE(panel->fontContainer()->contentOffset().x(), 0);
    const QList<QPushButton *> swatches{panel->btnB1(), panel->btnB2(), panel->btnB3(), panel->btnB4()};
    QStringList names, marked;
    for (QPushButton *swatch : swatches) {
        names << swatch->accessibleName();
        if (swatch->isChecked())
            marked << swatch->accessibleName();
    }
    QCOMPARE(names, (QStringList{QStringLiteral("青竹居士"), QStringLiteral("仿古极客"), QStringLiteral("红粉佳人"), QStringLiteral("凡人百姓")}));
    QCOMPARE(marked, QStringList{background == 0 ? QStringLiteral("凡人百姓") : names.at(int(background) - 1)});
    QVERIFY2(cutLabels(panel).isEmpty(), qPrintable(cutLabels(panel).join(QStringLiteral("; "))));
    app.shot(QStringLiteral("menu-backgrounds"));
    QPushButton *other = background == 1 ? panel->btnB2() : panel->btnB1();
    TOUR_CLICK(other);
    QTRY_VERIFY(other->isChecked() && other->text().startsWith(QStringLiteral("✓")));
    QCOMPARE(settings->threadBKOption(), qint64(other == panel->btnB1() ? 1 : 2));
    QCOMPARE(std::count_if(swatches.cbegin(), swatches.cend(), [](QPushButton *swatch) { return swatch->isChecked(); }), 1);
    app.shot(QStringLiteral("menu-background-chosen"));
    settings->setThreadBKOption(background);
    UserInput::press(Qt::Key_Escape);
    QTRY_VERIFY(!reader->toolPanel() || !reader->toolPanel()->isVisible());
}

void TestNewcomerTourReader::picturesOfAListedThread()
{
    App app(QStringLiteral("pictures"));
    DetailViewController *reader = app.reader();
    QVERIFY(listsAtRowSize(app));

    // A thread of the hot list whose row marks pictures, one click.
    QVERIFY(openHotThread(app, [](const SampleListedThread &t) { return t.pictures; }).id != 0);
    const QString picture = QStringLiteral("img[src*='/listed/'], img[original*='/listed/']");
    app.shot(QStringLiteral("thread-with-pictures"));

    // A double click on a picture opens the picture browser on it, the picture whole.
    const QString loaded = QStringLiteral("(function(){var i=document.querySelector(%1[0]);return !!i&&i.complete&&i.naturalWidth>0;})()")
                               .arg(QString::fromUtf8(QJsonDocument(QJsonArray{picture}).toJson(QJsonDocument::Compact)));
    QTRY_VERIFY_WITH_TIMEOUT(reader->webView()->evaluateJavaScriptAndWait(loaded).toBool(), 15000);
    QVERIFY(PageClicks::clickInPage(reader->webView(), picture, 2));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MWPhotoBrowser *>(reader->presentedViewController()), 10000);
    auto *browser = qobject_cast<MWPhotoBrowser *>(reader->presentedViewController());
    QTRY_VERIFY(!browser->isBeingPresented());
    QVERIFY(browser->countOfPhotos() >= 1);
    QTRY_VERIFY_WITH_TIMEOUT(browser->photos().at(browser->currentPageIndex())->isImageAvailable(), 10000);
    const QImage shown = browser->imageAtIndex(browser->currentPageIndex());
    QVERIFY2(shown.width() >= 100 && shown.height() >= 60, qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
    app.shot(QStringLiteral("picture-browser"));
    // Its counter reads over the picture.
    QLabel *counter = browser->navTitle();
    const QFontMetrics metrics(counter->font());
    QRect counterText(QPoint(), QSize(metrics.horizontalAdvance(counter->text()) + 4, metrics.height()));
    counterText.moveCenter(counter->rect().center());
    const InkContrast counterInk = InkContrast::measure(app.window()->grab().toImage(),
                                                        QRect(counter->mapTo(app.window(), counterText.topLeft()), counterText.size()));
    QVERIFY2(counterInk.ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2, %3:1").arg(counterInk.ink.name(), counterInk.background.name())
                                                    .arg(counterInk.ratio, 0, 'f', 2)));
    // The first → shows the next picture.
    QVERIFY(browser->countOfPhotos() > browser->currentPageIndex() + 1);
    const int first = browser->currentPageIndex();
    UserInput::press(Qt::Key_Right);
    QTRY_COMPARE(browser->currentPageIndex(), first + 1);
    app.shot(QStringLiteral("picture-browser-next"));
    UserInput::press(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!reader->presentedViewController(), 5000);
}

// The reader's bar while the pointer rests on it: its while without use runs out (driven here
// through the bar's own clock, not waited for) and it stays; with the pointer on the page it
// slides away, and the next thread opened shows it again.
void TestNewcomerTourReader::barUnderThePointer()
{
    App app(QStringLiteral("bar"));
    DetailViewController *reader = app.reader();
    QVERIFY(listsAtRowSize(app));
    const auto barShown = [reader] {
        QWidget *bar = reader->whiteToolbar();
        return reader->showToolbar() && bar->isVisible() && bar->y() == reader->view()->height() - bar->height();
    };
    const auto barGone = [reader] { return !reader->showToolbar() && reader->whiteToolbar()->y() >= reader->view()->height(); };

    // A thread opened from the lists shows the bar.
    const SampleListedThread first = openHotThread(app, [](const SampleListedThread &) { return true; });
    QVERIFY(first.id != 0);
    QTRY_VERIFY(barShown());

    // The pointer comes to rest on •••, and the bar's while runs out: it stays, for a while anew.
    QVERIFY(settledUnderMouse(reader->shareBtn()));
    const QString missed = UserInput::moveTo(reader->shareBtn());
    QVERIFY2(missed.isEmpty(), qPrintable(missed));
    QTRY_VERIFY(reader->pointerRestsOnBar());
    reader->hideNavAfter(BarWhileRunsOutMs);
    QTRY_VERIFY(DelayedPerform::remainingMs(reader, HideNavKey) > BarWhileRunsOutMs * 10);
    QVERIFY(barShown());
    app.shot(QStringLiteral("bar-under-the-pointer"));

    // The pointer on the page: the next run of the while slides the bar away.
    const QString onPage = UserInput::moveTo(reader->webView());
    QVERIFY2(onPage.isEmpty(), qPrintable(onPage));
    QTRY_VERIFY(!reader->pointerRestsOnBar());
    reader->hideNavAfter(BarWhileRunsOutMs);
    QTRY_VERIFY(barGone());
    app.shot(QStringLiteral("bar-gone"));

    // Another thread from the lists: the bar is there for it.
    const SampleListedThread second = openHotThread(app, [&first](const SampleListedThread &t) { return t.id != first.id; });
    QVERIFY(second.id != 0);
    QTRY_VERIFY(barShown());
    app.shot(QStringLiteral("bar-on-the-next-thread"));
}

MOLAN_TEST_MAIN(TestNewcomerTourReader)
#include "tst_newcomer_tour_reader.moc"
