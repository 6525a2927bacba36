// The video-site stage of a page read: it asks exactly what the parser's video pass lists (each
// site's addresses one after another, the sites side by side), the rewrite applies the answers
// before the posts are handed out, failures, time-outs and a spent budget leave the players as
// they were and are remembered, and an answer is asked once per run, whichever page needs it.
#include "MolanTest.h"

#include "forum/Model/BBSPost.h"
#include "forum/parsers/BBSVideoAnswers.h"
#include "SampleForum.h"
#include "SampleResponse.h"
#include "services/VideoSiteStage.h"
#include "forum/parsers/morlanContentParser.h"

namespace {

const QString kPage = QStringLiteral("http://bbs.molan.test/post-travel-1-1.shtml");

QString row(const QString &name, const QString &body)
{
    return QStringLiteral("<div class=\"atl-item\"><div class=\"atl-head\"><div class=\"atl-info\">"
                          "<span>作者：<a uid=\"1\">%1</a> </span><span>时间：2024-05-01 10:00:00</span></div></div>"
                          "<div class=\"atl-content\"><div class=\"bbs-content\">%2</div></div></div>")
        .arg(name, body);
}

QString sohu(const QString &id)
{
    return QStringLiteral("<embed class=\"video\" src=\"http://share.vrs.sohu.test/my/v.swf&amp;xuid=%1\">").arg(id);
}

QString tencent(const QString &vid)
{
    return QStringLiteral("<embed class=\"video\" src=\"http://static.video.qq.test/TPout.swf?vid=%1\">").arg(vid);
}

QString pps(const QString &sid)
{
    return QStringLiteral("<embed class=\"video\" src=\"http://player.pps.test/player/sid/%1/v.swf\">").arg(sid);
}

// The posts of a page of these rows, read as the reader reads it: with its own stage.
QList<std::shared_ptr<BBSPost>> readPage(const QString &rows, const std::shared_ptr<BBSVideoSiteStage> &stage)
{
    const auto parser = morlanContentParser::initWithGBKData(
        SampleEncoding::toGbk(QStringLiteral("<html><body><div class=\"atl-main\">%1</div></body></html>").arg(rows)));
    if (!parser)
        return {};
    parser->setMHtmlUrl(kPage);
    parser->setVideoSiteStage(stage);
    return parser->getAllPost().value_or(QList<std::shared_ptr<BBSPost>>());
}

// The "host path?query" of every request to the video sites, in arrival order.
QStringList videoRequests(const SampleForum &forum)
{
    static const QStringList sites{QStringLiteral("pl.hd.sohu.test"), QStringLiteral("vv.video.qq.test"),
                                   QStringLiteral("dp.pps.test"), QStringLiteral("api.ipd.pps.test"),
                                   QStringLiteral("api.tudou.test"), QStringLiteral("v.ku6.test")};
    QStringList seen;
    for (const SampleRequest &request : forum.requestLog()) {
        if (sites.contains(request.host))
            seen << request.host + request.path + (request.rawQuery.isEmpty() ? QString() : QLatin1Char('?') + request.rawQuery);
    }
    return seen;
}

QStringList requestsOfHost(const QStringList &requests, const QString &host)
{
    QStringList found;
    for (const QString &request : requests) {
        if (request.startsWith(host + QLatin1Char('/')))
            found << request;
    }
    return found;
}

// "name: value" of every header, sorted.
QList<QByteArray> headersOf(const SampleRequest &request)
{
    QList<QByteArray> headers;
    for (const auto &header : request.headers)
        headers << header.first.toLower() + ": " + header.second;
    std::sort(headers.begin(), headers.end());
    return headers;
}

} // namespace

