#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

// An error as the app's code hands it around: a domain, a code and a dictionary of details.
// A default-made Error means "no error" (isNull), as a nil error would.
struct Error {
    QString domain;
    qint64 code = 0;
    QVariantMap userInfo;

    Error() = default;
    Error(QString errorDomain, qint64 errorCode, QVariantMap info = QVariantMap());

    bool isNull() const { return domain.isEmpty(); }
    explicit operator bool() const { return !isNull(); }

    // The text meant for people: the user info's description when it has one, else a sentence
    // naming the domain and the code.
    QString localizedDescription() const;

    // The user-info key of the text meant for people.
    static QString descriptionKey();
};

Q_DECLARE_METATYPE(Error)
