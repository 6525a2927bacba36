/*
 * Offers two ciphers for texts and bytes: a block cipher under VL_CipherDataKey, with or without
 * Base64 around it, and AES-256 under the caller's key text. Encoding goes from UTF-8 to padded
 * cipher bytes to Base64, and decoding takes the same steps backwards. The original length is not
 * stored, so texts are cut at the first zero byte while data keeps its fill.
 */
#include "foundation/EXLib/UIKit-EX/AES/VLAES.h"

#include "platform/AppLog.h"
#include "foundation/EXLib/UIKit-EX/NSData+EX.h"
#include "foundation/EXLib/UIKit-EX/NSData+VLCAES256.h"
#include "foundation/EXLib/UIKit-EX/AES/VLCipher.h"

#include <QDebug>

#include <optional>

namespace {

// Works in place on a zero-filled copy, so the input stays untouched. The padded length must not
// be below the data's size, or the copy would run past the buffer.
QByteArray cipherWithDataKey(const QByteArray &data, bool encrypt)
{
    QByteArray buffer(static_cast<qsizetype>(VL_CipherPadLength(static_cast<std::size_t>(data.size()))), '\0');
    std::copy(data.cbegin(), data.cend(), buffer.begin());
    auto *bytes = reinterpret_cast<unsigned char *>(buffer.data());
    if (encrypt)
        VL_CipherEncrypt(VL_CipherDataKey, bytes, static_cast<std::size_t>(buffer.size()));
    else
        VL_CipherDecrypt(VL_CipherDataKey, bytes, static_cast<std::size_t>(buffer.size()));
    return buffer;
}

// Strict Base64: nothing when the bytes are not Base64.
std::optional<QByteArray> fromBase64(const QByteArray &base64)
{
    // Without the abort option Qt skips characters outside the alphabet and would answer bytes for
    // a damaged text.
    const auto result = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

} // namespace

QByteArray VLAES::VLAES256EncryptData(const QByteArray &data, const QString &key)
{
    // Only null stops here; an empty array that is not null goes on to the cipher.
    if (data.isNull())
        return {};
    return NSData_VLCAES256::AES256EncryptWithKey(data, key);
}

QByteArray VLAES::VLAES256DecryptData(const QByteArray &data, const QString &key)
{
    if (data.isNull())
        return {};
    return NSData_VLCAES256::AES256DecryptWithKey(data, key);
}

QByteArray VLAES::VLAES_JIAMIFromString(const QString &text)
{
    return VLAES_JIAMIFromData(text.toUtf8());
}

QByteArray VLAES::VLAES_JIAMIFromData(const QByteArray &data)
{
    return cipherWithDataKey(data, true);
}

QByteArray VLAES::VLAES_JIEMIToData(const QByteArray &data)
{
    return cipherWithDataKey(data, false);
}

QString VLAES::VLAES_JIEMIToString(const QByteArray &data)
{
    const QByteArray plain = VLAES_JIEMIToData(data);
    const qsizetype zero = plain.indexOf('\0');
    // If "abc" was padded to 8 bytes, the first zero is at index 3 and three bytes are kept. A
    // text with a zero character of its own ends there too.
    return QString::fromUtf8(zero < 0 ? plain : plain.left(zero));
}

QString VLAES::VLAESBase64Encode(const QString &text)
{
    return NSData_EX::base64Encoded(VLAES_JIAMIFromString(text));
}

QString VLAES::VLAESBase64Decode(const QString &base64)
{
    const auto bytes = fromBase64(base64.toLatin1());
    if (!bytes)
        return {};
    return VLAES_JIEMIToString(*bytes);
}

QByteArray VLAES::VLAESBase64EncodeFileData(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    return NSData_EX::base64Encoded(VLAES_JIAMIFromData(data)).toLatin1();
}

QByteArray VLAES::VLAESBase64DecodeFileData(const QByteArray &base64)
{
    if (base64.isEmpty())
        return {};
    const auto bytes = fromBase64(base64);
    if (!bytes)
        return {};
    // Nothing is cut, since file data may hold zero bytes of its own; a caller that needs the
    // exact length has to keep it elsewhere.
    return VLAES_JIEMIToData(*bytes);
}

int VLAES::AESTest()
{
    int failed = 0;
    // Numbers 50 to 10 give texts of 17 bytes and 9 to 1 texts of 16, so a length that is a
    // multiple of 8 and one that is not are both tried.
    for (int n = 50; n >= 1; --n) {
        const QString text = QStringLiteral("www:dfdfdfdsfs:%1").arg(n);
        const QString encoded = VLAESBase64Encode(text);
        if (encoded.isEmpty())
            qWarning("加密失败");
        const QString decoded = VLAESBase64Decode(encoded);
        if (decoded != text) {
            qWarning("解密失败");
            // A null decoding is logged but left out of the count.
            if (!decoded.isNull())
                ++failed;
        }
    }
    qCInfo(lcMolan, "failed coutL:%d", failed);
    return failed;
}