class TestVideoSiteStage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }

    void init()
    {
        TestEnvironment::forum().clearFaults();
        TestEnvironment::forum().clearLog();
        BBSVideoAnswers::shared().clear();
    }

    void cleanup()
    {
        TestEnvironment::forum().clearFaults();
        BBSVideoAnswers::shared().clear();
    }

    void asksWhatThePassListsAndRewritesTheBodies()
    {
        // Two Sohu players, a Tencent one and a PPS one whose answer names a second address: each
        // site's addresses in page order, each asked once, the PPS chain's second step after its
        // first; every player became its video in its own post.
        SampleForum &forum = TestEnvironment::forum();
        const QString rows = row(QStringLiteral("甲"), sohu(QStringLiteral("first")) + tencent(QStringLiteral("k0123abcd4e")))
            + row(QStringLiteral("乙"), QStringLiteral("<p>没有视频</p>"))
            + row(QStringLiteral("丙"), pps(QStringLiteral("3Q8KZ7")) + sohu(QStringLiteral("second")))
            + row(QStringLiteral("丁"), sohu(QStringLiteral("first")));
        const QList<std::shared_ptr<BBSPost>> posts = readPage(rows, std::make_shared<VideoSiteStage>());
        QCOMPARE(posts.size(), 4);

        const QStringList requests = videoRequests(forum);
        QCOMPARE(requestsOfHost(requests, QStringLiteral("pl.hd.sohu.test")),
                 (QStringList{QStringLiteral("pl.hd.sohu.test/pl/videolist?playlistid=first&order=0&encoding=utf-8"),
                              QStringLiteral("pl.hd.sohu.test/pl/videolist?playlistid=second&order=0&encoding=utf-8")}));
        QCOMPARE(requestsOfHost(requests, QStringLiteral("vv.video.qq.test")),
                 QStringList{QStringLiteral("vv.video.qq.test/geturl?vid=k0123abcd4e&otype=json&platform=1&ran=")});
        QCOMPARE(requestsOfHost(requests, QStringLiteral("dp.pps.test")),
                 QStringList{QStringLiteral("dp.pps.test/get_play_url_cdn.php?sid=3Q8KZ7&flash_type=1")});
        QCOMPARE(requestsOfHost(requests, QStringLiteral("api.ipd.pps.test")),
                 QStringList{QStringLiteral("api.ipd.pps.test/play/3Q8KZ7.json")});
        QVERIFY(requests.indexOf(QStringLiteral("dp.pps.test/get_play_url_cdn.php?sid=3Q8KZ7&flash_type=1"))
                < requests.indexOf(QStringLiteral("api.ipd.pps.test/play/3Q8KZ7.json")));
        QCOMPARE(requests.size(), 5);

        const auto videosOf = [](const std::shared_ptr<BBSPost> &post) {
            QStringList found;
            const QString html = post->mContentString();
            for (qsizetype at = html.indexOf(QLatin1String("<video src=\"")); at >= 0;
                 at = html.indexOf(QLatin1String("<video src=\""), at + 1)) {
                const qsizetype start = at + 12;
                found << html.mid(start, html.indexOf(QLatin1Char('"'), start) - start);
            }
            return found;
        };
        QCOMPARE(videosOf(posts.at(0)), (QStringList{QStringLiteral("http://hot.vrs.sohu.test/ipad6650123.m3u8"),
                                                    QStringLiteral("http://video.qq.test/flv/k0123abcd4e.mp4")}));
        QCOMPARE(videosOf(posts.at(1)), QStringList());
        // The Sohu player reads as nested in the PPS one: both videos go before the outer player.
        QCOMPARE(videosOf(posts.at(2)), (QStringList{QStringLiteral("http://hot.vrs.sohu.test/ipad6650123.m3u8"),
                                                    QStringLiteral("http://cdn.pps.test/vod/3Q8KZ7/index.m3u8")}));
        QCOMPARE(videosOf(posts.at(3)), QStringList{QStringLiteral("http://hot.vrs.sohu.test/ipad6650123.m3u8")});
        for (const auto &post : posts)
            QVERIFY2(!post->mContentString().contains(QLatin1String("<embed")), qPrintable(post->mContentString()));
    }

    void lanesAndSingleQuestionsSendTheSameRequest()
    {
        // The pass asks most addresses in lanes and a late one on its own: a site sees the same
        // request either way.
        SampleForum &forum = TestEnvironment::forum();
        const QString first = QStringLiteral("http://pl.hd.sohu.test/pl/videolist?playlistid=lane&order=0&encoding=utf-8");
        const QString second = QStringLiteral("http://pl.hd.sohu.test/pl/videolist?playlistid=alone&order=0&encoding=utf-8");
        VideoSiteStage stage;
        stage.ask({{first}});
        stage.wait();
        QVERIFY(!stage.askNow(second).isEmpty());
        const QList<SampleRequest> requests = forum.requestsTo(QStringLiteral("pl.hd.sohu.test"));
        QCOMPARE(requests.size(), 2);
        QCOMPARE(headersOf(requests.at(0)), headersOf(requests.at(1)));
    }

    void aLaneAsksItsAddressesOneAfterAnother()
    {
        // One site held back: its second address is not asked before the first is answered,
        // while another site's lane runs beside it; ask() returns at once.
        SampleForum &forum = TestEnvironment::forum();
        forum.setFault(QStringLiteral("pl.hd.sohu.test"), QStringLiteral("*"), SampleForum::Fault::Hold);
        const QString sohuA = QStringLiteral("http://pl.hd.sohu.test/pl/videolist?playlistid=a&order=0&encoding=utf-8");
        const QString sohuB = QStringLiteral("http://pl.hd.sohu.test/pl/videolist?playlistid=b&order=0&encoding=utf-8");
        const QString qq = QStringLiteral("http://vv.video.qq.test/geturl?vid=side&otype=json&platform=1&ran=");
        VideoSiteStage stage(5000, 10000);
        stage.ask({{sohuA, sohuB}, {qq}});
        QVERIFY(stage.answersOut());
        QTRY_VERIFY_WITH_TIMEOUT(BBSVideoAnswers::shared().answerFor(qq).has_value(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(forum.heldCount(), 1, 10000);
        QCOMPARE(forum.requestsTo(QStringLiteral("pl.hd.sohu.test")).size(), 1);
        QVERIFY(stage.answersOut());
        forum.clearFaults();
        forum.releaseHeld();
        stage.wait();
        QVERIFY(!stage.answersOut());
        QCOMPARE(forum.requestsTo(QStringLiteral("pl.hd.sohu.test")).size(), 2);
        QVERIFY(!BBSVideoAnswers::shared().answerFor(sohuA)->isEmpty());
        QVERIFY(!BBSVideoAnswers::shared().answerFor(sohuB)->isEmpty());
    }

    void answersThatDoNotCome_data()
    {
        QTest::addColumn<SampleForum::Fault>("fault");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("budgetMs");
        QTest::addColumn<int>("askedAtLeast");   // requests the site sees
        QTest::addColumn<int>("askedAtMost");
        QTest::addColumn<int>("remembered");   // failures remembered
        QTest::newRow("server error") << SampleForum::Fault::ServerError << 3000 << 8000 << 3 << 3 << 3;
        QTest::newRow("time-out") << SampleForum::Fault::Stall << 300 << 8000 << 3 << 3 << 3;
        // The budget runs out with the first question (a second may start in its last moment):
        // the rest are remembered as failed without being asked.
        QTest::newRow("budget spent") << SampleForum::Fault::Stall << 3000 << 300 << 1 << 2 << 3;
        QTest::newRow("no budget asks nothing") << SampleForum::Fault::Stall << 3000 << 0 << 0 << 0 << 0;
    }
    void answersThatDoNotCome()
    {
        // Three Tencent players, one lane: each answer fails, the players stay players (cleaned
        // away with the flash objects), the posts come, and the failures are remembered.
        QFETCH(SampleForum::Fault, fault);
        QFETCH(int, timeoutMs);
        QFETCH(int, budgetMs);
        QFETCH(int, askedAtLeast);
        QFETCH(int, askedAtMost);
        QFETCH(int, remembered);
        SampleForum &forum = TestEnvironment::forum();
        forum.setFault(QStringLiteral("vv.video.qq.test"), QStringLiteral("*"), fault);
        QStringList addresses;
        QString rows;
        for (const QString &vid : {QStringLiteral("fa"), QStringLiteral("fb"), QStringLiteral("fc")}) {
            rows += row(vid, tencent(vid));
            addresses << QStringLiteral("http://vv.video.qq.test/geturl?vid=%1&otype=json&platform=1&ran=").arg(vid);
        }
        const QList<std::shared_ptr<BBSPost>> posts = readPage(rows, std::make_shared<VideoSiteStage>(timeoutMs, budgetMs));
        QCOMPARE(posts.size(), 3);
        for (const auto &post : posts)
            QVERIFY2(!post->mContentString().contains(QLatin1String("<video")), qPrintable(post->mContentString()));
        const qsizetype asked = forum.requestsTo(QStringLiteral("vv.video.qq.test")).size();
        QVERIFY2(asked >= askedAtLeast && asked <= askedAtMost, qPrintable(QString::number(asked)));
        int failed = 0;
        for (const QString &address : addresses) {
            const std::optional<QString> answer = BBSVideoAnswers::shared().answerFor(address);
            if (answer) {
                QVERIFY(answer->isNull());
                ++failed;
            }
        }
        QCOMPARE(failed, remembered);
    }

    void answersAreAskedOncePerRun()
    {
        // The next page (its own stage) needs the same players and one more: only the new one is
        // asked, and the known ones are rewritten from memory.
        SampleForum &forum = TestEnvironment::forum();
        const QString known = row(QStringLiteral("甲"), sohu(QStringLiteral("once")) + pps(QStringLiteral("ONCE77")));
        QCOMPARE(readPage(known, std::make_shared<VideoSiteStage>()).size(), 1);
        const QStringList firstPage = videoRequests(forum);
        QCOMPARE(firstPage.size(), 3);

        forum.clearLog();
        const QList<std::shared_ptr<BBSPost>> again =
            readPage(known + row(QStringLiteral("乙"), tencent(QStringLiteral("newone"))), std::make_shared<VideoSiteStage>());
        QCOMPARE(again.size(), 2);
        QCOMPARE(videoRequests(forum),
                 QStringList{QStringLiteral("vv.video.qq.test/geturl?vid=newone&otype=json&platform=1&ran=")});
        QCOMPARE(again.at(0)->mContentString().count(QStringLiteral("<video")), 2);
        QVERIFY(again.at(0)->mContentString().contains(QStringLiteral("http://cdn.pps.test/vod/ONCE77/index.m3u8")));
        QCOMPARE(again.at(1)->mContentString().count(QStringLiteral("<video")), 1);
    }

    void withoutAStageNoSiteIsAsked()
    {
        // A parser nobody gave a stage rewrites what needs no site and asks none.
        SampleForum &forum = TestEnvironment::forum();
        const QList<std::shared_ptr<BBSPost>> posts = readPage(
            row(QStringLiteral("甲"), sohu(QStringLiteral("nostage")) + QStringLiteral("<embed src=\"http://player.56.test/v_Q1.swf\">")),
            nullptr);
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first()->mContentString().count(QStringLiteral("<video")), 1);
        QVERIFY(videoRequests(forum).isEmpty());
        QVERIFY(!BBSVideoAnswers::shared().answerFor(
            QStringLiteral("http://pl.hd.sohu.test/pl/videolist?playlistid=nostage&order=0&encoding=utf-8")));
    }
};

MOLAN_TEST_MAIN(TestVideoSiteStage)
#include "tst_video_site_stage.moc"
