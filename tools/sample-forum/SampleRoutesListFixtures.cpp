#include "SampleBoards.h"
#include "SampleDice.h"
#include "SampleForum.h"
#include "SampleHotList.h"
#include "SamplePictures.h"
#include "SamplePosts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QUrlQuery>

#include <optional>

// Large list fixtures made by a fixed generator, so every list the app shows can be paged and
// every row opened:
// - the hot list's three pages grow to 30-50 rows (the hand-written rows first, as the parser
//   tests read them);
// - every board of the board index and of the micro-forum page answers "list-<id>-<n>.shtml":
//   sticky threads on page 1, 40 rows a page, "下一页" until the last page; among them boards with
//   sub-boards and thread types, with thread types only, with one sub-board, with a page 1 of
//   sticky threads only, and one of 300 pages; every tab link answers;
// - every thread page "post-<board>-<id>-<page>.shtml" without a file of its own answers from its
//   list row (SampleListedThread), so every listed row opens on as many pages as its replies fill,
//   with the pictures its "图" mark promises (drawn on "photo.molan.test/listed/");
// - a board's first page (generated or hand-written) lists the threads posted to it while the
//   forum runs first, after its sticky ones (SamplePosts), and their pages answer.
// The same address always gives the same page (the generator is seeded by the address), but for
// what was posted.

