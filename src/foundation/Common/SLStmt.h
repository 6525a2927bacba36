#pragma once

#include "platform/Error.h"
#include "foundation/Common/SLDatabase.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>

struct sqlite3_stmt;

// Statements over an SLDatabase: a text of one or more statements is prepared one statement at a
// time; values are bound by position, by cursor or by name (never spliced into the text); rows are
// stepped through and columns read as typed values. Every SQLite failure becomes an Error of the
// domain "sqlite" (code: the primary result code; "Code": the full code; "Message": SQLite's
// text), handed out through the optional error parameter. Codes 100 (row) and 101 (done) are no
// failures. One thread at a time.
class SLStmt {
public:
    explicit SLStmt(std::shared_ptr<SLDatabase> database);
    ~SLStmt();
    SLStmt(const SLStmt &) = delete;
    SLStmt &operator=(const SLStmt &) = delete;

    static std::unique_ptr<SLStmt> stmtWithDatabase(const std::shared_ptr<SLDatabase> &database);
    static QString errorDomain();

    // Records a result code; false (and an error) for a failure.
    bool setResult(int code, Error *error = nullptr);

    // Prepares the first statement of the text; false for a failure or a text without statements.
    bool prepareSQL(const QString &sql, Error *error = nullptr);
    // Finalizes the current statement and prepares the next one of the text; false when none is
    // left or it fails. The bind cursor stays where it was.
    bool prepareNextWithError(Error *error = nullptr);
    bool resetWithError(Error *error = nullptr);
    // Always true; a failure of the finalizing still comes out through the error.
    bool closeWithError(Error *error = nullptr);

    sqlite3_stmt *stmt() const { return m_stmt; }
    QString currentSQL() const { return m_currentSQL; }
    int errorCode() const { return m_errorCode; }

    // true for a row or for done.
    bool stepWithError(Error *error = nullptr);
    // true only for a row.
    bool stepHasRowWithError(Error *error = nullptr);
    // Steps past every row; true when it ended done.
    bool stepOverRowsWithError(Error *error = nullptr);

    QStringList columnNames() const;
    int columnCount() const;

    // By index, from 0.
    QString columnName(int index) const;
    int intValue(int index) const;
    qint64 longLongValue(int index) const;
    // Null for SQL null.
    QString stringValue(int index) const;
    // 1 integer, 2 float, 3 text, 4 blob, 5 null.
    int columnType(int index) const;
    // qint64, double, QString, QByteArray, or an invalid QVariant for null.
    QVariant value(int index) const;

    // At the column cursor; the value reads move it on, the name and type reads do not.
    int intValue();
    qint64 longLongValue();
    QString stringValue();
    QVariant value();
    QString columnName() const;
    int columnType() const;

    // Column name to value for every column that is not null (a later equal name wins).
    QVariantMap allValues() const;

    // The parameters' names as written (":id"); an empty text for a bare '?'.
    QStringList bindNames() const;

    // By index, from 0.
    bool bindLongLong(qint64 value, int index, Error *error = nullptr);
    bool bindNullForIndex(int index, Error *error = nullptr);
    bool bindData(const QByteArray &data, int index, Error *error = nullptr);
    // Data as a blob, numbers as their text, texts as text, a null marker (QVariant of nullptr)
    // as null; anything else is refused (code -1).
    bool bindValue(const QVariant &value, int index, Error *error = nullptr);

    // At the bind cursor, which moves on whether or not the binding worked.
    bool bindLongLong(qint64 value, Error *error);
    bool bindNullWithError(Error *error = nullptr);
    bool bindData(const QByteArray &data, Error *error);
    bool bindValue(const QVariant &value, Error *error);

    // The index of the parameter of exactly this name (prefix included), or -1.
    int findBinding(const QString &name) const;
    // Binds every key that names a parameter; answers the keys that were bound.
    QSet<QString> bindDictionary(const QVariantMap &values);

private:
    bool prepareAt(qsizetype offset, Error *error);
    bool stepCode(int &code, Error *error);
    static Error unsupportedValueError();

    std::shared_ptr<SLDatabase> m_database;
    sqlite3_stmt *m_stmt = nullptr;
    int m_bind = 0;
    int m_column = 0;
    int m_errorCode = 0;
    QString m_fullSQL;
    QString m_currentSQL;
    QByteArray m_fullUtf8;     // the text the offsets below point into
    qsizetype m_thisSQL = 0;   // where the current statement begins
    qsizetype m_nextSQL = 0;   // where the rest begins
};
