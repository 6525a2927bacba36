// Scrolling a thread list of 100 and of 10 000 threads: the same 50 screens each, timed, with the
// number of live row widgets. A list of any length should scroll as fast as a short one (goal:
// ratio at most 1.3) and keep only a screen's rows and a few alive.
//
//   build/release/bench/bench_thread_list
#include "forum/Model/BBSItem.h"
#include "screens/browse/ItemCell.h"
#include "screens/browse/TopicViewController.h"
#include "platform/TableView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>

namespace {
// The thread-list screen itself, given its threads at once instead of from a page.
class BenchList : public TopicViewController {
public:
    void fill(const QList<std::shared_ptr<BBSItem>> &list) { mutableItems() = list; }
    // No ad rows: both lists show the same rows.
    bool isRequestTopCellAd() override { return false; }
};

struct Result {
    qint64 ms = 0;
    int liveCells = 0;
};

Result scroll(int count)
{
    BenchList list;
    QList<std::shared_ptr<BBSItem>> threads;
    for (int i = 0; i < count; ++i) {
        auto item = std::make_shared<BBSItem>();
        item->setUrlString(QStringLiteral("http://bbs.molan.test/post-12-%1-1.shtml").arg(i));
        item->setTitle(QStringLiteral("第 %1 个帖子的标题").arg(i));
        item->setAuthor(QStringLiteral("作者%1").arg(i % 97));
        item->setPostDateString(QStringLiteral("12-%1").arg(i % 28 + 1));
        item->setMReplyNumber(static_cast<quint64>(i % 300));
        threads << item;
    }
    list.fill(threads);
    QWidget window;
    window.resize(320, 660);
    list.view()->setParent(&window);
    list.view()->setGeometry(window.rect());
    window.show();
    QCoreApplication::processEvents();
    list.tableView()->reloadData();
    QCoreApplication::processEvents();
    TableView *table = list.tableView();
    QElapsedTimer clock;
    clock.start();
    const int screen = table->height();
    // The same offsets for every list: 50 screens in eighths of a screen, back and forth over the
    // length of the shortest list (100 rows), each step painted.
    const int span = 100 * ItemCell::RowHeight - screen;
    for (int step = 1; step <= 50 * 8; ++step) {
        const int travelled = step * screen / 8;
        const int y = (travelled / span) % 2 == 0 ? travelled % span : span - travelled % span;
        table->setContentOffset(QPoint(0, y));
        table->repaint();
    }
    Result result;
    result.ms = clock.elapsed();
    result.liveCells = static_cast<int>(table->findChildren<ItemCell *>().size());
    return result;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    scroll(100);   // warm-up: fonts, interface files
    const Result small = scroll(100);
    const Result large = scroll(10000);
    QTextStream out(stdout);
    out << "100 threads:    " << small.ms << " ms, " << small.liveCells << " live row widgets\n";
    out << "10 000 threads: " << large.ms << " ms, " << large.liveCells << " live row widgets\n";
    out << "ratio: " << QString::number(double(large.ms) / qMax<qint64>(1, small.ms), 'f', 2) << " (goal at most 1.3)\n";
    out << "live row widgets equal: " << (small.liveCells == large.liveCells ? "yes" : "no") << "\n";
    return 0;
}
