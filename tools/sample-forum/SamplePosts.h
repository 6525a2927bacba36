#pragma once

#include "SampleRequest.h"
#include "SampleThreadPage.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>

#include <optional>

// What users post to the sample forum while it runs: new threads and replies, and the pictures
// uploaded for them. The lists and thread pages show them where the forum would (a board's first
// page lists its new threads first, a thread's last page ends with its new replies, the photo
// service serves the pictures); nothing outlives the process. One store for the process, guarded,
// as the forum answers on its own thread while a test reads its threads on another.
class SamplePosts {
public:
    struct Thread {
        QString board;
        qint64 id = 0;
        QString title;
        SampleThreadPost owner;
        bool pictures = false;
    };

    static SamplePosts &shared();

    // Keeps a new thread of `board` (untitled: "无标题") and answers its id.
    qint64 addThread(const QString &board, const QString &title, const SampleThreadPost &owner);
    void addReply(const QString &board, qint64 threadId, const SampleThreadPost &reply);
    std::optional<Thread> thread(const QString &board, qint64 id) const;
    // The board's new threads, the latest first.
    QList<Thread> threadsOf(const QString &board) const;
    // Every new thread, the latest first.
    QList<Thread> threads() const;
    QList<SampleThreadPost> repliesTo(const QString &board, qint64 threadId) const;
    // The new threads that user started, the latest first.
    QList<Thread> threadsBy(const QString &userId) const;
    // Board and id of each thread that user replied to, the latest reply first.
    QList<QPair<QString, qint64>> threadsAnsweredBy(const QString &userId) const;

    // An uploaded picture, kept under the path of the address the photo service answered for it.
    void keepPicture(const QString &path, const QByteArray &bytes);
    QByteArray picture(const QString &path) const;

    // A post of the user that the request's login cookies name (by the name the account logged in
    // with), written now, with this body.
    static SampleThreadPost postBy(const SampleRequest &request, const QString &bodyHtml);
    // The forum's HTML of a posted text, as it writes every post (SampleListedThread): each line
    // of text (lines end at line breaks and at the "\n" the app's composer ends a thread with) a
    // paragraph, the text escaped; a line that holds only the address of a picture of the photo
    // service, or its img element, that picture and a line break; empty lines left out.
    static QString bodyOfText(const QString &text);
    static bool showsPicture(const QString &bodyHtml);

private:
    SamplePosts() = default;
    static QString key(const QString &board, qint64 id);

    mutable QMutex m_mutex;
    QList<Thread> m_threads;   // in the order they were posted
    QHash<QString, QList<SampleThreadPost>> m_replies;
    QList<QPair<QString, qint64>> m_answered;   // the thread of each reply, in the order they came
    QList<QString> m_answeredBy;                // who wrote each of them
    QHash<QString, QByteArray> m_pictures;
    qint64 m_nextThreadId = 5000001;
};
