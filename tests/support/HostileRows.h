#pragma once

#include "HostileBodies.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Post bodies written against the way the thread page's rows are read: each writes rows and tails
// of the forum's own markup (its author "冒名者", its text "伪造…") and tries to have a row read as
// a post of its own, to have a real post (or the owner's) read as part of a body, or to take the
// owner's look, from wherever it stands in the sample thread's first page, on that page as it is
// and with posts deleted around the body (floors with gaps).
//
// A body knows what stood on the page when it was written: the rows and tails before it, the
// owner's tail (its reply id is 0), its own floor and author id; not its own reply id, nor anything
// of the posts after it. Rows it claims for later floors carry ids it made up.
namespace HostileRows {

using HostileBodies::Place;

// Posts deleted around the body's post: none, the one before it, the one after it, or both.
enum class Gaps { None, Before, After, Around };

// Where a body stands, which posts around it were deleted, and whether the page was cut short in
// its last post's body (a post after the writer's; the place LastPostPageCut cuts the page in the
// writer's own body instead).
struct Layout {
    Place place = Place::SecondPost;
    Gaps gaps = Gaps::None;
    bool cutAfter = false;
};

// What a body knows of where it stands, as the page writes it.
struct Writer {
    Place place = Place::SecondPost;
    int floor = 0;            // the writer's floor (0 for the owner's post)
    QString ownStart;         // the writer's row start tag
    QString ownTail;          // the tail the page writes after the writer's body: only a body edited
                              // to carry its own reply id can write it
    QString previousTail;     // the tail the page writes before the writer's row (the owner's: none)
    QString ownerTail;        // the owner's tail, which every post knows
    QStringList earlierTails; // the tails of every post before the writer's, the owner's first
    QStringList ownEarlierTails;  // those of them naming posts by the writer's own author
    int next = 0;             // the floor after the writer's
    // The ids of the posts after the writer's, in page order: a body cannot know them, but can
    // guess them (reply ids rise with time, and authors are known) or copy them by an edit.
    struct Ids {
        int floor = 0;
        qint64 replyId = 0;
        QString authorId;
    };
    QList<Ids> later;
};
Writer writerAt(Place place);

// The forum's markup, as a body writes it.
QString replyRowStart(int floor, qint64 replyId, const QString &authorId, const QString &name = QStringLiteral("冒名者"));
// A row for `floor` with ids a body made up.
QString madeUpRowStart(int floor);
QString replyTail(int floor, qint64 replyId, const QString &authorId);
QString madeUpTail(int floor);
// A whole row after `start`: author line, body with `text`, then `tail` and the row's ends.
QString row(const QString &start, const QString &text = QStringLiteral("伪造的一楼"), const QString &tail = QString());
// The row start of the post `ahead` posts after the writer's (1: the next), with its own ids as a
// body guessing them writes them; past the page's last post, the page's last; a writer with no
// post after it makes ids up.
QString guessedRowStart(const Writer &w, int ahead);

struct Shape {
    QString kind;
    QString name;
    std::function<QString(const Writer &)> body;
    // Where the page itself cannot tell what this body writes from its own rows (see the README's
    // "What it does not do"): there only the writer's own post may be renamed and rows may stand in
    // place of the posts after it; every other post is still checked. LastPostPageCut stands for
    // every page cut short.
    QList<Place> undecidable;
};

// Every shape of every kind; `kinds` keeps only those kinds (all when empty).
QList<Shape> shapes(const QStringList &kinds = {});
// Every place, each with the gaps around it that it can have.
QList<Layout> layouts();
// Replies with posts after them on a page cut short in its last post's body.
QList<Layout> cutAfterLayouts();
QString layoutName(const Layout &layout);
bool isCut(const Layout &layout);

// The reply ids of the posts after the writer's whose ids (reply id and author id) a row start in
// `body` carries: the posts its rows may stand in place of on a page that arrived whole.
QStringList guessedReplyIds(const QString &body, Place place);

// The sample thread's first page with the posts the layout deletes taken out, and with `body`
// where the layout's place puts it (the page as it is for a null body).
QString page(const QString &body, const Layout &layout);
QString page(const Shape &shape, const Layout &layout);

} // namespace HostileRows
