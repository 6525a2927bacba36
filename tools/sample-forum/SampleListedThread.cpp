/*
 * Works out a thread's list row and its pages from nothing but its board and id. find() takes the
 * thread from SamplePosts if it was started there, else from the hand-written HTML pages, else
 * from dice seeded with its key, and then adds the replies posted to it. The remaining methods
 * derive times, floors, bodies and pages from that result. Values are recomputed on each call, so
 * rows and pages agree only while the seeds and the order of throws stay as they are.
 */
#include "SampleListedThread.h"

#include "SampleDice.h"
#include "SampleForum.h"
#include "SampleForumPeople.h"
#include "SamplePosts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace {

// How many pictures the generated opening post shows when the thread has the picture mark.
constexpr int kPictures = 3;

// Serves both as the lookup key of the hand-written rows and as the seed of the dice, so a change
// of its form changes the generated threads too.
QString key(const QString &board, qint64 id)
{
    return board + QLatin1Char('-') + QString::number(id);
}

// The text of a cell's markup: tags dropped, the forum's few entities decoded.
QString plainText(QString html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    // Tags go before the entities are decoded; the other way round, a "&lt;b&gt;" written as text
    // would be removed as a tag.
    html.remove(tag);
    html.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // "&amp;" comes last, so that "&amp;lt;" ends as "&lt;" and is not decoded twice.
    html.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return html.simplified();
}

// Every value comes from one run of throws, so a throw added or moved changes those after it. The
// board's name is left unset.
SampleListedThread generated(const QString &board, qint64 id)
{
    SampleDice dice(key(board, id));
    SampleListedThread thread;
    thread.board = board;
    thread.id = id;
    thread.title = SampleForumPeople::threadTitle(dice);
    const SamplePerson author = SampleForumPeople::pick(dice);
    thread.author = author.name;
    thread.authorId = author.id;
    // About one thread in five is a short one with 0 to 19 replies; the others have 0 to 299.
    thread.replies = dice.below(5) == 0 ? dice.below(20) : dice.below(300);
    // Ties clicks to replies so that a busy thread looks read: 100 replies give 700 to 3699
    // clicks.
    thread.clicks = thread.replies * 7 + dice.below(3000);
    thread.pictures = dice.below(3) == 0;
    return thread;
}

