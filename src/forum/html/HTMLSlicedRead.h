#pragma once

#include <QList>
#include <QString>

#include <libxml/HTMLparser.h>

// A page whose source is cut into slices that each stand on their own, read slice by slice: each
// slice is read by libxml2 alone, so that whatever its markup opens and never closes (a comment, a
// quote, a script, a declaration, an element read as text, an end of the page's body) ends with the
// slice; the frame (the source before the first slice and after the last) is read with one empty
// element in place of each slice, and each slice's nodes then take their element's place. The
// frame's element for a slice has the name of the slice's first tag, so that what the slice's start
// closes in the frame (an open paragraph, say) closes as in the whole page.
class HTMLSlicedRead {
public:
    HTMLSlicedRead() = delete;

    // `starts` are the offsets of the slices' first tags ("<") in page order; the last slice runs
    // to `end`. Answers the document (null when libxml2 makes none of the frame) and, in `roots`,
    // the node each slice's first tag made, one a slice (null for a slice that made no element).
    static htmlDocPtr read(const QString &page, const QList<qsizetype> &starts, qsizetype end,
                           QList<xmlNodePtr> *roots);
};
