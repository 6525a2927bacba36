/*
 * Queues whole-file saves by cleaned path and writes them one at a time on a thread of its own.
 * save() puts an entry in m_pending, and run() takes the oldest due one, copies it to the
 * m_inFlight fields, writes it with the mutex released, and puts it back if it failed and is to be
 * retried. writeOnCallersThread() writes on the calling thread instead and keeps run() off the
 * same file through m_writingNow. The queue and the in-flight fields are touched only with m_mutex
 * held. m_changed wakes the thread; m_idle wakes callers waiting for a try to end.
 */
#include "platform/StoredFileWriter.h"

#include "platform/StorageLossReport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <cstdlib>

namespace {

// Makes different spellings of a path one key: "a//b" and "a/./b" both become "a/b". It works on
// the text alone, so a relative and an absolute path to one file stay two keys.
QString cleaned(const QString &path)
{
    return QDir::cleanPath(path);
}

} // namespace

StoredFileWriter &StoredFileWriter::shared()
{
    // Never deleted: stores save until the process ends, and its end waits for the writes.
    static StoredFileWriter *const instance = [] {
        auto *writer = new StoredFileWriter;
        // The handler captures nothing, as std::atexit takes a plain function, and so it finds the
        // writer through shared() again; the static is long set by the time it runs.
        std::atexit([] { shared().flushAll(exitWaitMs); });
        return writer;
    }();
    return *instance;
}

StoredFileWriter::StoredFileWriter()
{
    // Started before the thread, which reads the clock in nextDue().
    m_clock.start();
    m_thread = std::thread([this] { run(); });
}

StoredFileWriter::~StoredFileWriter()
{
    // Has no time limit. Contents that fail this last try too are given up: run() returns as soon
    // as it is stopping and nothing is due.
    flushAll();
    {
        // Set under the lock, so the thread cannot miss the wake between testing m_stopping and
        // starting to wait.
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_changed.wakeAll();
    }
    m_thread.join();
}

bool StoredFileWriter::countsTowardBudget(const Save &save)
{
    return save.onFailure == OnFailure::Drop && save.countsTowardBudget;
}

// Call with m_mutex held. The `done` is moved to a list that run() works through, so it never runs
// inside the caller's save() or under the lock. A save without a `done` adds nothing, and nobody
// waits for it.
void StoredFileWriter::oweFailure(Save &save, int errorNumber, const QString &why)
{
    if (!save.done)
        return;
    Unwritten unwritten;
    unwritten.done = std::move(save.done);
    unwritten.owner = save.owner;
    unwritten.written.errorNumber = errorNumber;
    unwritten.written.errorText = QStringLiteral("%1: %2").arg(save.path, why);
    m_unwritten.append(std::move(unwritten));
    m_changed.wakeAll();
}

void StoredFileWriter::save(Save save)
{
    if (m_finished) {
        qWarning("StoredFileWriter: %s not written: the app's run has ended", qPrintable(save.path));
        return;
    }
    save.path = cleaned(save.path);
    QMutexLocker lock(&m_mutex);
    // Creates an empty entry for a new path. Its default Save is OnFailure::Retry, so it counts
    // nothing toward the budget, and its null path marks it as new below.
    Entry &entry = m_pending[save.path];
    if (countsTowardBudget(entry.save))
        m_droppableBytes -= entry.save.bytes.size();
    // The contents being replaced were subtracted first, so only the difference matters. With 60
    // MiB waiting, 10 of them for this file, a new 12 MiB makes 62 and is taken; 15 MiB makes 65
    // and is refused. Then the old 10 are added back and stay queued.
    if (countsTowardBudget(save) && m_droppableBytes + save.bytes.size() > maximumDroppableBytes) {
        qWarning("StoredFileWriter: %s not written: too much waits for the disk", qPrintable(save.path));
        if (entry.save.path.isNull())
            m_pending.remove(save.path);
        else if (countsTowardBudget(entry.save))
            m_droppableBytes += entry.save.bytes.size();
        // Its owner hears that it was not taken, as of any write that failed.
        oweFailure(save, notTakenError, QStringLiteral("not written: too much waits for the disk"));
        return;
    }
    if (countsTowardBudget(save))
        m_droppableBytes += save.bytes.size();
    // A replaced entry keeps its place in the line, so a file saved again and again is not pushed
    // behind the others.
    if (entry.save.path.isNull())
        entry.order = m_nextOrder++;
    // A change is tried at once, a file that failed included.
    entry.save = std::move(save);
    entry.tried = false;
    entry.dueMs = 0;
    m_changed.wakeAll();
}

