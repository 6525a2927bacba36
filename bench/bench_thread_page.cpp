// How much the page parsers cost next to libxml2 alone. The thread page parser reads the first
// page of the sample thread (GBK bytes as the forum serves them) into posts, owner, title,
// counts, paging and reply fields, at 1x, 4x and 16x the posts of the page (the post items
// repeated); the list parsers (hot, focus, board, search) read their sample pages. Each is set
// against a bare libxml2 parse of the same page decoded to UTF-8 beforehand. The video sites are
// answered by the sample forum on 127.0.0.1; the read that asks them is set against the slowest
// of their answers timed alone. Prints median times (the bare parse and the read timed in turn,
// round by round, and so the reads that ask and do not ask the video sites), their ratios, and
// the peak memory of one read next to the bare tree's (measured in a child process each).
// A page whose second post holds many row starts that never close is set against the same page
// holding plain markup of the same length instead.
//   bench_thread_page [rounds]
//   bench_thread_page --profile <times> [reads] [bare|videos|asked]   only the whole read of the page
//                                      at that size (or its bare parse, or the read with the video
//                                      sites' answers remembered, or asked afresh every time), over
//                                      and over, for perf or callgrind (whose instruction counts a
//                                      busy machine leaves alone)
//   bench_thread_page --profile-starts <count> [reads] [rows|plain]   the same for the page whose
//                                      second post holds that many row starts (or plain markup)
#include "forum/parsers/BBSParserCenter.h"
#include "forum/Model/BBSPost.h"
#include "forum/parsers/BBSVideoAnswers.h"
#include "platform/HttpRequest.h"
#include "SampleForum.h"
#include "SampleRequest.h"
#include "SampleResponse.h"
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

// The sample thread's page with its post items repeated `times` times, each copy numbered on
// from the one before it (floors, reply ids and the floor in each item's tail), as a longer page
// of the forum would be.
QString threadPageTimes(const QString &page, int times)
{
    const qsizetype first = page.indexOf(QStringLiteral("<div class=\"atl-item\" _host="));
    const qsizetype pages = page.indexOf(QStringLiteral("<div class=\"atl-pages host-pages\">"));
    const qsizetype end = pages < 0 ? -1 : page.lastIndexOf(QStringLiteral("</div>"), pages - 1);  // the list's own end
    if (first < 0 || end < first)
        qFatal("the sample thread's post items were not found");
    const QString items = page.mid(first, end - first);
    static const QRegularExpression numbered(QStringLiteral("( id=\"|replyid=\"|<span class=\"atl-floor\">)(\\d+)"));
    const qsizetype perCopy = items.count(QStringLiteral("<div class=\"atl-item\" _host="));
    QString all = page.left(first);
    for (int copy = 0; copy < times; ++copy) {
        QString renumbered;
        qsizetype copied = 0;
        for (auto match = numbered.globalMatch(items); match.hasNext();) {
            const QRegularExpressionMatch m = match.next();
            const qint64 step = m.captured(1) == QLatin1String("replyid=\"") ? 1000 * copy : perCopy * copy;
            renumbered += QStringView(items).sliced(copied, m.capturedStart(2) - copied);
            renumbered += QString::number(m.captured(2).toLongLong() + step);
            copied = m.capturedEnd(2);
        }
        all += renumbered;
        all += QStringView(items).sliced(copied);
    }
    return all + page.mid(end);
}

// The sample thread's page whose second post holds `count` copies of `markup` and nothing else.
QString pageWithBody(const QString &page, const QString &markup, int count)
{
    const QString open = QStringLiteral("<div class=\"bbs-content\">");
    const qsizetype start = page.indexOf(open, page.indexOf(QStringLiteral("replyid=\"27300000\""))) + open.size();
    const qsizetype end = page.indexOf(QStringLiteral("</div>"), start);
    return page.left(start) + markup.repeated(count) + page.mid(end);
}

// A row of the forum and its body begun and never closed, and markup of the same length that
// begins no row.
const QString kRowStart = QStringLiteral("<div class=\"atl-item\"><div class=\"bbs-content\">");
const QString kPlainStart = QStringLiteral("<div class=\"atl-note\"><div class=\"bbs-comment\">");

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
    const QString thread = sitePage(QStringLiteral("bbs.molan.test/post-travel-4512378-1.shtml"));
    const QString url = QStringLiteral("http://bbs.molan.test/post-travel-4512378-1.shtml");
    if (argc > 2 && qstrcmp(argv[1], "--profile-starts") == 0) {
        const int count = qMax(1, QString::fromLocal8Bit(argv[2]).toInt());
        const int reads = argc > 3 ? qMax(1, QString::fromLocal8Bit(argv[3]).toInt()) : 10;
        const bool plain = argc > 4 && qstrcmp(argv[4], "plain") == 0;
        const QByteArray gbk = SampleEncoding::toGbk(pageWithBody(thread, plain ? kPlainStart : kRowStart, count));
        readThreadPage(gbk, url, false);
        QElapsedTimer clock;
        clock.start();
        profileRounds(reads, [&] { readThreadPage(gbk, url, false); });
        out << reads << " whole reads of the page with " << count << (plain ? " plain starts, " : " row starts, ")
            << ms(double(clock.nsecsElapsed()) / 1e6 / reads) << " each\n";
        return 0;
    }
    if (profile) {
        const int times = qMax(1, QString::fromLocal8Bit(argv[2]).toInt());
        const int reads = argc > 3 ? qMax(1, QString::fromLocal8Bit(argv[3]).toInt()) : 100;
        const bool bare = argc > 4 && qstrcmp(argv[4], "bare") == 0;
        const bool asked = argc > 4 && qstrcmp(argv[4], "asked") == 0;
        const bool videos = asked || (argc > 4 && qstrcmp(argv[4], "videos") == 0);
        const QString text = threadPageTimes(thread, times);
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
    readThreadPage(SampleEncoding::toGbk(thread), url, false);
    QList<qint64> bareKbs, readKbs;
    for (const int times : sizes) {
        const QString text = threadPageTimes(thread, times);
        const QByteArray gbk = SampleEncoding::toGbk(text);
        const QByteArray utf8 = text.toUtf8();
        bareKbs << peakKb([&] { bareParse(utf8); });
        readKbs << peakKb([&] { readThreadPage(gbk, url, false); });
    }

    for (qsizetype size = 0; size < sizes.size(); ++size) {
        const int times = sizes.at(size);
        const QString text = threadPageTimes(thread, times);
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

    // Row starts that never close in one post, against plain markup of the same length there.
    for (const int count : {4000, 16000, 64000}) {
        const QByteArray rows = SampleEncoding::toGbk(pageWithBody(thread, kRowStart, count));
        const QByteArray plain = SampleEncoding::toGbk(pageWithBody(thread, kPlainStart, count));
        const int startRounds = qMax(1, qMin(rounds, 64000 / count * 3));
        const auto [plainMs, rowsMs] = pairedMediansMs(startRounds, [&] { readThreadPage(plain, url, false); },
                                                        [&] { readThreadPage(rows, url, false); });
        out << "second post holding " << count << " unclosed row starts: " << rows.size() << " GBK bytes, "
            << readThreadPage(rows, url, false) << " posts and owner\n";
        out << "  whole read, plain markup of the same length: " << ms(plainMs) << "\n";
        out << "  whole read, row starts:                      " << ms(rowsMs) << "   ratio "
            << QString::number(rowsMs / plainMs, 'f', 2) << "\n\n";
        out.flush();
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
