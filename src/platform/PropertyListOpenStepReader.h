#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Reads an OpenStep (old-style text) property list: dictionaries { key = value; }, arrays
// ( a, b ), <hex data>, quoted strings ("…" or '…' with the escapes \a \b \f \n \r \t \v \" \'
// \\, octal \ooo (a Latin-1 character) and \Uxxxx with up to four hex digits) and unquoted strings of letters, digits
// and _$+/:.-. Comments (// and /* */) are skipped. The text is UTF-8 (or UTF-16 with a byte-order
// mark). Every value is a string, data, array or dictionary: the format has no numbers or dates.
class PropertyListOpenStepReader {
public:
    static QVariant read(const QByteArray &data, QString *error);

private:
    explicit PropertyListOpenStepReader(const QString &text) : m_text(text) {}

    bool readValue(int depth, QVariant *value);
    bool readDictionary(int depth, QVariant *value);
    bool readArray(int depth, QVariant *value);
    bool readData(QVariant *value);
    bool readQuotedString(QString *text);
    bool readUnquotedString(QString *text);
    bool readString(QString *text);
    // Skips white space and comments; answers false for an unterminated comment.
    bool skipSpace();
    bool atEnd() const { return m_position >= m_text.size(); }
    QChar current() const { return m_text.at(m_position); }
    bool fail(const QString &reason);

    QString m_text;
    qsizetype m_position = 0;
    QString m_error;
};
