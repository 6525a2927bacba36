/*
 * Runs a text of SQL statements one after another on a shared connection. prepareSQL keeps the
 * text as UTF-8, and prepareAt compiles the statement at a byte offset and notes where the next
 * one begins for prepareNextWithError. Values are then bound, rows stepped and columns read,
 * either by explicit index or through the cursors m_bind and m_column. SQLite's result codes pass
 * through setResult, which leaves the primary code in m_errorCode for the step methods to judge.
 */
#include "foundation/Common/SLStmt.h"

#include "foundation/EXLib/UIKit-EX/VariantKind.h"

#include <sqlite3.h>

SLStmt::SLStmt(std::shared_ptr<SLDatabase> database)
    : m_database(std::move(database))
{
}

SLStmt::~SLStmt()
{
    // Finalizes before m_database is released, since SQLite refuses to close a connection that
    // still has open statements.
    closeWithError();
}

std::unique_ptr<SLStmt> SLStmt::stmtWithDatabase(const std::shared_ptr<SLDatabase> &database)
{
    return std::make_unique<SLStmt>(database);
}

QString SLStmt::errorDomain()
{
    return QStringLiteral("sqlite");
}

Error SLStmt::unsupportedValueError()
{
    return Error(errorDomain(), -1);
}

bool SLStmt::setResult(int code, Error *error)
{
    m_errorCode = code & 0xFF;
    if (m_errorCode >= 1 && m_errorCode <= 99) {
        if (error) {
            sqlite3 *db = m_database ? m_database->dtbs() : nullptr;
            // The text describes the connection's latest call, so it must be fetched before
            // another call on the same connection replaces it.
            const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
            *error = Error(errorDomain(), m_errorCode,
                           {{QStringLiteral("Code"), qint64(code)}, {QStringLiteral("Message"), message}});
        }
        return false;
    }
    if (error)
        *error = Error();
    return true;
}

bool SLStmt::prepareAt(qsizetype offset, Error *error)
{
    m_thisSQL = offset;
    const char *start = m_fullUtf8.constData() + offset;
    // SQLite compiles only the first statement and sets tail just past it. For "SELECT 1; SELECT
    // 2" the first call leaves m_nextSQL at 9, the second at 18, the end. These offsets count
    // UTF-8 bytes, not QString characters.
    const char *tail = nullptr;
    sqlite3 *db = m_database ? m_database->dtbs() : nullptr;
    const int code = sqlite3_prepare_v2(db, start, int(m_fullUtf8.size() - offset), &m_stmt, &tail);
    const bool ok = setResult(code, error);
    m_nextSQL = tail ? qsizetype(tail - m_fullUtf8.constData()) : m_fullUtf8.size();
    m_currentSQL = QString::fromUtf8(m_fullUtf8.mid(m_thisSQL, m_nextSQL - m_thisSQL));
    // Blank text or a lone comment compiles without error but yields no statement, hence the
    // second test.
    return ok && m_stmt;
}

bool SLStmt::prepareSQL(const QString &sql, Error *error)
{
    const QString text = sql;  // kept first: preparing the current text again is safe
    Error closing;
    closeWithError(&closing);
    m_fullSQL = text;
    m_fullUtf8 = text.toUtf8();
    m_bind = 0;
    return prepareAt(0, error);
}

bool SLStmt::prepareNextWithError(Error *error)
{
    if (m_stmt) {
        // Finalizing reports the failure of the last step again. In that case this returns false
        // without moving on, but m_stmt is already null, so another call goes on to the next
        // statement.
        const int code = sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        if (!setResult(code, error))
            return false;
    }
    if (m_nextSQL >= m_fullUtf8.size())
        return false;
    return prepareAt(m_nextSQL, error);
}

bool SLStmt::resetWithError(Error *error)
{
    if (!m_stmt)
        return false;
    m_bind = 0;
    m_column = 0;
    // SQLite keeps the bound values through a reset. The code it returns is that of the last step,
    // so false can mean that the previous run failed.
    return setResult(sqlite3_reset(m_stmt), error);
}

