// What the thread reader costs next to a bare web view, in fresh processes against the sample
// forum (run in this process; the children reach it as their proxy):
//  (a) process start to page 1 rendered: the reader (template, fetch, parse, inject) against a
//      bare QWebEngineView process showing the same final HTML with the same base URL; both are
//      judged by one probe (the page's last post is in the document);
//  (b) the proportional set size of the whole process tree (the process and its web-engine
//      helpers) after each of pages 1 to N of a thread, against a bare view showing each page's
//      final HTML in turn.
// Prints the medians and their ratios.
//   bench_reader_render [rounds] [thread-page-1-path] [pages]
// Child modes (run by the parent): --reader-start, --bare-start <html> <base>, --reader-pages,
// --bare-pages <html-dir> <base-list>.
#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSLink.h"
#include "SampleForum.h"
#include "services/Settings.h"
#include "screens/reader/DetailViewController.h"
#include "platform/UserDefaults.h"
#include "screens/reader/VLWebView.h"
#include "platform/Window.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkProxyFactory>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <functional>

namespace {

// Both sides are judged by this: the page holds its posts, the last one among them.
const char *const Probe = "(function(){var p=document.querySelectorAll('#postwrap div.postcontent');"
                          "return p.length>0 && document.getElementById('footerwrap').innerHTML.length>0;})()";
// Serialises the live document, so what scripts have put in is included. The doctype is outside
// the root element and is not part of the text.
const char *const FinalHtml = "document.documentElement.outerHTML";

void say(const QString &line)
{
    // The endl flushes, which the parent depends on: it waits for each line on a pipe, and a
    // buffered line would delay the measured moment.
    QTextStream out(stdout);
    out << line << Qt::endl;
}

// Polls the probe until it holds, then runs `done`.
void whenProbeHolds(QWebEnginePage *page, std::function<void()> done)
{
    // The answer arrives later through the callback, so this returns at once and needs a running
    // event loop.
    page->runJavaScript(QString::fromLatin1(Probe), [page, done](const QVariant &answer) {
        if (answer.toBool()) {
            done();
            return;
        }
        // The next try is set only after an answer, so a chain has one probe in flight. With the
        // page as context, the retry is dropped if the page is destroyed. There is no limit here;
        // the parent's timeout ends a hopeless wait.
        QTimer::singleShot(5, page, [page, done] { whenProbeHolds(page, done); });
    });
}

// The app's own reader, as the detail pane holds it.
using BenchReader = DetailViewController;

// ---- children

int readerStart(const QString &url, const QString &dumpPath)
{
    Window window;
    auto *reader = new BenchReader;
    window.resize(768, 1024);
    window.setRootViewController(reader);
    window.show();
    auto item = std::make_shared<BBSItem>();
    item->setUrlString(url);
    reader->setMBBSItem(item);
    reader->reSetLoadPage();
    // The zero timer holds the parse back until exec() runs the event loop.
    QTimer::singleShot(0, reader, [reader] { reader->startParseBBS(); });
    QTimer poll;
    poll.setInterval(5);
    // The callbacks hold locals by reference, which works because exec() keeps this frame alive
    // until quit().
    QObject::connect(&poll, &QTimer::timeout, reader, [&] {
        if (reader->htmlType() != ThreadViewController::HtmlThreadPage)
            return;
        // Stopped before probing, or the next tick would start a second chain of probes and could
        // report twice.
        poll.stop();
        whenProbeHolds(reader->webView()->page(), [&] {
            // Reported before the dump, so serialising and writing the HTML stay out of the
            // parent's timing.
            say(QStringLiteral("rendered"));
            if (dumpPath.isEmpty()) {
                QCoreApplication::quit();
                return;
            }
            reader->webView()->page()->runJavaScript(QString::fromLatin1(FinalHtml), [dumpPath](const QVariant &html) {
                QFile file(dumpPath);
                if (file.open(QIODevice::WriteOnly))
                    file.write(html.toString().toUtf8());
                // Quits only after the write: the parent waits for this process to end before it
                // starts a child that reads the file.
                QCoreApplication::quit();
            });
        });
    });
    poll.start();
    return QApplication::exec();
}

// Shows the HTML dumped by the reader under the given base URL and reports through the same probe.
// If the dump cannot be opened, no line is printed and the parent takes that as a failed render.
int bareStart(const QString &htmlPath, const QString &base)
{
    QFile file(htmlPath);
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QString html = QString::fromUtf8(file.readAll());
    QWebEngineView view;
    view.resize(768, 1024);
    view.show();
    // Connected before setHtml() so that the end of the load cannot be missed.
    QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&] {
        whenProbeHolds(view.page(), [] {
            say(QStringLiteral("rendered"));
            QCoreApplication::quit();
        });
    });
    view.setHtml(html, QUrl(base));
    return QApplication::exec();
}

