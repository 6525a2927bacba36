/*
 * Wraps one SQLite connection, held from constructor to destructor. Opening and execSQL both hand
 * their result code to setResult, which keeps code and message for later queries and logs real
 * errors.
 */
#include "foundation/Common/SLDatabase.h"

#include <QDebug>
#include <QFile>

#include <sqlite3.h>

SLDatabase::SLDatabase(const QString &path)
{
    setResult(sqlite3_open(QFile::encodeName(path).constData(), &m_dtbs));
    if (m_dtbs)
        sqlite3_extended_result_codes(m_dtbs, 1);
}

SLDatabase::~SLDatabase()
{
    const int code = sqlite3_close(m_dtbs);
    if (code != SQLITE_OK)
        qWarning().noquote() << QStringLiteral("Error %1 while closing database.").arg(code);
}

std::shared_ptr<SLDatabase> SLDatabase::databaseWithPath(const QString &path)
{
    return std::make_shared<SLDatabase>(path);
}

void SLDatabase::setResult(int code)
{
    m_extendedErr = code;
    m_msg = m_dtbs ? QString::fromUtf8(sqlite3_errmsg(m_dtbs)) : QString::fromUtf8(sqlite3_errstr(code));
    // The low byte is the primary code: 2067 & 0xFF is 19, a constraint failure, and gets logged;
    // 100 (row) and 101 (done) do not.
    if (code != SQLITE_OK && (code & 0xFF) < 100)
        qWarning().noquote() << QStringLiteral("SLDatabase: (%1) %2").arg(code).arg(m_msg);
}

bool SLDatabase::execSQL(const QString &sql)
{
    setResult(sqlite3_exec(m_dtbs, sql.toUtf8().constData(), nullptr, nullptr, nullptr));
    return m_extendedErr == SQLITE_OK;
}

qint64 SLDatabase::lastInserted() const
{
    return m_dtbs ? sqlite3_last_insert_rowid(m_dtbs) : 0;
}
