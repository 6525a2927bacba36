#pragma once

#include <QList>
#include <QString>

#include <memory>

class BBSHtmlParser;
class BBSItem;
class HTMLNode;

// What the forum's thread-list parsers share: the rows that the extraction rules find on a list
// page, and the small text readings of list cells.
namespace morlanListRows {

// How one list cleans what its rules give.
enum class Flavour {
    Board,  // every text through filterControlString
    Hot,    // texts as the rules give them
    Focus,  // date, counts and description through filterControlString; no description is ""
};

// The rows of the rule lists at `containerPath` ("/topic/normal/parsers/wrap", …) against the
// parser's page. A row needs a title and an address on the forum server of the form
// "/word-word-digits-digits"; empty when the rules find none.
QList<std::shared_ptr<BBSItem>> ruleRows(const BBSHtmlParser &parser, const QString &containerPath, Flavour flavour);

// The 64-bit value of the text's leading digits (after white space); 0 without any.
quint64 leadingNumber(const QString &text);

// The forum server's address of its thread pages ("http://bbs.molan.test/post").
QString forumPostPrefix();

// The last child element of a node (comments and texts left out); null without one.
HTMLNode lastChildElement(const HTMLNode &node);

} // namespace morlanListRows
