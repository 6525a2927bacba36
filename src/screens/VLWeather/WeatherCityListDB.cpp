/*
 * Reads the city list database "vlss" in Documents, which must already be in place. Each query
 * opens its own read-only connection and closes it on return, so calls share no handle. General
 * queries turn rows into maps keyed by column name, decrypting city ids on the way; the full
 * listing builds CityInfo objects with the same decryption.
 */
#include "screens/VLWeather/WeatherCityListDB.h"

#include "foundation/EXLib/UIKit-EX/AES/VLCipher.h"
#include "screens/VLWeather/SqliteText.h"
#include "screens/VLWeather/WDUtility.h"

#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kMaxBusyAnswers = 10;
constexpr int kBusyWaitMs = 100;

using SqliteText::Statement;
using SqliteText::bindText;
using SqliteText::textColumn;
using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

// The list opened read-only; none when the file is missing or cannot be opened.
Connection openList(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return Connection(nullptr, &sqlite3_close);
    sqlite3 *db = nullptr;
    const int result = sqlite3_open_v2(QFileInfo(path).absoluteFilePath().toUtf8().constData(), &db,
                                       SQLITE_OPEN_READONLY, nullptr);
    // SQLite can hand back a handle even when opening fails, so it is owned before the result is
    // checked and the reset closes it.
    Connection connection(db, &sqlite3_close);
    if (result != SQLITE_OK)
        connection.reset();
    return connection;
}

Statement prepare(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    return Statement(statement, &sqlite3_finalize);
}

QVariantMap rowOf(sqlite3_stmt *statement)
{
    QVariantMap row;
    const int count = sqlite3_column_count(statement);
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(statement, i));
        switch (sqlite3_column_type(statement, i)) {
        case SQLITE_INTEGER:
            row.insert(name, sqlite3_column_int(statement, i));
            break;
        case SQLITE_FLOAT:
            row.insert(name, sqlite3_column_double(statement, i));
            break;
        case SQLITE_TEXT:
            row.insert(name, textColumn(statement, i));
            break;
        case SQLITE_BLOB: {
            // The pointer holds only until the statement is stepped, reset or finalized, so both
            // branches below copy the bytes out.
            const auto *bytes = static_cast<const unsigned char *>(sqlite3_column_blob(statement, i));
            const int length = sqlite3_column_bytes(statement, i);
            // Blob columns whose name starts with city_id, in any letter case, are decrypted to
            // text; other blobs stay raw bytes.
            if (name.toLower().startsWith(QLatin1String("city_id")))
                row.insert(name, WeatherCityListDB::jmCityID(bytes, length));
            else
                row.insert(name, QByteArray(reinterpret_cast<const char *>(bytes), length));
            break;
        }
        default:
            // A NULL column gets no entry, so looking it up in the map gives an invalid QVariant.
            break;
        }
    }
    return row;
}

} // namespace

WeatherCityListDB *WeatherCityListDB::defaultDB()
{
    static WeatherCityListDB *shared = new WeatherCityListDB;
    return shared;
}

QString WeatherCityListDB::dbPath() const
{
    return WDUtility::appDocumentsFile(QStringLiteral("vlss"));
}

const unsigned char *WeatherCityListDB::cityListKey()
{
    return VL_CipherDataKey;
}

// Decrypts in a zero-filled copy, because SQLite's own bytes must not be changed and the cipher
// works on a padded length. The text ends at the first zero byte, or at the end of the buffer if
// there is none: nine digits followed by zeros give just the nine digits.
QString WeatherCityListDB::jmCityID(const unsigned char *bytes, int length)
{
    // This also keeps a negative length from becoming a huge size in the casts below.
    if (!bytes || length <= 0)
        return QString(QLatin1String(""));
    const std::size_t padded = VL_CipherPadLength(static_cast<std::size_t>(length));
    std::vector<unsigned char> buffer(padded, 0);
    std::memcpy(buffer.data(), bytes, static_cast<std::size_t>(length));
    VL_CipherDecrypt(cityListKey(), buffer.data(), padded);
    std::size_t end = 0;
    while (end < padded && buffer[end] != 0)
        ++end;
    return QString::fromUtf8(reinterpret_cast<const char *>(buffer.data()), static_cast<qsizetype>(end));
}

