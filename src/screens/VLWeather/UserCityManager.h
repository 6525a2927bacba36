#pragma once

#include "screens/VLWeather/UCityInfo.h"
#include "foundation/Common/ZWQManagerResultDelegate.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

struct sqlite3;

// The user's weather cities: the SQLite store "qirvat" in Documents (table user_citydb) and the
// same cities in memory in sort order. It adds, removes and reorders them, and as the delegate of
// the shared weather queue it turns each answer of the weather service into the city's weather
// and writes the city back. Every statement binds its values; a statement counts as done only
// when SQLite says it is. Main thread.
class UserCityManager : public ZWQManagerResultDelegate {
public:
    // The one store, made on first use.
    static UserCityManager *defaultCenter();

    // Documents + "qirvat".
    QString userCitysDbPath() const;
    // Opens the store (making folders and table for a new file) and loads its cities; YES at once
    // when already open. NO when the file cannot be opened or is no store. An empty file, or a
    // database without a table (a first making cut short), is made afresh.
    bool initUserCitysDb();
    // Closes the store and forgets the cities.
    void closeUserCitysDb();
    bool isAvailable() const { return m_mDB && m_flag; }

    uint count() const { return static_cast<uint>(m_mList.size()); }
    std::shared_ptr<UCityInfo> objectFromIndex(qsizetype index) const;
    std::shared_ptr<UCityInfo> objectFromCityID(const QString &cityID) const;
    // The first city with the id and its position (-1 when none).
    std::shared_ptr<UCityInfo> objectFromCityIDAtIndex(const QString &cityID, qsizetype *index) const;
    // The position of the city with the same id, or -1.
    qsizetype indexOfObject(const std::shared_ptr<UCityInfo> &city) const;

    // 0 added, 1 the insert failed, 3 a city with that id is stored, 4 no city.
    int AddCityFromUserCity(const std::shared_ptr<UCityInfo> &city);
    int AddCityFromSYSCity(const std::shared_ptr<CityInfo> &record);
    // 0 removed (or the index is out of range), 1 the delete failed.
    int removeAtIndex(qsizetype index);
    void removeObject(const std::shared_ptr<UCityInfo> &city);
    // 0 done; 1 an index out of range or a rewrite failed.
    int exchangeObjectAtIndex(qsizetype first, qsizetype second);
    // 0 done; 1 an index out of range.
    int moveObjectAtIndex(qsizetype from, qsizetype to);
    void refreshAllObjectSortID();
    void update();
    void updateReload();

    // Every city queues its live and forecast requests, then the suspended queue runs.
    void StartRequestAllWeatherInfo();
    void CancelRequestAllWeatherInfo();
    // Cancels everything and discards the shared queue.
    void destroyAllNetRequest();
    void clearAllCityUpDelegate();

    // The shared queue's answers.
    void WOptionResult(const std::shared_ptr<ZASIQueueOption> &option, const QByteArray &result, const Error &error) override;
    // Posts "AllWOptionFinish" with lastUpdateDate (nothing when there is none yet).
    void AllWOptionFinish() override;
    // The JSON object in UTF-8 bytes; nothing for other bytes, other JSON or no JSON.
    static std::optional<QVariantMap> WeatherInfoFromData(const QByteArray &data);

    bool isExistAtDb(const std::shared_ptr<UCityInfo> &city);
    bool isExistOfCityId(const QString &cityID);
    bool isCityIdExistAtDb(const QString &cityID);
    bool isExistOfCityName(const QString &name);
    bool isCityNameExistAtDb(const QString &name);
    // The largest sort id; -1 when the store is closed, empty or holds no integer.
    qint64 MaxSortID();

    bool insertUCityInfo(const std::shared_ptr<UCityInfo> &city);
    bool updateUCityInfo(const std::shared_ptr<UCityInfo> &city);
    bool deleteUCityInfo(const std::shared_ptr<UCityInfo> &city);
    uint getUserCityCount();
    // Every row in sort order; empty when none.
    QList<std::shared_ptr<UCityInfo>> getAllRecords();
    std::shared_ptr<UCityInfo> readCityRecordFromTable(qint64 key);
    // Opens the file into the slot (NO when the slot is in use or the open fails); for a file
    // that did not exist the folders are made first, then the store is made whole with its
    // table (readable by its user only; NO when the disk does not take it), and isNew tells.
    bool opendb(sqlite3 **slot, const QString &path, bool *isNew);

    QList<std::shared_ptr<UCityInfo>> mList() const { return m_mList; }
    QDateTime lastUpdateDate() const { return m_lastUpdateDate; }

private:
    UserCityManager() = default;
    bool existsLike(const char *sql, const QString &text);
    // Puts a new, empty store at the path, whole; false when the disk does not take it.
    static bool makeStoreFile(const QString &path);
    bool applyAnswer(const std::shared_ptr<UCityInfo> &city, int type, const QByteArray &result, const Error &error);

    sqlite3 *m_mDB = nullptr;
    bool m_flag = false;
    QList<std::shared_ptr<UCityInfo>> m_mList;
    QDateTime m_lastUpdateDate;
};
