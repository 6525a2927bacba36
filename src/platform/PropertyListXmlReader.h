#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QXmlStreamReader>

// Reads an XML property list into a QVariant tree (see PropertyList for the mapping). The root
// may be wrapped in <plist> or stand alone; anything else in the document is an error.
class PropertyListXmlReader {
public:
    static QVariant read(const QByteArray &data, QString *error);

private:
    explicit PropertyListXmlReader(const QByteArray &data) : m_xml(data) {}

    // Reads the value whose start element is current; leaves the reader on its end element.
    bool readValue(int depth, QVariant *value);
    bool readDictionary(int depth, QVariant *value);
    bool readArray(int depth, QVariant *value);
    bool readText(QString *text);
    bool fail(const QString &reason);

    QXmlStreamReader m_xml;
    QString m_error;
};