// The reader through pages 1..n: after each page "page <n>", then waits for "next" on stdin.
int readerPages(const QString &url, int pages, const QString &dumpDir)
{
    Window window;
    auto *reader = new BenchReader;
    window.resize(768, 1024);
    window.setRootViewController(reader);
    window.show();
    auto item = std::make_shared<BBSItem>();
    item->setUrlString(url);
    reader->setMBBSItem(item);
    reader->reSetLoadPage();
    QTimer::singleShot(0, reader, [reader] { reader->startParseBBS(); });
    int shown = 0;
    QTextStream in(stdin);
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, reader, [&] {
        // The page number is what tells a new page from the old one: after page 1 shown is 1, so
        // links still saying page 1 fail the test against 2 and the poll goes on.
        if (reader->htmlType() != ThreadViewController::HtmlThreadPage || reader->isDownloading()
            || reader->loadStatus() != ThreadViewController::LoadRendered || !reader->nextLinks()
            || reader->nextLinks()->currentPage() != shown + 1)
            return;
        poll.stop();
        whenProbeHolds(reader->webView()->page(), [&] {
            reader->webView()->page()->runJavaScript(QString::fromLatin1(FinalHtml), [&](const QVariant &html) {
                // Counted up before use, so the first file is page-1.html and the first line
                // starts with "page 1".
                ++shown;
                QFile file(QDir(dumpDir).filePath(QStringLiteral("page-%1.html").arg(shown)));
                if (file.open(QIODevice::WriteOnly))
                    file.write(html.toString().toUtf8());
                say(QStringLiteral("page %1 %2").arg(shown).arg(reader->currentURL()));
                // Blocks the event loop of this process too, so the reader starts nothing new
                // while its memory is read.
                in.readLine();  // the parent has measured
                if (shown >= pages) {
                    QCoreApplication::quit();
                    return;
                }
                // The poll was stopped for the probe and must run again to notice the next page.
                reader->nextPage();
                poll.start();
            });
        });
    });
    poll.start();
    return QApplication::exec();
}

// Shows the dumped pages one after another in a single view, so memory carried over from earlier
// pages counts here as it does in the reader. It follows the same "page n" and answer exchange on
// stdout and stdin.
int barePages(const QString &dumpDir, int pages, const QString &baseList)
{
    // The addresses come as one argument joined by newlines, in page order.
    const QStringList bases = baseList.split(QLatin1Char('\n'));
    QWebEngineView view;
    view.resize(768, 1024);
    view.show();
    int shown = 0;
    QTextStream in(stdin);
    std::function<void()> showNext = [&] {
        QFile file(QDir(dumpDir).filePath(QStringLiteral("page-%1.html").arg(shown + 1)));
        if (!file.open(QIODevice::ReadOnly)) {
            QCoreApplication::exit(2);
            return;
        }
        // With shown at 0 this loads page-1.html with the first address; the file number is one
        // ahead of the list index.
        view.setHtml(QString::fromUtf8(file.readAll()), QUrl(bases.value(shown)));
    };
    QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&] {
        // The next load starts only from the probe's answer and the parent's reply, so pages do
        // not overlap.
        whenProbeHolds(view.page(), [&] {
            ++shown;
            say(QStringLiteral("page %1").arg(shown));
            in.readLine();
            if (shown >= pages)
                QCoreApplication::quit();
            else
                showNext();
        });
    });
    showNext();
    return QApplication::exec();
}

// ---- the parent

