/*
 * Keeps the weather cities twice, as rows of an SQLite table and as objects in m_mList; adding,
 * removing and reordering change both. initUserCitysDb has to succeed first: it opens or makes the
 * file and fills the list, and until then prepare gives out empty statements, so queries answer
 * false, -1 or nothing. A city's key ties the object to its row, and its sort id keeps its place
 * for the next load. Answers from the request queue enter at WOptionResult, are decoded by
 * applyAnswer according to their kind, and are written back through updateUCityInfo. A city's
 * bDBFlag says whether it is still stored, which decides if a late answer counts.
 */
#include "screens/VLWeather/UserCityManager.h"

#include "platform/AppLog.h"
#include "screens/VLWeather/CHTMLWeatherXML.h"
#include "platform/IcuRegex.h"
#include "platform/NotificationCenter.h"
#include "platform/StoredFile.h"
#include "screens/VLWeather/SqliteText.h"
#include "screens/VLWeather/WDUtility.h"
#include "screens/VLWeather/WeatherDatabaseFile.h"
#include "foundation/Common/ZWQueueManager.h"
#include "foundation/Common/ZWQueueOption.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <sqlite3.h>

namespace {

// An "integer primary key" is SQLite's own row id, so insertUCityInfo can take the new key from
// sqlite3_last_insert_rowid. IF NOT EXISTS lets initUserCitysDb run this again on a file that
// makeStoreFile has already given the table.
const char *const kCreateTable =
    "CREATE TABLE IF NOT EXISTS user_citydb (id integer primary key, cityname text, cityid text, cityename text,"
    " telephoneCode text, sortID integer, oldData BLOB)";

using SqliteText::Statement;
using SqliteText::bindText;
using SqliteText::textColumn;

// A statement on the store's connection; none (and the logged reason) when it cannot be made.
Statement prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    // A closed store ends here with an empty Statement; callers test for it before they bind or
    // step.
    if (!db)
        return Statement(nullptr, &sqlite3_finalize);
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        qCInfo(lcMolan).noquote() << QStringLiteral("Error: failed to prepare statement with message '%1'.")
                                 .arg(QString::fromUtf8(sqlite3_errmsg(db)));
        // The message is read before this call, while it still belongs to the failed prepare.
        // Finalizing null does nothing.
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    // The Statement finalizes itself at the end of its scope. That matters for closing:
    // sqlite3_close refuses a connection that still has live statements.
    return Statement(statement, &sqlite3_finalize);
}

// The six values of a row in the order of the insert and the rewrite: name, id, pinyin, area
// code, sort id and the archived weather.
void bindCity(sqlite3_stmt *statement, const UCityInfo &city)
{
    // Parameters count from 1, and both the INSERT and the UPDATE must list their columns in this
    // order. The UPDATE adds the row's key as parameter 7, after these six.
    bindText(statement, 1, city.mCityName());
    bindText(statement, 2, city.mCityID());
    bindText(statement, 3, city.mCityPinYin());
    bindText(statement, 4, city.mZipID());
    sqlite3_bind_int64(statement, 5, city.mSortID());
    // A city without weather, or whose archive comes out empty, is stored as NULL, which
    // readCityRecordFromTable turns back into no weather data.
    const QByteArray weather = city.mCWData() ? city.mCWData()->objectArchiverData() : QByteArray();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once. The local array is gone when this
    // function returns, before the caller steps the statement.
    if (weather.isEmpty())
        sqlite3_bind_null(statement, 6);
    else
        sqlite3_bind_blob(statement, 6, weather.constData(), static_cast<int>(weather.size()), SQLITE_TRANSIENT);
}

