#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A comment under a reply, written by another user as plain text (the page escapes it).
struct SampleThreadComment {
    qint64 id = 0;
    QString userName;
    QString userId;
    QString date;
    QString text;
};

// One post of a thread page. Names, dates and comments are text and are escaped as the forum
// escapes them; the body is the post's HTML as the forum would send it.
struct SampleThreadPost {
    QString userName;
    QString userId;
    QString date;
    QString bodyHtml;
    // The floor; 0 for the one after the post before it. A deleted post leaves its floor unused.
    int floor = 0;
    // The forum's reply id, rising with the floors; 0 for the one the page makes of the floor.
    qint64 replyId = 0;
    // The client a reply was sent from, named in its tail ("墨岚论坛Android客户端"); none when empty.
    QString client;
    QList<SampleThreadComment> comments;
};

// One thread page in the forum's own layout, for fixtures made in code (long pages, pages of
// hostile bodies, the generated threads of the lists): the owner's row with its tail on page 1,
// reply rows with their tails, ad holders between rows, the page links, the footer.
struct SampleThreadPage {
    // Posts on a page of the forum: the owner's and 24 replies on page 1, 25 replies on later
    // ones, whatever floors deleted posts left unused.
    static constexpr int PostsPerPage = 25;

    QString board;
    qint64 threadId = 0;
    int page = 1;
    int totalPages = 1;
    QString title;
    // The thread's owner; the owner's own post opens page 1.
    SampleThreadPost owner;
    QList<SampleThreadPost> replies;
    int clickCount = 0;
    int replyCount = 0;

    QString path() const;          // "/post-<board>-<id>-<page>.shtml"
    QString html() const;

    // The replies with the floors and reply ids the page writes: the first reply of page 1 is
    // floor 1, of page n (without gaps before it) floor (n - 1) * PostsPerPage.
    QList<SampleThreadPost> numberedReplies() const;
    // The page in parts, for pages made while they are sent: all before the first reply row,
    // the row of a numbered reply (its comments under its tail), and all after the last row.
    QString htmlBeforeReplies() const;
    QString replyRow(const SampleThreadPost &numbered) const;
    QString htmlAfterReplies() const;
    // The forum's ad holder that stands between rows.
    static QString adHolder(int order);
};

// The fixtures of the reader's threads (SampleRoutesReader.cpp).
SampleThreadPage sampleLongThreadPage();
QStringList sampleHostileBodies();
// A one-page thread whose replies carry the bodies, then one last plain reply.
SampleThreadPage sampleHostileThreadPage(const QStringList &bodies, qint64 threadId);
