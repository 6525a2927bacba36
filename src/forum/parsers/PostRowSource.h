#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The source of a page of post rows, repaired before it is read so that no post swallows the rows
// after it, and each of the page's own rows marked. A post may open an attribute value, a tag, a
// comment, a script or a style and never end it; libxml2 then reads every later row as part of it
// (the value runs to the next quote anywhere in the page, the comment to the next "-->"). Where
// such a construct runs across the start of one of the page's rows, it is cut there as the
// browser would have to: an open tag (and its quoted value) is ended just before the row, and a
// comment, script, style or other element the parser reads as text (HTMLRawText) is written as
// text where it opens. Row starts a post wrote itself are left as they are: one inside a comment
// or a value stays there, and goes with the post's clean-up.
// One scan over the characters, as libxml2 reads them, each read once.
class PostRowSource {
public:
    PostRowSource() = delete;

    // `rows` are the offsets of the page's own row start tags ("<"), in page order; `mark`
    // (" name=\"value\"") is written into each of them right after its tag name.
    static QString repaired(const QString &page, const QList<qsizetype> &rows, QStringView mark);
};
