#pragma once

#include <QString>

// A city of the weather service named by its id alone.
class CWCity {
public:
    explicit CWCity(const QString &cityID) : m_strID(cityID) {}

    QString strID() const { return m_strID; }

private:
    const QString m_strID;
};