bool SLStmt::closeWithError(Error *error)
{
    if (!m_stmt) {
        if (error)
            *error = Error();
        return true;
    }
    setResult(sqlite3_finalize(m_stmt), error);
    m_stmt = nullptr;
    m_currentSQL.clear();
    return true;
}

bool SLStmt::stepCode(int &code, Error *error)
{
    // Each step puts the column cursor back to 0, so cursor reads start at the first column of the
    // new row.
    m_column = 0;
    code = m_stmt ? sqlite3_step(m_stmt) : SQLITE_MISUSE;
    return setResult(code, error);
}

bool SLStmt::stepWithError(Error *error)
{
    int code = 0;
    stepCode(code, error);
    return m_errorCode == SQLITE_ROW || m_errorCode == SQLITE_DONE;
}

bool SLStmt::stepHasRowWithError(Error *error)
{
    int code = 0;
    stepCode(code, error);
    return m_errorCode == SQLITE_ROW;
}

bool SLStmt::stepOverRowsWithError(Error *error)
{
    int code = 0;
    // Without a statement stepCode reports SQLITE_MISUSE, which ends the loop at once instead of
    // repeating it.
    do {
        stepCode(code, error);
    } while (m_errorCode == SQLITE_ROW);
    return m_errorCode == SQLITE_DONE;
}

QStringList SLStmt::columnNames() const
{
    QStringList names;
    for (int i = 0; i < columnCount(); ++i)
        names.append(columnName(i));
    return names;
}