StoredFile::Written StoredFileWriter::writeNow(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions,
                                              qint64 maximumSize)
{
    return writeOnCallersThread(path, bytes, permissions, maximumSize, StoredFile::Lasting::AcrossACrash);
}

StoredFile::Written StoredFileWriter::writeOneRunFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions,
                                                     qint64 maximumSize)
{
    return writeOnCallersThread(path, bytes, permissions, maximumSize, StoredFile::Lasting::OneRun);
}

StoredFile::Written StoredFileWriter::writeOnCallersThread(const QString &path, const QByteArray &bytes,
                                                          QFileDevice::Permissions permissions, qint64 maximumSize,
                                                          StoredFile::Lasting lasting)
{
    const QString key = cleaned(path);
    QMutexLocker lock(&m_mutex);
    // Tested again after each wake, as m_idle is signalled for other files too. m_inFlightPath
    // stays set until the `done` of that write has returned, so a `done` must not come here for
    // its own file: it would wait for itself.
    while (m_inFlightPath == key || m_writingNow.contains(key))
        m_idle.wait(&m_mutex);
    // Looked up only after the wait, since a write that has just failed may have put its older
    // contents back; left there, they would later overwrite the ones written here.
    if (auto pending = m_pending.find(key); pending != m_pending.end()) {
        if (countsTowardBudget(pending->save))
            m_droppableBytes -= pending->save.bytes.size();
        oweFailure(pending->save, replacedError, QStringLiteral("not written: replaced by a write made at once"));
        m_pending.erase(pending);
    }
    // Keeps nextDue() from choosing this file while the lock is released; a save arriving
    // meanwhile waits in m_pending.
    m_writingNow.insert(key);
    lock.unlock();
    const StoredFile::Written written = StoredFile::write(path, bytes, permissions, maximumSize, lasting);
    lock.relock();
    m_writingNow.remove(key);
    if (written.ok)
        m_failing.remove(key);
    m_idle.wakeAll();
    // nextDue() gives no waiting time for a file it skipped, so the thread has to be woken to look
    // at it again.
    m_changed.wakeAll();
    return written;
}

StoredFile::Contents StoredFileWriter::read(const QString &path, qint64 maximumSize) const
{
    const QString key = cleaned(path);
    {
        QMutexLocker lock(&m_mutex);
        const auto pending = m_pending.constFind(key);
        // Waiting contents come before those in flight because they were saved later.
        const QByteArray *bytes = pending != m_pending.cend() ? &pending->save.bytes
                                  : m_inFlightPath == key     ? &m_inFlightBytes
                                                              : nullptr;
        if (bytes) {
            StoredFile::Contents contents;
            contents.outcome = StoredFile::Outcome::Read;
            contents.bytes = *bytes;
            return contents;
        }
    }
    return StoredFile::read(path, maximumSize);
}

bool StoredFileWriter::isFailing(const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    return m_failing.contains(cleaned(path));
}

// True means tried, not written: a failed file waiting for its retry has `tried` set and does not
// hold this up. Writes under way on callers' threads are not waited for.
bool StoredFileWriter::waitForWrites(int timeoutMs)
{
    const QDeadlineTimer deadline = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    QMutexLocker lock(&m_mutex);
    auto untried = [this] {
        for (const Entry &entry : std::as_const(m_pending)) {
            if (!entry.tried)
                return true;
        }
        return false;
    };
    while (!m_inFlightPath.isNull() || !m_unwritten.isEmpty() || m_tellingUnwritten || untried()) {
        if (!m_idle.wait(&m_mutex, deadline))
            return false;
    }
    return true;
}

