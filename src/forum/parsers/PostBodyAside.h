#pragma once

#include "forum/html/HTMLNode.h"

#include <QList>

// A post's body, and whatever its row holds after it, kept out of the tree while the row's other
// fields (author, id, date) are read, and put back as it stood after: those fields are what the
// row holds before its body, never what the body wrote (an author line in the owner's post, whose
// row has none of its own, even where the body closed itself early to write it). Only a body
// inside its row is kept out.
class PostBodyAside {
public:
    PostBodyAside(const HTMLNode &body, const HTMLNode &row);
    ~PostBodyAside();
    PostBodyAside(const PostBodyAside &) = delete;
    PostBodyAside &operator=(const PostBodyAside &) = delete;

private:
    // Where a list of children was cut: the parent, the first child cut off, the old last child.
    struct Cut {
        struct _xmlNode *parent;
        struct _xmlNode *first;
        struct _xmlNode *last;
    };
    HTMLNode m_body;  // keeps the document alive while its nodes stand apart
    QList<Cut> m_cuts;
};
