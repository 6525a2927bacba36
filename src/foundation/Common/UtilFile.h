#pragma once

#include <QString>

// File and folder sizes in bytes, three ways: through the file's attributes, through its status
// without following links, and by walking the folder with the system's directory calls. None of
// them follows a symbolic link, so a link loop never recurses. Missing paths count as 0.
class UtilFile {
public:
    UtilFile() = delete;

    // The size of whatever exists at the path (a link counts as itself); 0 when nothing is there.
    static qint64 fileSizeAtPath1(const QString &path);
    // The size from the path's own status; 0 when the status can not be read.
    static qint64 fileSizeAtPath2(const QString &path);
    // Sums over every path below the folder, at all depths.
    static qint64 folderSizeAtPath1(const QString &path);
    static qint64 folderSizeAtPath2(const QString &path);
    // Regular files and links add their own size; a folder adds its contents, then its own size.
    static qint64 _folderSizeAtPath(const char *path);
    static qint64 folderSizeAtPath3(const QString &path);

private:
    static qint64 sumBelow(const QString &folder, qint64 (*sizeOf)(const QString &));
};
