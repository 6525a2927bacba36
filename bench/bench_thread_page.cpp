// How much the thread page parser costs next to libxml2 alone: the first page of the sample
// thread (GBK bytes as the forum serves them) read into posts, owner, title, counts, paging and
// reply fields, against a bare libxml2 parse of the same bytes decoded to UTF-8 beforehand.
// The video sites are answered by the sample forum on 127.0.0.1. Prints the median times and
// their ratio.
//   bench_thread_page [rounds]
#include "BBSParserCenter.h"
#include "BBSPost.h"
#include "SampleForum.h"
#include "SampleResponse.h"
#include "UserDefaults.h"
#include "morlanContentParser.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkProxyFactory>
#include <QTemporaryDir>
#include <QTextStream>

#include <libxml/HTMLparser.h>

#include <algorithm>
#include <functional>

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

// The whole of what the reader asks of one page.
int readPage(const QByteArray &bytes, const QString &url, bool fetchVideos)
{
    const auto parser = morlanContentParser::initWithGBKData(bytes);
    if (!parser)
        return 0;
    parser->setMHtmlUrl(url);
    if (!fetchVideos)
        parser->setVideoFetchLimits(1, 0);
    const auto posts = parser->getAllPost().value_or(QList<std::shared_ptr<BBSPost>>());
    quint64 views = 0, replies = 0;
    parser->getPostsTitleAndPostsReplyInfo(&views, &replies);
    parser->getLinkInfo();
    parser->getReplyParams();
    return int(posts.size()) + (parser->getOwner() ? 1 : 0);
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
    const int rounds = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 30;

    SampleForum forum;
    if (!forum.start(0))
        qFatal("the sample forum could not listen on 127.0.0.1");
    qputenv("http_proxy", forum.proxyUrl().toUtf8());
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    UserDefaults::standard().setObject(QDateTime::currentDateTimeUtc(), QStringLiteral("_shell_update_keys_"));
    BBSParserCenter::shareInstance();

    QFile source(SampleForum::siteDir() + QStringLiteral("/bbs.molan.test/post-travel-4512378-1.shtml"));
    if (!source.open(QIODevice::ReadOnly))
        qFatal("the sample thread is missing");
    const QString text = QString::fromUtf8(source.readAll());
    const QByteArray gbk = SampleEncoding::toGbk(text);
    const QByteArray utf8 = text.toUtf8();
    const QString url = QStringLiteral("http://bbs.molan.test/post-travel-4512378-1.shtml");

    QTextStream out(stdout);
    out << "posts and owner read: " << readPage(gbk, url, true) << "\n";

    const double bare = medianMs(rounds, [&] {
        htmlDocPtr doc = htmlReadMemory(utf8.constData(), int(utf8.size()), "http://bbs.molan.test/", "UTF-8",
                                        HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
        xmlFreeDoc(doc);
    });
    const double full = medianMs(rounds, [&] { readPage(gbk, url, true); });
    const double noVideoSites = medianMs(rounds, [&] { readPage(gbk, url, false); });

    out << "page: " << gbk.size() << " GBK bytes, " << rounds << " rounds, median times\n";
    out << "bare libxml2 parse (UTF-8): " << QString::number(bare, 'f', 3) << " ms\n";
    out << "thread page parser: " << QString::number(full, 'f', 3) << " ms (video sites on 127.0.0.1)\n";
    out << "thread page parser: " << QString::number(noVideoSites, 'f', 3) << " ms (video sites not asked)\n";
    out << "ratio parser / bare: " << QString::number(full / bare, 'f', 1) << "\n";
    out << "ratio parser without video fetches / bare: " << QString::number(noVideoSites / bare, 'f', 1) << "\n";
    return 0;
}
