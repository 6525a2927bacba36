#pragma once

#include <QByteArray>
#include <QString>

// Digests, hex, Base64 and URL encodings of byte buffers, plus the cipher wrappers.
// Every function takes the buffer first. A null buffer is read as an empty one: the callers that
// must tell "no data" from "empty data" check for null themselves.
namespace NSData_EX {

// The own block cipher in 1024-byte chunks under the file key; null for no or empty data.
QByteArray VLAESEncodeData(const QByteArray &data);
QByteArray VLAESDecodeData(const QByteArray &data);
// The data enciphered (AES256Encrypt with the system flag, else VLAESEncodeData) and written to
// the path, replacing it; NO when enciphering gave nothing or the write failed.
bool writeAESEcodeToFile(const QByteArray &data, const QString &path, bool atomically, bool system);
// The file's bytes deciphered the same way; null when the file can not be read (or, with the
// system flag, does not decipher); an empty file gives its empty contents. Every non-empty file is
// deciphered: the decode flag changes nothing, as callers have always relied on.
QByteArray DataFromAESEcodeFile(const QString &path, bool decodeFlag, bool system);

// AES-256-CBC with a key text (see NSData+VLCAES256.h), and with the app's fixed pass phrase.
QByteArray AES256EncryptWithKey(const QByteArray &data, const QString &key);
QByteArray AES256DecryptWithKey(const QByteArray &data, const QString &key);
QByteArray AES256Encrypt(const QByteArray &data);
QByteArray AES256Decrypt(const QByteArray &data);

// The 16-byte MD5 digest.
QByteArray md5Digest(const QByteArray &data);
// The MD5 digest as 32 lower-case hex digits.
QString md5DigestString(const QByteArray &data);
// The 20-byte SHA-1 digest.
QByteArray sha1Digest(const QByteArray &data);

// Every byte as two lower-case hex digits.
QString hexStringValue(const QByteArray &data);
// Every byte in lower-case hex without a leading zero (0x0A gives "a").
QString normalStringValue(const QByteArray &data);

// Standard Base64 (RFC 4648 alphabet, "=" fill).
QString base64Encoded(const QByteArray &data);
// Standard Base64 decoding of the buffer's characters: characters outside the alphabet are
// skipped and decoding stops at the first "=".
QByteArray base64Decoded(const QByteArray &data);

// Form-style URL encoding into a caller's buffer: letters and digits are copied, a blank becomes
// "+", every other byte "%XX". The buffer must hold capacity + 1 bytes. Answers the text length
// (a zero byte follows the text), or 0 when an escape would reach the capacity. Plain characters
// that would pass the capacity are cut off.
int URLEncode(const QByteArray &data, char *buffer, int capacity);

// Diagnostic dumps to standard output: every byte as "%#X ", or per unit of 1, 2 or 4 bytes
// (machine byte order, remaining bytes one by one); other units print nothing.
void print(const QByteArray &data);
void printWithUint(const QByteArray &data, int unit);

} // namespace NSData_EX
