#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The app's user defaults: small settings and state under text keys, kept in one XML property
// list in the app's data folder that only its user can read (mode 0600: it holds the login name
// and password). Values are property-list values (texts, numbers, flags, dates, data, lists and
// dictionaries of them); records are stored as their keyed archive (KeyedArchiver::archivedData).
//
// Changes are written soon after they are made (one write for a burst of changes), when the
// application quits, and on synchronize(); each write replaces the file atomically and then keeps
// the same values beside it as "<name>.bak", the last good copy.
//
// A file whose bytes are damaged is moved aside (next to it, as "<name>.corrupt-<time>") and the
// last good copy takes its place; without one the defaults start empty. A file that is there but
// cannot be read (no permission, a folder in its place) is not damaged: it is left alone and
// nothing is written over it this run; the values come from the last good copy when there is one.
// Either is recorded in StorageLossReport. Safe to use from any thread.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    // How long after a change the file is written.
    static constexpr int saveDelayMs = 500;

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

    // For a stored value its reader could not understand (a damaged archive): the value is
    // copied beside the file as "<file>.<key>.corrupt-<time>", removed from the defaults, and
    // recorded in StorageLossReport. Answers where the copy went; null when no copy could be
    // written, and then the value stays.
    QString setAsideDamagedValue(const QString &key, const QString &reason);

    // Writes the changes not yet written, now. Answers false when the file could not be written
    // (the changes stay pending and are tried again on the next write).
    bool synchronize();

Q_SIGNALS:
    // After each successful write of the file.
    void saved();

private:
    void load();
    bool loadBackup();
    void changed();
    void scheduleSave();

    const QString m_filePath;
    mutable QMutex m_mutex;     // guards m_values and m_dirty
    QMutex m_writeMutex;        // one write of the file at a time
    QVariantMap m_values;
    QVariantMap m_registered;   // guarded by m_mutex; never written
    bool m_dirty = false;
    bool m_writable = true;     // set once in load()
    QTimer m_saveTimer;
};
