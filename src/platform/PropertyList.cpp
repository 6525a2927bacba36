#include "platform/PropertyList.h"

#include "platform/PropertyListBinaryReader.h"
#include "platform/PropertyListOpenStepReader.h"
#include "platform/PropertyListXmlReader.h"
#include "platform/PropertyListXmlWriter.h"
#include "platform/StoredFile.h"
#include "platform/StoredFileWriter.h"


namespace {

// XML starts with a declaration, a doctype or the <plist> element (after a byte-order mark and
// white space); anything else that is not binary is read as OpenStep text, whose hex data also
// starts with '<'.
bool looksLikeXml(const QByteArray &data)
{
    qsizetype i = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < data.size() && (data.at(i) == ' ' || data.at(i) == '\t' || data.at(i) == '\n' || data.at(i) == '\r'))
        ++i;
    const QByteArrayView rest = QByteArrayView(data).sliced(i);
    return rest.startsWith("<?") || rest.startsWith("<!") || rest.startsWith("<plist") || rest.startsWith("<dict")
        || rest.startsWith("<array");
}

} // namespace

QVariant PropertyList::read(const QByteArray &data, QString *error, Format *format)
{
    QString reason;
    QVariant value;
    if (PropertyListBinaryReader::isBinary(data)) {
        if (format)
            *format = Format::Binary;
        value = PropertyListBinaryReader::read(data, &reason);
    } else if (looksLikeXml(data)) {
        if (format)
            *format = Format::Xml;
        value = PropertyListXmlReader::read(data, &reason);
    } else {
        if (format)
            *format = Format::OpenStep;
        value = PropertyListOpenStepReader::read(data, &reason);
    }
    if (error)
        *error = reason;
    return value;
}

QVariant PropertyList::readFile(const QString &path, QString *error, Format *format)
{
    // Only a regular file of a bounded size: a pipe or a device in its place never blocks the
    // reader. A file the app saved reads as saved, even while the disk has not taken it yet.
    const StoredFile::Contents file = StoredFileWriter::shared().read(path);
    if (file.outcome != StoredFile::Outcome::Read) {
        if (error)
            *error = file.errorText;
        return QVariant();
    }
    QString reason;
    const QVariant value = read(file.bytes, &reason, format);
    if (error)
        *error = reason.isEmpty() ? QString() : QStringLiteral("%1: %2").arg(path, reason);
    return value;
}

QByteArray PropertyList::toXml(const QVariant &value, QString *error)
{
    return PropertyListXmlWriter::write(value, error);
}

bool PropertyList::isPropertyList(const QVariant &value, QString *error)
{
    return PropertyListXmlWriter::validate(value, error);
}

bool PropertyList::writeFile(const QString &path, const QVariant &value, QString *error,
                             QFileDevice::Permissions permissions)
{
    QString reason;
    const QByteArray xml = toXml(value, &reason);
    if (xml.isEmpty()) {
        if (error)
            *error = reason;
        return false;
    }
    // Every write checked: a full disk never leaves an empty or cut file in the old one's place.
    const StoredFile::Written written = StoredFileWriter::shared().writeNow(path, xml, permissions);
    if (error)
        *error = written.ok ? QString() : written.errorText;
    return written.ok;
}