// Decodes strictly: one malformed sequence refuses the whole text instead of putting replacement
// characters into it. A null array gives nothing, while an empty one that is not null gives an
// empty text.
std::optional<QString> utf8Text(const QByteArray &data)
{
    if (data.isNull())
        return std::nullopt;
    // Stateless makes a sequence cut off at the end of the data count as an error too, rather than
    // being kept for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens in this conversion to QString, so hasError means something only after
    // it.
    const QString text = decoder.decode(data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

UserCityManager *UserCityManager::defaultCenter()
{
    // Made once and never deleted here, so the pointer stays good until the process ends. Making
    // it opens nothing; that is left to initUserCitysDb.
    static UserCityManager *shared = new UserCityManager;
    return shared;
}

QString UserCityManager::userCitysDbPath() const
{
    return WDUtility::appDocumentsFile(QStringLiteral("qirvat"));
}

bool UserCityManager::opendb(sqlite3 **slot, const QString &path, bool *isNew)
{
    // The slot must be there and hold null, so that an open connection is never overwritten and
    // lost. It is filled only on success.
    if (!slot || *slot || path.isEmpty())
        return false;
    // Anything but a regular file (a named pipe, a device) would hold SQLite up or feed it without
    // end: the store stays closed.
    const StoredFile::Contents probed = StoredFile::probe(path);
    if (probed.outcome == StoredFile::Outcome::Unreadable)
        return false;
    const bool created = probed.outcome == StoredFile::Outcome::Missing;
    if (isNew)
        *isNew = created;
    if (created && (!QDir().mkpath(QFileInfo(path).absolutePath()) || !makeStoreFile(path)))
        return false;
    // The file is there, whole: SQLite never makes an empty one in its place.
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when the open fails, and it has to be closed
        // all the same.
        sqlite3_close(db);
        return false;
    }
    *slot = db;
    return true;
}

bool UserCityManager::makeStoreFile(const QString &path)
{
    // Made in memory, then written whole beside its place and renamed in: a full disk or a kill
    // leaves no half-made store that a later start would take for a damaged one.
    const QByteArray store = WeatherDatabaseFile::freshDatabase(kCreateTable);
    if (store.isNull())
        return false;
    const StoredFile::Written written = WeatherDatabaseFile::writeWhole(path, store);
    if (!written.ok)
        qCInfo(lcMolan, "the weather cities' store could not be made: %s", qPrintable(written.errorText));
    return written.ok;
}

bool UserCityManager::initUserCitysDb()
{
    // A second call returns before the list is cleared, so the city objects in use and their
    // unsaved changes stay as they are.
    if (m_flag)
        return true;
    m_mList.clear();
    m_flag = false;
    const QString path = userCitysDbPath();
    bool isNew = false;
    if (!opendb(&m_mDB, path, &isNew))
        return false;
    // SQLite opens any file; a file that is no database shows on the first statement.
    bool usable = false;
    // The CREATE ends with SQLITE_DONE and the SELECT with SQLITE_ROW, so either one proves the
    // file readable. The statement lives only inside this if and is finalized before any of the
    // closes below.
    if (Statement statement = prepare(m_mDB, isNew ? kCreateTable : "SELECT count(*) FROM sqlite_master")) {
        const int result = sqlite3_step(statement.get());
        usable = result == SQLITE_DONE || result == SQLITE_ROW;
    }
    // An empty file, or a database without its table, is what a first making cut short left
    // (by an earlier run): nothing was ever stored in it, and it is made afresh.
    if (usable && !isNew && WeatherDatabaseFile::holdsNoTable(m_mDB)) {
        // The old connection goes first: the file under it is about to be replaced, and opendb
        // refuses a slot that is not null.
        sqlite3_close(m_mDB);
        m_mDB = nullptr;
        usable = makeStoreFile(path) && opendb(&m_mDB, path, nullptr);
    }
    if (!usable) {
        // The connection may already be null here, when the second making failed; sqlite3_close
        // takes null without effect.
        sqlite3_close(m_mDB);
        m_mDB = nullptr;
        return false;
    }
    // Set only once the store has proved usable. After a failure it stays false, so the next call
    // tries again from the start.
    m_flag = true;
    updateReload();
    return true;
}

// Callers may still hold cities from the list. These objects live on, but updateUCityInfo fails
// for them as long as there is no connection. Closing twice does no harm.
void UserCityManager::closeUserCitysDb()
{
    if (m_mDB)
        sqlite3_close(m_mDB);
    m_mDB = nullptr;
    m_mList.clear();
    m_flag = false;
}

std::shared_ptr<UCityInfo> UserCityManager::objectFromIndex(qsizetype index) const
{
    return index >= 0 && index < m_mList.size() ? m_mList.at(index) : nullptr;
}

std::shared_ptr<UCityInfo> UserCityManager::objectFromCityID(const QString &cityID) const
{
    return objectFromCityIDAtIndex(cityID, nullptr);
}

std::shared_ptr<UCityInfo> UserCityManager::objectFromCityIDAtIndex(const QString &cityID, qsizetype *index) const
{
    // Set before anything is searched, so the caller reads -1 on each path that finds nothing, a
    // null id included.
    if (index)
        *index = -1;
    // Qt treats a null and an empty string as equal, so without this test a null id would match a
    // city whose id is empty.
    if (cityID.isNull())
        return nullptr;
    for (qsizetype i = 0; i < m_mList.size(); ++i) {
        if (m_mList.at(i)->mCityID() == cityID) {
            if (index)
                *index = i;
            return m_mList.at(i);
        }
    }
    return nullptr;
}

qsizetype UserCityManager::indexOfObject(const std::shared_ptr<UCityInfo> &city) const
{
    for (qsizetype i = 0; i < m_mList.size(); ++i) {
        if (m_mList.at(i)->isEqualUCityInfo(city))
            return i;
    }
    return -1;
}

// The order is duplicate check, sort id, row, list. The city joins the list only after its row is
// written, so a failed insert leaves the list as it was, though the city keeps the sort id it was
// given.
int UserCityManager::AddCityFromUserCity(const std::shared_ptr<UCityInfo> &city)
{
    if (!city)
        return 4;
    // This is also false when the store cannot be asked; the insert below then fails as well and
    // the result is 1.
    if (isExistAtDb(city))
        return 3;
    // The new city goes to the end: with a largest sort id of 4 it gets 5. An empty table answers
    // -1, and the first city gets 0.
    const qint64 maxSortID = MaxSortID();
    city->setMSortID(maxSortID < 0 ? 0 : maxSortID + 1);
    if (!insertUCityInfo(city))
        return 1;
    m_mList.append(city);
    city->setBDBFlag(true);
    return 0;
}

int UserCityManager::AddCityFromSYSCity(const std::shared_ptr<CityInfo> &record)
{
    if (!record)
        return 4;
    return AddCityFromUserCity(UCityInfo::initWithCityInfo(*record));
}

int UserCityManager::removeAtIndex(qsizetype index)
{
    if (index < 0 || index >= m_mList.size())
        return 0;
    // A copy of the pointer, not a reference into the list: it keeps the city alive when removeAt
    // drops the list's own.
    const std::shared_ptr<UCityInfo> city = m_mList.at(index);
    // The row goes first. If that fails, list and flag are untouched and memory still agrees with
    // the table.
    if (!deleteUCityInfo(city))
        return 1;
    // Requests of this city may still be running; with the flag off, WOptionResult drops their
    // answers.
    city->setBDBFlag(false);
    m_mList.removeAt(index);
    // Closes the gap in the sort ids. With A0, B1, C2, D3, removing index 1 gives C the id 1 and D
    // the id 2; cities before the index keep theirs. A failed rewrite here does not change the
    // result.
    for (qsizetype i = index; i < m_mList.size(); ++i) {
        m_mList.at(i)->setMSortID(i);
        updateUCityInfo(m_mList.at(i));
    }
    return 0;
}

void UserCityManager::removeObject(const std::shared_ptr<UCityInfo> &city)
{
    // The search goes by equality, so a separately built object for the same city will do; the one
    // removed is the list's own.
    const qsizetype index = indexOfObject(city);
    if (index >= 0)
        removeAtIndex(index);
}

// Swaps places, sort ids and delegates, then writes both rows. If a write fails the result is 1,
// but the swap in memory stands.
int UserCityManager::exchangeObjectAtIndex(qsizetype first, qsizetype second)
{
    if (first < 0 || second < 0 || first >= m_mList.size() || second >= m_mList.size())
        return 1;
    const std::shared_ptr<UCityInfo> a = m_mList.at(first);
    const std::shared_ptr<UCityInfo> b = m_mList.at(second);
    const qint64 sortID = a->mSortID();
    a->setMSortID(b->mSortID());
    b->setMSortID(sortID);
    // The delegates are swapped back against the cities, so each stays with its position: whoever
    // listened to the city at first now listens to the one that has moved there.
    UCityInfoUpdateDelegate *delegate = a->mUpdateDelegate();
    a->setMUpdateDelegate(b->mUpdateDelegate());
    b->setMUpdateDelegate(delegate);
    m_mList.swapItemsAt(first, second);
    // Both writes run before either result is looked at; inside the && below, a failed first one
    // would skip the second.
    const bool firstWritten = updateUCityInfo(a);
    const bool secondWritten = updateUCityInfo(b);
    return firstWritten && secondWritten ? 0 : 1;
}

int UserCityManager::moveObjectAtIndex(qsizetype from, qsizetype to)
{
    // Comes before the range check, so equal indexes count as done even when they lie outside the
    // list.
    if (from == to)
        return 0;
    if (from < 0 || to < 0 || from >= m_mList.size() || to >= m_mList.size())
        return 1;
    // The target is the index in the finished list. For A, B, C, D a move from 0 to 2 takes A out,
    // leaving B, C, D, and inserts it at 2: B, C, A, D.
    const std::shared_ptr<UCityInfo> city = m_mList.takeAt(from);
    m_mList.insert(to, city);
    // The cities between the two positions have shifted as well, so the whole list is renumbered
    // and written.
    refreshAllObjectSortID();
    return 0;
}

// Makes each sort id equal to the list position, which is what getAllRecords sorts by at the next
// load.
void UserCityManager::refreshAllObjectSortID()
{
    for (qsizetype i = 0; i < m_mList.size(); ++i) {
        m_mList.at(i)->setMSortID(i);
        updateUCityInfo(m_mList.at(i));
    }
}

// Writes memory to the table as it stands, the opposite direction of updateReload. One failed row
// does not stop the rest.
void UserCityManager::update()
{
    for (const auto &city : std::as_const(m_mList))
        updateUCityInfo(city);
}

// Builds new objects from the rows. Pointers taken earlier no longer belong to the list, and
// changes not yet written, as well as update delegates, are not carried over.
void UserCityManager::updateReload()
{
    m_mList = getAllRecords();
}

void UserCityManager::StartRequestAllWeatherInfo()
{
    // With no cities the queue is neither suspended nor started.
    if (m_mList.isEmpty())
        return;
    ZWQueueManager *queue = ZWQueueManager::defaultCenter();
    // Held back while the cities add their requests, so the whole batch is queued before go lets
    // it run.
    queue->suspended();
    for (const auto &city : std::as_const(m_mList))
        city->StartGetWeatherData(false);
    queue->go();
}

void UserCityManager::CancelRequestAllWeatherInfo()
{
    ZWQueueManager *queue = ZWQueueManager::defaultCenter();
    queue->cancelAllNetWorkRequest();
    // Counted after the cancel: the cities are told one by one only if the queue still holds
    // operations.
    if (queue->operationCount() != 0) {
        for (const auto &city : std::as_const(m_mList))
            city->CancelUpdate();
    }
}

void UserCityManager::destroyAllNetRequest()
{
    ZWQueueManager *queue = ZWQueueManager::defaultCenter();
    // Counted before anything is cancelled, unlike in CancelRequestAllWeatherInfo, so the cities
    // hear of it while their requests are still queued.
    if (queue->operationCount() != 0) {
        for (const auto &city : std::as_const(m_mList))
            city->CancelUpdate();
    }
    queue->reset();
    queue->cancelAllNetWorkRequest();
    // The shared queue is discarded here, so the pointer taken above must not be used after this.
    ZWQueueManager::ExistClear();
}

// Delegates are raw pointers, so a listener has to be taken off before it is destroyed. This
// reaches only cities in the list; one removed earlier keeps its delegate.
void UserCityManager::clearAllCityUpDelegate()
{
    for (const auto &city : std::as_const(m_mList))
        city->setMUpdateDelegate(nullptr);
}

void UserCityManager::WOptionResult(const std::shared_ptr<ZASIQueueOption> &option, const QByteArray &result,
                                    const Error &error)
{
    // Holds the option for the whole call, even if the caller's own reference goes away while the
    // city is being updated.
    const std::shared_ptr<ZASIQueueOption> keep = option;
    const auto item = std::dynamic_pointer_cast<ZWQueueOption>(keep);
    const auto city = item ? std::dynamic_pointer_cast<UCityInfo>(item->mSrcHost()) : nullptr;
    // An answer for a city that has left the store (removed while its request ran) is dropped.
    if (!city || !city->bDBFlag())
        return;
    // An error is logged but does not end the handling: it goes on to the city together with
    // whatever data came.
    if (error)
        qCInfo(lcMolan).noquote() << QStringLiteral("WOptionResult:-%1,error:%2").arg(city->mCityName(), error.localizedDescription());
    // The row is written only if the city took the answer, and the date moves only if that write
    // worked. A failed or unusable answer leaves the earlier date standing.
    if (applyAnswer(city, item->mType(), result, error) && updateUCityInfo(city))
        m_lastUpdateDate = QDateTime::currentDateTime();
}

// Hands one answer to its city; true when the city took live conditions or a forecast from it.
bool UserCityManager::applyAnswer(const std::shared_ptr<UCityInfo> &city, int type, const QByteArray &result,
                                  const Error &error)
{
    switch (type) {
    case UCityInfo::ChartKind:
        // Chart data is written at once, whatever the answer was. Returning false keeps it from
        // counting as a weather update, so the date stays.
        city->updateSKChartData(result, error);
        updateUCityInfo(city);
        return false;
    case UCityInfo::LiveKind: {
        // The live page is a script line "var dataSK = {…}": the object runs to the end of its line.
        std::optional<QVariantMap> live;
        // From the line var dataSK = {"a":"1"} the group captures {"a":"1"}, which is then read as
        // JSON. Anything else after the object on that line, such as a semicolon, would make the
        // JSON invalid and leave live empty.
        if (const auto text = utf8Text(result)) {
            static const IcuRegex assignment(QStringLiteral("dataSK\\s*=\\s*(.+)"));
            const IcuRegex::Match match = assignment.match(*text);
            if (match.hasMatch)
                live = WeatherInfoFromData(match.captured(1).toUtf8());
        }
        // When no object was found the city gets an empty map with the error just as it arrived;
        // only the forecast branch makes up an error of its own.
        return city->updateSKData(live.value_or(QVariantMap()), error);
    }
    case UCityInfo::ForecastKind: {
        // JSON is tried first; only if the bytes are no JSON object are they given to the page
        // parser.
        std::optional<QVariantMap> forecast = WeatherInfoFromData(result);
        if (!forecast) {
            CHTMLWeatherXML reader(city->mCityID(), result);
            if (reader.htmlReadly()) {
                reader.startParser();
                forecast = reader.parserResult();
            }
        }
        // A forecast that neither way could read is reported as -100, in place of any error that
        // came with the answer. A readable one keeps the original error.
        Error reported = error;
        if (!forecast)
            reported = Error(QStringLiteral("UserCityManager"), -100,
                             {{QStringLiteral("des"), QStringLiteral("Parser weather data failed!")}});
        return city->updateCMData(forecast.value_or(QVariantMap()), reported);
    }
    default:
        return false;
    }
}

// The date is that of the last answer stored, not of this finish: a round in which nothing was
// stored posts the date of an earlier one.
void UserCityManager::AllWOptionFinish()
{
    NotificationCenter::defaultCenter().postNotification(
        QStringLiteral("AllWOptionFinish"), m_lastUpdateDate.isValid() ? QVariant(m_lastUpdateDate) : QVariant());
}

std::optional<QVariantMap> UserCityManager::WeatherInfoFromData(const QByteArray &data)
{
    // Malformed UTF-8 is refused before the JSON parser sees it.
    const auto text = utf8Text(data);
    if (!text)
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &parseError);
    // The top level must be an object: [1,2] gives nothing, while {} gives a map that is present
    // but empty. Callers tell these two apart.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object().toVariantMap();
}

