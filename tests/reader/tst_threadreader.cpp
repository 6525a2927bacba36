// The thread reader against the sample forum: the template loaded once and the page fetched only
// after it, the cover, resuming a favourite or a history entry, failures, a deleted thread, and
// the owner-only view.
#include "platform/ActivityIndicatorView.h"
#include "forum/Model/BBSItem.h"
#include "platform/CookieStore.h"
#include "forum/Model/Favories.h"
#include "forum/Model/History.h"
#include "MolanTest.h"
#include "ReaderTestDriver.h"
#include "SampleForum.h"
#include "screens/reader/VLWebView.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTimer>

namespace {

const QString Forum = QStringLiteral("bbs.molan.test");
const QString ThreadPage1 = QStringLiteral("/post-travel-4512378-1.shtml");
const QString ThreadPage2 = QStringLiteral("/post-travel-4512378-2.shtml");
const QString ThreadPage3 = QStringLiteral("/post-travel-4512378-3.shtml");
const QString LongPage = QStringLiteral("/post-reader-7000120-1.shtml");

SampleForum &forum()
{
    return TestEnvironment::forum();
}

int getsOf(const QString &path)
{
    return int(forum().requestsTo(Forum, path).size());
}

void clearStores()
{
    Favories::defaultFavories()->clear();
    History::defaultHistory()->clear();
}

} // namespace

class TestThreadReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        forum().clearFaults();
        forum().clearLog();
        clearStores();
    }

    void firstThreadLoadsTemplateBeforeItsOneGet()
    {
        ReaderTestDriver driver;
        ThreadReaderUnderTest *reader = driver.reader();
        // Let the view's own template load (no thread yet: the help page) finish first.
        QTRY_COMPARE_WITH_TIMEOUT(reader->htmlType(), int(ThreadViewController::HtmlHelp), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!reader->webView()->isLoading(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(driver.sectionText(QStringLiteral("postwrap")).contains(QStringLiteral("欢迎使用")), 10000);

        int getsWhenTemplateFinished = -1;
        QObject::connect(reader->webView(), &WebView::loadFinished, reader,
                         [&] { getsWhenTemplateFinished = getsOf(ThreadPage1); });
        driver.open(ReaderTestDriver::forumUrl(ThreadPage1));
        QTRY_COMPARE_WITH_TIMEOUT(reader->htmlType(), int(ThreadViewController::HtmlTemplate), 5000);
        QVERIFY(driver.waitRendered(ReaderTestDriver::forumUrl(ThreadPage1)));
        QCOMPARE(getsWhenTemplateFinished, 0);
        QCOMPARE(getsOf(ThreadPage1), 1);
        QCOMPARE(reader->htmlType(), int(ThreadViewController::HtmlThreadPage));
        QCOMPARE(reader->loadStatus(), quint8(ThreadViewController::LoadRendered));
        QVERIFY(!reader->isCoverShown());
        // The help template and the thread's template: nothing else was ever let in.
        QCOMPARE(reader->allowedNavigations.size(), 2);
        QCOMPARE(reader->allowedNavigations.last(), ReaderTestDriver::forumUrl(ThreadPage1));

        // A second thread is rendered into the template already there.
        const int loadsBefore = int(reader->allowedNavigations.size());
        driver.open(ReaderTestDriver::forumUrl(LongPage));
        QVERIFY(driver.waitRendered(ReaderTestDriver::forumUrl(LongPage)));
        QCOMPARE(reader->allowedNavigations.size(), loadsBefore);
        QCOMPARE(getsOf(LongPage), 1);
        QVERIFY(driver.sectionText(QStringLiteral("titlewrap")).contains(QStringLiteral("一百二十楼")));
    }

    void coverWhileTheAnswerIsAwaited()
    {
        ReaderTestDriver driver;
        ThreadReaderUnderTest *reader = driver.reader();
        // The cover's wheel turns only while the cover shows: made but not shown, it rests.
        auto *wheel = reader->coverView()->findChild<ActivityIndicatorView *>();
        QVERIFY(wheel);
        const QTimer *wheelTimer = wheel->findChild<QTimer *>();
        QVERIFY(wheelTimer);
        QVERIFY(!wheelTimer->isActive());
        forum().setFault(Forum, ThreadPage1, SampleForum::Fault::Stall, 1);
        driver.open(ReaderTestDriver::forumUrl(ThreadPage1));
        QTRY_COMPARE_WITH_TIMEOUT(reader->loadStatus(), quint8(ThreadViewController::LoadStarted), 20000);
        // Started is not yet arrived: only the request the forum holds is the stalled one, and a
        // refresh sent before it would be stalled in its place.
        QTRY_COMPARE_WITH_TIMEOUT(getsOf(ThreadPage1), 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(reader->isCoverShown(), 20000);
        QCOMPARE(reader->indicatorLabel()->text(), QStringLiteral("下载第1页..."));
        QVERIFY(wheelTimer->isActive());
        QCOMPARE(reader->htmlType(), int(ThreadViewController::HtmlTemplate));
        // The stalled page cannot be left for another one meanwhile.
        QVERIFY(!reader->goToPage(2));

        // Refreshing asks again, and the page comes.
        reader->refreshCurrentPage();
        QVERIFY(driver.waitRendered(ReaderTestDriver::forumUrl(ThreadPage1)));
        QCOMPARE(getsOf(ThreadPage1), 2);
        // The page is read and the cover gone: its wheel no longer wakes the idle app.
        QTRY_VERIFY(!reader->isCoverShown());
        QVERIFY(!wheelTimer->isActive());
        QVERIFY(wheel->isAnimating());
    }

    // A thread opened while a page of the one before is still awaited is the thread shown: the
    // late answer of the other thread never reaches the new thread's record (nor its history,
    // whose page the new thread would then resume at).
    void aThreadOpenedWhileAPageIsAwaitedIsTheOneShown()
    {
        ReaderTestDriver driver;
        ThreadReaderUnderTest *reader = driver.reader();
        driver.open(ReaderTestDriver::forumUrl(ThreadPage1));
        QVERIFY(driver.waitRendered(ReaderTestDriver::forumUrl(ThreadPage1)));
        forum().setFault(Forum, ThreadPage2, SampleForum::Fault::Hold);
        QVERIFY(reader->goToPage(2));
        QTRY_COMPARE_WITH_TIMEOUT(getsOf(ThreadPage2), 1, 20000);

        const auto opened = driver.open(ReaderTestDriver::forumUrl(LongPage));
        // The held answer goes out now, if the reader still waits for it.
        forum().releaseHeld();
        QVERIFY(driver.waitRendered(ReaderTestDriver::forumUrl(LongPage)));
        QVERIFY(driver.sectionText(QStringLiteral("titlewrap")).contains(QStringLiteral("一百二十楼")));
        QCOMPARE(reader->mBBSItem(), opened);
        QCOMPARE(opened->urlString(), ReaderTestDriver::forumUrl(LongPage));
        QVERIFY2(!opened->mLastAccessURL().contains(QStringLiteral("4512378")), qPrintable(opened->mLastAccessURL()));
        QVERIFY2(!opened->title().isEmpty() && !driver.sectionText(QStringLiteral("postwrap")).isEmpty(), "the opened thread's page is shown");
        // Opened again from the list, it resumes at its own page.
        driver.open(ReaderTestDriver::forumUrl(LongPage));
        QVERIFY(driver.waitRendered(ReaderTestDriver::forumUrl(LongPage)));
    }

    // Logged out, the page request is the shared store's: the forum's own cookies go with it.
    void loggedOutRequestCarriesTheForumsCookies()
    {
        QNetworkCookie visit("forumvisit", "v42");
        visit.setDomain(QStringLiteral(".molan.test"));
        visit.setPath(QStringLiteral("/"));
        QVERIFY(CookieStore::shared().insertCookie(visit));
        ReaderTestDriver driver;
        QVERIFY(!driver.reader()->requestUseCustomCookies());
        driver.open(ReaderTestDriver::forumUrl(ThreadPage1));
        QVERIFY(driver.waitRendered(ReaderTestDriver::forumUrl(ThreadPage1)));
        const QList<SampleRequest> gets = forum().requestsTo(Forum, ThreadPage1);
        QCOMPARE(gets.size(), 1);
        QCOMPARE(gets.first().method, QByteArray("GET"));
        QCOMPARE(gets.first().cookies.value(QStringLiteral("forumvisit")), QStringLiteral("v42"));
        QCOMPARE(gets.first().header("Accept-Encoding"), QByteArray("sdch"));
        QVERIFY(!gets.first().header("User-Agent").isEmpty());
    }

    void resumesAtTheStoredPage_data()
    {
        QTest::addColumn<bool>("favourite");
        QTest::newRow("favourite") << true;
        QTest::newRow("history") << false;
    }

    void resumesAtTheStoredPage()
    {
        QFETCH(bool, favourite);
        auto stored = std::make_shared<BBSItem>();
        stored->setUrlString(ReaderTestDriver::forumUrl(ThreadPage1));
        stored->setTitle(QStringLiteral("【原创】五一骑行环西湖"));
        stored->setMLastPageIndex(2);
        stored->setMLastAccessURL(ReaderTestDriver::forumUrl(ThreadPage2));
        if (favourite)
            Favories::defaultFavories()->addFavor(stored);
        else
            History::defaultHistory()->addHistory(stored);

        ReaderTestDriver driver;
        ThreadReaderUnderTest *reader = driver.reader();
        forum().setFault(Forum, ThreadPage2, SampleForum::Fault::Stall, 1);
        driver.open(ReaderTestDriver::forumUrl(ThreadPage1));
        QTRY_COMPARE_WITH_TIMEOUT(reader->loadStatus(), quint8(ThreadViewController::LoadStarted), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(reader->isCoverShown(), 5000);
        QCOMPARE(reader->indicatorLabel()->text(), QStringLiteral("下载第2页..."));
        QCOMPARE(reader->loadingPage(), qint64(2));
        QTRY_COMPARE_WITH_TIMEOUT(getsOf(ThreadPage2), 1, 5000);

        reader->refreshCurrentPage();
        QVERIFY(driver.waitRendered(ReaderTestDriver::forumUrl(ThreadPage2)));
        QCOMPARE(getsOf(ThreadPage1), 0);
        QVERIFY(driver.sectionText(QStringLiteral("titlewrap")).contains(QStringLiteral("第2页 | 共3页")));
        QCOMPARE(reader->mBBSItem()->mLastPageIndex(), qint64(2));
    }

    void recordAndStoresFollowTheRenderedPage()
    {
        ReaderTestDriver driver;
        ThreadReaderUnderTest *reader = driver.reader();
        const auto item = driver.open(ReaderTestDriver::forumUrl(ThreadPage1));
        QVERIFY(driver.waitRendered(ReaderTestDriver::forumUrl(ThreadPage1)));
        // The owner's post of page 1 names the owner, in the reader and in the record.
        QCOMPARE(reader->posterName(), QStringLiteral("山间听雨"));
        QCOMPARE(item->author(), QStringLiteral("山间听雨"));
        QCOMPARE(item->authorid(), QStringLiteral("4512"));
        QVERIFY(item->mainPoster());
        QCOMPARE(item->mAccessNumber(), quint64(10582));
        QCOMPARE(item->mReplyNumber(), quint64(74));

        QVERIFY(reader->goToPage(3));
        QVERIFY(driver.waitRendered(ReaderTestDriver::forumUrl(ThreadPage3)));
        QCOMPARE(item->mLastPageIndex(), qint64(3));
        QCOMPARE(item->mTotalPages(), qint64(3));
        QCOMPARE(item->mLastAccessURL(), ReaderTestDriver::forumUrl(ThreadPage3));
        QVERIFY(!item->title().isEmpty());
        const auto last = History::defaultHistory()->getLastItem();
        QVERIFY(last);
        QCOMPARE(last->urlString(), item->urlString());
        QCOMPARE(last->mLastPageIndex(), qint64(3));

        // The same item again keeps its owner's post; another item starts without one.
        reader->setMBBSItem(item);
        QVERIFY(item->mainPoster());
        auto other = std::make_shared<BBSItem>();
        other->setUrlString(ReaderTestDriver::forumUrl(ThreadPage2));
        other->setMainPoster(item->mainPoster());
        reader->setMBBSItem(other);
        QVERIFY(!other->mainPoster());
        QVERIFY(reader->posterName().isEmpty());
        QVERIFY(!reader->nextLinks());
    }

    void failuresKeepTheTemplate_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("errorPage");
        QTest::newRow("404") << QStringLiteral("/post-reader-7000404-1.shtml") << true;
        QTest::newRow("500") << QStringLiteral("/post-reader-7000500-1.shtml") << true;
        QTest::newRow("deleted thread") << QStringLiteral("/post-reader-7000000-1.shtml") << false;
    }

    void failuresKeepTheTemplate()
    {
        QFETCH(QString, path);
        QFETCH(bool, errorPage);
        ReaderTestDriver driver;
        ThreadReaderUnderTest *reader = driver.reader();
        // A good page first, so that the failure lands in a template already showing a thread.
        driver.open(ReaderTestDriver::forumUrl(ThreadPage1));
        QVERIFY(driver.waitRendered(ReaderTestDriver::forumUrl(ThreadPage1)));
        clearStores();
        const int templateLoads = int(reader->allowedNavigations.size());

        const auto item = driver.open(ReaderTestDriver::forumUrl(path));
        QVERIFY(driver.waitSettled());
        const QString posts = driver.sectionText(QStringLiteral("postwrap"));
        if (errorPage) {
            QCOMPARE(reader->htmlType(), int(ThreadViewController::HtmlError));
            QCOMPARE(reader->loadStatus(), quint8(ThreadViewController::LoadFailed));
            QVERIFY2(posts.contains(QStringLiteral("页面加载失败")), qPrintable(posts));
            QVERIFY(!reader->contentParser());
        } else {
            QCOMPARE(reader->htmlType(), int(ThreadViewController::HtmlThreadPage));
            QVERIFY2(posts.contains(QStringLiteral("抱歉，您所访问的页面不存在")), qPrintable(posts));
            QCOMPARE(driver.eval(QStringLiteral("document.querySelectorAll('#postwrap .lk').length")).toInt(), 0);
        }
        QVERIFY(!reader->isCoverShown());
        QCOMPARE(reader->allowedNavigations.size(), templateLoads);
        // Neither failure nor a page without posts is remembered.
        QVERIFY(History::defaultHistory()->list().isEmpty());
        QVERIFY(item->mLastAccessURL().isEmpty());

        // The template stays: the next page renders into it.
        driver.open(ReaderTestDriver::forumUrl(ThreadPage2));
        QVERIFY(driver.waitRendered(ReaderTestDriver::forumUrl(ThreadPage2)));
        QCOMPARE(reader->allowedNavigations.size(), templateLoads);
    }

    void ownerOnlyRendersLocally()
    {
        ReaderTestDriver driver;
        ThreadReaderUnderTest *reader = driver.reader();
        driver.open(ReaderTestDriver::forumUrl(ThreadPage1));
        QVERIFY(driver.waitRendered(ReaderTestDriver::forumUrl(ThreadPage1)));
        const QString countOthers = QStringLiteral("document.querySelectorAll('#postwrap span.author').length");
        QVERIFY(driver.eval(countOthers).toInt() > 0);
        const int gets = getsOf(ThreadPage1);

        reader->viewChangedToIndex(1);
        QCOMPARE(reader->viewType(), qint64(ThreadViewController::ViewOwnerLocal));
        QTRY_COMPARE_WITH_TIMEOUT(driver.eval(countOthers).toInt(), 0, 5000);
        QVERIFY(driver.eval(QStringLiteral("document.querySelectorAll('#postwrap span.louzhu').length")).toInt() > 0);
        QCOMPARE(driver.text(QStringLiteral("document.getElementById('authorbnt').innerText")), QStringLiteral("全文模式"));
        QCOMPARE(getsOf(ThreadPage1), gets);

        reader->viewChangedToIndex(0);
        QTRY_VERIFY_WITH_TIMEOUT(driver.eval(countOthers).toInt() > 0, 5000);
        QCOMPARE(driver.text(QStringLiteral("document.getElementById('authorbnt').innerText")), QStringLiteral("只看楼主"));
        QCOMPARE(getsOf(ThreadPage1), gets);
    }
};

MOLAN_TEST_MAIN(TestThreadReader)
#include "tst_threadreader.moc"
