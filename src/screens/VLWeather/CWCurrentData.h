#pragma once

#include "screens/VLWeather/CWData.h"
#include "screens/VLWeather/CWLife.h"
#include "screens/VLWeather/CWSKData.h"
#include "platform/Coding.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

// The whole current weather of one city: live conditions, the forecast header (dates, issue
// hour, week), the forecast days and the life indexes, and the forecast dictionary as received.
// A city keeps one and updates it in place with each answer; the city store keeps it as a keyed
// archive under the root key "cwtudzc".
class CWCurrentData : public Coding {
    MOLAN_CODING_CLASS(CWCurrentData)
public:
    static constexpr const char *archiveRootKey = "cwtudzc";

    // A weather filled from a forecast dictionary and a live dictionary; null when both fail.
    static std::shared_ptr<CWCurrentData> wcurrentDataForInfo(const QVariantMap &info, const QVariantMap &skDic);
    // The weather in an archive written by objectArchiverData; null for no bytes or a damaged
    // archive.
    static std::shared_ptr<CWCurrentData> wcurrentDataForUnarchiver(const QByteArray &data);

    // Replaces the live conditions; NO (and nothing changes) when the dictionary is refused.
    bool updateSK(const QVariantMap &dictionary);
    // Reads a forecast dictionary (or its "weatherinfo" object); NO without "cityid" or without
    // any readable day.
    bool updateYubao(const QVariantMap &dictionary);

    QByteArray objectArchiverData() const;
    bool writeToFile(const QString &path) const;

    // The forecast's issue moment (date and hour) in the device's zone; null when unknown.
    QDateTime YuBaoIssueDate() const;
    // Midnight of the forecast date plus `index` calendar days; null without a forecast date.
    QDateTime dateTimeOfIndex(int index) const;
    // "%d月%d日(星期…)" of the forecast date plus `days`; null without a forecast date.
    QString offSetDateTime(int days) const;
    // The 星期 name of the forecast date plus `days`; null without a forecast date.
    QString offSetWeek(int days) const;
    // The 周 name of a weekday (Monday 1 to Sunday 7).
    QString stringWeekZW(int weekday) const;

    // The forecast dictionary's readers.
    bool vl_handleWeatherHeaderInfo(const QVariantMap &dictionary);
    bool vl_handleWeatherYuBao(const QVariantMap &dictionary);
    bool vl_handleDayTimeWeatherYuBao(const QVariantMap &dictionary);
    // The life indexes under "dayLiveing"; empty when there are none.
    QList<std::shared_ptr<CWLife>> vl_hanleLifeIndex(const QVariantMap &dictionary) const;
    std::shared_ptr<CWLife> vl_prometLife(const QVariantMap &entry) const;
    void vl_setCurrentDateFromServer();
    bool vl_isNightData() const { return false; }

    // The older feed's readers: one flat object with numbered keys ("temp1", "weather1", …).
    bool handleWeatherHeaderInfo(const QVariantMap &dictionary);
    void setCurrentDateFromServer();
    // 0 when at least three of the first five days read low before high (night data), 1 when
    // fewer did, -1 when two or more days are unreadable.
    int isNightFromTemperatureData(const QVariantMap &dictionary) const;
    bool isNightData() const { return false; }
    bool handleWeatherYuBao(const QVariantMap &dictionary);
    bool handleDayTimeWeatherYuBao(const QVariantMap &dictionary);
    // Shifts day and night halves by one half-day, for a feed that starts with a night.
    bool resortWeatherYuBaoData();
    std::shared_ptr<CWLife> prometLife(const QVariantMap &dictionary, const QString &key, const QString &notesKey) const;
    QList<std::shared_ptr<CWLife>> hanleLifeIndex(const QVariantMap &dictionary) const;

    std::shared_ptr<CWSKData> mSKData() const { return m_mSKData; }
    void setMSKData(const std::shared_ptr<CWSKData> &data) { m_mSKData = data; }
    bool bNightData() const { return m_bNightData; }
    void setBNightData(bool night) { m_bNightData = night; }
    QString strCityID() const { return m_strCityID; }
    void setStrCityID(const QString &text) { m_strCityID = text; }
    QString strNongLiDate() const { return m_strNongLiDate; }
    void setStrNongLiDate(const QString &text) { m_strNongLiDate = text; }
    QString strYangLiDate() const { return m_strYangLiDate; }
    void setStrYangLiDate(const QString &text) { m_strYangLiDate = text; }
    QString strIssueTime() const { return m_strIssueTime; }
    void setStrIssueTime(const QString &text) { m_strIssueTime = text; }
    QString strWeek() const { return m_strWeek; }
    void setStrWeek(const QString &text) { m_strWeek = text; }
    QString strLocalDate() const { return m_strLocalDate; }
    void setStrLocalDate(const QString &text) { m_strLocalDate = text; }
    QList<std::shared_ptr<CWData>> mCWDataArray() const { return m_mCWDataArray; }
    void setMCWDataArray(const QList<std::shared_ptr<CWData>> &days) { m_mCWDataArray = days; }
    // Empty stands for none.
    QList<std::shared_ptr<CWLife>> mLifeIndexs() const { return m_mLifeIndexs; }
    void setMLifeIndexs(const QList<std::shared_ptr<CWLife>> &lifes) { m_mLifeIndexs = lifes; }
    // Empty stands for none.
    QVariantMap mOrgWeatherInfo() const { return m_mOrgWeatherInfo; }
    void setMOrgWeatherInfo(const QVariantMap &info) { m_mOrgWeatherInfo = info; }

    // A deep copy: the live record, days and life indexes are copied too.
    std::shared_ptr<CWCurrentData> copy() const;
    QString description() const;

    void encodeWithCoder(KeyedArchiver &coder) const override;
    void initWithCoder(KeyedUnarchiver &coder) override;

private:
    std::shared_ptr<CWSKData> m_mSKData;
    bool m_bNightData = false;
    QString m_strCityID;
    QString m_strNongLiDate;
    QString m_strYangLiDate;
    QString m_strIssueTime;
    QString m_strWeek;
    QString m_strLocalDate;
    QList<std::shared_ptr<CWData>> m_mCWDataArray;
    QList<std::shared_ptr<CWLife>> m_mLifeIndexs;
    QVariantMap m_mOrgWeatherInfo;
};
