// A page load is bounded: a gzip bomb and an oversized thread page from the sample forum end in the
// reader's error page through the page-fetch path, the process's memory staying near the page
// bound all the while; a page that trickles in ends in the error page at the load's deadline,
// and the error page's refresh then loads it; after any such answer the refresh reaches the
// forum at once.
#include "platform/HttpError.h"
#include "platform/HttpRequest.h"
#include "platform/NetworkAccess.h"
#include "MolanTest.h"
#include "services/PageFetchPipeline.h"
#include "ReaderTestDriver.h"
#include "SampleForum.h"
#include "screens/reader/VLWebView.h"

#include <QFile>
#include <QImage>
#include <QWidget>

namespace {

const QString Forum = QStringLiteral("bbs.molan.test");
const QString ThreadPage = QStringLiteral("/post-travel-4512378-1.shtml");
constexpr qint64 MiB = 1024 * 1024;
// What the process may grow by while a bounded page fails: the bound several times over (the
// answer's buffer, the network layer's, the opened body) and room for the sanitizer keeping
// freed memory a while (most of the margin). An unbounded load takes gigabytes.
constexpr qint64 GrowthBudget = 16 * PageFetchPipeline::MaximumPageBytes;

SampleForum &forum()
{
    return TestEnvironment::forum();
}

// A "Vm…:  <n> kB" line of this process's status, in bytes.
qint64 statusBytes(const QByteArray &key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Starts the peak resident size (VmHWM) afresh from the present one.
bool resetPeakMemory()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
}

void expectErrorPage(ReaderTestDriver &driver)
{
    ThreadReaderUnderTest *reader = driver.reader();
    QCOMPARE(reader->htmlType(), int(ThreadViewController::HtmlError));
    QCOMPARE(reader->loadStatus(), quint8(ThreadViewController::LoadFailed));
    const QString posts = driver.sectionText(QStringLiteral("postwrap"));
    QVERIFY2(posts.contains(QStringLiteral("页面加载失败")), qPrintable(posts));
    QVERIFY(!reader->isCoverShown());
}

// Whether the band under the page's header holds anything drawn yet.
bool postsDrawn(const QImage &shot)
{
    const QRgb background = shot.pixel(shot.width() / 2, shot.height() / 2 + 300);
    for (int y = 150; y < 400 && y < shot.height(); y += 2) {
        for (int x = 0; x < shot.width(); x += 2) {
            if (shot.pixel(x, y) != background)
                return true;
        }
    }
    return false;
}

// A picture of what the reader shows, once the engine has drawn it, when pictures are asked for.
void keepShot(ReaderTestDriver &driver, const QString &name)
{
    const QString dir = qEnvironmentVariable("MOLAN_SHOTS_DIR");
    if (dir.isEmpty())
        return;
    QWidget *view = driver.reader()->view();
    QTRY_VERIFY_WITH_TIMEOUT(postsDrawn(view->grab().toImage()), 10000);
    QVERIFY(view->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

} // namespace

class TestPageFetchBounds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        forum().clearFaults();
        forum().clearLog();
    }

