/*
 * Enciphers and deciphers between memory and files, with one private helper for each route and a
 * flag for the direction. cipherData, cipherFileContents and writeCiphered share cipherChunks and
 * differ in where the bytes come from and go to. cipherFile instead hands both paths to
 * VL_AESEFile or VL_AESDFile. Failures come back as a null array or false.
 */
#include "foundation/EXLib/UIKit-EX/AES/VLAESObject.h"

#include "platform/AppLog.h"
#include "foundation/EXLib/UIKit-EX/AES/VLCipher.h"
#include "platform/StoredFileWriter.h"

#include <QFile>

#include <algorithm>
#include <cstdio>

namespace {

// A multiple of 8, so full chunks need no fill and keep their offsets on the way back.
constexpr qsizetype kChunk = 1024;

// Every 1024-byte chunk enciphered (deciphered) on its own; the last one padded to 8 bytes.
QByteArray cipherChunks(const QByteArray &data, bool encrypt)
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(VL_CipherPadLength(static_cast<std::size_t>(data.size()))));
    // Twice the chunk size leaves room for the padding, which is added in place.
    unsigned char buffer[kChunk * 2];
    // For 2500 bytes the chunks are 1024, 1024 and 452 long; the last is padded to 456, which
    // makes 2504 bytes in all.
    for (qsizetype offset = 0; offset < data.size(); offset += kChunk) {
        const qsizetype length = std::min(kChunk, data.size() - offset);
        // Cleared for each chunk, or the padding of a short last chunk would hold bytes left from
        // the chunk before.
        std::fill(std::begin(buffer), std::end(buffer), 0);
        std::copy_n(data.constData() + offset, length, buffer);
        const std::size_t padded = encrypt ? VL_AESEncodeChunk(buffer, static_cast<std::size_t>(length))
                                           : VL_AESDecodeChunk(buffer, static_cast<std::size_t>(length));
        // The padded length is appended, not the input length: a shortened last block could not be
        // deciphered.
        out.append(reinterpret_cast<const char *>(buffer), static_cast<qsizetype>(padded));
    }
    return out;
}

QByteArray cipherFileContents(const QString &path, bool encrypt)
{
    if (path.isEmpty())
        return {};
    // Only a regular file of a bounded size: a pipe or a device in its place never blocks.
    const StoredFile::Contents file = StoredFileWriter::shared().read(path);
    if (file.outcome != StoredFile::Outcome::Read)
        return {};
    const QByteArray out = cipherChunks(file.bytes, encrypt);
    // An empty file answers null as well, just like one that could not be read.
    return out.isEmpty() ? QByteArray() : out;
}

bool writeCiphered(const QByteArray &data, const QString &path, bool encrypt)
{
    // Empty data is refused before anything is written, so a file already at the path stays as it
    // is.
    if (data.isEmpty() || path.isEmpty())
        return false;
    const QByteArray out = cipherChunks(data, encrypt);
    // A whole new file replaces the old one, never a half-written one.
    if (!StoredFileWriter::shared().writeNow(path, out).ok) {
        qCWarning(lcMolan, "write failed!");
        std::fflush(stdout);
        return false;
    }
    return true;
}

QByteArray cipherData(const QByteArray &data, bool encrypt)
{
    if (data.isEmpty())
        return {};
    return cipherChunks(data, encrypt);
}

bool cipherFile(const QString &sourcePath, const QString &targetPath, bool encrypt)
{
    if (sourcePath.isEmpty() || targetPath.isEmpty())
        return false;
    // The file routines take C strings in the system's file name encoding. The named arrays keep
    // the pointers valid until the call returns.
    const QByteArray source = QFile::encodeName(sourcePath);
    const QByteArray target = QFile::encodeName(targetPath);
    const int result = encrypt ? VL_AESEFile(source.constData(), target.constData())
                               : VL_AESDFile(source.constData(), target.constData());
    // The file routines answer 0 for success.
    return result == 0;
}

} // namespace

QByteArray VLAESObject::AESEncodeDataFrom(const QString &path)
{
    // The file holds the plain bytes and only the answer is enciphered; the file itself is not
    // changed.
    return cipherFileContents(path, true);
}

bool VLAESObject::AESEncodeDataWriteToFile(const QByteArray &data, const QString &path)
{
    return writeCiphered(data, path, true);
}

QByteArray VLAESObject::AESEncodeData(const QByteArray &data)
{
    return cipherData(data, true);
}

bool VLAESObject::AESEncodeFile(const QString &sourcePath, const QString &targetPath)
{
    return cipherFile(sourcePath, targetPath, true);
}

QByteArray VLAESObject::AESDecodeDataFrom(const QString &path)
{
    return cipherFileContents(path, false);
}

bool VLAESObject::AESDecodeDataWriteToFile(const QByteArray &data, const QString &path)
{
    // The data given is enciphered and the file receives the deciphered bytes.
    return writeCiphered(data, path, false);
}

QByteArray VLAESObject::AESDecodeData(const QByteArray &data)
{
    return cipherData(data, false);
}

bool VLAESObject::AESDecodeAESFile(const QString &sourcePath, const QString &targetPath)
{
    return cipherFile(sourcePath, targetPath, false);
}
