#pragma once

#include <QList>
#include <QStringView>

#include <optional>

// How a site writes the rows of a page of posts, letter for letter: what the layout below reads.
struct PostRowFacts {
    QStringView rowStart;    // how every row's start tag begins, e.g. "<div class=\"row"
    QStringView rowClass;    // the class of a reply's row
    QStringView ownerClass;  // the class of the owner's row (the first row of a thread's first page)
    QStringView floorId;     // the attribute of a reply's row holding its floor
    QStringView replyId;     // the attribute of a reply's row holding its reply's id
    QStringView replyTail;   // what the page writes after a reply's body, then "<floor><floorMark>"
    QStringView floorMark;
    QStringView ownerTail;   // what the page writes after the owner's body
};

// Which row starts of a page's source the page wrote itself, decided only by what a post's body
// cannot write. A body's bytes all lie between its row's start and its row's tail, the end the
// page writes after it, which names the row's floor. So the first row start of the page is the
// page's own; the last tail before a real row start (but the first) is the real tail of the real
// row before it; and the page's last tail is the last row's (on a page cut short, the tail of the
// row before the last, or one the last post wrote).
//
// Every row start and every tail is found as the site spells it. A row start is a row when it
// is the first (the owner's row on a thread's first page), or when it holds a reply's floor and
// id, follows a tail with no row start between, and that tail links it to a row before it: the
// owner's tail to the owner's row, a reply's tail to the best row of the floor it names, below
// this row's floor. Where the page writes no tail after the owner's body, a reply's row with no
// tail between it and the owner's row links to the owner's row. A row's length is the rows down
// its links; the best row of a floor is the longest, of equal ones the later (a body writing the
// next floor's row stands before the real one). The rows are those down the links from the row
// the page's last tail links to, or from the row right after that tail (the last row of a page
// cut short). An owner's tail after a reply's tail is a body's, never the page's last.
// One scan of the page and one pass over what it found.
class PostRowLayout {
public:
    PostRowLayout() = delete;

    // The offsets of the page's own rows, in page order. None when the page has no tail and no
    // reply's row at all: a layout that is not the site's, which only its tree can tell.
    static std::optional<QList<qsizetype>> ownRows(QStringView page, const PostRowFacts &facts);
};
