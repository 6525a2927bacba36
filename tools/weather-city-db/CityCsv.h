#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A UTF-8 CSV table as the weather city files are written: lines starting with '#' and empty
// lines are comments, the first other line names the columns, fields may be quoted ("" inside
// quotes is one quote). Every row must have as many fields as the header.
struct CityCsv {
    QStringList header;
    QList<QStringList> rows;

    // False (with a message) when the file cannot be read or a row is malformed.
    bool read(const QString &path, QString *message);
    // The column's position, or -1.
    int column(const QString &name) const { return static_cast<int>(header.indexOf(name)); }
};
