#pragma once

#include "forum/Model/BBSAuthor.h"

// The forum's author: the user page lists the user's threads and replies on the main, second and
// city boards (and, on the own page, the favourites first), and on the own page the system and
// user messages.
class morlanBBSAuthor : public BBSAuthor {
public:
    morlanBBSAuthor() = default;
    ~morlanBBSAuthor() override = default;

    // The avatar made from author_id on the forum's avatar server; a stored face is not used.
    QString author_face() const override;
    QStringList getThreadChannel() const override;
    // Null for a row past the end.
    QString getThreadRequest(qint64 row) const override;
    QString getThreadParserClass(qint64 row) const override;
    // The two message channels on the own page; none otherwise.
    QStringList getMessageChannel() const override;
    QString getMessageRequest(qint64 row) const override;
    QString getMessageParserClass(qint64 row) const override;
};
