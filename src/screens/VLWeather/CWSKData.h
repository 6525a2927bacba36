#pragma once

#include "platform/Coding.h"

#include <QString>
#include <QVariantMap>

#include <memory>

// The live conditions of a city as the live answer gives them (temperature in °C, wind, humidity,
// air pressure, the observation time). A JSON number is kept as its decimal text.
class CWSKData : public Coding {
    MOLAN_CODING_CLASS(CWSKData)
public:
    // The record of a live answer (or of its "weatherinfo" object); null without "city" and
    // "temp". The time is dated in China time by the weather clock.
    static std::shared_ptr<CWSKData> WSKData(const QVariantMap &dictionary);

    QString strFID() const { return m_strFID; }
    void setStrFID(const QString &text) { m_strFID = text; }
    QString strSKTemp() const { return m_strSKTemp; }
    void setStrSKTemp(const QString &text) { m_strSKTemp = text; }
    QString strFX() const { return m_strFX; }
    void setStrFX(const QString &text) { m_strFX = text; }
    QString strFL() const { return m_strFL; }
    void setStrFL(const QString &text) { m_strFL = text; }
    QString strSD() const { return m_strSD; }
    void setStrSD(const QString &text) { m_strSD = text; }
    QString strAP() const { return m_strAP; }
    void setStrAP(const QString &text) { m_strAP = text; }
    QString strTime() const { return m_strTime; }
    void setStrTime(const QString &text) { m_strTime = text; }
    QString strSM() const { return m_strSM; }
    void setStrSM(const QString &text) { m_strSM = text; }

    // The live temperature in °F with one decimal ("53.6"); a text that is no number as it is;
    // null without a temperature.
    QString strSKTempF() const;

    std::shared_ptr<CWSKData> copy() const { return std::make_shared<CWSKData>(*this); }
    QString description() const;

    void encodeWithCoder(KeyedArchiver &coder) const override;
    void initWithCoder(KeyedUnarchiver &coder) override;

private:
    QString m_strFID;
    QString m_strSKTemp;
    QString m_strFX;
    QString m_strFL;
    QString m_strSD;
    QString m_strAP;
    QString m_strTime;
    QString m_strSM;
};