int SLStmt::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString SLStmt::columnName(int index) const
{
    const char *name = m_stmt ? sqlite3_column_name(m_stmt, index) : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

int SLStmt::intValue(int index) const
{
    return m_stmt ? sqlite3_column_int(m_stmt, index) : 0;
}

qint64 SLStmt::longLongValue(int index) const
{
    return m_stmt ? sqlite3_column_int64(m_stmt, index) : 0;
}

QString SLStmt::stringValue(int index) const
{
    const auto *text = m_stmt ? sqlite3_column_text(m_stmt, index) : nullptr;
    if (!text)
        return QString();
    // The byte count is asked for after the text, because sqlite3_column_text may convert the
    // value and so change its length. Passing the length also keeps text that contains zero bytes
    // whole.
    return QString::fromUtf8(reinterpret_cast<const char *>(text), sqlite3_column_bytes(m_stmt, index));
}

int SLStmt::columnType(int index) const
{
    return m_stmt ? sqlite3_column_type(m_stmt, index) : SQLITE_NULL;
}

QVariant SLStmt::value(int index) const
{
    // The type is read before any value, as SQLite's type answer is no longer defined once a read
    // has converted the column.
    switch (columnType(index)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(longLongValue(index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, index));
    case SQLITE_TEXT:
        return QVariant(stringValue(index));
    case SQLITE_BLOB: {
        const void *blob = sqlite3_column_blob(m_stmt, index);
        const int size = sqlite3_column_bytes(m_stmt, index);
        // SQLite gives a null pointer for a zero-length blob, so that case is built separately and
        // stays apart from SQL null.
        return QVariant(blob ? QByteArray(static_cast<const char *>(blob), size) : QByteArray(""));
    }
    default:
        return QVariant();
    }
}

int SLStmt::intValue()
{
    return intValue(m_column++);
}

qint64 SLStmt::longLongValue()
{
    return longLongValue(m_column++);
}

QString SLStmt::stringValue()
{
    return stringValue(m_column++);
}

QVariant SLStmt::value()
{
    return value(m_column++);
}

QString SLStmt::columnName() const
{
    return columnName(m_column);
}

int SLStmt::columnType() const
{
    return columnType(m_column);
}

QVariantMap SLStmt::allValues() const
{
    QVariantMap values;
    // Reads by index, so the column cursor stays where it was.
    for (int i = 0; i < columnCount(); ++i) {
        const QVariant v = value(i);
        if (v.isValid())
            values.insert(columnName(i), v);
    }
    return values;
}

QStringList SLStmt::bindNames() const
{
    QStringList names;
    const int count = m_stmt ? sqlite3_bind_parameter_count(m_stmt) : 0;
    // SQLite numbers parameters from 1, while this class counts from 0: the name at position 0 of
    // the list belongs to parameter 1.
    for (int i = 1; i <= count; ++i) {
        const char *name = sqlite3_bind_parameter_name(m_stmt, i);
        names.append(name ? QString::fromUtf8(name) : QString(QLatin1String("")));
    }
    return names;
}

bool SLStmt::bindLongLong(qint64 value, int index, Error *error)
{
    return setResult(m_stmt ? sqlite3_bind_int64(m_stmt, index + 1, value) : SQLITE_MISUSE, error);
}

bool SLStmt::bindNullForIndex(int index, Error *error)
{
    return setResult(m_stmt ? sqlite3_bind_null(m_stmt, index + 1) : SQLITE_MISUSE, error);
}

bool SLStmt::bindData(const QByteArray &data, int index, Error *error)
{
    if (!m_stmt)
        return setResult(SQLITE_MISUSE, error);
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's array may go away before
    // the step. An empty array is bound as a zero-length blob, not as null.
    return setResult(sqlite3_bind_blob64(m_stmt, index + 1, data.constData(), sqlite3_uint64(data.size()),
                                         SQLITE_TRANSIENT),
                     error);
}

bool SLStmt::bindValue(const QVariant &value, int index, Error *error)
{
    QString text;
    if (value.metaType().id() == QMetaType::QByteArray)
        return bindData(value.toByteArray(), index, error);
    if (value.metaType().id() == QMetaType::Nullptr)
        return bindNullForIndex(index, error);
    if (VariantKind::isText(value)) {
        text = value.toString();
    } else if (VariantKind::isNumber(value)) {
        text = VariantKind::numberText(value);
    } else {
        // A refused value never reaches SQLite, so m_errorCode keeps its earlier value and only
        // the error parameter and the result tell of it.
        if (error)
            *error = unsupportedValueError();
        return false;
    }
    if (!m_stmt)
        return setResult(SQLITE_MISUSE, error);
    // Numbers are bound as text too, so what is stored depends on the column's affinity: "5"
    // becomes the integer 5 in an INTEGER column and stays text in a BLOB one. The buffer is
    // local, hence the copy through SQLITE_TRANSIENT.
    const QByteArray utf8 = text.toUtf8();
    return setResult(sqlite3_bind_text64(m_stmt, index + 1, utf8.constData(), sqlite3_uint64(utf8.size()),
                                         SQLITE_TRANSIENT, SQLITE_UTF8),
                     error);
}

bool SLStmt::bindLongLong(qint64 value, Error *error)
{
    return bindLongLong(value, m_bind++, error);
}

bool SLStmt::bindNullWithError(Error *error)
{
    return bindNullForIndex(m_bind++, error);
}

bool SLStmt::bindData(const QByteArray &data, Error *error)
{
    return bindData(data, m_bind++, error);
}

bool SLStmt::bindValue(const QVariant &value, Error *error)
{
    // The old cursor value is used and then moved on, so a refused value still takes up its
    // position and later ones stay aligned.
    return bindValue(value, m_bind++, error);
}

int SLStmt::findBinding(const QString &name) const
{
    if (!m_stmt)
        return -1;
    // SQLite answers 0 for an unknown name, which becomes -1 here; parameter 1 becomes index 0.
    return sqlite3_bind_parameter_index(m_stmt, name.toUtf8().constData()) - 1;
}

QSet<QString> SLStmt::bindDictionary(const QVariantMap &values)
{
    QSet<QString> bound;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const int index = findBinding(it.key());
        if (index < 0)
            continue;
        // The error is dropped; a key missing from the answer either names no parameter or could
        // not be bound.
        Error error;
        if (bindValue(it.value(), index, &error))
            bound.insert(it.key());
    }
    return bound;
}