// The rows of the hand-written board pages and hot pages. A board page's row gives the counts
// and the "图" mark; a hot row only the title (after its "[board]") and the author.
QHash<QString, SampleListedThread> readHandWrittenRows()
{
    // The two number cells are optional as a pair: group 3 is the clicks and group 4 the replies,
    // both empty in a hot row.
    static const QRegularExpression rowPattern(
        QStringLiteral("<td class=\"td-title\">(.*?)</td>\\s*<td>(.*?)</td>(?:\\s*<td>(\\d+)</td>\\s*<td>(\\d+)</td>)?"),
        QRegularExpression::DotMatchesEverythingOption);
    // Accepts links with or without the host, and only those to a thread's first page.
    static const QRegularExpression linkPattern(QStringLiteral("href=\"(?:http://bbs\\.molan\\.test)?/post-(\\w+)-(\\d+)-1\\.shtml\"[^>]*>(.*?)</a>"),
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression authorPattern(QStringLiteral("/u/(\\d+)\"[^>]*>(.*?)</a>"));
    static const QRegularExpression boardPrefix(QStringLiteral("^\\[([^\\]]*)\\]"));
    static const QRegularExpression boardHeading(QStringLiteral("<div class=\"bbs-title\"><h2>(.*?)</h2>"));
    const QDir forum(QDir(SampleForum::siteDir()).filePath(QStringLiteral("bbs.molan.test")));
    QStringList files;
    for (const QString &name : QDir(forum.filePath(QStringLiteral("hot"))).entryList({QStringLiteral("pn-*.html")}, QDir::Files))
        files << QStringLiteral("hot/") + name;
    // Board pages last: their rows, with counts, win over the hot rows of the same thread.
    files << forum.entryList({QStringLiteral("list-*.shtml")}, QDir::Files);

    QHash<QString, SampleListedThread> rows;
    for (const QString &name : files) {
        QFile file(forum.filePath(name));
        // A page that cannot be read is passed over; its threads then fall back to generated rows.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString page = QString::fromUtf8(file.readAll());
        const QString heading = boardHeading.match(page).captured(1);
        for (auto it = rowPattern.globalMatch(page); it.hasNext();) {
            const QRegularExpressionMatch row = it.next();
            const QRegularExpressionMatch link = linkPattern.match(row.captured(1));
            const QRegularExpressionMatch author = authorPattern.match(row.captured(2));
            // Table rows that lack a thread link or an author link are not thread rows.
            if (!link.hasMatch() || !author.hasMatch())
                continue;
            const QString board = link.captured(1);
            const qint64 id = link.captured(2).toLongLong();
            SampleListedThread thread = generated(board, id);   // the counts when the row has none
            thread.title = plainText(link.captured(3));
            const QRegularExpressionMatch prefix = boardPrefix.match(thread.title);
            // The prefix is read before it is cut from the title: "[Food]Noodles" gives the board
            // name "Food" and the title "Noodles". Without a prefix the page's heading names the
            // board.
            thread.boardName = prefix.hasMatch() ? prefix.captured(1) : heading;
            thread.title.remove(boardPrefix);
            thread.author = plainText(author.captured(2));
            thread.authorId = author.captured(1);
            // Without count cells the generated clicks, replies and picture mark stay.
            if (!row.captured(3).isEmpty()) {
                thread.clicks = row.captured(3).toInt();
                thread.replies = row.captured(4).toInt();
                thread.pictures = row.captured(1).contains(QStringLiteral("class=\"pic\""));
            }
            rows.insert(key(board, id), thread);
        }
    }
    return rows;
}

const QHash<QString, SampleListedThread> &handWrittenRows()
{
    // The pages are read once, at the first call; later edits to them show after a restart.
    static const QHash<QString, SampleListedThread> rows = readHandWrittenRows();
    return rows;
}

// The time of the thread's post `post` (the owner's is 1): the owner posts on the thread's day,
// every reply some minutes after the last.
QString postTime(const SampleListedThread &thread, int post)
{
    // The suffix gives the times a run of throws of their own, apart from those behind title and
    // author.
    SampleDice dice(key(thread.board, thread.id) + QStringLiteral("-time"));
    // The start falls on 1 to 11 December, between 07:00 and 18:59.
    const QDateTime start(QDate(2026, 12, 1).addDays(dice.below(11)), QTime(7 + dice.below(12), dice.below(60)));
    // Replies are 557 seconds apart, so post 3 comes 18 minutes and 34 seconds after post 1.
    return start.addSecs(qint64(post - 1) * (60 * 9 + 17)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The floors of the thread's first `count` replies: the first reply is floor 1, and now and then
// a deleted post has left a floor or a few unused.
QList<int> replyFloors(const SampleListedThread &thread, int count)
{
    // Starts from the first reply on each call, so a larger count extends the same list and all
    // pages of a thread agree on the floors.
    SampleDice dice(key(thread.board, thread.id) + QStringLiteral("-floors"));
    QList<int> floors;
    floors.reserve(count);
    int floor = 0;
    for (int reply = 1; reply <= count; ++reply) {
        floor += 1;
        // The first reply is kept out of this and stays on floor 1. After floor 4 a gap puts the
        // next reply on floor 6, 7 or 8 instead of 5.
        if (reply > 1 && dice.below(6) == 0)
            floor += 1 + dice.below(3);
        floors.append(floor);
    }
    return floors;
}

// What some replies carry besides the post: the client they were sent from, comments by others.
void addExtras(SampleThreadPost &reply, SampleDice &dice)
{
    static const QStringList clients = {QStringLiteral("墨岚论坛Android客户端"), QStringLiteral("墨岚论坛iPhone客户端")};
    // Comments are plain text; what looks like markup in them is text.
    static const QStringList lines = {QStringLiteral("同意楼上"), QStringLiteral("说得对，顶一下"), QStringLiteral("收藏了"),
                                      QStringLiteral("哈哈 <b>不是粗体</b>"), QStringLiteral("a < b & c > d"),
                                      QStringLiteral("\"好帖\"，学到了")};
    if (dice.below(4) == 0)
        reply.client = clients.at(dice.below(int(clients.size())));
    // About one reply in seven goes on to get comments, one to three of them.
    if (dice.below(7) != 0)
        return;
    QDateTime at = QDateTime::fromString(reply.date, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (int n = 1 + dice.below(3); n > 0; --n) {
        // Each comment comes 2 to 61 minutes after the one before it, which keeps them in time
        // order.
        at = at.addSecs(60 * (2 + dice.below(60)));
        const SamplePerson who = SampleForumPeople::pick(dice);
        // The comment's index becomes the last digit: reply 30010005 gets 300100050, 300100051 and
        // so on. Ids stay distinct while a reply has at most ten comments.
        reply.comments.append({reply.replyId * 10 + reply.comments.size(), who.name, who.id,
                               at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), lines.at(dice.below(int(lines.size())))});
    }
}

} // namespace

SampleListedThread SampleListedThread::find(const QString &board, qint64 id)
{
    SampleListedThread thread;
    const QHash<QString, SampleListedThread> &rows = handWrittenRows();
    if (const std::optional<SamplePosts::Thread> started = SamplePosts::shared().thread(board, id)) {
        thread.board = board;
        thread.id = id;
        thread.title = started->title;
        thread.author = started->owner.userName;
        thread.authorId = started->owner.userId;
        thread.pictures = started->pictures;
        thread.ownerPost = started->owner;
    } else if (const auto found = rows.constFind(key(board, id)); found != rows.constEnd()) {
        // Takes a copy, so the replies added below do not change the shared table.
        thread = *found;
    } else {
        thread = generated(board, id);
    }
    thread.postedReplies = SamplePosts::shared().repliesTo(board, id);
    // From here on the count includes the posted replies; page() subtracts them again to find
    // where they begin.
    thread.replies += int(thread.postedReplies.size());
    return thread;
}

QList<SampleListedThread> SampleListedThread::handWritten()
{
    return handWrittenRows().values();
}

QString SampleListedThread::postedAt() const
{
    return ownerPost ? ownerPost->date : postTime(*this, 1);
}

QString SampleListedThread::lastReplyAt() const
{
    // Posted replies stand after those the thread already had, so the last of them is the newest
    // post.
    if (!postedReplies.isEmpty())
        return postedReplies.constLast().date;
    // The owner's post is number 1, which makes the last of n replies post n + 1.
    return replies == 0 ? postedAt() : postTime(*this, replies + 1);
}

// The paragraphs are plain text; ownerBodyHtml() escapes them when it wraps them in markup.
QStringList SampleListedThread::ownerParagraphs() const
{
    QStringList paragraphs{title, QStringLiteral("这是%1的一楼。说说这件事的前后，欢迎大家一起聊。").arg(author)};
    if (pictures)
        paragraphs << QStringLiteral("随手拍的几张：");
    return paragraphs;
}

QString SampleListedThread::ownerBodyHtml() const
{
    // A post made through the forum already has its HTML and is passed on as it is.
    if (ownerPost)
        return ownerPost->bodyHtml;
    QString body;
    for (const QString &paragraph : ownerParagraphs())
        body += QStringLiteral("<p>%1</p>").arg(paragraph.toHtmlEscaped());
    // The pictures follow the last paragraph, which announces them.
    if (pictures) {
        for (int n = 1; n <= kPictures; ++n)
            body += QStringLiteral("<img src=\"%1\"><br>").arg(pictureUrl(n));
    }
    return body;
}

// Rounds up. With 20 posts a page, 19 replies fit on one page beside the owner's post and 20 need
// a second; a thread without replies still has one.
int SampleListedThread::pages() const
{
    // The owner's post and the replies, PostsPerPage a page.
    return (replies + 1 + SampleThreadPage::PostsPerPage - 1) / SampleThreadPage::PostsPerPage;
}

// Has the form that the link pattern for the hand-written rows recognises, always pointing to page
// 1.
QString SampleListedThread::path() const
{
    return QStringLiteral("/post-%1-%2-1.shtml").arg(board).arg(id);
}

QString SampleListedThread::pictureUrl(int number) const
{
    return QStringLiteral("http://photo.molan.test/listed/%1-%2-%3.jpg").arg(board).arg(id).arg(number);
}

// Each page is built on its own, without the pages before it; a number outside 1 to pages() gives
// nothing.
std::optional<SampleThreadPage> SampleListedThread::page(int number) const
{
    if (number < 1 || number > pages())
        return std::nullopt;
    SampleThreadPage page;
    page.board = board;
    page.threadId = id;
    page.page = number;
    page.totalPages = pages();
    page.title = title;
    page.clickCount = clicks;
    page.replyCount = replies;
    page.owner = ownerPost ? *ownerPost : SampleThreadPost{author, authorId, postedAt(), ownerBodyHtml()};
    // The thread's posts on this page, counted from the owner's (post 1); replies take floors from
    // 1 up, with the gaps deleted posts left. The replies posted while the forum runs follow the
    // ones the thread had, on the floors after the last of them.
    const int firstPost = number == 1 ? 2 : (number - 1) * SampleThreadPage::PostsPerPage + 1;
    // With 20 posts a page and 25 replies, page 1 holds the replies that are posts 2 to 20, and
    // page 2 holds posts 21 to 26.
    const int lastPost = qMin(number * SampleThreadPage::PostsPerPage, replies + 1);
    // With 25 replies, 2 of them posted while running, this is 24: posts 25 and 26 are the posted
    // ones.
    const int lastEarlierPost = replies + 1 - int(postedReplies.size());
    const QList<int> floors = replyFloors(*this, lastEarlierPost - 1);
    // Gives each thread a block of 10000 ids: thread 12345, floor 7 becomes 33450007. Floors have
    // to stay below 10000 to remain inside the block.
    const auto replyIdOf = [this](int floor) { return 30000000 + qint64(id % 1000) * 10000 + floor; };
    SampleDice dice(QStringLiteral("%1-page-%2").arg(key(board, id)).arg(number));
    // A second set of dice for clients and comments leaves the authors and texts drawn from the
    // first one undisturbed.
    SampleDice extras(QStringLiteral("%1-page-%2-extras").arg(key(board, id)).arg(number));
    for (int post = firstPost; post <= lastPost; ++post) {
        if (post > lastEarlierPost) {
            SampleThreadPost reply = postedReplies.at(post - lastEarlierPost - 1);
            // Counts on from the last earlier floor: after floor 30 the first posted reply takes
            // 31. In a thread that had no replies it takes floor 1.
            reply.floor = (floors.isEmpty() ? 0 : floors.constLast()) + post - lastEarlierPost;
            reply.replyId = replyIdOf(reply.floor);
            page.replies.append(reply);
            continue;
        }
        const SamplePerson who = SampleForumPeople::pick(dice);
        SampleThreadPost reply{who.name, who.id, postTime(*this, post),
                               QStringLiteral("<p>%1</p>").arg(SampleForumPeople::threadTitle(dice).toHtmlEscaped())};
        // Post 2 is the first reply and so has index 0 in the floors.
        reply.floor = floors.at(post - 2);
        reply.replyId = replyIdOf(reply.floor);
        // Comes after the ids are set, since the comment ids are built from replyId.
        addExtras(reply, extras);
        page.replies.append(reply);
    }
    return page;
}
