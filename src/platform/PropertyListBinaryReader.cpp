/*
 * Decodes a binary property list held in memory into a QVariant tree. The trailer at the end is
 * read first, because it gives the root object, the number widths and the place of the offset
 * table that locates every object. Reading then goes depth first from the root, with containers
 * resolving references back through readObject(), which keeps finished objects for reuse and
 * detects cycles. Lengths are checked before raw bytes are touched, and the first failure stops
 * the whole read with its reason in m_error.
 */
#include "platform/PropertyListBinaryReader.h"

#include "platform/PropertyList.h"

#include <QDateTime>
#include <QVariantMap>

#include <cmath>
#include <cstring>

namespace {

const char kMagic[] = "bplist00";
constexpr quint64 kHeaderSize = 8;
// The trailer is fixed in size and sits at the very end, so it is found by counting back from the
// data's length.
constexpr quint64 kTrailerSize = 32;
// Seconds from the Unix epoch to the format's reference date, 2001-01-01T00:00:00Z.
constexpr qint64 kReferenceDateOffset = 978307200;

// Builds a number from `size` bytes, most significant first: 01 02 03 gives 0x010203, or 66051. It
// does no bounds check, so the caller must have made sure the bytes exist, and more than 8 would
// push the leading ones out.
quint64 bigEndian(const uchar *bytes, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

} // namespace

bool PropertyListBinaryReader::isBinary(const QByteArray &data)
{
    // The comparison covers all eight characters, so the version digits must be 00 as well.
    return data.startsWith(kMagic);
}

QVariant PropertyListBinaryReader::read(const QByteArray &data, QString *error)
{
    PropertyListBinaryReader reader(data);
    QVariant value;
    // The order matters: readObject() relies on the tables and limits that readTrailer() sets up,
    // and is skipped when that fails. Success is judged by `ok`, not by the value, since a null
    // root is a valid result.
    const bool ok = reader.readTrailer() && reader.readObject(reader.m_topObject, 0, &value);
    if (error)
        *error = ok ? QString() : reader.m_error;
    return ok ? value : QVariant();
}

bool PropertyListBinaryReader::fail(const QString &reason)
{
    // The first reason wins, so a later call cannot replace the one closest to the cause.
    // Returning false lets callers fail and leave in one statement.
    if (m_error.isEmpty())
        m_error = QStringLiteral("binary property list: ") + reason;
    return false;
}

bool PropertyListBinaryReader::readUnsigned(quint64 offset, int size, quint64 *value)
{
    const quint64 length = quint64(m_data.size());
    // The offset is compared first so that `length - offset` cannot wrap around. With 50 bytes of
    // data, 4 bytes at offset 48 are refused because only 2 remain.
    if (size < 1 || size > 8 || offset > length || quint64(size) > length - offset)
        return fail(QStringLiteral("a %1-byte number at offset %2 runs past the end of the data").arg(size).arg(offset));
    *value = bigEndian(reinterpret_cast<const uchar *>(m_data.constData()) + offset, size);
    return true;
}

bool PropertyListBinaryReader::readTrailer()
{
    const quint64 length = quint64(m_data.size());
    if (!isBinary(m_data))
        return fail(QStringLiteral("the data does not start with \"bplist00\""));
    // The smallest list has the 8-byte header, one byte of object or table space and the 32-byte
    // trailer: 41 bytes. This also keeps the subtraction below from wrapping.
    if (length < kHeaderSize + kTrailerSize + 1)
        return fail(QStringLiteral("the data is too short (%1 bytes) to hold a property list").arg(length));
    const quint64 trailer = length - kTrailerSize;
    const auto *bytes = reinterpret_cast<const uchar *>(m_data.constData()) + trailer;
    m_offsetSize = bytes[6];
    m_referenceSize = bytes[7];
    m_objectCount = bigEndian(bytes + 8, 8);
    m_topObject = bigEndian(bytes + 16, 8);
    m_offsetTableStart = bigEndian(bytes + 24, 8);

    if (m_offsetSize < 1 || m_offsetSize > 8)
        return fail(QStringLiteral("offset size %1 is not 1 to 8 bytes").arg(m_offsetSize));
    if (m_referenceSize < 1 || m_referenceSize > 8)
        return fail(QStringLiteral("object reference size %1 is not 1 to 8 bytes").arg(m_referenceSize));
    if (m_objectCount == 0)
        return fail(QStringLiteral("the list holds no objects"));
    if (m_topObject >= m_objectCount)
        return fail(QStringLiteral("the root object %1 is not among the %2 objects").arg(m_topObject).arg(m_objectCount));
    // Objects lie between the header and the offset table, so the table cannot start before there
    // is room for at least one marker byte.
    if (m_offsetTableStart < kHeaderSize + 1 || m_offsetTableStart > trailer)
        return fail(QStringLiteral("the offset table at %1 lies outside the data").arg(m_offsetTableStart));
    // Dividing avoids the overflow that multiplying a huge count by the entry size could cause. A
    // table at 100 with the trailer at 120 and 2-byte entries has room for 10 objects.
    if (m_objectCount > (trailer - m_offsetTableStart) / quint64(m_offsetSize))
        return fail(QStringLiteral("the offset table of %1 objects runs into the trailer (the data may be truncated)").arg(m_objectCount));

    // Allocated after the count has been checked against the table's room, so a false count in a
    // short input cannot ask for a huge list.
    m_states = QList<State>(qsizetype(m_objectCount), State::Unread);
    m_objects = QList<QVariant>(qsizetype(m_objectCount));
    return true;
}

bool PropertyListBinaryReader::readReference(quint64 offset, quint64 *reference)
{
    if (!readUnsigned(offset, m_referenceSize, reference))
        return false;
    // Past this check the reference is a valid index into m_states and m_objects, which
    // readObject() uses without checking again.
    if (*reference >= m_objectCount)
        return fail(QStringLiteral("object reference %1 at offset %2 is not among the %3 objects").arg(*reference).arg(offset).arg(m_objectCount));
    return true;
}

bool PropertyListBinaryReader::readObject(quint64 index, int depth, QVariant *value)
{
    // The root is at depth 0, so depths 0 to 511 pass and 512 is refused. This bounds the
    // recursion between readObject() and readObjectAt().
    if (depth >= PropertyList::MaximumDepth)
        return fail(QStringLiteral("nested deeper than %1 levels").arg(PropertyList::MaximumDepth));
    const auto i = qsizetype(index);
    switch (m_states.at(i)) {
    case State::Read:
        *value = m_objects.at(i);
        return true;
    // An object still being read can be reached again only through its own contents, such as an
    // array listing itself. Following it would never end.
    case State::Reading:
        return fail(QStringLiteral("object %1 contains itself").arg(index));
    case State::Unread:
        break;
    }
    quint64 offset = 0;
    if (!readUnsigned(m_offsetTableStart + index * quint64(m_offsetSize), m_offsetSize, &offset))
        return false;
    // The offset must point at a marker between the header and the table, which also ensures that
    // at least one byte is there to read.
    if (offset < kHeaderSize || offset >= m_offsetTableStart)
        return fail(QStringLiteral("object %1 has offset %2 outside the object area").arg(index).arg(offset));
    // Marked before descending so that a reference back to this object is seen as a cycle. After a
    // failure the mark stays, which does no harm because the whole read is given up.
    m_states[i] = State::Reading;
    if (!readObjectAt(offset, depth, value))
        return false;
    // Objects may be referenced from several places; later references take the stored value
    // instead of decoding it again.
    m_states[i] = State::Read;
    m_objects[i] = *value;
    return true;
}

// Gets the length of a string, data or container. Values 0 to 14 sit in the marker's low nibble;
// 15 means an integer object follows, and `offset` is then moved past it to the contents. For 5F
// 10 14 the count is 20 and the offset advances by 2.
bool PropertyListBinaryReader::readCount(quint64 *offset, int lowNibble, quint64 *count)
{
    if (lowNibble != 0xF) {
        *count = quint64(lowNibble);
        return true;
    }
    // A larger count follows as an integer object.
    quint64 marker = 0;
    if (!readUnsigned(*offset, 1, &marker))
        return false;
    // The low nibble is a power of two, so 0 to 3 stand for counts of 1, 2, 4 or 8 bytes. Wider
    // integers are refused because a count must fit in 64 bits.
    if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3)
        return fail(QStringLiteral("the count at offset %1 is not an integer").arg(*offset));
    const int size = 1 << (marker & 0x0F);
    if (!readUnsigned(*offset + 1, size, count))
        return false;
    *offset += 1 + quint64(size);
    return true;
}

