// Paging through the 12-page sample thread from its first, a middle and its last page: the bar's
// buttons pressed with the mouse, the arrow keys and goToPage, what each fetches (or that nothing happens),
// refusals while a page is shown or awaited, the user refresh when leaving the last page, the
// owner-only view of a page where the owner did not post, and the last page after a reply: shown
// at its end, and never the page of a later read (another thread opened while it loads, a reply
// whose last page could not be asked for).
#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSLink.h"
#include "forum/Model/Favories.h"
#include "forum/Model/History.h"
#include "AppNetwork.h"
#include "MolanTest.h"
#include "platform/HttpRequest.h"
#include "ReaderTestDriver.h"
#include "SampleForum.h"
#include "screens/reader/VLWebView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMoveEvent>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace {

const QString Forum = QStringLiteral("bbs.molan.test");

QString pagePath(int page)
{
    return QStringLiteral("/post-free-4508816-%1.shtml").arg(page);
}

SampleForum &forum()
{
    return TestEnvironment::forum();
}

// The pages of the thread fetched since the log was cleared.
QList<int> fetchedPages()
{
    QList<int> pages;
    for (const SampleRequest &request : forum().requestsTo(Forum))
        for (int page = 1; page <= 12; ++page)
            if (request.path == pagePath(page))
                pages << page;
    return pages;
}

// Keeps the vertical places a widget is moved to, for as long as the widget lives.
class MoveRecorder : public QObject {
public:
    MoveRecorder(QWidget *watched, std::shared_ptr<QList<int>> places)
        : QObject(watched), m_places(std::move(places))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Move)
            m_places->append(static_cast<QMoveEvent *>(event)->pos().y());
        return false;
    }

private:
    std::shared_ptr<QList<int>> m_places;
};

} // namespace

