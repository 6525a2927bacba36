#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

// Reads a binary property list ("bplist00") into a QVariant tree (see PropertyList for the
// mapping). Every offset, count and object reference is checked against the data before use;
// a reference back to an object still being read (a cycle) and nesting deeper than
// PropertyList::MaximumDepth are errors. Objects referenced from several places are decoded once.
class PropertyListBinaryReader {
public:
    static bool isBinary(const QByteArray &data);
    static QVariant read(const QByteArray &data, QString *error);

private:
    explicit PropertyListBinaryReader(const QByteArray &data) : m_data(data) {}

    bool readTrailer();
    bool readObject(quint64 index, int depth, QVariant *value);
    bool readObjectAt(quint64 offset, int depth, QVariant *value);
    bool readCount(quint64 *offset, int lowNibble, quint64 *count);
    bool readReference(quint64 offset, quint64 *reference);
    bool readUnsigned(quint64 offset, int size, quint64 *value);
    bool fail(const QString &reason);

    enum class State : quint8 { Unread, Reading, Read };

    const QByteArray &m_data;
    int m_offsetSize = 0;
    int m_referenceSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_topObject = 0;
    quint64 m_offsetTableStart = 0;
    QList<State> m_states;
    QList<QVariant> m_objects;
    QString m_error;
};