// PSS of the process and all its descendants, in KiB.
qint64 treePssKb(qint64 pid)
{
    // The list grows while it is walked, hence the index loop. If 100 started 101 and 101 started
    // 102, the first pass appends 101 and the second, looking for children of 101, appends 102.
    QList<qint64> tree{pid};
    for (int i = 0; i < tree.size(); ++i) {
        const QDir proc(QStringLiteral("/proc"));
        for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool numeric = false;
            const qint64 child = entry.toLongLong(&numeric);
            if (!numeric)
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
            // A process can end between the listing and this open, so a missing file is passed
            // over.
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            // The command name stands in parentheses and may itself hold spaces or brackets, so
            // fields are split only after the last one. From "12 (a b) S 7" this leaves "S" and
            // "7", and index 1 is the parent's id.
            const qsizetype close = text.lastIndexOf(')');
            const QList<QByteArray> fields = text.mid(close + 2).split(' ');
            if (fields.size() > 1 && fields.at(1).toLongLong() == tree.at(i) && !tree.contains(child))
                tree.append(child);
        }
    }
    qint64 total = 0;
    for (qint64 p : tree) {
        // PSS divides each shared page among the processes mapping it, so adding up the helpers
        // does not count shared libraries several times. A process whose file cannot be opened
        // adds nothing.
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(p));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        // The colon keeps out longer names such as Pss_Anon. A line "Pss:  1234 kB" is cut to
        // "1234 kB" and gives 1234.
        for (const QByteArray &line : rollup.readAll().split('\n'))
            if (line.startsWith("Pss:"))
                total += line.mid(4).trimmed().split(' ').first().toLongLong();
    }
    return total;
}

// Takes a copy because it sorts. For an even count it gives the upper of the two middle values: of
// four, the third smallest. An empty list gives 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Returns a null string when the time runs out or the child has ended without a full line. The
// buffer is looked at first, so a line left by a child that has already exited is still read.
QString readLineFrom(QProcess &process, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!process.canReadLine()) {
        if (clock.elapsed() > timeoutMs || process.state() == QProcess::NotRunning)
            return QString();
        // Waits in short slices so that the timeout and the child's state are checked again;
        // arriving data ends a slice early.
        process.waitForReadyRead(50);
    }
    return QString::fromUtf8(process.readLine()).trimmed();
}

// Milliseconds from starting the child to its "rendered" line.
double timeToRendered(const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    // Web engine messages go to stderr; discarding them keeps the line exchange on stdout apart
    // from them.
    child.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    // Started before the process, so its creation, linking and Qt's start-up are all in the
    // figure.
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    const QString line = readLineFrom(child, 120000);
    // Taken before waiting for the exit, so shutdown and any dump are not counted.
    const double ms = clock.nsecsElapsed() / 1e6;
    // Also keeps a finishing child from competing with the next one being timed.
    child.waitForFinished(20000);
    if (line != QLatin1String("rendered"))
        qFatal("a child did not render: %s", qPrintable(arguments.join(QLatin1Char(' '))));
    return ms;
}

// PSS of the child's tree after each page it shows, in MiB.
QList<double> pssPerPage(const QStringList &arguments, int pages, QStringList *urls = nullptr)
{
    QProcess child;
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QList<double> sizes;
    for (int page = 1; page <= pages; ++page) {
        const QString line = readLineFrom(child, 120000);
        if (!line.startsWith(QStringLiteral("page %1").arg(page)))
            qFatal("a child stopped before page %d: %s", page, qPrintable(line));
        // The reader sends "page 2 <address>", and everything from the third word on is the
        // address. The bare child sends none and passes no list.
        if (urls)
            urls->append(line.section(QLatin1Char(' '), 2));
        QThread::msleep(300);  // let the page settle
        sizes.append(treePssKb(child.processId()) / 1024.0);
        // The child waits for a line and ignores its words. This lets it go on to the next page,
        // or quit after the last.
        child.write("next\n");
        child.waitForBytesWritten(1000);
    }
    child.waitForFinished(20000);
    return sizes;
}