bool StoredFileWriter::flushAll(int timeoutMs)
{
    {
        QMutexLocker lock(&m_mutex);
        // Clearing `tried` makes waitForWrites() wait for a new try, and dueMs 0 skips what is
        // left of the retry delay.
        for (Entry &entry : m_pending) {
            entry.tried = false;
            entry.dueMs = 0;
        }
        m_changed.wakeAll();
    }
    return waitForWrites(timeoutMs);
}

bool StoredFileWriter::finish(int timeoutMs)
{
    const bool landed = flushAll(timeoutMs);
    QMutexLocker lock(&m_mutex);
    // Set after the flush, so saves made by a `done` during it are still taken.
    m_finished = true;
    bool written = landed;
    // What is still here either failed its last try or was not reached in time. Clearing the queue
    // below keeps the thread from trying it later.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        qWarning("StoredFileWriter: %s was not written before the end of the run", qPrintable(it.key()));
        written = false;
    }
    if (!m_inFlightPath.isNull())
        qWarning("StoredFileWriter: %s is still being written at the end of the run", qPrintable(m_inFlightPath));
    m_pending.clear();
    m_droppableBytes = 0;
    // The thread ends once a write under way has; the writer itself lives on, idle.
    m_stopping = true;
    m_changed.wakeAll();
    return written;
}

void StoredFileWriter::forgetCallbacks(const void *owner)
{
    // Null is the owner of saves that named none, and would match all of those.
    if (!owner)
        return;
    QMutexLocker lock(&m_mutex);
    for (Entry &entry : m_pending) {
        if (entry.save.owner == owner)
            entry.save.done = nullptr;
    }
    for (Unwritten &unwritten : m_unwritten) {
        if (unwritten.owner == owner)
            unwritten.done = nullptr;
    }
    // Clearing it here also reaches a retry, as run() puts the entry back with m_inFlightDone and
    // not with its own copy. The wait below covers the write as well as the `done`, so a `done`
    // must not call this for its own owner.
    if (m_inFlightOwner == owner)
        m_inFlightDone = nullptr;
    // A `done` already called runs to its end first.
    while ((!m_inFlightPath.isNull() && m_inFlightOwner == owner) || (m_tellingUnwritten && m_unwrittenOwner == owner))
        m_idle.wait(&m_mutex);
}

int StoredFileWriter::removeLeftovers(const QString &folder, const QString &name)
{
    // The writer starts no write while the lock is held; the ones under way keep their new files.
    QMutexLocker lock(&m_mutex);
    // Both sides are made absolute so that they compare as text: for the folder "/data/x/", a
    // write of "/data/x/list.json" adds "list.json" to the names to spare.
    const QString here = QDir(cleaned(folder)).absolutePath();
    QStringList busy;
    auto note = [&](const QString &path) {
        const QFileInfo info(path);
        if (info.absolutePath() == here)
            busy.append(info.fileName());
    };
    if (!m_inFlightPath.isNull())
        note(m_inFlightPath);
    for (const QString &path : std::as_const(m_writingNow))
        note(path);
    return StoredFile::removeLeftovers(folder, name, busy);
}

// Call with m_mutex held. The hash has no useful order, so all entries are looked at. At 7000 ms,
// with entries of order 5 and 3 due and one due at 9000, it answers the path of order 3; with only
// the last one waiting it answers null and 2000.
QString StoredFileWriter::nextDue(qint64 *waitMs) const
{
    const qint64 now = m_clock.elapsed();
    QString next;
    quint64 order = 0;
    *waitMs = -1;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (m_writingNow.contains(it.key()))
            continue;
        if (it->dueMs <= now) {
            if (next.isNull() || it->order < order) {
                next = it.key();
                order = it->order;
            }
        } else if (*waitMs < 0 || it->dueMs - now < *waitMs) {
            *waitMs = it->dueMs - now;
        }
    }
    return next;
}

