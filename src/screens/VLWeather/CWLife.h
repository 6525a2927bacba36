#pragma once

#include "platform/Coding.h"

#include <QString>

#include <memory>

// One life index of a city's weather (the UV index, say): its key, value and explanation.
class CWLife : public Coding {
    MOLAN_CODING_CLASS(CWLife)
public:
    QString lKey() const { return m_lKey; }
    void setLKey(const QString &key) { m_lKey = key; }
    QString lValue() const { return m_lValue; }
    void setLValue(const QString &value) { m_lValue = value; }
    QString lNotes() const { return m_lNotes; }
    void setLNotes(const QString &notes) { m_lNotes = notes; }

    std::shared_ptr<CWLife> copy() const { return std::make_shared<CWLife>(*this); }
    QString description() const;

    void encodeWithCoder(KeyedArchiver &coder) const override;
    void initWithCoder(KeyedUnarchiver &coder) override;

private:
    QString m_lKey;
    QString m_lValue;
    QString m_lNotes;
};
