#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One thread page in the forum's own layout, for fixtures made in code (long pages, pages of
// hostile bodies). Names, dates and the title are text and are escaped as the forum escapes
// them; bodies are the posts' HTML as the forum would send it.
struct SampleThreadPost {
    QString userName;
    QString userId;
    QString date;
    QString bodyHtml;
};

struct SampleThreadPage {
    // Posts on a page of the forum: the owner's and 24 replies on page 1, 25 replies on later ones.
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
};

// The fixtures of the reader's threads (SampleRoutesReader.cpp).
SampleThreadPage sampleLongThreadPage();
QStringList sampleHostileBodies();
// A one-page thread whose replies carry the bodies, then one last plain reply.
SampleThreadPage sampleHostileThreadPage(const QStringList &bodies, qint64 threadId);
