#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

// What the app could not read back from its stored files in this run, and what it could not
// write to them. The stores record each loss here as it is found (at launch, when a store is first
// read, or when a save fails); the shell tells the user. Safe to use from any thread.
class StorageLossReport : public QObject {
    Q_OBJECT
public:
    struct Loss {
        enum class Kind {
            Damaged,     // the bytes could not be understood; the damaged copy was kept aside
            Unreadable,  // the file could not be read (e.g. permission denied) and was left alone
            NotWritten,  // the file could not be written (a full or read-only disk): the changes
                         // are kept in memory and tried again; the file on the disk is as it was
            Missing,     // the file was not there; its last good copy took its place
        };
        QString item;             // a stored file's name, or the key of a record in the defaults
        Kind kind = Kind::Damaged;
        QString reason;           // why, in the system's or the reader's words
        QString keptAt;           // where the damaged copy was put; null when left in place
        bool restoredFromBackup = false;  // the last good copy took its place
        bool notSaved = false;            // changes are not written back this run (or, for
                                          // NotWritten, not yet)
        int errorNumber = 0;              // the system's error number, when there is one
        QString backupKeptAt;             // where the last good copy's value went, when it was
                                          // damaged too; null otherwise

        bool operator==(const Loss &) const = default;
    };

    static StorageLossReport &shared();

    void record(const Loss &loss);
    // The losses not yet handed out, oldest first; they are handed out once.
    QList<Loss> takeUnreported();
    // Every loss of this run.
    QList<Loss> all() const;

Q_SIGNALS:
    // After a loss is recorded (from the recording thread).
    void recorded();

private:
    mutable QMutex m_mutex;
    QList<Loss> m_all;
    qsizetype m_reported = 0;
};
