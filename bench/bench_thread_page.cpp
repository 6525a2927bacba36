// How much the page parsers cost next to libxml2 alone. The thread page parser reads a page of
// the forum's shape (GBK bytes as the forum serves them, written by the sample forum's thread page
// writer: rows tied by their tails, floors with gaps, comments under some replies, the client
// some replies came from, ad holders between rows) into posts, owner, title, counts, paging and
// reply fields, at 1x, 4x and 16x the posts of a page (25, 100 and 400); the list parsers (hot,
// focus, board, search) read their sample pages. Each is set against a bare libxml2 parse of the
// same page decoded to UTF-8 beforehand. The video sites are answered by the sample forum on
// 127.0.0.1; the read that asks them is set against the slowest of their answers timed alone.
// Prints median times (the bare parse and the read timed in turn, round by round, and so the
// reads that ask and do not ask the video sites), their ratios, and the peak memory of one read
// next to the bare tree's (measured in a child process each).
// A page whose first reply's body holds many row starts, tails or whole rows written as the
// forum writes them, or many openers of what never closes, is set against the same page holding
// markup of the same length instead.
//   bench_thread_page [rounds]
//   bench_thread_page --profile <times> [reads] [bare|videos|asked]   only the whole read of the page
//                                      at that size (or its bare parse, or the read with the video
//                                      sites' answers remembered, or asked afresh every time), over
//                                      and over, for perf or callgrind (whose instruction counts a
//                                      busy machine leaves alone)
//   bench_thread_page --profile-starts <count> [reads] [starts|tails|rows|openers] [plain]
//                                      the same for the page whose first reply holds that many row
//                                      starts, tails, rows or openers of what never closes (a quote
//                                      after "=" alone, then a comment), or markup of the same length
#include "forum/parsers/BBSParserCenter.h"
#include "forum/Model/BBSPost.h"
#include "forum/parsers/BBSVideoAnswers.h"
#include "platform/HttpRequest.h"
#include "SampleForum.h"
#include "SampleRequest.h"
#include "SampleResponse.h"
#include "SampleThreadPage.h"
#include "platform/UserDefaults.h"
#include "services/VideoSiteStage.h"
#include "forum/parsers/morlanBBSSearchParser.h"
#include "forum/parsers/morlanContentParser.h"
#include "forum/parsers/morlanNewFocusTopicParser.h"
#include "forum/parsers/morlanNewStyleHotParser.h"
#include "forum/parsers/morlanTopicParser.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkProxyFactory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <libxml/HTMLparser.h>

#include <algorithm>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace {

double medianMs(int rounds, const std::function<void()> &work)
{
    QList<qint64> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        times.append(clock.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2) / 1e6;
}

// The medians of two pieces of work timed round by round in turn, so that a busy machine weighs
// on both alike.
std::pair<double, double> pairedMediansMs(int rounds, const std::function<void()> &first,
                                          const std::function<void()> &second)
{
    QList<qint64> firstTimes, secondTimes;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        first();
        firstTimes.append(clock.nsecsElapsed());
        clock.restart();
        second();
        secondTimes.append(clock.nsecsElapsed());
    }
    std::sort(firstTimes.begin(), firstTimes.end());
    std::sort(secondTimes.begin(), secondTimes.end());
    return {firstTimes.at(rounds / 2) / 1e6, secondTimes.at(rounds / 2) / 1e6};
}

qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// How far the resident memory rises above where it stood while `work` runs once, in KiB, measured
// in a child process (so that no earlier round's freed memory is reused); -1 when unknown.
qint64 peakKb(const std::function<void()> &work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");  // the peak starts again from the resident size now
        clear.close();
        const qint64 before = statusKb("VmRSS:");
        work();
        const qint64 peak = statusKb("VmHWM:");
        const qint64 rise = before < 0 || peak < 0 ? -1 : peak - before;
        const ssize_t written = write(fds[1], &rise, sizeof rise);
        Q_UNUSED(written);
        _exit(0);
    }
    close(fds[1]);
    qint64 rise = -1;
    if (child < 0 || read(fds[0], &rise, sizeof rise) != sizeof rise)
        rise = -1;
    close(fds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return rise;
}