// The text is used as a LIKE pattern: by SQLite's default, ASCII letters match in either case, and
// % and _ stand for other characters. False can also mean that the store could not be asked.
bool UserCityManager::existsLike(const char *sql, const QString &text)
{
    if (text.isNull())
        return false;
    Statement statement = prepare(m_mDB, sql);
    if (!statement)
        return false;
    bindText(statement.get(), 1, text);
    // One step is enough, since the first row already answers the question.
    return sqlite3_step(statement.get()) == SQLITE_ROW;
}

bool UserCityManager::isExistAtDb(const std::shared_ptr<UCityInfo> &city)
{
    return city && isCityIdExistAtDb(city->mCityID());
}

bool UserCityManager::isExistOfCityId(const QString &cityID)
{
    return isCityIdExistAtDb(cityID);
}

bool UserCityManager::isCityIdExistAtDb(const QString &cityID)
{
    return existsLike("SELECT id FROM user_citydb WHERE cityid LIKE ?", cityID);
}

bool UserCityManager::isExistOfCityName(const QString &name)
{
    return isCityNameExistAtDb(name);
}

bool UserCityManager::isCityNameExistAtDb(const QString &name)
{
    return existsLike("SELECT id FROM user_citydb WHERE cityname LIKE ?", name);
}

// Looks at the table, not at the list, so rows that could not be loaded count too.
qint64 UserCityManager::MaxSortID()
{
    if (!isAvailable())
        return -1;
    Statement statement = prepare(m_mDB, "SELECT max(sortID) FROM user_citydb");
    if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW)
        return -1;
    // max() over an empty table still returns one row, holding NULL; without this test it would
    // read as 0 and the first city would get sort id 1.
    if (sqlite3_column_type(statement.get(), 0) != SQLITE_INTEGER)
        return -1;
    return sqlite3_column_int64(statement.get(), 0);
}

