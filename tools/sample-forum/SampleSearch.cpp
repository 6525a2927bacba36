/*
 * Finds sample forum threads whose title, author or full text holds every search word. A search
 * goes first through the threads posted at run time, turned into hits afresh on each call, then
 * through a standing list built once from the listed threads and the page files on disk. Hits keep
 * the reply count without run-time replies, which repliesNow adds when asked, so the cached list
 * need not be rebuilt when somebody answers.
 */
#include "SampleSearch.h"

#include "SampleBoards.h"
#include "SampleForum.h"
#include "SamplePosts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

const QString kForum = QStringLiteral("http://bbs.molan.test");

QString pageFileText(const QString &path)
{
    // The path is joined straight to the folder name, so it must begin with a slash. An unreadable
    // file gives a null text.
    QFile file(QDir(SampleForum::siteDir()).filePath(QStringLiteral("bbs.molan.test") + path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The first post of a thread page: its first "bbs-content" block.
QString firstPostOf(const QString &page)
{
    static const QRegularExpression firstPost(QStringLiteral("<div class=\"bbs-content[^\"]*\">(.*?)</div>"),
                                              QRegularExpression::DotMatchesEverythingOption);
    // A page without such a block gives a null text, so its thread can still be found by its
    // title.
    return firstPost.match(page).captured(1);
}

SampleSearch::Hit hitOf(const SampleListedThread &thread, const QString &firstPostText, const QString &posted = QString())
{
    // Run-time replies are taken off here because repliesNow adds them again: with 12 replies, 2
    // of them posted at run time, the hit stores 10.
    return {thread.board, thread.id, thread.title, thread.boardName, thread.author, thread.authorId,
            firstPostText, posted, thread.replies - int(thread.postedReplies.size())};
}

// A thread whose first page is a file of its own, as its head names it.
std::optional<SampleSearch::Hit> hitOfPageFile(const QString &page)
{
    // The three attributes must come in this order, but other text and line breaks may stand
    // between them.
    static const QRegularExpression head(QStringLiteral("js_blockid=\"(\\w+)\" js_postid=\"(\\d+)\".*?js_title=\"([^\"]*)\""),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression owner(QStringLiteral("<span>楼主：<a [^>]*uid=\"([^\"]*)\" uname=\"([^\"]*)\">"));
    static const QRegularExpression time(QStringLiteral("<span>时间：([^<]*)</span>"));
    static const QRegularExpression replies(QStringLiteral("js_replycount=\"(\\d+)\""));
    const QRegularExpressionMatch named = head.match(page);
    const QRegularExpressionMatch by = owner.match(page);
    // Board, id and owner are required. A missing time or reply count does not drop the thread:
    // they become an empty text and 0.
    if (!named.hasMatch() || !by.hasMatch())
        return std::nullopt;
    SampleSearch::Hit hit;
    hit.board = named.captured(1);
    hit.id = named.captured(2).toLongLong();
    hit.title = SampleSearch::plainText(named.captured(3));
    hit.boardName = sampleBoardName(hit.board);
    hit.authorId = by.captured(1);
    hit.author = SampleSearch::plainText(by.captured(2));
    hit.text = SampleSearch::plainText(firstPostOf(page));
    hit.posted = time.match(page).captured(1).trimmed();
    hit.replies = replies.match(page).captured(1).toInt();
    return hit;
}

// The threads the lists show and those whose pages are files, read once (they stay the same), the
// latest first.
const QList<SampleSearch::Hit> &standingThreads()
{
    // Built on the first search and kept for the life of the process; page files added later are
    // not seen.
    static const QList<SampleSearch::Hit> hits = [] {
        QList<SampleSearch::Hit> made;
        // The threads whose pages are files of their own: their first post is the file's.
        const QDir forum(QDir(SampleForum::siteDir()).filePath(QStringLiteral("bbs.molan.test")));
        const QStringList files = forum.entryList({QStringLiteral("post-*-1.shtml")}, QDir::Files, QDir::Name);
        QStringList listedFiles;
        for (const SampleListedThread &thread : sampleListedThreads()) {
            const QString path = thread.path();
            // The path begins with a slash and the directory's file names do not, hence mid(1).
            if (files.contains(path.mid(1))) {
                listedFiles << path.mid(1);
                made.append(hitOf(thread, SampleSearch::plainText(firstPostOf(pageFileText(path)))));
            } else {
                made.append(hitOf(thread, thread.ownerPost ? SampleSearch::plainText(thread.ownerPost->bodyHtml)
                                                           : thread.ownerParagraphs().join(QLatin1Char(' '))));
            }
        }
        // Second pass: files no listed thread claimed. Skipping the claimed ones keeps a thread
        // from appearing twice.
        for (const QString &name : files) {
            if (listedFiles.contains(name))
                continue;
            if (const std::optional<SampleSearch::Hit> hit = hitOfPageFile(pageFileText(QLatin1Char('/') + name)))
                made.append(*hit);
        }
        // Higher ids come first; threads with equal ids keep the order they were added in, listed
        // ones before those known only from files. find relies on this order and does not sort
        // again.
        std::stable_sort(made.begin(), made.end(), [](const SampleSearch::Hit &a, const SampleSearch::Hit &b) { return a.id > b.id; });
        return made;
    }();
    return hits;
}

bool holdsEvery(const QString &text, const QStringList &words)
{
    // True for an empty word list, which is why find returns early when there are no words.
    return std::all_of(words.cbegin(), words.cend(), [&text](const QString &word) { return text.contains(word, Qt::CaseInsensitive); });
}

bool found(const SampleSearch::Hit &hit, const QStringList &words, SampleSearch::Scope scope)
{
    switch (scope) {
    case SampleSearch::Scope::Titles:
        return holdsEvery(hit.title, words);
    case SampleSearch::Scope::Authors:
        return holdsEvery(hit.author, words);
    case SampleSearch::Scope::FullText:
        break;
    }
    // The words may be spread over title and text. The line break keeps a word from matching
    // across the join, since words from wordsOf hold no white space.
    return holdsEvery(hit.title + QLatin1Char('\n') + hit.text, words);
}

// Whether a tag (its text between "<" and ">") ends a line or a block, or stands for a picture.
bool partsWords(QStringView tag)
{
    // Skips the slash of a closing tag, so "/p" counts as "p".
    while (!tag.isEmpty() && (tag.front() == QLatin1Char('/') || tag.front().isSpace()))
        tag = tag.mid(1);
    qsizetype name = 0;
    while (name < tag.size() && tag.at(name).isLetterOrNumber())
        ++name;
    static const char *const parting[] = {"br", "p", "div", "img", "li", "tr", "td"};
    // The whole name is compared, so "pre" is not taken for "p", while "br/" still gives "br".
    const QStringView tagName = tag.left(name);
    return std::any_of(std::begin(parting), std::end(parting),
                       [tagName](const char *part) { return tagName.compare(QLatin1String(part), Qt::CaseInsensitive) == 0; });
}

// Appends `part` with the entities the forum writes decoded.
void appendDecoded(QString &text, QStringView part)
{
    // Each round copies the text before the next "&" and moves `part` past what it has handled.
    // Decoded characters are not read again: "&amp;lt;" becomes "&lt;", not "<".
    for (qsizetype i = part.indexOf(QLatin1Char('&')); i >= 0; i = part.indexOf(QLatin1Char('&'))) {
        text += part.left(i);
        const qsizetype end = part.indexOf(QLatin1Char(';'), i);
        // The semicolon must come within 10 characters of the "&"; otherwise the entity stays
        // empty and the "&" is kept as ordinary text.
        const QStringView entity = end > i && end - i <= 10 ? part.mid(i + 1, end - i - 1) : QStringView();
        char32_t code = 0;
        // Decimal references only: "#65" gives "A", while "#x41" fails to parse, gives 0 and is
        // left as written.
        if (entity.startsWith(QLatin1Char('#')))
            code = entity.mid(1).toUInt();
        else if (entity == QLatin1String("lt"))
            code = '<';
        else if (entity == QLatin1String("gt"))
            code = '>';
        else if (entity == QLatin1String("amp"))
            code = '&';
        else if (entity == QLatin1String("quot"))
            code = '"';
        else if (entity == QLatin1String("nbsp"))
            code = ' ';
        if (code > 0 && code <= 0x10FFFF) {
            text += QString::fromUcs4(&code, 1);
            part = part.mid(end + 1);
        } else {
            // Only the "&" is taken here, so the rest of an unknown entity is scanned as ordinary
            // text.
            text += QLatin1Char('&');
            part = part.mid(i + 1);
        }
    }
    text += part;
}

} // namespace

SampleSearch::Scope SampleSearch::scopeOf(int f)
{
    switch (f) {
    case 3: return Scope::Titles;
    case 2: return Scope::Authors;
    default: return Scope::FullText;
    }
}

QString SampleSearch::Hit::url() const
{
    return kForum + QStringLiteral("/post-%1-%2-1.shtml").arg(board).arg(id);
}

QString SampleSearch::Hit::postedAt() const
{
    // Listed threads carry no time in their hit, so theirs is looked up again by board and id.
    return posted.isEmpty() ? SampleListedThread::find(board, id).postedAt() : posted;
}

int SampleSearch::Hit::repliesNow() const
{
    // Counted at the time of the call, so a hit from an earlier search still gives the current
    // number.
    return replies + int(SamplePosts::shared().repliesTo(board, id).size());
}

QString SampleSearch::Hit::boardUrl() const
{
    return kForum + QStringLiteral("/list-%1-1.shtml").arg(board);
}

QStringList SampleSearch::wordsOf(const QString &query)
{
    // Empty parts are dropped because an empty word would be contained in every text.
    return query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

QList<SampleSearch::Hit> SampleSearch::find(const QStringList &words, Scope scope)
{
    QList<Hit> hits;
    if (words.isEmpty())
        return hits;
    // What was posted while the forum runs, as it is now: the latest of all, whatever the clock
    // of the machine says beside the fixtures' dates.
    for (const SamplePosts::Thread &posted : SamplePosts::shared().threads()) {
        SampleListedThread thread = SampleListedThread::find(posted.board, posted.id);
        thread.boardName = sampleBoardName(posted.board);
        const Hit hit = hitOf(thread, plainText(posted.owner.bodyHtml), posted.owner.date);
        if (found(hit, words, scope))
            hits.append(hit);
    }
    // Already sorted, these follow the run-time threads without another sort.
    for (const Hit &hit : standingThreads()) {
        if (found(hit, words, scope))
            hits.append(hit);
    }
    return hits;
}

QString SampleSearch::plainText(const QString &html)
{
    QString text;
    text.reserve(html.size());
    qsizetype from = 0;   // the start of the text not yet taken
    // Goes from tag to tag, with a last round for text after the final one. "a<br>b<b>c</b>" gives
    // "a bc": the br adds a space, the b tags add nothing.
    for (qsizetype i = html.indexOf(QLatin1Char('<')); i >= 0 || from < html.size(); i = html.indexOf(QLatin1Char('<'), from)) {
        const qsizetype end = i < 0 ? -1 : html.indexOf(QLatin1Char('>'), i);
        // Entities are decoded only after the tags are located, so "&lt;b&gt;" stays visible as
        // "<b>". A "<" that is never closed is kept with all that follows it.
        appendDecoded(text, QStringView(html).mid(from, (end < 0 ? html.size() : i) - from));
        if (end < 0)
            break;
        // Lines, paragraphs, blocks and pictures part words; other tags (a mark, a link) do not.
        if (partsWords(QStringView(html).mid(i + 1, end - i - 1)))
            text += QLatin1Char(' ');
        from = end + 1;
    }
    return text.simplified();
}
