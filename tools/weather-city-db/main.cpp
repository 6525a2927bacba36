// Makes the app's two weather databases from the CSV files kept in resources/:
//   vlss    the city list: china_city_list (indexkey, city_name, city_e_name, tel_code, city_id
//           enciphered with the app's data key) and china_ctiys_list_ex (the local names)
//   qirvat  the seed user-city store: user_citydb holding one city, so a new user sees weather
// The same CSV files always give the same rows.
#include "CityCsv.h"
#include "foundation/EXLib/UIKit-EX/AES/VLCipher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// One checked row of the city CSV. The id stays text, so leading zeros survive and the digits are
// enciphered as written.
struct City {
    qint64 indexKey = 0;
    QString name;
    QString pinyin;
    QString areaCode;
    QString id;
};

// One row of the local names CSV. Index keys may repeat here, as one city can have several names,
// and the table for them has no primary key.
struct LocalName {
    qint64 indexKey = 0;
    QString localName;
    QString cityName;
};

// std::exit does not unwind the stack, so an open Database is not closed and its ".new" file may
// stay behind; the next run removes it. Since this never returns, code after a check can rely on
// the checked condition.
[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "weather-city-db: %s\n", qPrintable(message));
    std::exit(1);
}

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// Owns one SQLite connection and ends the program on any error. Statements must be finalized
// before it is destroyed, because sqlite3_close refuses a connection that still has some.
// Declaring them after the Database in the same scope ensures this, as locals are destroyed in
// reverse order.
class Database {
public:
    explicit Database(const QString &path)
    {
        // Starts from an empty file, so the CREATE TABLE statements and row ids do not meet
        // remains of an earlier run.
        QFile::remove(path);
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            fail(QStringLiteral("%1: cannot create").arg(path));
    }
    ~Database() { sqlite3_close(m_db); }

