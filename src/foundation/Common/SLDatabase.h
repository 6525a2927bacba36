#pragma once

#include <QString>

#include <memory>

struct sqlite3;

// One SQLite connection. Opening never throws: the object exists even when the file could not be
// opened, and extendedErr() tells. Statements (SLStmt) keep their database alive.
class SLDatabase {
public:
    // Opens (creating when missing) the database file; extended result codes are switched on.
    explicit SLDatabase(const QString &path);
    ~SLDatabase();
    SLDatabase(const SLDatabase &) = delete;
    SLDatabase &operator=(const SLDatabase &) = delete;

    static std::shared_ptr<SLDatabase> databaseWithPath(const QString &path);

    // Stores the code and the connection's error text; a real error (primary code below 100)
    // is logged as "SLDatabase: (<code>) <text>".
    void setResult(int code);
    // Runs one or more statements without reading rows; true when all went well.
    bool execSQL(const QString &sql);
    qint64 lastInserted() const;

    sqlite3 *dtbs() const { return m_dtbs; }
    int extendedErr() const { return m_extendedErr; }
    int simpleErr() const { return m_extendedErr & 0xFF; }
    // The connection's last error text.
    QString msg() const { return m_msg; }

private:
    sqlite3 *m_dtbs = nullptr;
    int m_extendedErr = 0;
    QString m_msg;
};