class TestThreadPaging : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        m_driver = std::make_unique<ReaderTestDriver>();
    }

    void cleanupTestCase()
    {
        m_driver.reset();
    }

    void paging_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("fetched");  // 0: nothing
        QTest::addColumn<bool>("userRefresh");

        const struct {
            int from;
            const char *action;
            int fetched;
            bool refresh;
        } rows[] = {
            // The thread's pages carry no last-page link: the last page is asked for afresh.
            {1, "next", 2, false},   {1, "prev", 0, false},   {1, "first", 0, false},  {1, "last", 12, true},
            {1, "go 1", 0, false},   {1, "go 7", 7, false},   {6, "next", 7, false},   {6, "prev", 5, false},
            {6, "first", 1, false},  {6, "last", 12, true},   {6, "go 6", 0, false},   {6, "go 3", 3, false},
            // Leaving the last page asks afresh too.
            {12, "next", 0, false},  {12, "prev", 11, true},  {12, "first", 1, true},  {12, "last", 0, false},
            {12, "go 12", 0, false}, {12, "go 4", 4, true},
            // The arrow keys, pressed in the page, go as the bar's previous and next buttons.
            {1, "key left", 0, false},   {6, "key left", 5, false},   {12, "key left", 11, true},
            {1, "key right", 2, false},  {12, "key right", 0, false},
        };
        for (const auto &row : rows)
            QTest::addRow("page %d, %s", row.from, row.action)
                << row.from << QString::fromLatin1(row.action) << row.fetched << row.refresh;
    }

    void paging()
    {
        QFETCH(int, from);
        QFETCH(QString, action);
        QFETCH(int, fetched);
        QFETCH(bool, userRefresh);
        ThreadReaderUnderTest *reader = openAt(from);
        QVERIFY(reader);

        bool answered = false;
        if (action.startsWith(QLatin1String("key "))) {
            QWidget *page = reader->webView()->inputWidget();
            QVERIFY(page);
            page->activateWindow();
            page->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), page);
            QTest::keyClick(QApplication::focusWidget(), action == QLatin1String("key left") ? Qt::Key_Left : Qt::Key_Right);
        } else if (action.startsWith(QLatin1String("go "))) {
            answered = reader->goToPage(action.mid(3).toInt());
            QCOMPARE(answered, fetched != 0);
        } else {
            QAbstractButton *button = action == QLatin1String("next")    ? reader->nextPageBtn()
                                      : action == QLatin1String("prev")  ? reader->prevBtn()
                                      : action == QLatin1String("first") ? reader->firstBtn()
                                                                         : reader->lastPageBtn();
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // The refresh mark lives until the answer comes.
        QCOMPARE(reader->userReflushEvent(), userRefresh);
        if (fetched == 0) {
            // The click or key is handled as it comes: a page asked for would be out by now.
            QVERIFY(!reader->isDownloading());
            QCOMPARE(AppNetwork::runningRequestsTo(Forum), 0);
            QVERIFY(fetchedPages().isEmpty());
            QCOMPARE(reader->nextLinks()->currentPage(), qint64(from));
            return;
        }
        QVERIFY(m_driver->waitRendered(ReaderTestDriver::forumUrl(pagePath(fetched))));
        QCOMPARE(fetchedPages(), QList<int>{fetched});
        QCOMPARE(reader->nextLinks()->currentPage(), qint64(fetched));
        QVERIFY(m_driver->sectionText(QStringLiteral("titlewrap")).contains(QStringLiteral("第%1页 | 共12页").arg(fetched)));
    }

    void pageTurnSlidesTheOldPageAway_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("forward");
        QTest::newRow("next: up") << 3 << true;
        QTest::newRow("previous: down") << 3 << false;
    }

    void pageTurnSlidesTheOldPageAway()
    {
        QFETCH(int, from);
        QFETCH(bool, forward);
        ThreadReaderUnderTest *reader = openAt(from);
        QVERIFY(reader);
        QTest::mouseClick(forward ? reader->nextPageBtn() : reader->prevBtn(), Qt::LeftButton);
        auto *snapshot = reader->view()->findChild<QLabel *>(QStringLiteral("pageTurnSnapshot"));
        QVERIFY(snapshot);
        const int startY = snapshot->y();
        QVERIFY(!snapshot->pixmap().isNull());
        // Every place it is moved to on its way, however few frames a loaded machine draws.
        auto places = std::make_shared<QList<int>>();
        new MoveRecorder(snapshot, places);
        // A 1 s slide, then the picture is gone.
        QPointer<QLabel> watched = snapshot;
        QTRY_VERIFY_WITH_TIMEOUT(!watched, 10000);
        const bool slid = std::any_of(places->cbegin(), places->cend(), [&](int y) { return forward ? y < startY : y > startY; });
        QVERIFY2(slid, "the old page's picture went without sliding");
        QVERIFY(m_driver->waitRendered(ReaderTestDriver::forumUrl(pagePath(forward ? from + 1 : from - 1))));
    }

    void noMoveWhileAnAnswerIsAwaited()
    {
        ThreadReaderUnderTest *reader = openAt(6);
        QVERIFY(reader);
        forum().setFault(Forum, pagePath(7), SampleForum::Fault::Stall, 1);
        QTest::mouseClick(reader->nextPageBtn(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(reader->isDownloading(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(reader->indicatorLabel()->text(), QStringLiteral("下载第7页..."), 5000);
        // The forum has the request (and keeps it unanswered).
        QTRY_COMPARE_WITH_TIMEOUT(fetchedPages(), QList<int>{7}, 10000);
        const QPointer<HttpRequest> awaited = reader->mURLRequest();
        QVERIFY(awaited);
        // Refused while page 7 is awaited: the same request stays out, nothing else is asked for.
        QVERIFY(!reader->goToPage(3));
        QVERIFY(!reader->goToPage(9));
        QVERIFY(awaited && reader->mURLRequest() == awaited);
        QCOMPARE(AppNetwork::runningRequestsTo(Forum), 1);
        QCOMPARE(reader->indicatorLabel()->text(), QStringLiteral("下载第7页..."));
        QCOMPARE(reader->nextLinks()->currentPage(), qint64(6));
        reader->releaseRequest();
        QVERIFY(!reader->isDownloading());
        QTRY_COMPARE_WITH_TIMEOUT(AppNetwork::runningRequestsTo(Forum), 0, 10000);
        QCOMPARE(fetchedPages(), QList<int>{7});
    }

    void ownerOnlyOnAPageWithoutTheOwner()
    {
        // From page 1, where the owner's post names the owner, to page 5, where the owner is silent.
        ThreadReaderUnderTest *reader = openAt(1);
        QVERIFY(reader);
        QCOMPARE(reader->posterName(), QStringLiteral("书灯下的猫"));
        QVERIFY(reader->goToPage(5));
        QVERIFY(m_driver->waitRendered(ReaderTestDriver::forumUrl(pagePath(5))));
        forum().clearLog();
        reader->viewChangedToIndex(1);
        QTRY_VERIFY_WITH_TIMEOUT(m_driver->sectionText(QStringLiteral("postwrap")).contains(QStringLiteral("该页无楼主文章")),
                                 5000);
        QCOMPARE(m_driver->eval(QStringLiteral("document.querySelectorAll('#postwrap .lk').length")).toInt(), 0);
        QVERIFY(fetchedPages().isEmpty());
    }

    // A reply went out: the thread's last page is asked for afresh and shows its end, where the
    // reply is.
    void replyShowsTheLastPageAtItsEnd()
    {
        ThreadReaderUnderTest *reader = openAt(3);
        QVERIFY(reader);
        reader->showLastPageAfterReply();
        QVERIFY(m_driver->waitRendered(ReaderTestDriver::forumUrl(pagePath(12))));
        QCOMPARE(fetchedPages(), QList<int>{12});
        // At its end, also once the page's pictures have come in and made it longer.
        const QString atEnd = QStringLiteral("window.scrollY > 0 && window.scrollY + window.innerHeight >= document.documentElement.scrollHeight - 1");
        QTRY_VERIFY_WITH_TIMEOUT(m_driver->eval(QStringLiteral("Array.prototype.every.call(document.images, function (i) { return i.complete; })")).toBool()
                                     && m_driver->eval(atEnd).toBool(),
                                 20000);
    }

    void replyMarkStaysWithItsLoad_data()
    {
        QTest::addColumn<bool>("anotherThread");
        QTest::newRow("another thread opened while the last page loads") << true;
        QTest::newRow("no way to the last page: the next page read") << false;
    }

    // The mark a reply gives the load of its last page goes with that load: the page read next
    // (another thread's first, or the next page after a reply whose last page could not be asked
    // for) is the page asked for, at its top, and nothing is asked for after it.
    void replyMarkStaysWithItsLoad()
    {
        QFETCH(bool, anotherThread);
        ThreadReaderUnderTest *reader = openAt(3);
        QVERIFY(reader);
        QString read;
        if (anotherThread) {
            forum().setFault(Forum, pagePath(12), SampleForum::Fault::Stall, 1);
            reader->showLastPageAfterReply();
            QTRY_COMPARE_WITH_TIMEOUT(fetchedPages(), QList<int>{12}, 10000);
            QVERIFY(reader->isDownloading());
            forum().clearLog();
            read = QStringLiteral("/post-travel-4512378-1.shtml");
            m_driver->open(ReaderTestDriver::forumUrl(read));
        } else {
            // A paging record that names the next page only, as a page of links without the
            // forum's page form does: the last page cannot be asked for.
            auto links = std::make_shared<BBSLink>();
            links->setCurrentPage(3);
            links->setTotalPage(12);
            links->setNextPageLink(ReaderTestDriver::forumUrl(pagePath(4)));
            reader->setNextLinks(links);
            reader->showLastPageAfterReply();
            QVERIFY(!reader->isDownloading());
            read = pagePath(4);
            reader->nextPage();
        }
        QVERIFY(m_driver->waitRendered(ReaderTestDriver::forumUrl(read)));
        // What the page would go on to is asked for as soon as its answer is read: by now.
        QCoreApplication::sendPostedEvents();
        QVERIFY(!reader->isDownloading());
        QStringList asked;
        for (const SampleRequest &request : forum().requestsTo(Forum)) {
            if (request.path.startsWith(QStringLiteral("/post-")))
                asked << request.path;
        }
        QCOMPARE(asked, QStringList{read});
        QCOMPARE(m_driver->eval(QStringLiteral("window.scrollY")).toInt(), 0);
    }

private:
    // The thread opened at page `page`, rendered, with the forum's log cleared; null (the case
    // failed) when it was not.
    ThreadReaderUnderTest *openAt(int page)
    {
        Favories::defaultFavories()->clear();
        History::defaultHistory()->clear();
        forum().clearFaults();
        m_driver->open(ReaderTestDriver::forumUrl(pagePath(page)));
        [&] { QVERIFY(m_driver->waitRendered(ReaderTestDriver::forumUrl(pagePath(page)))); }();
        // The page turn of an earlier row is over: its picture of the old page has gone.
        QWidget *readerView = m_driver->reader()->view();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!readerView->findChild<QLabel *>(QStringLiteral("pageTurnSnapshot")), 10000); }();
        forum().clearLog();
        return QTest::currentTestFailed() ? nullptr : m_driver->reader();
    }

    std::unique_ptr<ReaderTestDriver> m_driver;
};

MOLAN_TEST_MAIN(TestThreadPaging)
#include "tst_threadpaging.moc"
