// The sample forum's list fixtures: the grown hot pages, the generated board pages and their
// paging, the thread template behind every listed row, and the held and empty answers.
#include "MolanTest.h"
#include "SampleForum.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

namespace {

struct Fetched {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QString text;
    bool finished = false;
};

// Starts a GET; `wait` spins the event loop until it ends or the time is up.
Fetched wait(QNetworkReply *reply, int timeoutMs = 10000)
{
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    Fetched f;
    f.finished = reply->isFinished();
    if (!f.finished)
        reply->abort();
    f.error = reply->error();
    f.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    f.text = SampleEncoding::fromGbk(reply->readAll());
    reply->deleteLater();
    return f;
}

Fetched get(QNetworkAccessManager &nam, const QString &url)
{
    return wait(nam.get(QNetworkRequest(QUrl(url))));
}

int count(const QString &text, const QString &pattern)
{
    return int(text.count(QRegularExpression(pattern)));
}

} // namespace

class TestSampleForumLists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void init()
    {
        TestEnvironment::forum().clearFaults();
        TestEnvironment::forum().releaseHeld();
    }

    void hotPagesGrow()
    {
        QNetworkAccessManager nam;
        for (int page = 1; page <= 3; ++page) {
            const Fetched f = get(nam, QStringLiteral("http://bbs.molan.test/hotArticle.jsp?pn=%1").arg(page));
            QCOMPARE(f.status, 200);
            const int rows = count(f.text, QStringLiteral("<td class=\"td-title\">"));
            QVERIFY2(rows >= 30 && rows <= 50, qPrintable(QString::number(rows)));
            QVERIFY(f.text.contains(QStringLiteral("下一页")));
        }
        // The hand-written rows stay first.
        const QString hot = get(nam, QStringLiteral("http://bbs.molan.test/hotArticle.jsp")).text;
        const qsizetype generated = hot.indexOf(QRegularExpression(QStringLiteral("-4310000-1\\.shtml")));
        QVERIFY(generated > 0);
        QVERIFY(hot.indexOf(QStringLiteral("没有写版块的热帖")) < generated);
        QCOMPARE(count(get(nam, QStringLiteral("http://bbs.molan.test/hotArticle.jsp?pn=4")).text, QStringLiteral("<td class=\"td-title\">")), 0);
    }

    void boardPages_data()
    {
        QTest::addColumn<QString>("board");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("sticky");
        QTest::addColumn<int>("firstRows");
        QTest::newRow("sub-boards and types") << "travel" << 12 << 2 << 40;
        QTest::newRow("sticky only on page 1") << "city" << 4 << 3 << 0;
        QTest::newRow("three hundred pages") << "metro" << 300 << 1 << 40;
        QTest::newRow("a micro-forum") << "1105" << 3 << 1 << 40;
        QTest::newRow("one page") << "1200" << 1 << 0 << 40;
        QTest::newRow("a board no index lists") << "elsewhere" << 3 << 1 << 40;
    }

    void boardPages()
    {
        QFETCH(QString, board);
        QFETCH(int, pages);
        QFETCH(int, sticky);
        QFETCH(int, firstRows);
        QNetworkAccessManager nam;
        const QString first = QStringLiteral("http://bbs.molan.test/list-%1-1.shtml").arg(board);
        const Fetched page1 = get(nam, first);
        QCOMPARE(page1.status, 200);
        QCOMPARE(count(page1.text, QStringLiteral("<span class=\"face\">置顶</span>")), sticky);
        QCOMPARE(count(page1.text, QStringLiteral("<td class=\"td-title\">")), sticky + firstRows);
        QCOMPARE(page1.text.contains(QStringLiteral("/list-%1-2.shtml\">下一页").arg(board)), pages > 1);
        // The same address gives the same page.
        QCOMPARE(get(nam, first).text, page1.text);
        const Fetched last = get(nam, QStringLiteral("http://bbs.molan.test/list-%1-%2.shtml").arg(board).arg(pages));
        QCOMPARE(last.status, 200);
        QVERIFY(!last.text.contains(QStringLiteral("下一页")));
        QCOMPARE(get(nam, QStringLiteral("http://bbs.molan.test/list-%1-%2.shtml").arg(board).arg(pages + 1)).status, 404);

        // Every row of the page opens.
        static const QRegularExpression link(QStringLiteral("href=\"(/post-[^\"]+)\""));
        const QString page = pages > 1 ? get(nam, QStringLiteral("http://bbs.molan.test/list-%1-2.shtml").arg(board)).text : page1.text;
        int opened = 0;
        for (auto it = link.globalMatch(page); it.hasNext() && opened < 5; ++opened) {
            const Fetched thread = get(nam, QStringLiteral("http://bbs.molan.test") + it.next().captured(1));
            QCOMPARE(thread.status, 200);
            QVERIFY(thread.text.contains(QStringLiteral("atl-title")));
        }
        QVERIFY(opened > 0);
    }

    void tabLinksAnswer()
    {
        QNetworkAccessManager nam;
        const Fetched travel = get(nam, QStringLiteral("http://bbs.molan.test/list-travel-1.shtml"));
        static const QRegularExpression tab(QStringLiteral("href=\"(/list-travel-1\\.shtml\\?[^\"]+)\""));
        int tabs = 0;
        for (auto it = tab.globalMatch(travel.text); it.hasNext(); ++tabs) {
            const Fetched f = get(nam, QStringLiteral("http://bbs.molan.test") + it.next().captured(1));
            QCOMPARE(f.status, 200);
            QCOMPARE(count(f.text, QStringLiteral("<td class=\"td-title\">")), 42);
        }
        QCOMPARE(tabs, 5);   // two sub-boards besides "全部", three thread types
        // The hand-written board keeps its own pages; its people tab answers too.
        QVERIFY(get(nam, QStringLiteral("http://bbs.molan.test/list-free-1.shtml")).text.contains(QStringLiteral("杂谈版发帖须知")));
        QCOMPARE(get(nam, QStringLiteral("http://bbs.molan.test/list-free-person.shtml")).status, 200);
    }

    void threadTemplate()
    {
        QNetworkAccessManager nam;
        // A thread of the hot list that has no file of its own.
        const Fetched f = get(nam, QStringLiteral("http://bbs.molan.test/post-travel-4511020-1.shtml"));
        QCOMPARE(f.status, 200);
        QVERIFY(f.text.contains(QStringLiteral("atl-item")));
        QCOMPARE(get(nam, QStringLiteral("http://bbs.molan.test/post-travel-4511020-1.shtml")).text, f.text);
        // Pages past the thread's last, and addresses of another shape, are not found.
        QCOMPARE(get(nam, QStringLiteral("http://bbs.molan.test/post-travel-4511020-9.shtml")).status, 404);
        QCOMPARE(get(nam, QStringLiteral("http://bbs.molan.test/post-travel-x-1.shtml")).status, 404);
        // The focus page's relative thread address answers on the focus host.
        QCOMPARE(get(nam, QStringLiteral("http://focus.molan.test/post-free-4500002-1.shtml")).status, 200);
        // Fixtures with routes of their own keep them.
        QCOMPARE(get(nam, QStringLiteral("http://bbs.molan.test/post-reader-7000404-1.shtml")).status, 404);
    }

    void heldAndEmptyAnswers()
    {
        SampleForum &forum = TestEnvironment::forum();
        QNetworkAccessManager nam;
        forum.setFault(QStringLiteral("bbs.molan.test"), QStringLiteral("/list-food-1.shtml"), SampleForum::Fault::Hold, 1);
        QNetworkReply *held = nam.get(QNetworkRequest(QUrl(QStringLiteral("http://bbs.molan.test/list-food-1.shtml"))));
        QTRY_COMPARE(forum.heldCount(), 1);
        // Other requests go on meanwhile.
        QCOMPARE(get(nam, QStringLiteral("http://bbs.molan.test/list-food-2.shtml")).status, 200);
        QTest::qWait(200);
        QVERIFY(!held->isFinished());
        QCOMPARE(forum.releaseHeld(), 1);
        const Fetched late = wait(held);
        QCOMPARE(late.status, 200);
        QVERIFY(late.text.contains(QStringLiteral("美食")));
        QCOMPARE(forum.heldCount(), 0);

        // A held request whose client gave up is dropped on release.
        forum.setFault(QStringLiteral("bbs.molan.test"), QStringLiteral("/list-food-1.shtml"), SampleForum::Fault::Hold, 1);
        QNetworkReply *abandoned = nam.get(QNetworkRequest(QUrl(QStringLiteral("http://bbs.molan.test/list-food-1.shtml"))));
        QTRY_COMPARE(forum.heldCount(), 1);
        abandoned->abort();
        abandoned->deleteLater();
        QTest::qWait(200);
        QCOMPARE(forum.releaseHeld(), 0);

        forum.setFault(QStringLiteral("bbs.molan.test"), QStringLiteral("/list-food-1.shtml"), SampleForum::Fault::EmptyBody, 1);
        const Fetched empty = get(nam, QStringLiteral("http://bbs.molan.test/list-food-1.shtml"));
        QCOMPARE(empty.status, 200);
        QVERIFY(empty.text.isEmpty());
    }
};

MOLAN_TEST_MAIN(TestSampleForumLists)
#include "tst_sampleforum_lists.moc"
