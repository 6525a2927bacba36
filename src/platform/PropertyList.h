#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

// Property lists: the app's configuration files, the rule file from the maker's server, the user
// defaults and our keyed archives are all property lists.
//
// Reading takes any of the three formats (XML, binary "bplist00", OpenStep text) and answers a
// QVariant tree:
//   dictionary → QVariantMap        array (and binary set) → QVariantList
//   string     → QString (never null; an empty string is an empty, non-null QString)
//   integer    → qint64 (an XML or binary integer above the signed range up to 2^64-1 keeps its
//                64 bits: 18446744073709551615 reads as -1)
//   real       → double             true/false → bool
//   date       → QDateTime in UTC   data → QByteArray
//   binary null → an invalid QVariant; binary UID n → QVariantMap {"CF$UID": n}
// A file that is malformed, truncated or nested deeper than MaximumDepth answers an invalid
// QVariant and a readable error; reading never crashes on hostile input.
//
// Writing produces XML. Besides the types above it accepts every integer type, float, QStringList,
// QVariantHash (written with sorted keys) and OrderedEntries (a dictionary written in the order
// given; QVariantMap is written with sorted keys). Dates are written to whole seconds, as the
// format defines them. A value the format cannot hold (a null QVariant, another type, a string
// with control characters other than tab, line feed and carriage return, or an unpaired
// surrogate) is an error, so what we write can always be read back.
class PropertyList {
public:
    enum class Format { Xml, Binary, OpenStep };

    // A dictionary whose keys are written in this order.
    using OrderedEntries = QList<std::pair<QString, QVariant>>;

    // Deeper nesting than this is refused on reading and writing (it bounds recursion).
    static constexpr int MaximumDepth = 512;

    // Reads a property list in any of the three formats. On failure answers an invalid QVariant
    // and sets *error (cleared on success; a binary list whose root is null is the only success
    // that answers an invalid QVariant).
    static QVariant read(const QByteArray &data, QString *error = nullptr, Format *format = nullptr);
    // A file is read only when it is a regular one of at most StoredFile::maximumSize bytes; one
    // the app saved reads as saved (StoredFileWriter::read).
    static QVariant readFile(const QString &path, QString *error = nullptr, Format *format = nullptr);

    // The value as an XML property list (UTF-8), or an empty array and *error when the value is
    // no property list.
    static QByteArray toXml(const QVariant &value, QString *error = nullptr);

    // Writes the value as an XML property list, atomically and now, on the calling thread
    // (StoredFileWriter::writeNow): the file is either the old one or the complete new one. `permissions`,
    // when given, are set on the new file (e.g. owner-only); otherwise an existing file's
    // permissions are kept. The app's own files go through StoredFileWriter instead.
    static bool writeFile(const QString &path, const QVariant &value, QString *error = nullptr,
                          QFileDevice::Permissions permissions = {});

    // Whether the value can be written (the rules of toXml), with the reason when it cannot.
    static bool isPropertyList(const QVariant &value, QString *error = nullptr);
};

Q_DECLARE_METATYPE(PropertyList::OrderedEntries)