int parent(int argc, char **argv)
{
    // Text that is no number converts to 0 and is raised to 1, so a mistyped count gives one round
    // and not the default 5.
    const int rounds = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const QString firstPage = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/post-travel-4512378-1.shtml");
    const int pages = argc > 3 ? qMax(1, QString::fromLocal8Bit(argv[3]).toInt()) : 3;
    const QString url = QStringLiteral("http://bbs.molan.test") + firstPage;

    SampleForum forum;
    if (!forum.start(0))
        qFatal("the sample forum could not listen on 127.0.0.1");
    // Set before the first child starts, since children inherit the environment as it stands at
    // that moment.
    qputenv("http_proxy", forum.proxyUrl().toUtf8());
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/molan-bench-reader-XXXXXX"));

    // (a) start to page 1 rendered.
    const QString finalHtml = work.filePath(QStringLiteral("page1.html"));
    timeToRendered({QStringLiteral("--reader-start"), url, finalHtml});  // warms the caches, dumps the HTML
    QList<double> readerTimes, bareTimes;
    // The two kinds take turns within each round, so a change in the machine's load falls on both.
    for (int i = 0; i < rounds; ++i) {
        readerTimes.append(timeToRendered({QStringLiteral("--reader-start"), url}));
        bareTimes.append(timeToRendered({QStringLiteral("--bare-start"), finalHtml, url}));
    }
    const double reader = median(readerTimes), bare = median(bareTimes);
    // The ratio is that of the two medians, not the median of the rounds' ratios.
    say(QStringLiteral("start to page 1 rendered: reader %1 ms, bare view %2 ms, ratio %3 (goal <= 1.5)")
            .arg(reader, 0, 'f', 0)
            .arg(bare, 0, 'f', 0)
            .arg(reader / bare, 0, 'f', 2));

    // (b) PSS after each page.
    QList<QList<double>> readerSizes, bareSizes;
    // Within a round the reader must go first: it writes the page files and yields the addresses
    // that the bare child then shows. Each round has its own directory.
    for (int i = 0; i < rounds; ++i) {
        QStringList urls;
        const QString dumps = work.filePath(QStringLiteral("pages-%1").arg(i));
        QDir().mkpath(dumps);
        readerSizes.append(pssPerPage({QStringLiteral("--reader-pages"), url, QString::number(pages), dumps}, pages, &urls));
        bareSizes.append(pssPerPage({QStringLiteral("--bare-pages"), dumps, QString::number(pages), urls.join(QLatin1Char('\n'))},
                                    pages));
    }
    // Sizes are kept by round and then by page; here they are regrouped so that each median runs
    // over the rounds of one page. Each inner list has an entry for every page, because
    // pssPerPage() aborts on a missing one.
    for (int page = 0; page < pages; ++page) {
        QList<double> r, b;
        for (int i = 0; i < rounds; ++i) {
            r.append(readerSizes.at(i).at(page));
            b.append(bareSizes.at(i).at(page));
        }
        say(QStringLiteral("PSS after page %1: reader %2 MiB, bare view %3 MiB, ratio %4 (goal <= 1.3)")
                .arg(page + 1)
                .arg(median(r), 0, 'f', 1)
                .arg(median(b), 0, 'f', 1)
                .arg(median(r) / median(b), 0, 'f', 2));
    }
    forum.stop();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Child modes start with two dashes, which a round count does not.
    const bool child = mode.startsWith(QLatin1String("--"));
    // A private home for every process, so the app's defaults and stores of the user stay untouched.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/molan-bench-home-XXXXXX"));
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path() + QStringLiteral("/cache")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    // The platform is chosen when QApplication is built, so this has to be set before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine needs shared OpenGL contexts, and the attribute takes effect only if set before
    // the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (!child)
        return parent(argc, argv);
    // Makes the child take its proxy from the http_proxy variable inherited from the parent, which
    // leads its requests to the sample forum. The parent has returned above and does not pass
    // here.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    UserDefaults::standard().setObject(QDateTime::currentDateTimeUtc(), QStringLiteral("_shell_update_keys_"));
    const QStringList args = QCoreApplication::arguments();
    // Index 0 is the program and 1 the mode. Without a dump path value(3) is empty, and
    // readerStart() then quits without writing.
    if (mode == QLatin1String("--reader-start"))
        return readerStart(args.value(2), args.value(3));
    if (mode == QLatin1String("--bare-start"))
        return bareStart(args.value(2), args.value(3));
    if (mode == QLatin1String("--reader-pages"))
        return readerPages(args.value(2), args.value(3).toInt(), args.value(4));
    if (mode == QLatin1String("--bare-pages"))
        return barePages(args.value(2), args.value(3).toInt(), args.value(4));
    return 2;
}