bool PropertyListBinaryReader::readObjectAt(quint64 offset, int depth, QVariant *value)
{
    quint64 markerByte = 0;
    if (!readUnsigned(offset, 1, &markerByte))
        return false;
    // The high nibble selects the type and the low one carries a size, a count or a fixed value.
    // Markers that match no accepted form break out of the switch to the error at the end.
    const int kind = int(markerByte >> 4);
    const int low = int(markerByte & 0x0F);
    const auto *base = reinterpret_cast<const uchar *>(m_data.constData());
    quint64 position = offset + 1;
    // What remains of the object area after `position`, for bounds checks of counts.
    const auto remaining = [&] { return position <= m_offsetTableStart ? m_offsetTableStart - position : 0; };

    switch (kind) {
    case 0x0:
        if (markerByte == 0x00) {
            *value = QVariant();
            return true;
        }
        if (markerByte == 0x08 || markerByte == 0x09) {
            *value = markerByte == 0x09;
            return true;
        }
        break;
    case 0x1: {
        if (low > 4)
            break;
        const int size = 1 << low;
        if (quint64(size) > remaining())
            return fail(QStringLiteral("the integer at offset %1 is truncated").arg(offset));
        if (size == 16) {
            // 128-bit integers hold values above the signed 64-bit range; keep them when they fit
            // in 64 bits (as unsigned or sign-extended).
            const quint64 high = bigEndian(base + position, 8);
            const quint64 lowPart = bigEndian(base + position + 8, 8);
            // A high half of zero is an unsigned 64-bit value. A high half of all ones is a
            // negative number, accepted only if the low half's top bit is set too, otherwise the
            // cast would change its sign.
            const bool fits = high == 0 || (high == ~quint64(0) && (lowPart >> 63) == 1);
            if (!fits)
                return fail(QStringLiteral("the integer at offset %1 does not fit in 64 bits").arg(offset));
            *value = static_cast<qint64>(lowPart);
            return true;
        }
        // 1, 2 and 4-byte integers are unsigned; 8-byte ones are signed.
        *value = static_cast<qint64>(bigEndian(base + position, size));
        return true;
    }
    case 0x2: {
        if (low != 2 && low != 3)
            break;
        const int size = 1 << low;
        if (quint64(size) > remaining())
            return fail(QStringLiteral("the real at offset %1 is truncated").arg(offset));
        const quint64 bits = bigEndian(base + position, size);
        if (size == 4) {
            const auto bits32 = static_cast<quint32>(bits);
            float f;
            // bigEndian() has already put the bits in the host's order, so copying them gives the
            // floating-point value without converting the number.
            std::memcpy(&f, &bits32, sizeof f);
            *value = double(f);
        } else {
            double d;
            std::memcpy(&d, &bits, sizeof d);
            *value = d;
        }
        return true;
    }
    case 0x3: {
        if (markerByte != 0x33)
            break;
        if (8 > remaining())
            return fail(QStringLiteral("the date at offset %1 is truncated").arg(offset));
        const quint64 bits = bigEndian(base + position, 8);
        double seconds;
        // The stored double counts seconds from 2001, so 0.0 becomes 978307200000 ms after the
        // Unix epoch. The range check must come before rounding: it keeps out NaN and infinity,
        // and at its limit the result is about 1e17 ms, which fits in qint64.
        std::memcpy(&seconds, &bits, sizeof seconds);
        // About ±3 million years: beyond that the value is no date anyone wrote.
        if (!std::isfinite(seconds) || std::fabs(seconds) > 1e14)
            return fail(QStringLiteral("the date at offset %1 is out of range").arg(offset));
        const qint64 msecs = qint64(std::llround(seconds * 1000.0)) + kReferenceDateOffset * 1000;
        *value = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
        return true;
    }
    case 0x4:
    case 0x5:
    case 0x6: {
        quint64 count = 0;
        if (!readCount(&position, low, &count))
            return false;
        // For kind 6 the count is in UTF-16 units, not bytes: 3 units need 6 bytes. A surrogate
        // pair counts as two and is copied as two QChars.
        const quint64 unit = kind == 0x6 ? 2 : 1;
        if (count > remaining() / unit)
            return fail(QStringLiteral("the %1 at offset %2 runs past the object area")
                            .arg(kind == 0x4 ? QStringLiteral("data") : QStringLiteral("string"))
                            .arg(offset));
        const char *start = m_data.constData() + position;
        if (kind == 0x4) {
            *value = QByteArray(start, qsizetype(count));
            return true;
        }
        QString text;
        if (kind == 0x5) {
            text = QString::fromLatin1(start, qsizetype(count));
        } else {
            text.resize(qsizetype(count));
            for (quint64 i = 0; i < count; ++i)
                text[qsizetype(i)] = QChar(char16_t(bigEndian(base + position + 2 * i, 2)));
        }
        // An empty string is an empty, never a null, text.
        *value = text.isNull() ? QString(QLatin1String("")) : text;
        return true;
    }
    case 0x8: {
        // Unlike integers, a UID stores its byte count less one: 0x80 has 1 byte and 0x81 has 2.
        const int size = low + 1;
        if (size > 8 || quint64(size) > remaining())
            return fail(QStringLiteral("the UID at offset %1 is malformed").arg(offset));
        *value = QVariantMap{{QStringLiteral("CF$UID"), static_cast<qint64>(bigEndian(base + position, size))}};
        return true;
    }
    case 0xA:
    case 0xC: {
        quint64 count = 0;
        if (!readCount(&position, low, &count))
            return false;
        // Checked before reserve(), so the memory asked for is bounded by the references the
        // object area can hold.
        if (count > remaining() / quint64(m_referenceSize))
            return fail(QStringLiteral("the array at offset %1 runs past the object area").arg(offset));
        QVariantList list;
        list.reserve(qsizetype(count));
        for (quint64 i = 0; i < count; ++i) {
            quint64 reference = 0;
            QVariant item;
            if (!readReference(position + i * quint64(m_referenceSize), &reference)
                || !readObject(reference, depth + 1, &item))
                return false;
            list.append(item);
        }
        *value = list;
        return true;
    }
    case 0xD: {
        quint64 count = 0;
        if (!readCount(&position, low, &count))
            return false;
        // Each entry needs two references. Dividing twice keeps the arithmetic from overflowing,
        // and makes the offset of the values below valid.
        if (count > remaining() / quint64(m_referenceSize) / 2)
            return fail(QStringLiteral("the dictionary at offset %1 runs past the object area").arg(offset));
        QVariantMap map;
        // All key references come first, then all value references in the same order. With 3
        // entries, 2-byte references and a start at 20, keys begin at 20 and values at 26.
        const quint64 valuesStart = position + count * quint64(m_referenceSize);
        for (quint64 i = 0; i < count; ++i) {
            quint64 keyReference = 0;
            quint64 valueReference = 0;
            QVariant key;
            QVariant item;
            if (!readReference(position + i * quint64(m_referenceSize), &keyReference)
                || !readReference(valuesStart + i * quint64(m_referenceSize), &valueReference)
                || !readObject(keyReference, depth + 1, &key))
                return false;
            // QVariantMap needs text keys, and toString() would quietly turn a number into one, so
            // the type is tested first.
            if (key.metaType().id() != QMetaType::QString)
                return fail(QStringLiteral("a key of the dictionary at offset %1 is not a string").arg(offset));
            if (!readObject(valueReference, depth + 1, &item))
                return false;
            // A repeated key replaces the earlier entry, so the last one in the file wins.
            map.insert(key.toString(), item);
        }
        *value = map;
        return true;
    }
    default:
        break;
    }
    return fail(QStringLiteral("unknown object marker 0x%1 at offset %2").arg(markerByte, 2, 16, QLatin1Char('0')).arg(offset));
}
