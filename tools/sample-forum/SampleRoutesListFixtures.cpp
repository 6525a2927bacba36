#include "SampleForum.h"
#include "SampleThreadPage.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrlQuery>

// Large list fixtures made by a fixed generator, so every list the app shows can be paged and
// every row opened:
// - the hot list's three pages grow to 30-50 rows (the hand-written rows first, as the parser
//   tests read them);
// - every board of the board index and of the micro-forum page answers "list-<id>-<n>.shtml":
//   sticky threads on page 1, 40 rows a page, "下一页" until the last page; among them boards with
//   sub-boards and thread types, with thread types only, with one sub-board, with a page 1 of
//   sticky threads only, and one of 300 pages; every tab link answers;
// - every thread page "post-<board>-<id>-<page>.shtml" without a file of its own answers from a
//   template, so every listed row opens.
// The same address always gives the same page (the generator is seeded by the address).

namespace {

const QString kForum = QStringLiteral("bbs.molan.test");

// A small linear congruential generator: fixed, portable, seeded per page.
class Dice {
public:
    explicit Dice(const QString &seed)
    {
        for (const QChar c : seed)
            m_state = m_state * 131 + c.unicode();
    }
    quint32 next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(m_state >> 33);
    }
    int below(int n) { return n > 0 ? int(next() % quint32(n)) : 0; }

private:
    quint64 m_state = 1469598103934665603ULL;
};

const char16_t *const kSubjects[] = {u"冬天的早晨", u"楼下的小馆", u"周末的菜市场", u"老街的修车铺", u"地铁末班车",
                                     u"外婆的腌菜", u"旧相机",     u"阳台上的番茄", u"江边的夜跑",   u"小区的流浪猫",
                                     u"一本旧书",   u"第一次露营", u"城墙根下",     u"雨后的山路",   u"办公室的绿萝"};
const char16_t *const kPredicates[] = {u"，你们见过吗", u"随手拍了几张", u"聊聊我的经历", u"求大家指点",
                                       u"值得一去",     u"记录一下",     u"有点意外",     u"又涨价了",
                                       u"终于搞定了",   u"（长文慎入，写了整整一个晚上，大家耐心看完）"};
const char16_t *const kAuthors[] = {u"北窗听雪", u"小满", u"老街修车铺", u"书虫阿九", u"南山", u"早起的鸟",
                                    u"灶台边",   u"行者无疆", u"拆机狂人", u"通勤人", u"匿名的猫", u"山那边"};

QString pick(Dice &dice, const char16_t *const *list, int size)
{
    return QString::fromUtf16(list[dice.below(size)]);
}

QString threadTitle(Dice &dice)
{
    return pick(dice, kSubjects, int(std::size(kSubjects))) + pick(dice, kPredicates, int(std::size(kPredicates)));
}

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
    }
    return board;
}

// A thread id of the board: stable per board, page and row.
qint64 threadId(const Board &board, int page, int row)
{
    Dice dice(board.id);
    return 4000000 + qint64(dice.below(400000)) + qint64(300 - page) * 100 + (99 - row);
}

