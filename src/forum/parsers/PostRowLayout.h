#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Which row starts of a page's source the page wrote itself, and which a post wrote inside its
// body. A post's body is the markup between its start tag and the end tag the page writes after
// it; a row starting in there is the body's content, whatever the body leaves open (a table, a
// cell, divs) and wherever the page ends. Where a body closes its own post early, the page's own
// end of that post (its tail, e.g. the floor line) still comes after whatever the body wrote; so
// on a page whose rows carry a tail after the body, a row that ended without one leaves its body
// open until its tail shows up, and a row starting before that is the body's content too.
//
// The divs are counted as libxml2 reads the tags (comments, scripts and styles skipped); the
// other elements only mark where a tail begins. One scan learns the rows' tails, one decides.
class PostRowLayout {
public:
    PostRowLayout() = delete;

    // The offsets of the rows the page wrote, in page order. `rowStart` and `bodyStart` are how
    // the site begins a row and a post's body (e.g. "<div class=\"row\"").
    static QList<qsizetype> ownRows(const QString &page, QStringView rowStart, QStringView bodyStart);
};