    void pagesOverTheBoundEndInTheErrorPage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("gzip bomb") << QStringLiteral("/bounds/gzip-bomb.shtml");
        QTest::newRow("oversized page, length declared") << QStringLiteral("/bounds/oversized.shtml");
        QTest::newRow("oversized page, chunked") << QStringLiteral("/bounds/oversized-chunked.shtml");
    }

    void pagesOverTheBoundEndInTheErrorPage()
    {
        QFETCH(QString, path);
        ReaderTestDriver driver;
        ThreadReaderUnderTest *reader = driver.reader();
        // The template stands and a page was read: what follows is the bounded load alone.
        driver.open(ReaderTestDriver::forumUrl(ThreadPage));
        QVERIFY(driver.waitRendered(ReaderTestDriver::forumUrl(ThreadPage)));
        QVERIFY(resetPeakMemory());
        const qint64 before = statusBytes("VmRSS");

        driver.open(ReaderTestDriver::forumUrl(path));
        QVERIFY(driver.waitSettled(120000));
        const qint64 growth = statusBytes("VmHWM") - before;
        expectErrorPage(driver);
        keepShot(driver, QStringLiteral("bounded-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        QVERIFY(reader->mURLRequest());
        // The size bound ended it, well within the load's deadline.
        QCOMPARE(reader->mURLRequest()->error().code, qint64(HttpError::TooLarge));
        qInfo("%s: peak memory grew by %lld MiB (bound %lld MiB)", qPrintable(path), growth / MiB,
              PageFetchPipeline::MaximumPageBytes / MiB);
        QVERIFY2(growth < GrowthBudget, qPrintable(QStringLiteral("grew by %1 MiB").arg(growth / MiB)));
    }

    // The error page's refresh after a load given up on goes out at once, whatever the hostile
    // answer was: the connection that carried it is not kept for the refresh. The small bomb
    // arrives whole before it is opened and found too large, and the cut gzip page whole before
    // it is found damaged; the forum then never reads their connection again, as a hostile server
    // need not: a refresh sent on it would show "下载第1页…" until its time-out, a minute later.
    // Those two rows hold the drop of the connection to its word. A page still coming when it is
    // given up (endless, oversized, silent) closes its connection as it is dropped: those rows
    // show the refresh goes out, and would pass without the drop. (A trickling page and its
    // refresh: aTricklingPageEndsAtTheDeadlineAndRefreshLoadsIt.)
    void aRefreshAfterAHostileAnswerGoesOutAtOnce_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("fault");
        QTest::addColumn<double>("deadline");   // 0: the reader's own
        const int none = int(SampleForum::Fault::None);
        const int deaf = int(SampleForum::Fault::AnswerThenDeaf);
        QTest::newRow("gzip bomb") << QStringLiteral("/bounds/gzip-bomb.shtml?mib=32") << deaf << 0.0;
        QTest::newRow("cut gzip page") << QStringLiteral("/bounds/gzip-cut.shtml") << deaf << 0.0;
        QTest::newRow("endless page, still coming") << QStringLiteral("/bounds/oversized-chunked.shtml") << none << 0.0;
        QTest::newRow("oversized page, still coming") << QStringLiteral("/bounds/oversized.shtml") << none << 0.0;
        QTest::newRow("silent socket, still coming") << ThreadPage << int(SampleForum::Fault::Stall) << 3.0;
    }

    void aRefreshAfterAHostileAnswerGoesOutAtOnce()
    {
        QFETCH(QString, path);
        QFETCH(int, fault);
        QFETCH(double, deadline);
        ReaderTestDriver driver;
        ThreadReaderUnderTest *reader = driver.reader();
        if (deadline > 0)
            reader->setLoadDeadlineSeconds(deadline);
        // No connection kept from before: the hostile answer's is the one the refresh could take.
        NetworkAccess::dropKeptConnections(NetworkAccess::managerForCurrentThread());
        const QString pathOnly = QUrl(path).path();
        if (fault != int(SampleForum::Fault::None))
            forum().setFault(Forum, pathOnly, SampleForum::Fault(fault), 1);
        driver.open(ReaderTestDriver::forumUrl(path));
        QVERIFY(driver.waitSettled(120000));
        expectErrorPage(driver);
        QCOMPARE(forum().requestsTo(Forum, pathOnly).size(), 1);

        driver.eval(QStringLiteral("document.querySelector('#postwrap a.linkbtn[href=\"http://refresh\"]').click(); 'ok'"));
        QTRY_COMPARE_WITH_TIMEOUT(forum().requestsTo(Forum, pathOnly).size(), 2, 20000);
        QVERIFY(driver.waitSettled(120000));
        if (fault == int(SampleForum::Fault::Stall))
            QCOMPARE(reader->htmlType(), int(ThreadViewController::HtmlThreadPage));
    }

    void aTricklingPageEndsAtTheDeadlineAndRefreshLoadsIt()
    {
        ReaderTestDriver driver;
        ThreadReaderUnderTest *reader = driver.reader();
        QCOMPARE(reader->loadDeadlineSeconds(), PageFetchPipeline::DefaultLoadDeadlineSeconds);
        reader->setLoadDeadlineSeconds(3);
        const QString url = ReaderTestDriver::forumUrl(ThreadPage);
        // One byte a second: never silent long enough for the reader's time-out.
        forum().setFault(Forum, ThreadPage, SampleForum::Fault::Trickle, 1);
        driver.open(url);
        QVERIFY(driver.waitSettled(60000));
        expectErrorPage(driver);
        QCOMPARE(reader->mURLRequest()->error().code, qint64(HttpError::TimedOut));
        keepShot(driver, QStringLiteral("trickle-error-page"));
        QCOMPARE(forum().requestsTo(Forum, ThreadPage).size(), 1);

        // The error page's refresh link: the forum answers in one go now.
        driver.eval(QStringLiteral("document.querySelector('#postwrap a.linkbtn[href=\"http://refresh\"]').click(); 'ok'"));
        QTRY_COMPARE_WITH_TIMEOUT(forum().requestsTo(Forum, ThreadPage).size(), 2, 10000);
        QVERIFY(driver.waitRendered(url));
        QCOMPARE(reader->htmlType(), int(ThreadViewController::HtmlThreadPage));
        QVERIFY(driver.sectionText(QStringLiteral("postwrap")).length() > 100);
        keepShot(driver, QStringLiteral("trickle-refreshed"));
    }
};

MOLAN_TEST_MAIN(TestPageFetchBounds)
#include "tst_page_fetch_bounds.moc"