QString threadRow(const Board &board, qint64 id, Dice &dice, bool sticky, int minutesAgo)
{
    const QString title = threadTitle(dice);
    const QString author = pick(dice, kAuthors, int(std::size(kAuthors)));
    const int replies = dice.below(5) == 0 ? 0 : dice.below(900);
    const int clicks = replies * 7 + dice.below(3000);
    const int hour = 23 - (minutesAgo / 60) % 24, minute = 59 - minutesAgo % 60;
    const int day = 12 - qMin(11, minutesAgo / (60 * 24));
    const QString date = QStringLiteral("12-%1 %2:%3").arg(day, 2, 10, QLatin1Char('0')).arg(hour, 2, 10, QLatin1Char('0'))
                             .arg(minute, 2, 10, QLatin1Char('0'));
    const QString picture = dice.below(6) == 0 ? QStringLiteral("<span class=\"pic\">图</span>") : QString();
    return QStringLiteral("  <tr%1><td class=\"td-title\">%2<a href=\"/post-%3-%4-1.shtml\">%5</a>%6</td>"
                          "<td><a href=\"http://my.molan.test/u/%7\" class=\"author\">%8</a></td><td>%9</td><td>%10</td><td>%11</td></tr>\n")
        .arg(sticky ? QStringLiteral(" class=\"bg\"") : QString(),
             sticky ? QStringLiteral("<span class=\"face\">置顶</span>") : QString(), board.id)
        .arg(id)
        .arg((sticky ? QStringLiteral("【置顶】") : QString()) + title.toHtmlEscaped(), picture)
        .arg(2000 + dice.below(8000))
        .arg(author)
        .arg(clicks)
        .arg(replies)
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
    Dice dice(board.id + QString::number(page) + query);
    QString rows;
    const bool last = page >= board.pages;
    if (page == 1) {
        for (int i = 0; i < board.sticky; ++i)
            rows += threadRow(board, threadId(board, 0, i), dice, true, 60 * 24 * 10 + i * 37);
    }
    rows += QStringLiteral("  </tbody>\n  <tbody>\n");
    // 40 rows a page; the last page of a board holds fewer; a sticky-only first page none.
    const int count = (page == 1 && board.stickyOnlyFirst) ? 0 : last && page > 1 ? 7 + Dice(board.id).below(30) : 40;
    for (int i = 0; i < count; ++i)
        rows += threadRow(board, threadId(board, page, i), dice, false, (page - 1) * 40 * 13 + i * 13 + dice.below(12));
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

SampleResponse staticPage(const SampleRequest &request)
{
    QFile file(QDir(SampleForum::siteDir()).filePath(request.host + request.path));
    if (!file.open(QIODevice::ReadOnly))
        return SampleResponse::notFound();
    return SampleResponse::gbkHtml(QString::fromUtf8(file.readAll()));
}

SampleResponse listRoute(const SampleRequest &request)
{
    if (staticPageExists(request))
        return staticPage(request);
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
    return SampleResponse::gbkHtml(boardPage(board, page, query));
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
    SampleThreadPage page;
    page.board = match.captured(1);
    page.threadId = match.captured(2).toLongLong();
    page.page = match.captured(3).toInt();
    Dice dice(request.path.section(QLatin1Char('-'), 0, 2));
    page.totalPages = 1 + dice.below(3);
    if (page.page < 1 || page.page > page.totalPages)
        return SampleResponse::notFound();
    page.title = threadTitle(dice);
    const QString owner = pick(dice, kAuthors, int(std::size(kAuthors)));
    page.owner = {owner, QString::number(2000 + dice.below(8000)), QStringLiteral("2026-12-11 20:%1").arg(10 + dice.below(40)),
                  QStringLiteral("<p>%1</p><p>这是%2的一楼。说说这件事的前后，欢迎大家一起聊。</p>").arg(page.title.toHtmlEscaped(), owner)};
    const int replies = page.page < page.totalPages ? 12 : 3 + dice.below(9);
    for (int i = 0; i < replies; ++i) {
        const QString who = pick(dice, kAuthors, int(std::size(kAuthors)));
        page.replies.append({who, QString::number(2000 + dice.below(8000)),
                             QStringLiteral("2026-12-12 %1:%2").arg(8 + i % 12, 2, 10, QLatin1Char('0')).arg(dice.below(60), 2, 10, QLatin1Char('0')),
                             QStringLiteral("<p>%1</p>").arg(threadTitle(dice).toHtmlEscaped())});
    }
    page.clickCount = 100 + dice.below(5000);
    page.replyCount = (page.totalPages - 1) * 12 + replies;
    return SampleResponse::gbkHtml(page.html());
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
    static const char16_t *const boards[][2] = {{u"free", u"杂谈"},  {u"travel", u"旅游"}, {u"food", u"美食"},
                                                {u"digital", u"数码"}, {u"city", u"城市"}, {u"metro", u"地铁"}};
    Dice dice(QStringLiteral("hot") + QString::number(page));
    QString rows;
    for (int i = 0; i < hotRowsToAdd(page); ++i) {
        const auto &board = boards[dice.below(int(std::size(boards)))];
        const int minutes = (page - 1) * 600 + i * 14 + dice.below(10);
        rows += QStringLiteral("  <tr><td class=\"td-title\"><a href=\"/post-%1-%2-1.shtml\" target=\"_blank\">[%3]%4</a></td>"
                               "<td><a class=\"author\" href=\"http://my.molan.test/u/%5\">%6</a></td><td>2026-12-%7 %8:%9</td></tr>\n")
                    .arg(QString::fromUtf16(board[0]))
                    .arg(4300000 + page * 10000 + i)
                    .arg(QString::fromUtf16(board[1]), threadTitle(dice).toHtmlEscaped())
                    .arg(1000 + dice.below(9000))
                    .arg(pick(dice, kAuthors, int(std::size(kAuthors))))
                    .arg(12 - minutes / (60 * 24), 2, 10, QLatin1Char('0'))
                    .arg(23 - (minutes / 60) % 24, 2, 10, QLatin1Char('0'))
                    .arg(59 - minutes % 60, 2, 10, QLatin1Char('0'));
    }
    const qsizetype end = html.indexOf(QStringLiteral("</table>"));
    if (end >= 0)
        html.insert(end, rows);
    return SampleResponse::gbkHtml(html);
}

} // namespace

// Registered before the other routes, so a route of its own (a reader fixture's thread) wins over
// the board and thread templates.
void registerSampleForumListFixturesRoutes(SampleForum &forum)
{
    forum.addRoute(kForum, QStringLiteral("/list-*"), listRoute);
    forum.addRoute(kForum, QStringLiteral("/post-*"), threadRoute);
    // The focus page links one thread by an address relative to its own host.
    forum.addRoute(QStringLiteral("focus.molan.test"), QStringLiteral("/post-*"), threadRoute);
}

// Registered after the other routes: the grown hot pages replace the short ones.
void registerSampleForumHotFixturesRoutes(SampleForum &forum)
{
    forum.addRoute(kForum, QStringLiteral("/hotArticle.jsp"), hotRoute);
}