// No value means the database could not be opened; an empty list means no match or a statement
// that could not be prepared. An error part way through ends the loop and returns the rows read so
// far.
std::optional<QVariantList> WeatherCityListDB::resultsOfQuery(const QString &sql, const QStringList &values) const
{
    const Connection db = openList(dbPath());
    if (!db)
        return std::nullopt;
    QVariantList rows;
    // Declared after db so that it is finalized first: sqlite3_close refuses a connection that
    // still has live statements.
    const Statement statement = prepare(db.get(), sql);
    if (!statement)
        return rows;
    // SQLite numbers parameters from 1, so values.at(0) goes to parameter 1.
    for (int i = 0; i < values.size(); ++i)
        bindText(statement.get(), i + 1, values.at(i));
    int busy = 0;
    for (;;) {
        const int result = sqlite3_step(statement.get());
        if (result == SQLITE_ROW) {
            rows.append(rowOf(statement.get()));
            continue;
        }
        // The count covers the whole query and is not reset by a row: ten busy answers wait 100 ms
        // each, about a second on the calling thread, and the eleventh ends the loop.
        if (result == SQLITE_BUSY && ++busy <= kMaxBusyAnswers) {
            QThread::msleep(kBusyWaitMs);
            continue;
        }
        break;
    }
    return rows;
}

QVariantMap WeatherCityListDB::queryCityInfo(const QString &name) const
{
    if (name.isNull())
        return {};
    // Both ?1 marks take the single bound name. LIKE ignores ASCII case and treats % and _ as
    // wildcards, so several rows may match; the first is used.
    const auto rows = resultsOfQuery(
        QStringLiteral("SELECT * FROM china_city_list WHERE city_name LIKE ?1 OR city_e_name LIKE ?1"), {name});
    return rows && !rows->isEmpty() ? rows->first().toMap() : QVariantMap();
}

QVariantMap WeatherCityListDB::queryCityGPS(const QString &name) const
{
    if (name.isNull())
        return {};
    const auto rows = resultsOfQuery(QStringLiteral("SELECT * FROM china_ctiys_list_ex WHERE local_name LIKE ?"), {name});
    if (!rows)
        return {};
    // LIKE may also return names differing in case, so an exact comparison picks the row: "paris"
    // does not accept "Paris".
    for (const QVariant &row : *rows) {
        const QVariantMap map = row.toMap();
        if (map.value(QStringLiteral("local_name")).toString() == name)
            return map;
    }
    return {};
}

QList<std::shared_ptr<CityInfo>> WeatherCityListDB::getListAllCityInfo() const
{
    QList<std::shared_ptr<CityInfo>> cities;
    const Connection db = openList(dbPath());
    if (!db)
        return cities;
    const Statement keys = prepare(db.get(), QStringLiteral("SELECT indexkey FROM china_city_list"));
    if (!keys)
        return cities;
    const Statement row = prepare(db.get(),
                                  QStringLiteral("SELECT city_name, city_e_name, tel_code,city_id FROM china_city_list WHERE indexkey=?"));
    if (!row)
        return cities;
    while (sqlite3_step(keys.get()) == SQLITE_ROW) {
        const qint64 key = sqlite3_column_int64(keys.get(), 0);
        // The statement is reused for each key and must be reset before binding, since SQLite
        // rejects a bind on one that is still mid-run.
        sqlite3_reset(row.get());
        sqlite3_bind_int64(row.get(), 1, key);
        if (sqlite3_step(row.get()) != SQLITE_ROW)
            continue;
        auto city = std::make_shared<CityInfo>(key);
        city->setMCityName(textColumn(row.get(), 0));
        city->setMCityPinYin(textColumn(row.get(), 1));
        city->setMZipID(textColumn(row.get(), 2));
        // Column numbers follow the SELECT's order, so 3 is city_id, still encrypted here.
        const auto *id = static_cast<const unsigned char *>(sqlite3_column_blob(row.get(), 3));
        city->setMCityID(jmCityID(id, sqlite3_column_bytes(row.get(), 3)));
        cities.append(city);
    }
    return cities;
}
