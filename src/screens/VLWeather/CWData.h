#pragma once

#include "platform/Coding.h"

#include <QString>

#include <memory>

// One forecast day: temperatures in °C (a missing low is -127, a missing high 120) and the
// weather words, wind directions and forces of its daytime and night halves (null when absent).
class CWData : public Coding {
    MOLAN_CODING_CLASS(CWData)
public:
    static constexpr float missingLow = -127.0f;
    static constexpr float missingHigh = 120.0f;

    qint32 dOffset() const { return m_dOffset; }
    void setDOffset(qint32 offset) { m_dOffset = offset; }
    float fLowTemp() const { return m_fLowTemp; }
    void setFLowTemp(float celsius) { m_fLowTemp = celsius; }
    float fHighTemp() const { return m_fHighTemp; }
    void setFHighTemp(float celsius) { m_fHighTemp = celsius; }
    // The two temperatures in °F (the missing marks convert like any value).
    float fLowTempf() const;
    float fHighTempf() const;

    QString strAMWeather() const { return m_strAMWeather; }
    void setStrAMWeather(const QString &text) { m_strAMWeather = text; }
    QString strPMWeather() const { return m_strPMWeather; }
    void setStrPMWeather(const QString &text) { m_strPMWeather = text; }
    QString strAMfx() const { return m_strAMfx; }
    void setStrAMfx(const QString &text) { m_strAMfx = text; }
    QString strPMfx() const { return m_strPMfx; }
    void setStrPMfx(const QString &text) { m_strPMfx = text; }
    QString strAMfl() const { return m_strAMfl; }
    void setStrAMfl(const QString &text) { m_strAMfl = text; }
    QString strPMfl() const { return m_strPMfl; }
    void setStrPMfl(const QString &text) { m_strPMfl = text; }

    std::shared_ptr<CWData> copy() const { return std::make_shared<CWData>(*this); }
    QString description() const;

    void encodeWithCoder(KeyedArchiver &coder) const override;
    void initWithCoder(KeyedUnarchiver &coder) override;

private:
    qint32 m_dOffset = 0;
    float m_fLowTemp = 0.0f;
    float m_fHighTemp = 0.0f;
    QString m_strAMWeather;
    QString m_strPMWeather;
    QString m_strAMfx;
    QString m_strPMfx;
    QString m_strAMfl;
    QString m_strPMfl;
};