bool UserCityManager::insertUCityInfo(const std::shared_ptr<UCityInfo> &city)
{
    if (!city)
        return false;
    Statement statement = prepare(m_mDB, "INSERT INTO user_citydb (cityname, cityid, cityename, telephoneCode,sortID,oldData)"
                                         " VALUES(?,?,?,?,?,?)");
    if (!statement)
        return false;
    bindCity(statement.get(), *city);
    // Busy, full or refused (a constraint or trigger) is no insert: the city keeps its old key.
    if (sqlite3_step(statement.get()) != SQLITE_DONE) {
        qCInfo(lcMolan).noquote() << QStringLiteral("Error: failed to INSERT into the database with message '%1'.")
                                 .arg(QString::fromUtf8(sqlite3_errmsg(m_mDB)));
        return false;
    }
    // Read straight after the insert, because the next insert on this connection changes it. Later
    // rewrites and the delete find the row by this key.
    city->setMKey(sqlite3_last_insert_rowid(m_mDB));
    city->setBDBFlag(true);
    return true;
}

// True means that the statement ran, not that a row changed: an UPDATE whose key matches nothing
// also ends with SQLITE_DONE.
bool UserCityManager::updateUCityInfo(const std::shared_ptr<UCityInfo> &city)
{
    if (!city)
        return false;
    Statement statement = prepare(m_mDB, "UPDATE user_citydb SET cityname=?, cityid=?, cityename=?,telephoneCode=?,"
                                         "sortID=?,oldData=? WHERE id = ?");
    if (!statement)
        return false;
    bindCity(statement.get(), *city);
    sqlite3_bind_int64(statement.get(), 7, city->mKey());
    if (sqlite3_step(statement.get()) != SQLITE_DONE) {
        qCInfo(lcMolan).noquote() << "Error: failed to UPDATE into the database with message.";
        return false;
    }
    return true;
}

