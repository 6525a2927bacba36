#pragma once

#include "platform/StoredFile.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFileDevice>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <cerrno>
#include <functional>
#include <thread>

// Writes the app's stored files on a thread of its own, so that the window never waits on the
// disk. A save hands over the whole new contents of one file (written by StoredFile::write); a
// later save of the same file replaces contents not yet written, so a burst of saves is one
// write. Reading a file through the writer answers the contents handed over and not yet on the
// disk, so the app reads back what it saved however slow or full the disk is.
//
// A file of the user's (OnFailure::Retry) whose write fails keeps its contents here: the failure
// is recorded once a run in StorageLossReport (under the file's name), and the write is tried
// again every retryDelayMs and at once with each later save of the file, until the disk takes it;
// at the end of the process each is tried once more. A copy the app can fetch or make again
// (OnFailure::Drop) whose write fails is let go. Every save hears of its contents through its
// `done`: how their write went, or that they were not written (refused, or replaced by writeNow);
// only a later save of the same file takes over the `done` of contents it replaces. Safe to use
// from any thread.
class StoredFileWriter {
public:
    static constexpr int retryDelayMs = 5000;
    // Contents of droppable files waiting for the disk are held up to this much; past it a new
    // one is not taken, and its `done` hears so (a disk that stalls must not fill the memory with
    // pictures).
    static constexpr qint64 maximumDroppableBytes = 64 * 1024 * 1024;
    // The error number a save not taken, or replaced before it was written, is answered with.
    static constexpr int notTakenError = ENOBUFS;
    static constexpr int replacedError = ECANCELED;
    // How long the end of the process waits for writes still to do.
    static constexpr int exitWaitMs = 30000;

    enum class OnFailure {
        Retry,  // the user's own file: told, kept and tried again
        Drop,   // a copy that can be fetched or made again: let go
    };

    struct Save {
        QString path;
        QByteArray bytes;
        QFileDevice::Permissions permissions = {};   // as StoredFile::write takes them
        OnFailure onFailure = OnFailure::Retry;
        // Droppable contents count toward maximumDroppableBytes, but for one file of a bounded
        // size whose saves replace each other (a last good copy): it cannot pile up, so it is
        // never refused for what else waits.
        bool countsTowardBudget = true;
        qint64 maximumSize = StoredFile::maximumSize;
        // Called on the writer's thread after each try of these contents, or once with a failure
        // when they are not written (notTakenError, replacedError), before the writer counts as
        // idle (a save it makes is waited for with the rest). A later save of the file replaces
        // it with its own.
        std::function<void(const StoredFile::Written &)> done;
        const void *owner = nullptr;   // whose `done` it is (forgetCallbacks)
    };

    // The app's writer; lives for the process, and the process's end waits for it (exitWaitMs).
    static StoredFileWriter &shared();

    StoredFileWriter();
    // Tries what is left once, then ends its thread.
    ~StoredFileWriter();
    StoredFileWriter(const StoredFileWriter &) = delete;
    StoredFileWriter &operator=(const StoredFileWriter &) = delete;

    void save(Save save);
    // Writes the file now, on the calling thread, in place of any contents still waiting for it
    // (after a write of it that is under way); the caller hears how it went, nothing is told or
    // tried again. For a write whose result is needed at once (and for tests).
    StoredFile::Written writeNow(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions = {},
                                 qint64 maximumSize = StoredFile::maximumSize);
    // As writeNow, for a file of one run in the temporary folder (a download, a picture to attach
    // to a post or a mail): whole and every write checked, but not flushed to the disk, so the
    // caller (often the window's thread) does not wait on it.
    StoredFile::Written writeOneRunFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions = {},
                                        qint64 maximumSize = StoredFile::maximumSize);
    // The contents handed over for `path` and not yet on the disk, else StoredFile::read.
    StoredFile::Contents read(const QString &path, qint64 maximumSize = StoredFile::maximumSize) const;
    // Whether the last try of the file failed and its contents wait for the next one.
    bool isFailing(const QString &path) const;
    // Waits until every save handed over so far has been tried at least once (a file that keeps
    // failing is not waited for again); false when the time ran out first. Not from a `done`.
    bool waitForWrites(int timeoutMs = -1);
    // Tries every file still waiting at once, as at the end of a run, and waits (waitForWrites).
    bool flushAll(int timeoutMs = -1);
    // The end of the app's run: tries every file still waiting once more and waits for the writes
    // (at most `timeoutMs`), then takes no save any more; what the disk did not take by then is
    // named in the log and let go. Called while the app still holds its data folder, so that no
    // write of this run lands after another copy has taken the folder over. False when something
    // was not written.
    bool finish(int timeoutMs);

    // The `done` functions of this owner's saves are not called any more (one running now is
    // waited for); their contents are still written. For the owner of a `done` that goes away.
    void forgetCallbacks(const void *owner);
    // StoredFile::removeLeftovers, sparing the new files of the writes under way; never waits.
    int removeLeftovers(const QString &folder, const QString &name = QString());

private:
    // A `done` owed a failure: its contents were not taken, or were replaced by writeNow.
    struct Unwritten {
        std::function<void(const StoredFile::Written &)> done;
        const void *owner = nullptr;
        StoredFile::Written written;
    };
    struct Entry {
        Save save;
        quint64 order = 0;      // first saved first written
        bool tried = false;     // these contents were tried at least once
        qint64 dueMs = 0;       // not tried before this time (of m_clock)
    };

    void run();
    StoredFile::Written writeOnCallersThread(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions,
                                             qint64 maximumSize, StoredFile::Lasting lasting);
    static bool countsTowardBudget(const Save &save);
    // Hands a `done` whose contents will not be written its failure, on the writer's thread.
    void oweFailure(Save &save, int errorNumber, const QString &why);
    // The path of the entry to write now, or a null text and how long to wait (-1: until woken).
    QString nextDue(qint64 *waitMs) const;
    // Logs the try's outcome; true when its failure is to be told (once a run for a file).
    bool noteOutcome(const QString &path, const Entry &entry, const StoredFile::Written &written);

    QElapsedTimer m_clock;
    mutable QMutex m_mutex;
    QWaitCondition m_changed;   // a save came, or the writer is to stop
    QWaitCondition m_idle;      // a try ended
    QHash<QString, Entry> m_pending;
    quint64 m_nextOrder = 0;
    QString m_inFlightPath;     // the file being written, its contents and its `done`
    QByteArray m_inFlightBytes;
    std::function<void(const StoredFile::Written &)> m_inFlightDone;
    const void *m_inFlightOwner = nullptr;
    QList<Unwritten> m_unwritten;   // failures still to hand over, first come first told
    bool m_tellingUnwritten = false;    // one of them is being handed over now
    const void *m_unwrittenOwner = nullptr;
    QSet<QString> m_writingNow; // written by writeNow on another thread
    QSet<QString> m_failing;    // failed at their last try
    QSet<QString> m_told;       // recorded in StorageLossReport this run
    qint64 m_droppableBytes = 0;
    bool m_stopping = false;
    std::atomic<bool> m_finished = false;   // finish() has run: no save is taken
    std::thread m_thread;
};
