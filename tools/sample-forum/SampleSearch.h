#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The forum search over the sample forum's own threads: every thread its lists show, the threads
// whose pages are files of their own and every thread posted while it runs, found by title, by text (the title and the thread's first post)
// or by author. A thread is found when its searched text holds every one of the words, case
// aside; the latest come first: those posted while the forum runs, then by the forum's thread ids,
// which rise with time.
class SampleSearch {
public:
    // The search URL's "f": 3 titles, 2 authors, anything else the full text.
    enum class Scope { FullText, Titles, Authors };
    static Scope scopeOf(int f);

    struct Hit {
        QString board;
        qint64 id = 0;
        QString title;
        QString boardName;
        QString author;
        QString authorId;
        QString text;       // the first post as plain text
        QString posted;     // when its first post came, "2026-12-01 08:00:00"; empty: as its thread says
        int replies = 0;    // those the thread had before the forum started

        QString postedAt() const;
        // The replies now, those posted while the forum runs too.
        int repliesNow() const;

        QString url() const;        // the thread's first page
        QString boardUrl() const;   // the board's first page
    };

    // The words of a query: split at white space.
    static QStringList wordsOf(const QString &query);
    static QList<Hit> find(const QStringList &words, Scope scope);
    // The plain text of a post's HTML: tags dropped, the entities the forum writes decoded, white
    // space run together.
    static QString plainText(const QString &html);
};