bool UserCityManager::deleteUCityInfo(const std::shared_ptr<UCityInfo> &city)
{
    if (!city)
        return false;
    Statement statement = prepare(m_mDB, "DELETE FROM user_citydb WHERE id=?");
    if (!statement)
        return false;
    sqlite3_bind_int64(statement.get(), 1, city->mKey());
    // A key without a row counts as deleted too, so removeAtIndex can still drop such a city from
    // the list.
    return sqlite3_step(statement.get()) == SQLITE_DONE;
}

// Counts the rows in the table, where count() gives the size of the list. A closed store gives 0.
uint UserCityManager::getUserCityCount()
{
    Statement statement = prepare(m_mDB, "SELECT * FROM user_citydb");
    uint rows = 0;
    while (statement && sqlite3_step(statement.get()) == SQLITE_ROW)
        ++rows;
    return rows;
}

QList<std::shared_ptr<UCityInfo>> UserCityManager::getAllRecords()
{
    QList<std::shared_ptr<UCityInfo>> cities;
    Statement statement = prepare(m_mDB, "SELECT * FROM user_citydb WHERE id>=0 order by sortID");
    while (statement && sqlite3_step(statement.get()) == SQLITE_ROW) {
        // Column 0 of SELECT * is id, the first column of the table. Each city is then read by its
        // own query, and a row that cannot be read is left out without ending the load.
        if (auto city = readCityRecordFromTable(sqlite3_column_int64(statement.get(), 0))) {
            city->setBDBFlag(true);
            cities.append(city);
        }
    }
    return cities;
}

