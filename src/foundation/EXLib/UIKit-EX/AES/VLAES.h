#pragma once

#include <QByteArray>
#include <QString>

// The own block cipher applied to texts, data and Base64 texts under the data key, and AES-256
// of data under a key text.
class VLAES {
public:
    // Null for no data, and (unlike plain text passing through) for no key.
    static QByteArray VLAES256EncryptData(const QByteArray &data, const QString &key);
    static QByteArray VLAES256DecryptData(const QByteArray &data, const QString &key);

    // The UTF-8 bytes enciphered; the answer has the padded length.
    static QByteArray VLAES_JIAMIFromString(const QString &text);
    static QByteArray VLAES_JIAMIFromData(const QByteArray &data);
    // Deciphered; the answer keeps the zero fill.
    static QByteArray VLAES_JIEMIToData(const QByteArray &data);
    // Deciphered and read as UTF-8 up to the first zero byte.
    static QString VLAES_JIEMIToString(const QByteArray &data);

    static QString VLAESBase64Encode(const QString &text);
    // Null when the text is not Base64.
    static QString VLAESBase64Decode(const QString &base64);
    // Null for no bytes.
    static QByteArray VLAESBase64EncodeFileData(const QByteArray &data);
    // Null for no bytes or bytes that are not Base64.
    static QByteArray VLAESBase64DecodeFileData(const QByteArray &base64);

    // Self test over fifty texts; logs "加密失败" / "解密失败" per failure and "failed coutL:%d" at
    // the end, and answers the count of wrong decodings.
    static int AESTest();
};
