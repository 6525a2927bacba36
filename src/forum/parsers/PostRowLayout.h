#pragma once

#include <QList>
#include <QStringView>

#include <optional>

// How a site marks the rows of a page of posts and the tails that name them, by structure: class
// tokens and attribute names, whatever the spelling of the tags around them.
struct PostRowFacts {
    QStringView rowClass;      // the class token of every row ("atl-item")
    QStringView ownerClass;    // the class token the owner's row adds ("host-item")
    QStringView rowReplyId;    // a reply row's attribute holding its reply's id
    QStringView rowAuthorId;   // a row's attribute holding its author's id (the owner's row too)
    QStringView tailClass;     // the class token of the link in a row's tail that names the row
    QStringView tailReplyId;   // the tail link's attribute naming the reply's id (0: the owner's post)
    QStringView tailAuthorId;  // the tail link's attribute naming the author's id
    QStringView pageElement;   // the element whose end tag ends a page that arrived whole ("html")
};

// Where a page's own posts stand in its source: each from its row's start tag to the next one's,
// the last to `end` (on a page that arrived whole, just after the start tag of its own last tail;
// on a page cut short, the page's end).
struct PostRowSlices {
    QList<qsizetype> rows;
    qsizetype end = 0;
};

// Which row starts of a page's source the page wrote itself, decided only by what a post's body
// cannot write.
//
// The page writes each row, then the row's body, then the row's tail: a link naming the row by its
// reply id and its author's id (the owner's post by reply id 0 and the owner's id). A body is written
// before its post has a reply id and stands wholly before its own tail, so whatever a body writes
// (rows, tails, ids copied from the rows before it) lies between its row's start and its row's tail.
// A row is found by the first row start in page order that carries the ids a tail names: no body
// before a row can carry its ids.
//
// A page that arrived whole ends with the page's own end after its last row's tail, so its last tail
// is the page's own. The rows run back from it: the row its tail names, then the row named by the
// last tail before that row (the tail the page wrote between the two rows), and so on to the page's
// first row. No body's markup lies on that path, unless a body wrote a row carrying the ids of a
// post after it (guessed, or copied by an edit): then a later row carries the same ids before the
// tail that named the row, and the walk may go on inside that body, where the last tail before a
// row is the body's own. From there no row named by a tail after the walk's row is passed over: the
// tail the page wrote after that body names the body's own row, so the walk comes out of a body only
// through its post's row, and the posts before it read as if the body held no markup.
//
// A page cut short ends inside its last post's body, whose tails are not the page's own. Its rows run
// forward from its first row: each row's tail is the first tail after it naming it, and the next row
// is the first reply row after that tail; the row no tail names is the last.
//
// One scan of the page's tags, each read once, and one pass over what it found.
class PostRowLayout {
public:
    PostRowLayout() = delete;

    // The offsets of the page's own row start tags ("<"), in page order. None when the page has no
    // tail at all: a layout that is not the site's, which only its tree can tell.
    static std::optional<QList<qsizetype>> ownRows(QStringView page, const PostRowFacts &facts);

    // The same, with where the last post ends.
    static std::optional<PostRowSlices> ownSlices(QStringView page, const PostRowFacts &facts);

    // Whether the page ends with the end tag of `element`, then nothing libxml2 reads as more than
    // blanks, comments and scripts: it arrived whole.
    static bool endsWhole(QStringView page, QStringView element);
};