    void exec(const char *sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    Statement prepare(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
        return Statement(statement, &sqlite3_finalize);
    }
    // For statements that return no rows: a result row would count as failure. The reset makes the
    // statement ready for the next row, and clearing the bindings turns a parameter left unbound
    // into NULL instead of the previous row's value.
    void run(sqlite3_stmt *statement)
    {
        if (sqlite3_step(statement) != SQLITE_DONE)
            fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }

private:
    sqlite3 *m_db = nullptr;
};

void bindText(sqlite3_stmt *statement, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy; the byte array is gone when this function
    // returns, before the statement runs.
    sqlite3_bind_text(statement, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// The id text zero-filled to whole 8-byte blocks and enciphered with the data key, which the
// app deciphers the list with.
QByteArray encipheredID(const QString &id)
{
    const QByteArray plain = id.toUtf8();
    // The buffer is created full of zeros at the padded length, so the bytes after the copied id
    // are already the fill: a 9-digit id takes 16 bytes, the last 7 zero. It is then enciphered in
    // place, so the stored blob has the padded length.
    QByteArray buffer(static_cast<qsizetype>(VL_CipherPadLength(static_cast<std::size_t>(plain.size()))), '\0');
    std::copy(plain.begin(), plain.end(), buffer.begin());
    VL_CipherEncrypt(VL_CipherDataKey, reinterpret_cast<unsigned char *>(buffer.data()),
                     static_cast<std::size_t>(buffer.size()));
    return buffer;
}

// Columns are found by name, so their order in the file is free and further columns are ignored.
// The position is valid for every row, because CityCsv::read() rejects rows whose width differs
// from the header's.
int requiredColumn(const CityCsv &csv, const QString &name, const QString &path)
{
    const int column = csv.column(name);
    if (column < 0)
        fail(QStringLiteral("%1: no column \"%2\"").arg(path, name));
    return column;
}

// An empty field is no number either and ends the run.
qint64 indexKeyOf(const QString &text, const QString &path)
{
    bool ok = false;
    const qint64 key = text.toLongLong(&ok);
    if (!ok)
        fail(QStringLiteral("%1: indexkey \"%2\" is no number").arg(path, text));
    return key;
}

std::vector<City> readCities(const QString &path)
{
    CityCsv csv;
    QString message;
    if (!csv.read(path, &message))
        fail(message);
    const int key = requiredColumn(csv, QStringLiteral("indexkey"), path);
    const int name = requiredColumn(csv, QStringLiteral("city_name"), path);
    const int pinyin = requiredColumn(csv, QStringLiteral("city_e_name"), path);
    const int areaCode = requiredColumn(csv, QStringLiteral("tel_code"), path);
    const int id = requiredColumn(csv, QStringLiteral("city_id"), path);
    // Needs at least one digit, so an empty id is refused as well.
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    std::vector<City> cities;
    QSet<qint64> keys;
    QSet<QString> ids;
    for (const QStringList &row : csv.rows) {
        City city{indexKeyOf(row.at(key), path), row.at(name), row.at(pinyin), row.at(areaCode), row.at(id)};
        if (!digits.match(city.id).hasMatch())
            fail(QStringLiteral("%1: city id \"%2\" is not all digits").arg(path, city.id));
        if (city.name.isEmpty())
            fail(QStringLiteral("%1: a row without a city name").arg(path));
        // A repeated index key would break the primary key on insert. A repeated city id would
        // not, as the table puts no constraint on that column, so it has to be caught here.
        if (keys.contains(city.indexKey) || ids.contains(city.id))
            fail(QStringLiteral("%1: indexkey %2 or city id %3 appears twice").arg(path).arg(city.indexKey).arg(city.id));
        keys.insert(city.indexKey);
        ids.insert(city.id);
        cities.push_back(city);
    }
    return cities;
}

// The keys are only checked to be numbers, not looked up in the city list.
std::vector<LocalName> readLocalNames(const QString &path)
{
    CityCsv csv;
    QString message;
    if (!csv.read(path, &message))
        fail(message);
    const int key = requiredColumn(csv, QStringLiteral("indexkey"), path);
    const int localName = requiredColumn(csv, QStringLiteral("local_name"), path);
    const int cityName = requiredColumn(csv, QStringLiteral("city_name"), path);
    std::vector<LocalName> names;
    for (const QStringList &row : csv.rows)
        names.push_back({indexKeyOf(row.at(key), path), row.at(localName), row.at(cityName)});
    return names;
}

void writeCityList(const QString &path, const std::vector<City> &cities, const std::vector<LocalName> &names)
{
    Database db(path);
    // One transaction around everything: otherwise SQLite would commit each insert by itself,
    // which is far slower for a long list.
    db.exec("BEGIN");
    db.exec("CREATE TABLE china_city_list (indexkey INTEGER PRIMARY KEY, city_name TEXT, city_e_name TEXT,"
            " tel_code TEXT, city_id BLOB)");
    db.exec("CREATE TABLE china_ctiys_list_ex (indexkey INTEGER, local_name TEXT, city_name TEXT)");
    Statement city = db.prepare("INSERT INTO china_city_list (indexkey, city_name, city_e_name, tel_code, city_id)"
                                " VALUES (?, ?, ?, ?, ?)");
    // Rows go in by file order, which keeps the result the same for the same CSV.
    for (const City &row : cities) {
        sqlite3_bind_int64(city.get(), 1, row.indexKey);
        bindText(city.get(), 2, row.name);
        bindText(city.get(), 3, row.pinyin);
        bindText(city.get(), 4, row.areaCode);
        const QByteArray id = encipheredID(row.id);
        sqlite3_bind_blob(city.get(), 5, id.constData(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
        db.run(city.get());
    }
    Statement local = db.prepare("INSERT INTO china_ctiys_list_ex (indexkey, local_name, city_name) VALUES (?, ?, ?)");
    for (const LocalName &row : names) {
        sqlite3_bind_int64(local.get(), 1, row.indexKey);
        bindText(local.get(), 2, row.localName);
        bindText(local.get(), 3, row.cityName);
        db.run(local.get());
    }
    // This is the reset of the unique_ptr: it finalizes the statement, unlike the sqlite3_reset in
    // run().
    city.reset();
    local.reset();
    db.exec("COMMIT");
}

// Stores the city id as plain text, whereas the city list holds it enciphered. A single insert
// commits by itself, so no transaction is opened.
void writeSeed(const QString &path, const City &seed)
{
    Database db(path);
    // The user-city store's own table (the app makes the same one in a new store).
    db.exec("CREATE TABLE IF NOT EXISTS user_citydb (id integer primary key, cityname text, cityid text,"
            " cityename text, telephoneCode text, sortID integer, oldData BLOB)");
    // The id column is left out, so SQLite assigns it: 1 in this new file. The one city gets sort
    // position 0.
    Statement insert = db.prepare("INSERT INTO user_citydb (cityname, cityid, cityename, telephoneCode, sortID, oldData)"
                                  " VALUES (?, ?, ?, ?, 0, NULL)");
    bindText(insert.get(), 1, seed.name);
    bindText(insert.get(), 2, seed.id);
    bindText(insert.get(), 3, seed.pinyin);
    bindText(insert.get(), 4, seed.areaCode);
    db.run(insert.get());
}

// Written under a temporary name first, so an interrupted run never leaves half a database.
void replaceFile(const QString &temporary, const QString &target)
{
    // QFile::rename does not overwrite an existing file, so the old target has to go first.
    QFile::remove(target);
    if (!QFile::rename(temporary, target))
        fail(QStringLiteral("%1: cannot be written").arg(target));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // The program name counts as the first argument, so four real ones make five.
    if (arguments.size() != 5) {
        std::fprintf(stderr, "usage: weather-city-db <cities.csv> <local-names.csv> <output folder> <seed city name>\n");
        return 2;
    }
    // Both CSV files are read and checked before the output folder is touched, so bad input leaves
    // the existing databases as they were.
    const std::vector<City> cities = readCities(arguments.at(1));
    const std::vector<LocalName> names = readLocalNames(arguments.at(2));
    const QString seedName = arguments.at(4);
    // Points into `cities`, which is const and outlives every use. City names may repeat; the
    // first match in file order is the seed.
    const City *seed = nullptr;
    for (const City &city : cities) {
        if (city.name == seedName) {
            seed = &city;
            break;
        }
    }
    if (!seed)
        fail(QStringLiteral("the seed city \"%1\" is not in the list").arg(seedName));

    const QDir out(arguments.at(3));
    // Makes the folder itself with any missing parents, and succeeds if it already exists.
    if (!out.mkpath(QStringLiteral(".")))
        fail(QStringLiteral("%1: cannot be made").arg(out.path()));
    // Both new files are finished and closed before either target is replaced, so a failure while
    // writing the second leaves the old pair in place.
    writeCityList(out.filePath(QStringLiteral("vlss.new")), cities, names);
    writeSeed(out.filePath(QStringLiteral("qirvat.new")), *seed);
    replaceFile(out.filePath(QStringLiteral("vlss.new")), out.filePath(QStringLiteral("vlss")));
    replaceFile(out.filePath(QStringLiteral("qirvat.new")), out.filePath(QStringLiteral("qirvat")));
    return 0;
}