std::shared_ptr<UCityInfo> UserCityManager::readCityRecordFromTable(qint64 key)
{
    Statement statement = prepare(m_mDB, "SELECT cityname, cityid, cityename, telephoneCode, sortID, oldData"
                                         " FROM user_citydb WHERE id =?");
    if (!statement)
        return nullptr;
    sqlite3_bind_int64(statement.get(), 1, key);
    if (sqlite3_step(statement.get()) != SQLITE_ROW) {
        qCInfo(lcMolan).noquote() << "cityname is nil !\n";
        return nullptr;
    }
    // The key is given at construction, so that later writes of this object go back to the same
    // row.
    auto city = std::make_shared<UCityInfo>(key);
    sqlite3_stmt *row = statement.get();
    // Values are matched by column name and stored type together. One of an unexpected type, such
    // as a sort id stored as text, is passed over, and the city keeps what it was constructed
    // with.
    for (int i = 0; i < sqlite3_column_count(row); ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(row, i));
        const int type = sqlite3_column_type(row, i);
        if (type == SQLITE_INTEGER && name == QLatin1String("sortID")) {
            city->setMSortID(sqlite3_column_int64(row, i));
        } else if (type == SQLITE_TEXT) {
            if (name == QLatin1String("cityname"))
                city->setMCityName(textColumn(row, i));
            else if (name == QLatin1String("cityename"))
                city->setMCityPinYin(textColumn(row, i));
            else if (name == QLatin1String("telephoneCode"))
                city->setMZipID(textColumn(row, i));
            else if (name == QLatin1String("cityid"))
                city->setMCityID(textColumn(row, i));
        } else if (type == SQLITE_BLOB && name == QLatin1String("oldData")) {
            // An empty blob has no bytes to unarchive and is skipped. Otherwise QByteArray makes
            // its own copy, since SQLite's pointer ends with the statement.
            const int length = sqlite3_column_bytes(row, i);
            if (length > 0)
                city->setMCWData(CWCurrentData::wcurrentDataForUnarchiver(
                    QByteArray(static_cast<const char *>(sqlite3_column_blob(row, i)), length)));
        } else if (type == SQLITE_NULL && name == QLatin1String("oldData")) {
            city->setMCWData(nullptr);
        }
    }
    return city;
}
