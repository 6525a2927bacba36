#pragma once

#include "screens/VLWeather/CWCurrentData.h"
#include "screens/VLWeather/CityInfo.h"
#include "platform/Error.h"
#include "screens/VLWeather/UCityInfoUpdateDelegate.h"
#include "foundation/Common/ZASIOptionURLProtocal.h"

#include <QByteArray>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <memory>

// One weather city: its identity, its current weather, the raw chart answer and the state of each
// of its requests to the weather service. It is the source object of its request-queue items
// (kind 0 live conditions, 1 forecast page, 2 chart data), so it must be owned by a shared
// pointer; it takes the parsed answers from the city store and gives the weather views their
// ready display texts.
class UCityInfo : public CityInfo, public ZASIOptionURLProtocal, public std::enable_shared_from_this<UCityInfo> {
public:
    // Request states.
    enum UpdateState { Idle = 0, Requested = 1, Applied = 2, Failed = 3 };
    // Request kinds (queue item types).
    enum RequestKind { LiveKind = 0, ForecastKind = 1, ChartKind = 2 };

    UCityInfo() = default;
    explicit UCityInfo(qint64 key) : CityInfo(key) {}
    // A city made from a city-list record: key, names, id and area code; sort id 0, not stored.
    static std::shared_ptr<UCityInfo> initWithCityInfo(const CityInfo &info);

    void setMKey(qint64 key) { m_mKey = key; }
    qint64 mSortID() const { return m_mSortID; }
    void setMSortID(qint64 sortID) { m_mSortID = sortID; }
    bool bDBFlag() const { return m_bDBFlag; }
    void setBDBFlag(bool stored) { m_bDBFlag = stored; }
    std::shared_ptr<CWCurrentData> mCWData() const { return m_mCWData; }
    void setMCWData(const std::shared_ptr<CWCurrentData> &weather) { m_mCWData = weather; }
    QByteArray mSKQTData() const { return m_mSKQTData; }
    void setMSKQTData(const QByteArray &data) { m_mSKQTData = data; }
    int bUpdataSK() const { return m_bUpdataSK; }
    int bUpdataCM() const { return m_bUpdataCM; }
    int bUpdataCQT() const { return m_bUpdataCQT; }
    // Held without ownership: the owner of the delegate clears it before the delegate goes.
    UCityInfoUpdateDelegate *mUpdateDelegate() const { return m_mUpdateDelegate; }
    void setMUpdateDelegate(UCityInfoUpdateDelegate *delegate) { m_mUpdateDelegate = delegate; }
    // A copy of the forecast dictionary as received; empty without weather.
    QVariantMap mCityZSInfo() const;

    bool isEqualUCityInfo(const std::shared_ptr<UCityInfo> &city) const;
    QString description() const override;

    // The queue asks for the URL and the Referer of each kind.
    QUrl optionURLFrom(int type) override;
    QString optionRefererURLFrom(int type) override;
    QUrl optionSKURL() const;
    QUrl optionURL() const;
    QUrl optionCHARTURL() const;
    QString optionSKURLRef() const;

    // Queues the live and forecast requests not yet requested: they run at once when the flag
    // holds YES or is null, and wait for the queue to be started when it holds NO.
    void StartGetWeatherData(const QVariant &runNow = QVariant());
    // Requested states go back to idle (the store cancels the requests themselves).
    void CancelUpdate();
    bool isUpdateFinish() const;
    void CreateCWData();

    // Answers handed over by the store; a null dictionary is a failed answer.
    bool updateSKData(const QVariantMap &dictionary, const Error &error);
    bool updateCMData(const QVariantMap &dictionary, const Error &error);
    void updateSKChartData(const QByteArray &data, const Error &error);

    // Today's index in the forecast (China's date); the number of days when today is not in it.
    int justtingSetOff() const;

    QString wDateOfIndex(int index) const;
    QString weatherDateOfIndex(int index) const { return wDateOfIndex(index); }
    QString wNONGLIDateOfIndex(int index) const;
    QString weatherNongliOfIndex(int index) const { return wNONGLIDateOfIndex(index); }
    QString weatherAMStateOfIndex(int index) const;
    QString weatherPMStateOfIndex(int index) const;
    // The daytime words when the flag is YES, else the night words.
    QString weatherSKState(bool isDay, int index) const;
    QString weatherStateOfIndex(int index, bool isDay) const;
    QString weatherSKStateOfIndex(int index, bool isDay) const;
    QString weatherAMFXOfIndex(int index) const;
    QString weatherPMFXOfIndex(int index) const;
    QString weatherAMFLOfIndex(int index) const;
    QString weatherPMFLOfIndex(int index) const;
    QString weatherAMWindOfIndex(int index) const;
    QString weatherPMWindOfIndex(int index) const;
    QString weatherWindOfIndex(int index) const;
    QString weatherAMTempStringOfIndex(int index, bool celsius) const;
    QString weatherPMTempStringOfIndex(int index, bool celsius) const;
    QString weatherTempL2HOfIndex(int index, bool celsius) const;
    QString weatherTempH2LOfIndex(int index, bool celsius) const;
    QString weatherTempOfIndex(int index, bool dayFlag, bool celsius) const;
    float PrivateWeatherTempOfIndex(int index, bool isMax, bool celsius) const;
    QString weatherSKTemp(bool celsius) const;
    QString weatherSKShiDu() const;
    QString weatherSKfeng() const;
    QString weatherSKUV() const;
    QString weather48UV() const;
    QString weatherUVForIndex(int which) const;
    QString weatherDataReleaseDate() const;

    // {"date": ["03.01", …], "height": [...], "low": [...]} from today to the seventh day.
    QVariantMap weatherCurrentTempDataSourceAtUnit(bool celsius) const;
    QString shareWeatherInfo(int days) const;

private:
    std::shared_ptr<CWData> dayAt(int index) const;
    QString lifeValue(const QString &key) const;
    QString weatherStateText(int index, bool nightOnly) const;
    QString windHalf(const QString &direction, const QString &force) const;
    QString tempRange(int index, bool celsius, bool lowFirst) const;
    void requestKind(int kind, bool runNow);

    qint64 m_mSortID = 0;
    bool m_bDBFlag = false;
    std::shared_ptr<CWCurrentData> m_mCWData;
    QByteArray m_mSKQTData;
    int m_bUpdataSK = Idle;
    int m_bUpdataCM = Idle;
    int m_bUpdataCQT = Idle;
    UCityInfoUpdateDelegate *m_mUpdateDelegate = nullptr;
};
