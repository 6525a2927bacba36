#pragma once

#include <QList>

#include <functional>

class HTMLNode;

// The post items of a thread page stand side by side. Broken markup in one post (an unclosed
// table, say) makes libxml2 nest every later item inside that post's body, where its markup
// would show a second time. Separating puts each nested item, and everything that follows it
// inside the outer item, right after the outer item in page order, so the outer body ends where
// the next post begins and every later post is read on its own.
class BBSPostItems {
public:
    BBSPostItems() = delete;

    // The items as the page's query found them, in page order.
    static void separateNested(const QList<HTMLNode> &items);

    // The items without those a post wrote inside its body: an item inside another item's body
    // (`bodyOf` finds an item's body) is that body's content, unless the outer item holds the
    // page's end and the body every later item. Only a post that never ended (an unclosed table,
    // say) swallows the rest of the page; a post that ended left the later items and the page's
    // end outside it.
    static QList<HTMLNode> withoutItemsInBodies(const QList<HTMLNode> &items,
                                                const std::function<HTMLNode(const HTMLNode &)> &bodyOf);
};
