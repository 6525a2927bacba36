#pragma once

#include "SampleThreadPage.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A thread of the sample forum's lists as its list row shows it. Its pages are made from it, so a
// thread opened from a list reads as its row said: the title, the owner, as many replies as the
// row counts on as many pages as they fill, and pictures when the row marks "图". What users
// posted while the forum runs (SamplePosts) is part of it: a thread started then, and the replies
// posted to a thread after the ones it had.
struct SampleListedThread {
    QString board;
    QString boardName;   // where a list names the board ("杂谈"); empty for a generated thread
    qint64 id = 0;
    QString title;
    QString author;
    QString authorId;
    int replies = 0;
    int clicks = 0;
    bool pictures = false;
    // The owner's post of a thread started while the forum runs; none: the generated one.
    std::optional<SampleThreadPost> ownerPost;
    // The replies posted while the forum runs: the last ones of `replies`.
    QList<SampleThreadPost> postedReplies;

    // The thread at board/id: one started while the forum runs, the row of a hand-written list
    // page when one lists it (a row that gives no counts leaves them to the generator), else the
    // generated thread of that address; with the replies posted to it meanwhile.
    static SampleListedThread find(const QString &board, qint64 id);
    // The threads of the hand-written list pages, in no particular order.
    static QList<SampleListedThread> handWritten();

    int pages() const;
    QString path() const;   // "/post-<board>-<id>-1.shtml"
    // The thread's page `number`; none past its last page.
    std::optional<SampleThreadPage> page(int number) const;
    // "http://photo.molan.test/listed/<board>-<id>-<n>.jpg", the owner's pictures 1 to 3.
    QString pictureUrl(int number) const;
    // The body of the owner's post, the one that opens page 1.
    QString ownerBodyHtml() const;
    // The paragraphs of text of a generated owner's post (its pictures follow them).
    QStringList ownerParagraphs() const;
    // When the owner posted and when the last reply came ("2026-12-01 08:00:00").
    QString postedAt() const;
    QString lastReplyAt() const;
};
