#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Writes a QVariant tree as an XML property list (see PropertyList for the accepted types). Our own
// writer rather than QXmlStreamWriter: a carriage return has to become "&#13;" to survive a
// reader's line-end normalisation, and values the format cannot hold must be refused with a
// clear reason instead of leaving a half-written document.
class PropertyListXmlWriter {
public:
    // The document, or an empty array and *error when the value is no property list.
    static QByteArray write(const QVariant &value, QString *error);
    // Checks the value without producing the document.
    static bool validate(const QVariant &value, QString *error);

private:
    explicit PropertyListXmlWriter(bool produceOutput) : m_produceOutput(produceOutput) {}

    bool writeValue(const QVariant &value, int depth);
    bool writeDictionaryEntry(const QString &key, const QVariant &value, int depth);
    bool writeString(const char *element, const QString &text, int depth);
    void writeLine(int depth, const QByteArray &line);
    bool fail(const QString &reason);

    bool m_produceOutput;
    QByteArray m_out;
    QString m_error;
};
