#pragma once

#include <QString>

// The identity of a weather city: its row key and the city list's names, id and area code.
class CityInfo {
public:
    CityInfo() = default;
    explicit CityInfo(qint64 key) : m_mKey(key) {}
    virtual ~CityInfo() = default;

    qint64 mKey() const { return m_mKey; }
    QString mCityName() const { return m_mCityName; }
    void setMCityName(const QString &name) { m_mCityName = name; }
    QString mCityID() const { return m_mCityID; }
    void setMCityID(const QString &cityID) { m_mCityID = cityID; }
    QString mCityPinYin() const { return m_mCityPinYin; }
    void setMCityPinYin(const QString &pinyin) { m_mCityPinYin = pinyin; }
    QString mZipID() const { return m_mZipID; }
    void setMZipID(const QString &areaCode) { m_mZipID = areaCode; }

    virtual QString description() const;

protected:
    qint64 m_mKey = 0;

private:
    QString m_mCityName;
    QString m_mCityID;
    QString m_mCityPinYin;
    QString m_mZipID;
};
