/*
 * Turns byte buffers into ciphertext, digests and text encodings, dumps them for diagnosis, and
 * moves enciphered buffers to and from files. Callers hand in a buffer and get a new value back;
 * no call leaves state for the next. The two file functions form a pair: the system flag picks the
 * cipher on writing, and since the file holds the bare ciphertext with no mark of which cipher was
 * used, reading must pass the same flag.
 */
#include "foundation/EXLib/UIKit-EX/NSData+EX.h"

#include "foundation/EXLib/UIKit-EX/NSData+VLCAES256.h"
#include "foundation/EXLib/UIKit-EX/AES/VLAESObject.h"
#include "platform/StoredFileWriter.h"

#include <QCryptographicHash>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace NSData_EX {

namespace {

// Data enciphered under this text reads back only while the text stays the same.
const QString kPassPhrase = QStringLiteral("qernix.lop_vadmu_fek_wortalisz");

// Inverse of the Base64 alphabet: 'b' gives 27, '0' gives 52. Other characters, '=' included, give
// -1.
int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Spelled out as ranges so that the answer does not depend on the C locale, as that of isalnum
// would.
bool isAsciiAlnum(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

QByteArray VLAESEncodeData(const QByteArray &data)
{
    return VLAESObject::AESEncodeData(data);
}

QByteArray VLAESDecodeData(const QByteArray &data)
{
    return VLAESObject::AESDecodeData(data);
}

bool writeAESEcodeToFile(const QByteArray &data, const QString &path, bool atomically, bool system)
{
    const QByteArray enciphered = system ? AES256Encrypt(data) : VLAESEncodeData(data);
    // Stops before the file is opened, so the old contents stay. With the system flag empty data
    // still gets past, because its ciphertext is one 16-byte block of fill.
    if (enciphered.isEmpty() || path.isEmpty())
        return false;
    if (atomically)
        return StoredFileWriter::shared().writeNow(path, enciphered).ok;
    // Opening truncates the file, so on this route a failed write has already cost the old
    // contents. A short write counts as failure.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(enciphered) == enciphered.size();
}

QByteArray DataFromAESEcodeFile(const QString &path, bool decodeFlag, bool system)
{
    Q_UNUSED(decodeFlag)
    if (path.isEmpty())
        return {};
    // Only a regular file of a bounded size: a pipe or a device in its place never blocks.
    const StoredFile::Contents file = StoredFileWriter::shared().read(path);
    if (file.outcome != StoredFile::Outcome::Read)
        return {};
    const QByteArray bytes = file.bytes;
    // Empty but not null, which lets callers tell an empty file from one that could not be read.
    if (bytes.isEmpty())
        return QByteArray("");
    return system ? AES256Decrypt(bytes) : VLAESDecodeData(bytes);
}

QByteArray AES256EncryptWithKey(const QByteArray &data, const QString &key)
{
    return NSData_VLCAES256::AES256EncryptWithKey(data, key);
}

QByteArray AES256DecryptWithKey(const QByteArray &data, const QString &key)
{
    return NSData_VLCAES256::AES256DecryptWithKey(data, key);
}

QByteArray AES256Encrypt(const QByteArray &data)
{
    return AES256EncryptWithKey(data, kPassPhrase);
}

QByteArray AES256Decrypt(const QByteArray &data)
{
    return AES256DecryptWithKey(data, kPassPhrase);
}

QByteArray md5Digest(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

QString md5DigestString(const QByteArray &data)
{
    return hexStringValue(md5Digest(data));
}

QByteArray sha1Digest(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha1);
}

QString hexStringValue(const QByteArray &data)
{
    return QString::fromLatin1(data.toHex());
}

// The text can not be turned back into bytes: 01 23 and 12 03 both give "123".
QString normalStringValue(const QByteArray &data)
{
    QString text;
    text.reserve(data.size() * 2);
    for (char byte : data)
        text += QString::number(static_cast<unsigned char>(byte), 16);
    return text;
}

QString base64Encoded(const QByteArray &data)
{
    return QString::fromLatin1(data.toBase64(QByteArray::Base64Encoding));
}

// Collects 6 bits per character and emits a byte once 8 are there. For "TWFu" the waiting bits run
// 6, 12, 10, 8, leaving 4, 2 and 0 after each emitted byte. Bits shifted out of the accumulator's
// top were emitted long before. Spare bits at the end are dropped, so "QQ" gives the single byte
// "A".
QByteArray base64Decoded(const QByteArray &data)
{
    QByteArray out;
    out.reserve(data.size() * 3 / 4 + 3);
    quint32 accumulator = 0;
    int bits = 0;
    for (char c : data) {
        if (c == '=')
            break;
        const int value = base64Value(c);
        if (value < 0)
            continue;
        accumulator = (accumulator << 6) | static_cast<quint32>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.append(static_cast<char>((accumulator >> bits) & 0xFF));
        }
    }
    return out;
}

int URLEncode(const QByteArray &data, char *buffer, int capacity)
{
    if (!buffer || capacity < 0)
        return 0;
    int written = 0;
    for (char ch : data) {
        if (written >= capacity)
            break;
        const auto byte = static_cast<unsigned char>(ch);
        if (isAsciiAlnum(byte)) {
            buffer[written++] = static_cast<char>(byte);
        } else if (byte == ' ') {
            buffer[written++] = '+';
        } else {
            // An escape must end below the capacity: at the start of the buffer "%2F" fits a
            // capacity of 4 but not of 3. After this 0 the buffer may hold the beginning of the
            // text and is not a result.
            if (written + 3 >= capacity)
                return 0;
            // The size 4 counts the zero byte snprintf adds; the next character overwrites it.
            std::snprintf(buffer + written, 4, "%%%02X", byte);
            written += 3;
        }
    }
    // Plain characters can fill the buffer up to index capacity, hence the one extra byte asked of
    // the caller.
    buffer[written] = '\0';
    return written;
}

void print(const QByteArray &data)
{
    // Going through unsigned char keeps 0xFF from being sign-extended to 0xFFFFFFFF. A zero byte
    // prints as "0", since "%#X" puts no prefix on zero.
    for (char byte : data)
        std::printf("%#X ", static_cast<unsigned>(static_cast<unsigned char>(byte)));
    std::fflush(stdout);
}

void printWithUint(const QByteArray &data, int unit)
{
    if (unit == 1) {
        print(data);
        return;
    }
    if (unit != 2 && unit != 4)
        return;
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype words = data.size() / unit;
    for (qsizetype i = 0; i < words; ++i) {
        if (unit == 4) {
            std::uint32_t word = 0;
            // Copied rather than read through a cast pointer, which would need aligned data.
            std::memcpy(&word, bytes + i * 4, 4);
            std::printf("%#X ", static_cast<unsigned>(word));
        } else {
            std::uint16_t word = 0;
            std::memcpy(&word, bytes + i * 2, 2);
            std::printf("%#X ", static_cast<unsigned>(word));
        }
    }
    // With 7 bytes and a unit of 4, one word is printed above and the last 3 bytes here.
    for (qsizetype i = words * unit; i < data.size(); ++i)
        std::printf("%#X ", static_cast<unsigned>(bytes[i]));
    std::fflush(stdout);
}

} // namespace NSData_EX