void StoredFileWriter::run()
{
    QMutexLocker lock(&m_mutex);
    for (;;) {
        // Owed failures go before the stop test below, so they are handed over even when the
        // writer is stopping. The lock is released for the call because a `done` may save again.
        if (!m_unwritten.isEmpty()) {
            const Unwritten unwritten = m_unwritten.takeFirst();
            m_tellingUnwritten = true;
            m_unwrittenOwner = unwritten.owner;
            lock.unlock();
            if (unwritten.done)
                unwritten.done(unwritten.written);
            lock.relock();
            m_tellingUnwritten = false;
            m_unwrittenOwner = nullptr;
            m_idle.wakeAll();
            continue;
        }
        qint64 waitMs = -1;
        const QString path = nextDue(&waitMs);
        if (path.isNull()) {
            if (m_stopping)
                return;
            m_changed.wait(&m_mutex, waitMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(waitMs));
            continue;
        }
        // Taken out before the write, so a save that comes during it makes a new entry and is not
        // lost.
        Entry entry = m_pending.take(path);
        if (countsTowardBudget(entry.save))
            m_droppableBytes -= entry.save.bytes.size();
        m_inFlightPath = path;
        m_inFlightBytes = entry.save.bytes;
        m_inFlightDone = entry.save.done;
        m_inFlightOwner = entry.save.owner;
        lock.unlock();
        const StoredFile::Written written = StoredFile::write(path, entry.save.bytes, entry.save.permissions, entry.save.maximumSize);
        lock.relock();
        const bool tell = noteOutcome(path, entry, written);
        // Contents that failed wait for the next try, unless newer ones took their place.
        if (!written.ok && entry.save.onFailure == OnFailure::Retry && !m_pending.contains(path)) {
            entry.tried = true;
            entry.dueMs = m_clock.elapsed() + retryDelayMs;
            entry.save.done = m_inFlightDone;
            m_pending.insert(path, entry);
        }
        // Copied under the lock, since forgetCallbacks() may clear the member at any time before
        // this.
        const auto done = m_inFlightDone;
        lock.unlock();
        if (tell)
            StorageLossReport::shared().record({QFileInfo(path).fileName(), StorageLossReport::Loss::Kind::NotWritten, written.errorText,
                                                QString(), false, true, written.errorNumber});
        if (done)
            done(written);
        lock.relock();
        // Cleared only after the `done` has returned, so whatever it saved is already in m_pending
        // when waitForWrites() looks.
        m_inFlightPath.clear();
        m_inFlightBytes.clear();
        m_inFlightDone = nullptr;
        m_inFlightOwner = nullptr;
        m_idle.wakeAll();
    }
}

// Two sets give two rhythms: m_failing is emptied by a success, m_told never. If tries 1 and 2
// fail, 3 succeeds and 4 fails, the failure is logged at 1 and 4, and true is returned at 1 only.
bool StoredFileWriter::noteOutcome(const QString &path, const Entry &entry, const StoredFile::Written &written)
{
    if (written.ok) {
        if (m_failing.remove(path))
            qWarning("StoredFileWriter: %s could be written again", qPrintable(path));
        return false;
    }
    if (entry.save.onFailure == OnFailure::Drop) {
        qWarning("StoredFileWriter: could not write %s; it is let go", qPrintable(written.errorText));
        return false;
    }
    // Said once for a spell of failures; told to the user once a run.
    if (!m_failing.contains(path)) {
        m_failing.insert(path);
        qWarning("StoredFileWriter: could not write %s; the contents are kept and the write is tried again", qPrintable(written.errorText));
    }
    if (m_told.contains(path))
        return false;
    m_told.insert(path);
    return true;
}
