#pragma once

#include <QString>
#include <QVariantList>

// Which way a board's replies and new threads go. The forum's mobile web forms take them unless
// the rule file the maker's server publishes lists the board under "/posting/composers" (a list
// of board ids): those boards post through the app's own composers (pictures, common phrases).
class PostingRoute {
public:
    PostingRoute() = delete;

    // Whether the board (its id, as in "list-<id>-1.shtml") posts through the app's composers,
    // by the rule file in force.
    static bool throughComposers(const QString &boardId);
    // The same against a rule file's "/posting/composers" list; a board id is never empty and
    // compares exactly.
    static bool listed(const QVariantList &composerBoards, const QString &boardId);

    // The board id of a board's list address ("list-<board>-…"); null when the address names none.
    static QString boardOfListAddress(const QString &address);
};
