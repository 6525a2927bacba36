#pragma once

#include <QByteArray>
#include <QString>

// The own block cipher over files and data in independent 1024-byte chunks under the file key.
// Writing replaces the target's content.
class VLAESObject {
public:
    // The file's contents enciphered; null for no path, an unreadable file or an empty result.
    static QByteArray AESEncodeDataFrom(const QString &path);
    // The data enciphered and written to the path (replacing what was there). NO for empty data,
    // no path, a file that can not be written, or a short write ("write failed!" on standard output).
    static bool AESEncodeDataWriteToFile(const QByteArray &data, const QString &path);
    // Null for no or empty data.
    static QByteArray AESEncodeData(const QByteArray &data);
    // YES when VL_AESEFile succeeds; NO for a missing or empty path.
    static bool AESEncodeFile(const QString &sourcePath, const QString &targetPath);

    static QByteArray AESDecodeDataFrom(const QString &path);
    static bool AESDecodeDataWriteToFile(const QByteArray &data, const QString &path);
    static QByteArray AESDecodeData(const QByteArray &data);
    static bool AESDecodeAESFile(const QString &sourcePath, const QString &targetPath);
};
