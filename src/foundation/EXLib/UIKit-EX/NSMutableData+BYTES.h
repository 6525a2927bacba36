#pragma once

#include <QByteArray>
#include <QString>

// Byte messages built one value at a time, and their checksums. The append functions add to the
// buffer given first.
namespace NSMutableData_BYTES {

void append8B(QByteArray &self, qint8 value);
void appendU8B(QByteArray &self, quint8 value);
// The low 16 bits, most significant byte first (last).
void append16BE(QByteArray &self, qint32 value);
void append16LE(QByteArray &self, qint32 value);
void append32BE(QByteArray &self, qint32 value);
// The low 8 bits.
void appendByte(QByteArray &self, qint32 value);
// The UTF-8 bytes up to the first zero byte, without a terminating zero.
void appendUTF8String(QByteArray &self, const QString &text);

// CRC-16/MODBUS of all bytes (0xFFFF for none).
quint16 crc16(const QByteArray &self);
// The XOR of all bytes; 255 for none, after a note on standard output.
quint8 crc8(const QByteArray &self);

} // namespace NSMutableData_BYTES