void bareParse(const QByteArray &utf8)
{
    htmlDocPtr doc = htmlReadMemory(utf8.constData(), int(utf8.size()), "http://bbs.molan.test/", "UTF-8",
                                    HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    xmlFreeDoc(doc);
}

// The whole of what the reader asks of one page.
int readThreadPage(const QByteArray &bytes, const QString &url, bool fetchVideos)
{
    const auto parser = morlanContentParser::initWithGBKData(bytes);
    if (!parser)
        return 0;
    parser->setMHtmlUrl(url);
    // The reader hands every page its own video-site stage; without one no site is asked.
    if (fetchVideos)
        parser->setVideoSiteStage(std::make_shared<VideoSiteStage>());
    const auto posts = parser->getAllPost().value_or(QList<std::shared_ptr<BBSPost>>());
    quint64 views = 0, replies = 0;
    parser->getPostsTitleAndPostsReplyInfo(&views, &replies);
    parser->getLinkInfo();
    parser->getReplyParams();
    return int(posts.size()) + (parser->getOwner() ? 1 : 0);
}

// The rounds of the profiling mode, apart so that a profiler can count them alone
// (valgrind --tool=callgrind --toggle-collect='*profileRounds*').
__attribute__((noinline)) void profileRounds(int reads, const std::function<void()> &work)
{
    for (int i = 0; i < reads; ++i)
        work();
}

const QString kThreadUrl = QStringLiteral("http://bbs.molan.test/post-travel-4512378-1.shtml");

// The bodies the replies take in turn: text, pictures with a lazy address and with only a
// source, smilies, a quote, and a player of each video site the sample forum answers.
QString replyBody(int reply)
{
    const QString photo = QStringLiteral("http://photo.molan.test/thread/2024/0501/");
    const QString smile = QStringLiteral("<img src=\"http://bbs.molan.test/images/face/%1.gif\" class=\"smile\">");
    switch (reply % 25) {
    case 2:
        return QStringLiteral("西湖边早上的雾真的很美，可惜我每次去都是中午。<br><img src=\"%1r%2.jpg\" alt=\"\">").arg(photo).arg(reply);
    case 4:
        return QStringLiteral("<div class=\"quote\"><div class=\"quote-head\">@晴川阁下 2024-05-01 22:14:08</div>"
                              "<div class=\"quote-text\">请问楼主白堤上能骑车吗？</div></div>早上七点以前人少，推车走一段就行。");
    case 7:
        return QStringLiteral("杨公堤那段绿化太好了，骑过去像在森林里。<br><img src=\"http://bbs.molan.test/images/loading.gif\" "
                              "original=\"%1y%2.jpg\" class=\"lazy\" width=\"600\"><br>").arg(photo).arg(reply);
    case 10:
        return QStringLiteral("我也贴一段上次骑行录的视频，路线差不多：<br><embed class=\"video\" "
                              "src=\"http://player.youku.test/player.php/sid/XNjYxMjM0NTY4/v.swf\" allowFullScreen=\"true\" "
                              "quality=\"high\" width=\"480\" height=\"400\" type=\"application/x-shockwave-flash\">");
    case 16:
        return QStringLiteral("之前搬运过一个骑行视频，也是环西湖的：<br><embed class=\"video\" src=\"http://share.vrs.sohu.test/my/v.swf&amp;"
                              "topBar=1&amp;id=6650123&amp;autoplay=false&amp;xuid=pl5517342&amp;from=page\" "
                              "type=\"application/x-shockwave-flash\" width=\"480\" height=\"400\">");
    case 22:
        return QStringLiteral("有人拍过航拍版的，也很好看：<br><embed class=\"video\" src=\"http://www.tudou.test/v/Ab3XyZ9kLm/&amp;rpid=1&amp;"
                              "resourceId=0_04_05_99/v.swf\" type=\"application/x-shockwave-flash\" width=\"480\" height=\"400\">");
    default:
        break;
    }
    static const QStringList lines = {QStringLiteral("沙发！照片拍得真清楚，断桥那张可以当壁纸了。"),
                                      QStringLiteral("九溪那段路我上个月刚走过，石子路确实难骑，建议换宽一点的胎。"),
                                      QStringLiteral("收藏了，下周末照着走一遍。"), QStringLiteral("拍照用的什么设备？色调很舒服。"),
                                      QStringLiteral("提醒一下，南山路晚上车多，骑车注意安全。")};
    QString body = lines.at(reply % lines.size());
    if (reply % 3 == 0)
        body += smile.arg(reply % 24 + 1, 2, 10, QLatin1Char('0'));
    return body;
}

// A thread page of the forum's shape with `times` pages' worth of posts (the owner's and 24
// replies at 1x): floors with gaps, comments under every sixth reply, the client every fourth
// came from.
SampleThreadPage benchThreadPage(int times)
{
    static const QStringList names = {QStringLiteral("晴川阁下"), QStringLiteral("骑行的阿木"), QStringLiteral("西子湖畔"),
                                      QStringLiteral("老猫不吃鱼"), QStringLiteral("南山南"), QStringLiteral("一叶知秋"),
                                      QStringLiteral("咖啡加糖"), QStringLiteral("风过留痕")};
    SampleThreadPage page;
    page.board = QStringLiteral("travel");
    page.threadId = 4512378;
    page.title = QStringLiteral("【原创】五一骑行环西湖，顺便拍了点照片（多图，附路线和视频）");
    page.owner = {QStringLiteral("山间听雨"), QStringLiteral("4512"), QStringLiteral("2024-05-01 05:31:26"),
                  QStringLiteral("　　五一假期没去挤景区，沿着西湖骑了一整圈。<br><img src=\"http://bbs.molan.test/images/loading.gif\" "
                                 "original=\"http://photo.molan.test/thread/2024/0501/xihu-morning-01.jpg\" class=\"lazy\" "
                                 "width=\"600\" title=\"清晨的断桥\"><br>　　路上录了一段：<br><script type=\"text/javascript\">"
                                 "jwplayer(\"ride-player\").setup({file:\"http://video.molan.test/ride/xihu-ride.mp4\","
                                 "width:\"600\",height:\"340\"});</script><br>　　有问题可以跟帖问。")};
    page.clickCount = 10582;
    page.replyCount = SampleThreadPage::PostsPerPage * times - 1;
    const QDateTime start(QDate(2024, 5, 1), QTime(21, 40));
    int floor = 0;
    for (int reply = 0; reply < page.replyCount; ++reply) {
        const QString name = names.at(reply % names.size());
        SampleThreadPost post{name, QString::number(30000 + reply % names.size()),
                              start.addSecs(qint64(reply) * 47 * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                              replyBody(reply)};
        floor += reply % 7 == 3 ? 2 + reply % 3 : 1;
        post.floor = floor;
        if (reply % 4 == 1)
            post.client = QStringLiteral("墨岚论坛Android客户端");
        if (reply % 6 == 2) {
            for (int c = 0; c < 2; ++c)
                post.comments.append({qint64(reply) * 10 + c, names.at((reply + c + 1) % names.size()), QStringLiteral("3999%1").arg(c),
                                      post.date, QStringLiteral("同意 <楼上> & 顶")});
        }
        page.replies.append(post);
    }
    return page;
}

// The page at 1x whose first reply holds `count` copies of `markup` and nothing else.
QString pageWithBody(const QString &markup, int count)
{
    SampleThreadPage page = benchThreadPage(1);
    page.replies.first().bodyHtml = markup.repeated(count);
    return page.html();
}

// What a body may write many times over, copied from the row after its own: the start of that row
// (and of its body) never closed, its tail, the whole row with its tail; each beside markup of the
// same length that is none of these.
struct BodyMarkup {
    const char *name;
    QString markup;
    QString plain;
};

QList<BodyMarkup> bodyMarkups()
{
    const SampleThreadPost next = benchThreadPage(1).numberedReplies().at(1);
    const QString start = QStringLiteral("<div class=\"atl-item\" _host=\"%1\" id=\"%2\" replyid=\"%3\" _hostid=\"%4\" "
                                         "js_username=\"%1\" js_resTime=\"%5\"><div class=\"bbs-content\">")
                              .arg(next.userName, QString::number(next.floor), QString::number(next.replyId), next.userId, next.date);
    const QString tail = QStringLiteral("<div class=\"atl-reply\"><a href=\"javascript:void(0);\" class=\"reportme a-link\" "
                                        "replyid=\"%3\" replytime=\"%5\" author=\"%1\" authorId=\"%4\">举报</a> | <span>%2楼</span></div>")
                             .arg(next.userName, QString::number(next.floor), QString::number(next.replyId), next.userId, next.date);
    const QString row = start + QStringLiteral("伪造</div>") + tail + QStringLiteral("</div>");
    // The same lengths, the names of rows and tails changed letter for letter.
    static const std::pair<const char *, const char *> renamed[] = {
        {"atl-item", "atl-note"},   {"bbs-content", "bbs-comment"}, {"replyid", "markeid"},
        {"_hostid", "_markid"},     {"atl-reply", "atl-notes"},     {"reportme", "markmine"},
        {"replytime", "marktimes"}, {"authorId", "writerNo"},       {"author=", "writer="}};
    const auto plain = [](QString text) {
        for (const auto &[from, to] : renamed)
            text.replace(QLatin1String(from), QLatin1String(to));
        return text;
    };
    // What opens a construct and never closes it: a quote after "=" alone, then a comment; beside
    // plain markup as long.
    const QString openers = QStringLiteral("<b =\"><!--");
    const QString plainOpeners = QStringLiteral("<b id=x>y ");
    return {{"row starts", start, plain(start)},
            {"tails", tail, plain(tail)},
            {"rows", row, plain(row)},
            {"openers", openers, plainOpeners}};
}

QString sitePage(const QString &relative)
{
    QFile file(SampleForum::siteDir() + QLatin1Char('/') + relative);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("a sample page is missing: %s", qPrintable(relative));
    return QString::fromUtf8(file.readAll());
}

QString ms(double value)
{
    return QString::number(value, 'f', 3) + QStringLiteral(" ms");
}

struct ListPage {
    QString name;
    QString url;
    QString source;
    bool gbk;
    std::function<int(const QByteArray &, const QString &)> read;
};

template<typename Parser>
int readList(const QByteArray &bytes, const QString &url)
{
    const auto parser = Parser::initWithGBKData(bytes);
    if (!parser)
        return 0;
    parser->setMHtmlUrl(url);
    const auto items = parser->getAllItems();
    parser->getLinkInfo();
    return items ? int(items->size()) : 0;
}

int readSearch(const QByteArray &bytes, const QString &url)
{
    const auto parser = morlanBBSSearchParser::initWithGBKData(bytes);
    if (!parser)
        return 0;
    parser->setMHtmlUrl(url);
    const auto items = parser->searchResultList();
    parser->searchResultPages();
    parser->getLinkInfo();
    return items ? int(items->size()) : 0;
}

} // namespace

int main(int argc, char **argv)
{
    // A private home, so the app's defaults and rule files of the user stay untouched.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/molan-bench-XXXXXX"));
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path() + QStringLiteral("/cache")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool profile = argc > 2 && qstrcmp(argv[1], "--profile") == 0;
    const int rounds = !profile && argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 30;

    SampleForum forum;
    if (!forum.start(0))
        qFatal("the sample forum could not listen on 127.0.0.1");
    qputenv("http_proxy", forum.proxyUrl().toUtf8());
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    UserDefaults::standard().setObject(QDateTime::currentDateTimeUtc(), QStringLiteral("_shell_update_keys_"));
    BBSParserCenter::shareInstance();

    QTextStream out(stdout);
    const QString url = kThreadUrl;
    if (argc > 2 && qstrcmp(argv[1], "--profile-starts") == 0) {
        const int count = qMax(1, QString::fromLocal8Bit(argv[2]).toInt());
        const int reads = argc > 3 ? qMax(1, QString::fromLocal8Bit(argv[3]).toInt()) : 10;
        const QString kind = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("starts");
        const bool plain = argc > 5 && qstrcmp(argv[5], "plain") == 0;
        const QList<BodyMarkup> markups = bodyMarkups();
        const auto chosen = std::find_if(markups.cbegin(), markups.cend(), [&kind](const BodyMarkup &markup) {
            return QString::fromLatin1(markup.name).endsWith(kind);
        });
        if (chosen == markups.cend())
            qFatal("no such markup: %s (starts, tails, rows or openers)", qPrintable(kind));
        const QByteArray gbk = SampleEncoding::toGbk(pageWithBody(plain ? chosen->plain : chosen->markup, count));
        readThreadPage(gbk, url, false);
        QElapsedTimer clock;
        clock.start();
        profileRounds(reads, [&] { readThreadPage(gbk, url, false); });
        out << reads << " whole reads of the page with " << count << ' ' << (plain ? "plain markup as long as " : "")
            << chosen->name << ", " << ms(double(clock.nsecsElapsed()) / 1e6 / reads) << " each\n";
        return 0;
    }
    if (profile) {
        const int times = qMax(1, QString::fromLocal8Bit(argv[2]).toInt());
        const int reads = argc > 3 ? qMax(1, QString::fromLocal8Bit(argv[3]).toInt()) : 100;
        const bool bare = argc > 4 && qstrcmp(argv[4], "bare") == 0;
        const bool asked = argc > 4 && qstrcmp(argv[4], "asked") == 0;
        const bool videos = asked || (argc > 4 && qstrcmp(argv[4], "videos") == 0);
        const QString text = benchThreadPage(times).html();
        const QByteArray gbk = SampleEncoding::toGbk(text);
        const QByteArray utf8 = text.toUtf8();
        // What is made once per run (converters, patterns, rules) is made before the rounds.
        readThreadPage(gbk, url, videos);
        bareParse(utf8);
        QElapsedTimer clock;
        clock.start();
        profileRounds(reads, bare ? std::function<void()>([&] { bareParse(utf8); })
                                  : std::function<void()>([&] {
                                        if (asked)
                                            BBSVideoAnswers::shared().clear();
                                        readThreadPage(gbk, url, videos);
                                    }));
        out << reads << (bare ? " bare parses" : " whole reads") << " of the " << times << "x page, "
            << ms(double(clock.nsecsElapsed()) / 1e6 / reads) << " each\n";
        return 0;
    }
    out << "rounds: " << rounds << ", median times; memory: peak rise of one read in a child process\n\n";

    // Memory first, while the heap holds little that was freed; one read beforehand so that what
    // is made once per run (converters, patterns, rules) is not counted.
    const QList<int> sizes{1, 4, 16};
    QList<QString> pages;
    for (const int times : sizes)
        pages << benchThreadPage(times).html();
    readThreadPage(SampleEncoding::toGbk(pages.first()), url, false);
    QList<qint64> bareKbs, readKbs;
    for (const QString &text : std::as_const(pages)) {
        const QByteArray gbk = SampleEncoding::toGbk(text);
        const QByteArray utf8 = text.toUtf8();
        bareKbs << peakKb([&] { bareParse(utf8); });
        readKbs << peakKb([&] { readThreadPage(gbk, url, false); });
    }

    for (qsizetype size = 0; size < sizes.size(); ++size) {
        const int times = sizes.at(size);
        const QString &text = pages.at(size);
        const QByteArray gbk = SampleEncoding::toGbk(text);
        const QByteArray utf8 = text.toUtf8();
        const qint64 bareKb = bareKbs.at(size);
        const qint64 readKb = readKbs.at(size);

        // Every read that does not ask starts without remembered answers, as the first read of a
        // page does: it places no video that an earlier read was answered for.
        const auto readNotAsking = [&] {
            BBSVideoAnswers::shared().clear();
            readThreadPage(gbk, url, false);
        };
        const auto readAsking = [&] {
            BBSVideoAnswers::shared().clear();
            readThreadPage(gbk, url, true);
        };
        const int records = readThreadPage(gbk, url, false);
        const auto [bare, noVideo] = pairedMediansMs(rounds, [&] { bareParse(utf8); }, readNotAsking);
        // The read that asks is timed in turn with the one that does not, which gives the bound.
        const int videoRounds = qMax(1, qMin(rounds, 10));
        const auto [noVideoBeside, asked] = pairedMediansMs(videoRounds, readNotAsking, readAsking);
        // What the page asks, each address timed alone: the read that asks them side by side
        // should cost no more than the slowest of them on top of the read that asks none.
        BBSVideoAnswers::shared().clear();
        forum.clearLog();
        readThreadPage(gbk, url, true);
        double slowest = 0;
        const QList<SampleRequest> askedOnce = forum.requestLog();
        for (const SampleRequest &request : askedOnce) {
            const QString address = QStringLiteral("http://") + request.host + request.path
                + (request.rawQuery.isEmpty() ? QString() : QLatin1Char('?') + request.rawQuery);
            slowest = qMax(slowest, medianMs(videoRounds, [&] { HttpRequest(QUrl(address)).startSynchronous(); }));
        }
        forum.clearLog();
        const double remembered = medianMs(videoRounds, [&] { readThreadPage(gbk, url, true); });
        const qsizetype askedAgain = forum.requestLog().size();

        out << "thread page " << times << "x: " << gbk.size() << " GBK bytes, " << records << " posts and owner\n";
        out << "  bare libxml2 parse (UTF-8):       " << ms(bare) << "\n";
        out << "  whole read, video sites not asked: " << ms(noVideo) << "   ratio " << QString::number(noVideo / bare, 'f', 2)
            << "\n";
        out << "  whole read, video sites asked:     " << ms(asked) << "   ratio " << QString::number(asked / bare, 'f', 2)
            << "\n";
        out << "  video sites: " << askedOnce.size() << " addresses, the slowest alone " << ms(slowest)
            << "; bound (slowest + read not asking, timed in turn: " << ms(noVideoBeside) << ") "
            << ms(slowest + noVideoBeside) << "\n";
        out << "  whole read, answers remembered:    " << ms(remembered) << "   ratio "
            << QString::number(remembered / bare, 'f', 2) << " (" << askedAgain << " requests)\n";
        out << "  peak memory: bare " << bareKb << " KiB, read " << readKb << " KiB";
        if (bareKb > 0 && readKb >= 0)
            out << ", ratio " << QString::number(double(readKb) / double(bareKb), 'f', 2);
        out << "\n\n";
        out.flush();
    }

    // Many row starts, tails or rows in one post, against markup of the same length there.
    for (const BodyMarkup &kind : bodyMarkups()) {
        if (kind.markup.size() != kind.plain.size())
            qFatal("the plain markup beside %s is not as long", kind.name);
        for (const int count : {4000, 16000, 64000}) {
            const QByteArray forged = SampleEncoding::toGbk(pageWithBody(kind.markup, count));
            const QByteArray plain = SampleEncoding::toGbk(pageWithBody(kind.plain, count));
            const int startRounds = qMax(1, qMin(rounds, 64000 / count * 3));
            const auto [plainMs, forgedMs] = pairedMediansMs(startRounds, [&] { readThreadPage(plain, url, false); },
                                                              [&] { readThreadPage(forged, url, false); });
            out << "first reply holding " << count << ' ' << kind.name << ": " << forged.size() << " GBK bytes, "
                << readThreadPage(forged, url, false) << " posts and owner\n";
            out << "  whole read, plain markup of the same length: " << ms(plainMs) << "\n";
            out << QStringLiteral("  whole read, %1:").arg(QLatin1String(kind.name)).leftJustified(47) << ms(forgedMs) << "   ratio "
                << QString::number(forgedMs / plainMs, 'f', 2) << "\n\n";
            out.flush();
        }
    }

    const QList<ListPage> lists = {
        {QStringLiteral("hot list"), QStringLiteral("http://bbs.molan.test/hotArticle.jsp"), sitePage(QStringLiteral("bbs.molan.test/hot/pn-1.html")),
         true, readList<morlanNewStyleHotParser>},
        {QStringLiteral("focus page"), QStringLiteral("http://focus.molan.test/"), sitePage(QStringLiteral("focus.molan.test/index.html")), true,
         readList<morlanNewFocusTopicParser>},
        {QStringLiteral("board list"), QStringLiteral("http://bbs.molan.test/list-free-1.shtml"),
         sitePage(QStringLiteral("bbs.molan.test/list-free-1.shtml")), true, readList<morlanTopicParser>},
        {QStringLiteral("search result"), QStringLiteral("http://search.molan.test/bbs?pn=1&s=0&f=0&pid=&q=winter"),
         sitePage(QStringLiteral("search.molan.test/bbs/winter-1.html")), false, readSearch},
    };
    for (const ListPage &list : lists) {
        const QByteArray bytes = list.gbk ? SampleEncoding::toGbk(list.source) : list.source.toUtf8();
        const QByteArray utf8 = list.source.toUtf8();
        const int rows = list.read(bytes, list.url);
        const auto [bare, whole] = pairedMediansMs(rounds, [&] { bareParse(utf8); }, [&] { list.read(bytes, list.url); });
        out << list.name << ": " << bytes.size() << " bytes, " << rows << " rows; bare " << ms(bare) << ", whole read "
            << ms(whole) << ", ratio " << QString::number(whole / bare, 'f', 2) << "\n";
    }
    return 0;
}
