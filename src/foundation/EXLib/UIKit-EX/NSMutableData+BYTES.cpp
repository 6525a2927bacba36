/*
 * Builds binary messages by appending integers and text to a QByteArray in a chosen byte order,
 * and computes two checksums over such bytes. The append functions change the array in place; the
 * checksums only read it and leave appending the result to the caller.
 */
#include "foundation/EXLib/UIKit-EX/NSMutableData+BYTES.h"

#include "platform/AppLog.h"

#include <cstdio>

namespace NSMutableData_BYTES {

void append8B(QByteArray &self, qint8 value)
{
    self.append(static_cast<char>(value));
}

void appendU8B(QByteArray &self, quint8 value)
{
    self.append(static_cast<char>(value));
}

void append16BE(QByteArray &self, qint32 value)
{
    // Only the low 16 bits are written: 0x12345 appends 23 45 here and 45 23 in append16LE.
    const auto bits = static_cast<quint32>(value);
    self.append(static_cast<char>((bits >> 8) & 0xFF));
    self.append(static_cast<char>(bits & 0xFF));
}

void append16LE(QByteArray &self, qint32 value)
{
    const auto bits = static_cast<quint32>(value);
    self.append(static_cast<char>(bits & 0xFF));
    self.append(static_cast<char>((bits >> 8) & 0xFF));
}

void append32BE(QByteArray &self, qint32 value)
{
    const auto bits = static_cast<quint32>(value);
    // The highest byte goes first, so 0x01020304 appends 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8)
        self.append(static_cast<char>((bits >> shift) & 0xFF));
}

void appendByte(QByteArray &self, qint32 value)
{
    self.append(static_cast<char>(static_cast<quint32>(value) & 0xFF));
}

void appendUTF8String(QByteArray &self, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // Text ends at its first NUL, as a C string would, and no terminator is appended.
    const qsizetype zero = utf8.indexOf('\0');
    self.append(zero < 0 ? utf8 : utf8.left(zero));
}

quint16 crc16(const QByteArray &self)
{
    // Bits are taken lowest first, and empty input returns this start value.
    quint16 crc = 0xFFFF;
    for (char byte : self) {
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ 0xA001) : static_cast<quint16>(crc >> 1);
    }
    return crc;
}

quint8 crc8(const QByteArray &self)
{
    // Empty input gives 255 rather than the 0 an empty XOR would give; a lone 0xFF byte gives 255
    // too.
    if (self.isEmpty()) {
        qCWarning(lcMolan, "In  cor_ap_checksum the input pointer is null !!!!");
        std::fflush(stdout);
        return 255;
    }
    // XOR of the bytes, so their order does not matter: 0x12 and 0x34 give 0x26.
    quint8 sum = 0;
    for (char byte : self)
        sum ^= static_cast<quint8>(byte);
    return sum;
}

} // namespace NSMutableData_BYTES
