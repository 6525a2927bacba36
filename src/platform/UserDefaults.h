#pragma once

#include "platform/StoredFileWriter.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

// The app's user defaults: small settings and state under text keys, kept in one XML property
// list in the app's data folder that only its user can read (mode 0600: it holds the login name
// and password). Values are property-list values (texts, numbers, flags, dates, data, lists and
// dictionaries of them); records are stored as their keyed archive (KeyedArchiver::archivedData).
//
// Changes are written soon after they are made (one write for a burst of changes, asked for
// saveDelayMs after the first), when the application quits, and on synchronize(); each write goes through
// StoredFileWriter, off the calling thread, so the window never waits on the disk. Each write
// replaces the file atomically and then keeps the same values beside it as "<name>.bak", the last
// good copy. A write that fails (a full or read-only disk) leaves the file as it was; the changes
// stay with the writer, the failure is told once, and the write is tried again every few seconds
// and with each later change, so a disk that frees up takes them.
//
// The last good copy never takes a value that is not known to be good: an archive that no reader
// has read back this run (readValue) keeps, in the copy, the value the copy held, so a damaged
// archive cannot replace its good copy before it is found.
//
// A file whose bytes are damaged is moved aside (next to it, as "<name>.corrupt-<time>") and the
// last good copy takes its place; so it does when the file is missing and the copy is there (a
// restore that a full disk or a kill cut short, a cleaner that removed the file): the copy is
// never written over with fewer values. Without a good copy the defaults start empty, and a
// damaged last good copy is moved aside too. A file that is there but cannot be read (no
// permission, a folder, a named pipe or a device in its place, or larger than
// StoredFile::maximumSize) is not damaged: it is left alone and nothing is written over it this
// run; the values come from the last good copy when there is one. Each is recorded in
// StorageLossReport. What an interrupted write left beside the files is removed on loading. Safe to
// use from any thread.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    // How long after the first change not yet saved its write is asked for, however many changes
    // follow. Whoever holds changes back before they reach the defaults (the settings, the lists
    // of threads) holds them no longer, and then hands them over with synchronize(), so a change
    // is on its way to the disk within this time and on it a write later.
    static constexpr int saveDelayMs = 300;
    // How long after a failed write it is tried again.
    static constexpr int retryDelayMs = StoredFileWriter::retryDelayMs;

    // What a reader found when it read a value back (readValue).
    enum class ValueRead {
        Absent,               // no value under the key
        Read,                 // the reader took the stored value
        RestoredFromBackup,   // the stored value was damaged; the last good copy's value took its place
        Lost,                 // the stored value was damaged and the last good copy holds none that reads
    };
    // Reads a stored value: answers whether it could, and why not in *error.
    using ValueReader = std::function<bool(const QVariant &value, QString *error)>;

    // The app's defaults, in AppPaths::dataDir(). Made on first use; lives for the process.
    static UserDefaults &standard();

    // Defaults kept in the given file (the standard ones use standard()).
    explicit UserDefaults(const QString &filePath, QObject *parent = nullptr);
    // Writes changes not yet written.
    ~UserDefaults() override;

    QString filePath() const { return m_filePath; }
    // Where the last good copy of the file is kept.
    QString backupPath() const { return m_filePath + QStringLiteral(".bak"); }
    // False when the file could not be read and is left as it is: writes are skipped this run.
    bool isWritable() const { return m_writable; }

    // The stored value, else the registered default, else an invalid QVariant.
    QVariant objectForKey(const QString &key) const;
    // Texts as stored; a number as its text (1 and 0 for flags); otherwise a null text.
    QString stringForKey(const QString &key) const;
    // A flag or number (non-zero); a text starting with Y, y, T, t or a digit 1-9 (after blanks,
    // a sign and zeros); otherwise false.
    bool boolForKey(const QString &key) const;
    // A number (a real is cut toward zero), a flag as 1 or 0, a text read as a number; else 0.
    qint64 integerForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    // The value when it is of that kind, else null data or an empty list or dictionary.
    QByteArray dataForKey(const QString &key) const;
    QVariantList arrayForKey(const QString &key) const;
    QVariantMap dictionaryForKey(const QString &key) const;
    QVariantMap dictionaryRepresentation() const;

    // Stores a property-list value; an invalid QVariant removes the key. A value that is no
    // property list is refused with a warning and changes nothing.
    void setObject(const QVariant &value, const QString &key);
    void setBool(bool value, const QString &key);
    void setInteger(qint64 value, const QString &key);
    void setDouble(double value, const QString &key);
    void removeObjectForKey(const QString &key);
    // Values answered for keys that hold none; kept for this run only, never written. A later
    // registration of a key replaces the earlier one.
    void registerDefaults(const QVariantMap &defaults);

    // Hands the value under `key` to `read`. A value it cannot read is copied beside the file
    // as "<file>.<key>.corrupt-<time>" and removed; the last good copy's value for the key, when
    // it holds another one, is handed to `read` next and, when it reads, stored in its place (a
    // copy's value that does not read either is copied aside as "<file>.bak.<key>.corrupt-<time>").
    // The loss is recorded in StorageLossReport. From then on the key's value is known good, and
    // the last good copy follows it. `read` may be called twice: it starts afresh each time.
    ValueRead readValue(const QString &key, const ValueReader &read);

    // For a stored value its reader could not understand (a damaged archive): the value is
    // copied beside the file as "<file>.<key>.corrupt-<time>", removed from the defaults, and
    // recorded in StorageLossReport. Answers where the copy went; null when no copy could be
    // written, and then the value stays.
    QString setAsideDamagedValue(const QString &key, const QString &reason);

    // Hands the changes not yet written to the writer now, and returns without waiting for the
    // disk. Answers false when they are known not to reach it yet: the file is left alone this run,
    // or its last write failed (the changes are kept and tried again).
    bool synchronize();
    // synchronize(), then waits for the write (at most `timeoutMs`; -1 without a limit). Answers
    // whether the file now holds every change made before the call. For the end of a run, and for
    // whoever must find the changes on the disk at once (another process, a test).
    bool synchronizeAndWait(int timeoutMs = -1);
    // How long until the write of the changes not yet saved is asked for (ms); -1 when none waits.
    // On the thread the defaults live on.
    int saveDueInMs() const;

Q_SIGNALS:
    // After each successful write of the file (and of its last good copy, when that follows).
    void saved();

private:
    struct Backup;
    void load();
    Backup readBackup() const;
    void scheduleSave();
    void takeBackup(const Backup &backup, bool tellItsTroubles);
    void startSaveTimer();
    // On the writer's thread, after a try of the file.
    void fileWritten(const StoredFile::Written &written, const QVariantMap &snapshot, const QSet<QString> &checked, const QByteArray &xml);
    void announceSaved();
    QString copyValueAside(const QString &file, const QString &key, const QVariant &value, QString *error);

    const QString m_filePath;
    mutable QMutex m_mutex;     // guards m_values, m_dirty, m_checked and m_registered
    QMutex m_handOverMutex;     // snapshots reach the writer in the order they were taken
    QMutex m_backupMutex;       // guards the members below it
    QVariantMap m_values;
    QVariantMap m_registered;   // never written
    QSet<QString> m_checked;    // keys whose value (or absence) is known good this run
    bool m_dirty = false;
    bool m_writable = true;     // set once in load()
    QVariantMap m_backupValues;     // what the last good copy holds
    bool m_backupWritable = true;   // false: it is there but could not be read, and is left alone
    QTimer m_saveTimer;
};
