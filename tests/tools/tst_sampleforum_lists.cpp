// The sample forum's list fixtures: the grown hot pages, the generated board pages and their
// paging, the thread behind every listed row (its pages, counts and pictures as the row says),
// the members' threads of the user page, and the held and empty answers.
#include "MolanTest.h"
#include "SampleForum.h"

#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <functional>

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

// The answer's bytes as sent.
QByteArray getBytes(QNetworkAccessManager &nam, const QString &url)
{
    QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(url)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    const QByteArray bytes = reply->readAll();
    reply->deleteLater();
    return bytes;
}

int count(const QString &text, const QString &pattern)
{
    return int(text.count(QRegularExpression(pattern)));
}

// A thread row of a list page: its address, its title and, where the list shows them, its counts.
struct ListRow {
    QString path;
    QString title;
    int replies = -1;
    bool picture = false;
};

QList<ListRow> listRows(const QString &page)
{
    static const QRegularExpression row(
        QStringLiteral("<td class=\"td-title\">(.*?)</td>\\s*<td>.*?</td>(?:\\s*<td>\\d+</td>\\s*<td>(\\d+)</td>)?"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression link(QStringLiteral("href=\"(?:http://bbs\\.molan\\.test)?(/post-[^\"]+)\"[^>]*>(.*?)</a>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression markup(QStringLiteral("<[^>]*>|^\\[[^\\]]*\\]|【置顶】"));
    QList<ListRow> rows;
    for (auto it = row.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch cells = it.next();
        const QRegularExpressionMatch anchor = link.match(cells.captured(1));
        if (!anchor.hasMatch())
            continue;
        ListRow found{anchor.captured(1), anchor.captured(2).remove(markup).simplified()};
        found.title.remove(markup);
        if (!cells.captured(2).isEmpty())
            found.replies = cells.captured(2).toInt();
        found.picture = cells.captured(1).contains(QStringLiteral("class=\"pic\""));
        rows.append(found);
    }
    return rows;
}

// What the forum's paging form and head say of a thread page.
struct ThreadHead {
    QString board;
    qint64 id = 0;
    int pages = 0;
    int replies = -1;
    QString title;
};

ThreadHead threadHead(const QString &page)
{
    static const QRegularExpression form(QStringLiteral("<div class=\"atl-pages\">\\s*<form [^>]*onsubmit=\"return goPage\\(this,'(\\w+)',(\\d+),(\\d+)\\);\""));
    static const QRegularExpression replies(QStringLiteral("<span>回复：(\\d+)</span>"));
    static const QRegularExpression title(QStringLiteral("<span class=\"s_title\"><span>(.*?)</span>"));
    const QRegularExpressionMatch paging = form.match(page);
    ThreadHead head;
    if (paging.hasMatch())
        head = {paging.captured(1), paging.captured(2).toLongLong(), paging.captured(3).toInt()};
    const QRegularExpressionMatch count = replies.match(page);
    head.replies = count.hasMatch() ? count.captured(1).toInt() : -1;
    head.title = title.match(page).captured(1);
    return head;
}

int postsOn(const QString &page)
{
    return count(page, QStringLiteral("<div class=\"atl-item"));
}

// The floors the reply tails of a page name, in page order.
QList<int> floorsOn(const QString &page)
{
    static const QRegularExpression floor(QStringLiteral("<span>(\\d+)楼</span>"));
    QList<int> floors;
    for (auto it = floor.globalMatch(page); it.hasNext();)
        floors << it.next().captured(1).toInt();
    return floors;
}

// Whether the floors rise, as floors do whatever deleted posts left unused.
bool rising(const QList<int> &floors)
{
    return std::adjacent_find(floors.cbegin(), floors.cend(), std::greater_equal<int>()) == floors.cend();
}

QString pagePath(const QString &firstPage, int page)
{
    QString path = firstPage;
    return path.replace(QStringLiteral("-1.shtml"), QStringLiteral("-%1.shtml").arg(page));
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

    // Every listed thread opens on as many pages as its replies fill, 25 posts a page (the owner's
    // first), each page carrying the forum's paging form with the thread's page count; the title
    // and the reply count are the row's; the last page has no "下页" and no page follows it.
    void listedThreadsMatchTheirRows_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("hand-written board page") << "http://bbs.molan.test/list-free-1.shtml";
        QTest::newRow("generated board page") << "http://bbs.molan.test/list-travel-2.shtml";
        QTest::newRow("a sub-board's tab") << "http://bbs.molan.test/list-travel-1.shtml?sub=home";
        QTest::newRow("a board far down") << "http://bbs.molan.test/list-metro-250.shtml";
        QTest::newRow("hot list") << "http://bbs.molan.test/hotArticle.jsp";
    }

    void listedThreadsMatchTheirRows()
    {
        QFETCH(QString, list);
        QNetworkAccessManager nam;
        const QList<ListRow> rows = listRows(get(nam, list).text);
        QVERIFY(rows.size() >= 6);
        int multiPage = 0;
        for (const ListRow &row : rows) {
            const QString where = row.path + QLatin1Char(' ') + row.title;
            const Fetched first = get(nam, QStringLiteral("http://bbs.molan.test") + row.path);
            QCOMPARE(first.status, 200);
            const ThreadHead head = threadHead(first.text);
            QVERIFY2(head.pages >= 1, qPrintable(where));
            QVERIFY2(row.path.contains(QStringLiteral("-%1-%2-1.shtml").arg(head.board).arg(head.id)), qPrintable(where));
            QCOMPARE(head.title, row.title);
            if (row.replies >= 0)
                QCOMPARE(head.replies, row.replies);
            QCOMPARE(head.pages, (head.replies + 1 + 24) / 25);
            QCOMPARE(first.text.contains(QStringLiteral("下页")), head.pages > 1);
            // The first reply is floor 1, and the floors rise, with gaps where posts were deleted.
            const QList<int> firstFloors = floorsOn(first.text);
            QCOMPARE(firstFloors.size(), qMin(head.replies, 24));
            QVERIFY2(firstFloors.isEmpty() || firstFloors.first() == 1, qPrintable(where));
            QVERIFY2(rising(firstFloors), qPrintable(where));
            if (head.pages == 1) {
                QCOMPARE(postsOn(first.text), head.replies + 1);
            } else {
                ++multiPage;
                QCOMPARE(postsOn(first.text), 25);
                const Fetched last = get(nam, QStringLiteral("http://bbs.molan.test") + pagePath(row.path, head.pages));
                QCOMPARE(last.status, 200);
                QCOMPARE(threadHead(last.text).pages, head.pages);
                QVERIFY2(!last.text.contains(QStringLiteral("下页")), qPrintable(where));
                QCOMPARE(postsOn(last.text), head.replies + 1 - (head.pages - 1) * 25);
                const QList<int> lastFloors = floorsOn(last.text);
                QVERIFY2(rising(lastFloors), qPrintable(where));
                QVERIFY2(lastFloors.first() > firstFloors.last() && lastFloors.last() >= head.replies, qPrintable(where));
            }
            QCOMPARE(get(nam, QStringLiteral("http://bbs.molan.test") + pagePath(row.path, head.pages + 1)).status, 404);
        }
        QVERIFY(multiPage > 0);
    }

    // A row marked "图" opens a thread whose first post shows pictures of a real size.
    void pictureRowsOpenPictures()
    {
        QNetworkAccessManager nam;
        int marked = 0;
        for (const ListRow &row : listRows(get(nam, QStringLiteral("http://bbs.molan.test/list-food-1.shtml")).text)) {
            const QString thread = get(nam, QStringLiteral("http://bbs.molan.test") + row.path).text;
            static const QRegularExpression picture(QStringLiteral("<img src=\"(http://photo\\.molan\\.test/listed/[^\"]+)\""));
            QList<QString> pictures;
            for (auto it = picture.globalMatch(thread); it.hasNext();)
                pictures << it.next().captured(1);
            QCOMPARE(!pictures.isEmpty(), row.picture);
            if (!row.picture)
                continue;
            ++marked;
            for (const QString &address : std::as_const(pictures)) {
                const QImage image = QImage::fromData(getBytes(nam, address), "JPG");
                QVERIFY2(image.width() >= 600 && image.height() >= 600, qPrintable(address));
            }
        }
        QVERIFY(marked > 0);
        // The hot list, the first list a reader sees, leads to such threads too.
        int withPictures = 0;
        for (const ListRow &row : listRows(get(nam, QStringLiteral("http://bbs.molan.test/hotArticle.jsp")).text).mid(0, 10))
            withPictures += get(nam, QStringLiteral("http://bbs.molan.test") + row.path).text.contains(QStringLiteral("photo.molan.test/listed/"));
        QVERIFY(withPictures > 0);
    }

    // The writers of the lists have threads on their user page: those they started (each opens
    // with them as its owner) and those they answered (each with a reply of theirs on page 1).
    // The board's moderator is one of them; a login account has its own id, with no threads until
    // it posts. Somebody who writes nowhere has none.
    void membersHaveThreads_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<bool>("hasThreads");
        QTest::newRow("the board's moderator") << "1001" << true;
        QTest::newRow("a login account that posted nothing") << "9528" << false;
        QTest::newRow("a writer of the hot list") << "3557" << true;
        QTest::newRow("a writer of the messages") << "6001" << true;
        QTest::newRow("nobody") << "7777" << false;
    }

    void membersHaveThreads()
    {
        QFETCH(QString, userId);
        QFETCH(bool, hasThreads);
        QNetworkAccessManager nam;
        for (const QString method : {QStringLiteral("getUserArticleList"), QStringLiteral("getUserReplyList")}) {
            const QString address = QStringLiteral("http://bbs.molan.test/api?method=bbs.ice.%1&params[itemType]=1&params[pageSize]=100"
                                                   "&params[userId]=%2&params[userCate]=1&params[nextId]=")
                                        .arg(method, userId);
            const QJsonArray rows = QJsonDocument::fromJson(getBytes(nam, address)).object()
                                        .value(QStringLiteral("data")).toObject().value(QStringLiteral("rows")).toArray();
            QCOMPARE(!rows.isEmpty(), hasThreads);
            for (const QJsonValue &value : rows) {
                const QJsonObject row = value.toObject();
                const Fetched thread = get(nam, row.value(QStringLiteral("link")).toString());
                QCOMPARE(thread.status, 200);
                QCOMPARE(threadHead(thread.text).title, row.value(QStringLiteral("title")).toString().toHtmlEscaped());
                const QString byUser = QStringLiteral("uid=\"%1\"").arg(userId);
                if (method == QLatin1String("getUserArticleList"))
                    QVERIFY(thread.text.contains(QStringLiteral("<span>楼主：<a href=\"http://my.molan.test/%1\"").arg(userId)));
                else
                    QVERIFY(thread.text.count(byUser) >= 1);
            }
            // The same threads on the second ask.
            QCOMPARE(QJsonDocument::fromJson(getBytes(nam, address)).object().value(QStringLiteral("data")).toObject()
                         .value(QStringLiteral("rows")).toArray(), rows);
        }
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
        // The server still holds it: nothing went out for it.
        QCOMPARE(forum.heldCount(), 1);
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
        // A request answered since: the server has had its turn after the client went.
        QCOMPARE(get(nam, QStringLiteral("http://bbs.molan.test/list-food-2.shtml")).status, 200);
        QCOMPARE(forum.releaseHeld(), 0);

        forum.setFault(QStringLiteral("bbs.molan.test"), QStringLiteral("/list-food-1.shtml"), SampleForum::Fault::EmptyBody, 1);
        const Fetched empty = get(nam, QStringLiteral("http://bbs.molan.test/list-food-1.shtml"));
        QCOMPARE(empty.status, 200);
        QVERIFY(empty.text.isEmpty());
    }
};

MOLAN_TEST_MAIN(TestSampleForumLists)
#include "tst_sampleforum_lists.moc"
