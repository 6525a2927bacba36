#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrlQuery>

// One part of a multipart/form-data body.
struct SamplePart {
    QString name;
    QString fileName;
    QByteArray contentType;
    QByteArray data;
};

// A request as the sample forum saw it; also what its log keeps.
struct SampleRequest {
    QByteArray method;
    QString host;           // lower case, without port
    QString path;           // decoded path, "/" at least
    QString rawQuery;       // as sent, still percent-encoded
    QByteArray target;      // the request target exactly as sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QMap<QString, QString> cookies;
    QByteArray body;
    bool viaProxy = false;  // absolute-form target, i.e. sent to us as a proxy

    // First header of that name (case-blind), or a null array.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    QUrlQuery query() const { return QUrlQuery(rawQuery); }
    QString queryValue(const QString &key) const;
    // The decoded value of the first query item whose key reads `key` once decoded: keys such as
    // "params[itemType]" may arrive escaped or not.
    QString decodedQueryValue(const QString &key) const;
    // Fields of an application/x-www-form-urlencoded body (values decoded as UTF-8).
    QMap<QString, QString> formFields() const;
    // Fields of a form body decoded with a GBK-family charset, as the forum's own forms post them.
    QMap<QString, QString> formFieldsGbk() const;
    // Parts of a multipart/form-data body; empty when the body is not multipart.
    QList<SamplePart> multipartParts() const;
};
