/*
 * Reads a whole CSV file into a header and rows: the bytes are decoded as UTF-8, cut at line
 * feeds, and each line that is neither blank nor a comment is split by a small quote-aware
 * scanner. The first error ends the read with a message. A failure can leave old or partly read
 * data in the table, so it may be used only after read() returned true.
 */
#include "CityCsv.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// Splits one line; false for an unterminated quote.
bool splitLine(const QString &line, QStringList *fields)
{
    fields->clear();
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote yields one and the second is skipped, so "a""b" in quotes reads
                // as a"b.
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields->append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no comma after it, so it is added here; "a," gives two fields, the second
    // empty.
    fields->append(field);
    return !quoted;
}

} // namespace

bool CityCsv::read(const QString &path, QString *message)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *message = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    // Stateless makes a sequence cut off at the end of the file count as an error too.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(file.readAll());
    if (utf8.hasError()) {
        *message = QStringLiteral("%1: not UTF-8").arg(path);
        return false;
    }
    header.clear();
    rows.clear();
    int lineNumber = 0;
    // Lines are cut before quotes are looked at, so a quoted field cannot span lines. Skipped
    // lines still count towards the reported number.
    for (QString line : text.split(QLatin1Char('\n'))) {
        ++lineNumber;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList fields;
        if (!splitLine(line, &fields)) {
            *message = QStringLiteral("%1:%2: unterminated quote").arg(path).arg(lineNumber);
            return false;
        }
        if (header.isEmpty()) {
            header = fields;
            continue;
        }
        if (fields.size() != header.size()) {
            *message = QStringLiteral("%1:%2: %3 fields, the header has %4")
                           .arg(path).arg(lineNumber).arg(fields.size()).arg(header.size());
            return false;
        }
        rows.append(fields);
    }
    if (header.isEmpty()) {
        *message = QStringLiteral("%1: no header line").arg(path);
        return false;
    }
    return true;
}
