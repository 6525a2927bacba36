#include "screens/VLWeather/WeatherDatabaseFile.h"

#include "platform/AppLog.h"
#include "platform/StoredFileWriter.h"

#include <QFile>

#include <cerrno>
#include <memory>

#include <sqlite3.h>

namespace {

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

// The first column of the statement's first row as text; nothing (and SQLite's words in
// `reason`) when the statement gives no row.
bool firstValue(sqlite3 *db, const QString &sql, QByteArray *value, QString *reason)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    const bool answered = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW;
    if (answered) {
        const auto *column = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
        *value = column ? QByteArray(column) : QByteArray();
    } else {
        *reason = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(statement);
    return answered;
}

} // namespace

WeatherDatabaseFile::Check WeatherDatabaseFile::check(const QString &path, const QString &sanityQuery)
{
    Check check;
    // SQLite would wait on a named pipe for a writer, and read a device without end.
    const StoredFile::Contents probed = StoredFile::probe(path);
    if (probed.outcome != StoredFile::Outcome::Read) {
        check.reason = probed.errorText;
        return check;
    }
    // Opened as the store opens it, for writing but never made: SQLite rolls back a change cut
    // short (a hot journal) on the first read, as it would for the store. A read-only connection
    // cannot, and fails with "attempt to write a readonly database" on a sound file. A file the
    // system lets no one write is still opened, for reading.
    sqlite3 *opened = nullptr;
    const int result = sqlite3_open_v2(QFile::encodeName(path).constData(), &opened, SQLITE_OPEN_READWRITE, nullptr);
    Connection db(opened, &sqlite3_close);
    if (result != SQLITE_OK) {
        check.reason = QString::fromUtf8(opened ? sqlite3_errmsg(opened) : "out of memory");
        return check;
    }
    check.opened = true;
    QByteArray value;
    if (!firstValue(db.get(), QStringLiteral("PRAGMA quick_check"), &value, &check.reason))
        return check;
    if (value != "ok") {
        check.reason = value.isEmpty() ? QStringLiteral("no answer") : QString::fromUtf8(value);
        return check;
    }
    if (holdsNoTable(db.get())) {
        check.neverMade = true;
        check.reason = QStringLiteral("no table in it");
        return check;
    }
    check.sound = firstValue(db.get(), sanityQuery, &value, &check.reason);
    return check;
}

bool WeatherDatabaseFile::holdsNoTable(sqlite3 *db)
{
    QByteArray count;
    QString reason;
    return firstValue(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"), &count, &reason)
        && count == "0";
}

StoredFile::Written WeatherDatabaseFile::writeWhole(const QString &path, const QByteArray &bytes)
{
    // A journal left beside the place would be rolled back into the new file when it is opened.
    for (const QString &suffix : companionSuffixes()) {
        const QString companion = path + suffix;
        if (!StoredFile::isTaken(companion))
            continue;
        if (!QFile::remove(companion)) {
            StoredFile::Written refused;
            refused.errorNumber = EEXIST;
            refused.errorText = QStringLiteral("%1: left by an earlier file and cannot be removed").arg(companion);
            return refused;
        }
        qCInfo(lcMolan, "%s was left by an earlier file; removed before a new one takes its place", qPrintable(companion));
    }
    return StoredFileWriter::shared().writeNow(path, bytes, QFile::ReadOwner | QFile::WriteOwner, maximumSize);
}

QString WeatherDatabaseFile::keepAside(const QString &path)
{
    return StoredFile::keepAside(path, companionSuffixes());
}

const QStringList &WeatherDatabaseFile::companionSuffixes()
{
    static const QStringList suffixes{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
    return suffixes;
}

QByteArray WeatherDatabaseFile::freshDatabase(const char *schema)
{
    sqlite3 *opened = nullptr;
    const int result = sqlite3_open_v2(":memory:", &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Connection db(opened, &sqlite3_close);
    if (result != SQLITE_OK || sqlite3_exec(db.get(), schema, nullptr, nullptr, nullptr) != SQLITE_OK)
        return QByteArray();
    sqlite3_int64 size = 0;
    unsigned char *image = sqlite3_serialize(db.get(), "main", &size, 0);
    if (!image)
        return QByteArray();
    QByteArray bytes(reinterpret_cast<const char *>(image), qsizetype(size));
    sqlite3_free(image);
    return bytes;
}
