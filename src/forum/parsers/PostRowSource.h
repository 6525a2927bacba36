#pragma once

#include <QString>
#include <QStringView>

// The source of a page of post rows, repaired before it is read so that no post swallows the rows
// after it. A post may open an attribute value, a tag, a comment, a script or a style and never
// end it; libxml2 then reads every later row as part of it (the value runs to the next quote
// anywhere in the page, the comment to the next "-->"). Where such a construct runs across the
// start of a later row, it is cut there as the browser would have to: an open tag (and its quoted
// value) is ended just before the row, and a comment, script or style opener is written as text.
// One scan over the characters, as libxml2 reads them; a page needing nothing comes back as it is.
class PostRowSource {
public:
    PostRowSource() = delete;

    // `rowStart` is how every row begins, as the site writes it (e.g. "<div class=\"row\"").
    static QString repaired(const QString &page, QStringView rowStart);
};
