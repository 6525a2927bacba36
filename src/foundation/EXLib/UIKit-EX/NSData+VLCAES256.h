#pragma once

#include <QByteArray>
#include <QString>

// AES-256 in CBC mode with an all-zero IV and PKCS#7 fill. The key is the key text's UTF-8 bytes
// in a zero-filled 32-byte buffer (shorter keys are zero-extended, longer ones cut at 32 bytes).
// A null answer means no key (null or empty) or a library error, such as a bad fill on decryption.
namespace NSData_VLCAES256 {

QByteArray AES256EncryptWithKey(const QByteArray &data, const QString &key);
QByteArray AES256DecryptWithKey(const QByteArray &data, const QString &key);

} // namespace NSData_VLCAES256
