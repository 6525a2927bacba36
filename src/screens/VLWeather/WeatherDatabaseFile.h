#pragma once

#include "platform/StoredFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

struct sqlite3;

// The files of the weather databases in Documents ("vlss", "qirvat").
//
// A file is judged before a store takes it, as SQLite itself opens it for the store: a change
// that a kill cut short is rolled back from SQLite's journal beside the file first. It is then
// sound; never made, which is what a first making cut short leaves (an empty file, or a database
// holding no table: nothing was ever stored in it); or damaged, or no file SQLite can open. A
// damaged file goes aside with SQLite's own files beside it (its journal, its write-ahead log),
// and a new file takes a place only once whatever an old file left there is gone: a journal is
// only ever rolled back into the file it was written for. A database file is only ever written
// whole: beside its place, readable by its user only, and renamed into place once complete
// (StoredFile::write), so a full disk or a kill never leaves a half-made store where the store is
// looked for.
class WeatherDatabaseFile {
public:
    // The most a weather database may hold; the shipped city list is far smaller.
    static constexpr qint64 maximumSize = qint64(64) * 1024 * 1024;

    struct Check {
        bool sound = false;      // opens, passes SQLite's quick check and answers the sanity query
        bool opened = false;     // SQLite could open it at all
        bool neverMade = false;  // whole, but holding no table
        QString reason;          // why it is not sound
    };

    // Judges the file at `path`; `sanityQuery` is a query on the tables the store's readers use.
    // Never waits on a named pipe or a device in the file's place.
    static Check check(const QString &path, const QString &sanityQuery);
    // Whether the open database holds no table at all; false when that cannot be read.
    static bool holdsNoTable(sqlite3 *db);
    // Puts `bytes` in the place of the regular file at `path` (or where nothing is), whole and
    // readable by its user only. What SQLite kept beside the file that goes (a journal, a log)
    // goes first; while it cannot, nothing is written.
    static StoredFile::Written writeWhole(const QString &path, const QByteArray &bytes);
    // Moves the file at `path` aside with SQLite's files beside it (StoredFile::keepAside).
    static QString keepAside(const QString &path);
    // The suffixes of the files SQLite keeps beside a database file: its rollback journal, its
    // write-ahead log and that log's index.
    static const QStringList &companionSuffixes();
    // The bytes of the file of a new database that `schema` (SQL statements) makes; a null array
    // when it could not be made.
    static QByteArray freshDatabase(const char *schema);
};