namespace {

const QString kForum = QStringLiteral("bbs.molan.test");

// --- Boards -------------------------------------------------------------------------------------

struct Tab {
    QString name;
    QString query;   // appended to the board's first page
};

struct Board {
    QString id;
    QString name;
    int pages = 3;
    int sticky = 1;              // sticky threads on page 1
    bool stickyOnlyFirst = false;
    QList<Tab> subBoards;        // the tab strip of the forum's page
    QList<Tab> threadTypes;      // the thread types of the forum's page
};

Board boardFor(const QString &id)
{
    Board board{id, QStringLiteral("版块%1").arg(id)};
    if (id == QLatin1String("travel")) {
        board = {id, QStringLiteral("旅游"), 12, 2, false,
                 {{QStringLiteral("全部"), QString()}, {QStringLiteral("国内"), QStringLiteral("?sub=home")},
                  {QStringLiteral("出境"), QStringLiteral("?sub=abroad")}},
                 {{QStringLiteral("游记"), QStringLiteral("?type=1")}, {QStringLiteral("攻略"), QStringLiteral("?type=2")},
                  {QStringLiteral("问答"), QStringLiteral("?type=3")}}};
    } else if (id == QLatin1String("food")) {
        board = {id, QStringLiteral("美食"), 8, 1, false, {},
                 {{QStringLiteral("家常菜"), QStringLiteral("?type=1")}, {QStringLiteral("烘焙"), QStringLiteral("?type=2")},
                  {QStringLiteral("探店"), QStringLiteral("?type=3")}}};
    } else if (id == QLatin1String("digital")) {
        board = {id, QStringLiteral("数码"), 5, 1, false, {{QStringLiteral("全部"), QString()}}, {}};
    } else if (id == QLatin1String("city")) {
        board = {id, QStringLiteral("城市生活"), 4, 3, true, {}, {}};
    } else if (id == QLatin1String("metro")) {
        board = {id, QStringLiteral("地铁"), 300, 1, false, {}, {}};
    } else if (id == QLatin1String("1105")) {
        board = {id, QStringLiteral("阳台种菜"), 3, 1, false, {}, {}};
    } else if (id == QLatin1String("1106")) {
        board = {id, QStringLiteral("胶片相机"), 2, 0, false, {}, {}};
    } else if (id == QLatin1String("1001")) {
        board = {id, QStringLiteral("跑步俱乐部"), 6, 1, false, {}, {}};
    } else if (id == QLatin1String("1002")) {
        board = {id, QStringLiteral("猫奴联盟"), 4, 2, false, {}, {}};
    } else if (id == QLatin1String("1003")) {
        board = {id, QStringLiteral("周末徒步"), 3, 1, false, {}, {}};
    } else if (id == QLatin1String("1200")) {
        board = {id, QStringLiteral("无名"), 1, 0, false, {}, {}};
    } else if (id == QLatin1String("photo")) {
        // The board whose posting the rules send to the app's own composers.
        board = {id, QStringLiteral("摄影"), 3, 1, false, {}, {}};
    }
    return board;
}

// A thread id of the board: stable per board, page and row.
qint64 threadId(const Board &board, int page, int row)
{
    SampleDice dice(board.id);
    return 4000000 + qint64(dice.below(400000)) + qint64(300 - page) * 100 + (99 - row);
}

// The reply time a row shows, some minutes before the fixtures' last one.
QString listDate(int minutesAgo)
{
    const int hour = 23 - (minutesAgo / 60) % 24, minute = 59 - minutesAgo % 60;
    const int day = 12 - qMin(11, minutesAgo / (60 * 24));
    return QStringLiteral("12-%1 %2:%3").arg(day, 2, 10, QLatin1Char('0')).arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'));
}

// The rows of a board's page besides the sticky ones: 40 a page; the last page of a board holds
// fewer; a sticky-only first page none.
int rowsOnPage(const Board &board, int page)
{
    if (page == 1 && board.stickyOnlyFirst)
        return 0;
    return page >= board.pages && page > 1 ? 7 + SampleDice(board.id).below(30) : 40;
}

QString threadRow(const QString &boardId, qint64 id, bool sticky, const QString &date)
{
    const SampleListedThread thread = SampleListedThread::find(boardId, id);
    const QString picture = thread.pictures ? QStringLiteral("<span class=\"pic\">图</span>") : QString();
    return QStringLiteral("  <tr%1><td class=\"td-title\">%2<a href=\"/post-%3-%4-1.shtml\">%5</a>%6</td>"
                          "<td><a href=\"http://my.molan.test/u/%7\" class=\"author\">%8</a></td><td>%9</td><td>%10</td><td>%11</td></tr>\n")
        .arg(sticky ? QStringLiteral(" class=\"bg\"") : QString(),
             sticky ? QStringLiteral("<span class=\"face\">置顶</span>") : QString(), boardId)
        .arg(id)
        .arg((sticky ? QStringLiteral("【置顶】") : QString()) + thread.title.toHtmlEscaped(), picture)
        .arg(thread.authorId, thread.author)
        .arg(thread.clicks)
        .arg(thread.replies)
        .arg(date);
}

QString tabList(const Board &board, const QString &chosenQuery)
{
    QString html;
    if (!board.subBoards.isEmpty()) {
        html += QStringLiteral("<div class=\"tab-list clearfix\">\n<ul>\n");
        for (const Tab &tab : board.subBoards)
            html += QStringLiteral("  <li%1><a href=\"/list-%2-1.shtml%3\">%4</a></li>\n")
                        .arg(tab.query == chosenQuery ? QStringLiteral(" class=\"curr\"") : QString(), board.id, tab.query,
                             tab.name);
        html += QStringLiteral("</ul>\n</div>\n");
    }
    if (!board.threadTypes.isEmpty()) {
        // The thread types: a list of their own, which the forum's board parser leaves alone.
        html += QStringLiteral("<div class=\"type-list\">\n<ul>\n");
        for (const Tab &tab : board.threadTypes)
            html += QStringLiteral("  <li><a href=\"/list-%1-1.shtml%2\">%3</a></li>\n").arg(board.id, tab.query, tab.name);
        html += QStringLiteral("</ul>\n</div>\n");
    }
    return html;
}

QString boardPage(const Board &board, int page, const QString &query)
{
    SampleDice dice(board.id + QString::number(page) + query);
    QString rows;
    const bool last = page >= board.pages;
    if (page == 1) {
        for (int i = 0; i < board.sticky; ++i)
            rows += threadRow(board.id, threadId(board, 0, i), true, listDate(60 * 24 * 10 + i * 37));
    }
    rows += QStringLiteral("  </tbody>\n  <tbody>\n");
    const int count = rowsOnPage(board, page);
    for (int i = 0; i < count; ++i)
        rows += threadRow(board.id, threadId(board, page, i), false, listDate((page - 1) * 40 * 13 + i * 13 + dice.below(12)));
    const QString next = last ? QString()
                              : QStringLiteral("<a href=\"/list-%1-%2.shtml%3\">下一页</a>").arg(board.id).arg(page + 1).arg(query);
    return QStringLiteral(
               "<!DOCTYPE html>\n<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">\n"
               "<title>%1_墨岚社区</title>\n</head>\n<body>\n"
               "<div id=\"header\"><a href=\"/\">墨岚社区</a> &gt; <a href=\"/list-%2-1.shtml\">%1</a></div>\n"
               "<div id=\"main\">\n<div class=\"bbs-title\"><h2>%1</h2><p>%1版的讨论。</p></div>\n"
               "<div class=\"bbs-type\">\n%3</div>\n"
               "<table class=\"tab-bbs-list tab-bbs-list-2\">\n"
               "  <thead><tr><th>标题</th><th>作者</th><th>点击</th><th>回复</th><th>回复时间</th></tr></thead>\n"
               "  <tbody class=\"top\">\n%4  </tbody>\n</table>\n"
               "<div class=\"links\"><span>第%5页</span>%6</div>\n</div>\n"
               "<div id=\"footer\">墨岚社区 版权所有</div>\n</body>\n</html>\n")
        .arg(board.name, board.id, tabList(board, query), rows)
        .arg(page)
        .arg(next);
}

bool staticPageExists(const SampleRequest &request)
{
    return QFile::exists(QDir(SampleForum::siteDir()).filePath(request.host + request.path));
}

std::optional<QString> staticPageText(const SampleRequest &request)
{
    QFile file(QDir(SampleForum::siteDir()).filePath(request.host + request.path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

SampleResponse staticPage(const SampleRequest &request)
{
    const std::optional<QString> text = staticPageText(request);
    return text ? SampleResponse::gbkHtml(*text) : SampleResponse::notFound();
}

// A board's first page with the threads posted to it while the forum runs, the latest first,
// before its other threads (after the sticky ones): as the forum lists a new thread.
QString withPostedThreads(QString html, const QString &boardId)
{
    QString rows;
    for (const SamplePosts::Thread &thread : SamplePosts::shared().threadsOf(boardId)) {
        const SampleListedThread listed = SampleListedThread::find(boardId, thread.id);
        rows += threadRow(boardId, thread.id, false, QDateTime::fromString(listed.lastReplyAt(), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                                         .toString(QStringLiteral("MM-dd HH:mm")));
    }
    if (rows.isEmpty())
        return html;
    const QString body = QStringLiteral("<tbody>");
    qsizetype at = html.indexOf(body);
    if (at >= 0) {
        html.insert(at + body.size(), QLatin1Char('\n') + rows);
    } else if ((at = html.lastIndexOf(QStringLiteral("</tbody>"))) >= 0) {
        html.insert(at, rows);
    }
    return html;
}

SampleResponse listRoute(const SampleRequest &request)
{
    static const QRegularExpression firstPage(QStringLiteral("^/list-([A-Za-z0-9_]+)-1\\.shtml$"));
    const QRegularExpressionMatch first = request.rawQuery.isEmpty() ? firstPage.match(request.path) : QRegularExpressionMatch();
    if (staticPageExists(request)) {
        const std::optional<QString> text = staticPageText(request);
        if (!text)
            return SampleResponse::notFound();
        return SampleResponse::gbkHtml(first.hasMatch() ? withPostedThreads(*text, first.captured(1)) : *text);
    }
    static const QRegularExpression pattern(QStringLiteral("^/list-([A-Za-z0-9_]+)-([A-Za-z0-9]+)\\.shtml$"));
    const QRegularExpressionMatch match = pattern.match(request.path);
    if (!match.hasMatch())
        return SampleResponse::notFound();
    const Board board = boardFor(match.captured(1));
    bool numbered = false;
    const int page = match.captured(2).toInt(&numbered);
    // The forum's people and member pages of a board are plain pages; they answer too.
    if (!numbered)
        return SampleResponse::gbkHtml(boardPage(board, 1, QString()));
    if (page < 1 || page > board.pages)
        return SampleResponse::notFound();
    const QString query = request.rawQuery.isEmpty() ? QString() : QLatin1Char('?') + request.rawQuery;
    const QString html = boardPage(board, page, query);
    return SampleResponse::gbkHtml(first.hasMatch() ? withPostedThreads(html, board.id) : html);
}

// --- Thread pages -------------------------------------------------------------------------------

SampleResponse threadRoute(const SampleRequest &request)
{
    if (staticPageExists(request))
        return staticPage(request);
    static const QRegularExpression pattern(QStringLiteral("^/post-([A-Za-z0-9_]+)-(\\d{1,12})-(\\d{1,4})\\.shtml$"));
    const QRegularExpressionMatch match = pattern.match(request.path);
    if (!match.hasMatch())
        return SampleResponse::notFound();
    const SampleListedThread thread = SampleListedThread::find(match.captured(1), match.captured(2).toLongLong());
    const std::optional<SampleThreadPage> page = thread.page(match.captured(3).toInt());
    return page ? SampleResponse::gbkHtml(page->html()) : SampleResponse::notFound();
}

// The pictures of a listed thread's first post: "<board>-<id>-<n>.jpg", each of its own size and
// colour.
SampleResponse listedPictureRoute(const SampleRequest &request)
{
    static const QRegularExpression pattern(QStringLiteral("^/listed/([A-Za-z0-9_]+-\\d{1,12})-([1-3])\\.jpg$"));
    const QRegularExpressionMatch match = pattern.match(request.path);
    if (!match.hasMatch())
        return SampleResponse::notFound();
    static const QSize sizes[] = {{960, 640}, {800, 600}, {600, 800}};
    const int number = match.captured(2).toInt();
    SampleDice dice(match.captured(1));
    const QRgb colour = qRgb(60 + dice.below(150), 60 + dice.below(150), 60 + dice.below(150));
    const QSize size = sizes[number - 1];
    return SampleResponse::bytes(SamplePictures::encoded(SamplePictures::draw(size.width(), size.height(), colour, number), "JPG"),
                                 "image/jpeg");
}

// --- Hot list -----------------------------------------------------------------------------------

// Rows to add to each hot page after its hand-written ones: 30 to 50 rows a page in all.
int hotRowsToAdd(int page)
{
    switch (page) {
    case 1: return 40;
    case 2: return 33;
    case 3: return 28;
    default: return 0;
    }
}

SampleResponse hotRoute(const SampleRequest &request)
{
    bool ok = false;
    int page = QUrlQuery(request.rawQuery).queryItemValue(QStringLiteral("pn")).toInt(&ok);
    if (!ok || page < 1)
        page = 1;
    const QDir site(SampleForum::siteDir());
    QFile file(site.filePath(kForum + QStringLiteral("/hot/pn-%1.html").arg(page)));
    if (!file.open(QIODevice::ReadOnly)) {
        QFile empty(site.filePath(kForum + QStringLiteral("/hot/empty.html")));
        if (!empty.open(QIODevice::ReadOnly))
            return SampleResponse::notFound();
        return SampleResponse::gbkHtml(QString::fromUtf8(empty.readAll()));
    }
    QString html = QString::fromUtf8(file.readAll());
    QString rows;
    for (const SampleHotRow &row : sampleGrownHotRows(page)) {
        rows += QStringLiteral("  <tr><td class=\"td-title\"><a href=\"%1\" target=\"_blank\">[%2]%3</a></td>"
                               "<td><a class=\"author\" href=\"http://my.molan.test/u/%4\">%5</a></td><td>%6</td></tr>\n")
                    .arg(row.thread.path(), row.thread.boardName, row.thread.title.toHtmlEscaped(), row.thread.authorId,
                         row.thread.author, row.time);
    }
    const qsizetype end = html.indexOf(QStringLiteral("</table>"));
    if (end >= 0)
        html.insert(end, rows);
    return SampleResponse::gbkHtml(html);
}

} // namespace

QList<SampleHotRow> sampleGrownHotRows(int page)
{
    static const char16_t *const boards[][2] = {{u"free", u"杂谈"},  {u"travel", u"旅游"}, {u"food", u"美食"},
                                                {u"digital", u"数码"}, {u"city", u"城市"}, {u"metro", u"地铁"}};
    SampleDice dice(QStringLiteral("hot") + QString::number(page));
    QList<SampleHotRow> rows;
    for (int i = 0; i < hotRowsToAdd(page); ++i) {
        const auto &board = boards[dice.below(int(std::size(boards)))];
        const int minutes = (page - 1) * 600 + i * 14 + dice.below(10);
        SampleListedThread thread = SampleListedThread::find(QString::fromUtf16(board[0]), 4300000 + page * 10000 + i);
        thread.boardName = QString::fromUtf16(board[1]);
        rows.append({thread, QStringLiteral("2026-12-%1 %2:%3")
                         .arg(12 - minutes / (60 * 24), 2, 10, QLatin1Char('0'))
                         .arg(23 - (minutes / 60) % 24, 2, 10, QLatin1Char('0'))
                         .arg(59 - minutes % 60, 2, 10, QLatin1Char('0'))});
    }
    return rows;
}

QString sampleBoardName(const QString &boardId)
{
    // A hand-written board page names its board in its heading.
    static const QRegularExpression heading(QStringLiteral("<div class=\"bbs-title\"><h2>(.*?)</h2>"));
    QFile file(QDir(SampleForum::siteDir()).filePath(kForum + QStringLiteral("/list-%1-1.shtml").arg(boardId)));
    if (file.open(QIODevice::ReadOnly)) {
        const QRegularExpressionMatch named = heading.match(QString::fromUtf8(file.readAll()));
        if (named.hasMatch())
            return named.captured(1);
    }
    return boardFor(boardId).name;
}

QList<SampleListedThread> sampleListedThreads()
{
    QList<SampleListedThread> threads;
    QHash<QString, QSet<qint64>> seen;   // the ids of each board's threads
    const auto add = [&](SampleListedThread thread, const QString &boardName) {
        QSet<qint64> &ofBoard = seen[thread.board];
        if (thread.id == 0 || ofBoard.contains(thread.id))
            return;
        ofBoard.insert(thread.id);
        if (thread.boardName.isEmpty())
            thread.boardName = boardName;
        threads.append(thread);
    };
    QHash<QString, QString> names;
    const auto nameOf = [&names](const QString &boardId) {
        auto found = names.find(boardId);
        if (found == names.end())
            found = names.insert(boardId, sampleBoardName(boardId));
        return *found;
    };
    for (const SampleListedThread &thread : SampleListedThread::handWritten())
        add(thread, nameOf(thread.board));
    for (int page = 1; hotRowsToAdd(page) > 0; ++page) {
        for (const SampleHotRow &row : sampleGrownHotRows(page))
            add(row.thread, nameOf(row.thread.board));
    }
    // The boards the board index and the micro-forum page link, each page its pages answer with
    // generated rows (a hand-written page's rows are among the hand-written ones).
    static const QRegularExpression boardLink(QStringLiteral("/list-([A-Za-z0-9_]+)-1\\.shtml"));
    const QDir site(QDir(SampleForum::siteDir()).filePath(kForum));
    QStringList boards;
    for (const QString &index : {QStringLiteral("index.html"), QStringLiteral("index_self.jsp")}) {
        QFile file(site.filePath(index));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (auto it = boardLink.globalMatch(QString::fromUtf8(file.readAll())); it.hasNext();) {
            const QString id = it.next().captured(1);
            if (!boards.contains(id))
                boards << id;
        }
    }
    for (const QString &id : std::as_const(boards)) {
        const Board board = boardFor(id);
        for (int page = 1; page <= board.pages; ++page) {
            if (site.exists(QStringLiteral("list-%1-%2.shtml").arg(id).arg(page)))
                continue;
            QList<qint64> ids;
            if (page == 1) {
                for (int i = 0; i < board.sticky; ++i)
                    ids << threadId(board, 0, i);
            }
            for (int i = 0; i < rowsOnPage(board, page); ++i)
                ids << threadId(board, page, i);
            for (const qint64 threadId : std::as_const(ids))
                add(SampleListedThread::find(id, threadId), nameOf(id));
        }
    }
    return threads;
}

// Registered before the other routes, so a route of its own (a reader fixture's thread) wins over
// the board and thread templates.
void registerSampleForumListFixturesRoutes(SampleForum &forum)
{
    forum.addRoute(kForum, QStringLiteral("/list-*"), listRoute);
    forum.addRoute(kForum, QStringLiteral("/post-*"), threadRoute);
    forum.addRoute(QStringLiteral("photo.molan.test"), QStringLiteral("/listed/*"), listedPictureRoute);
    // The focus page links one thread by an address relative to its own host.
    forum.addRoute(QStringLiteral("focus.molan.test"), QStringLiteral("/post-*"), threadRoute);
}

// Registered after the other routes: the grown hot pages replace the short ones.
void registerSampleForumHotFixturesRoutes(SampleForum &forum)
{
    forum.addRoute(kForum, QStringLiteral("/hotArticle.jsp"), hotRoute);
}
