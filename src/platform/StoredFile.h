#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Reading and writing a file the app keeps (defaults, stored lists, working databases).
//
// Reading tells a file that is absent from one it may not read (which must be left alone) from
// one whose bytes are bad (which may be kept aside and replaced). Errors are told apart by the
// system's error number, so "permission denied" is known for what it is. Only a regular file of
// at most maximumSize bytes is read: anything else in its place (a folder, a named pipe, a device,
// a link to one, an oversized or endless file) is unreadable, and reading it never blocks.
//
// Writing is atomic: the bytes go to a new file beside the old one, are flushed to the disk, and
// only then take the old one's name, so a failed write (a full or read-only disk) leaves the old
// file byte for byte, and a kill while writing leaves the old file or the whole new one.
class StoredFile {
public:
    // No file the app keeps comes near this size (the defaults hold a few hundred threads at most);
    // a larger one is refused on reading and on writing, so what is written can be read back.
    static constexpr qint64 maximumSize = 16 * 1024 * 1024;

    enum class Outcome {
        Read,        // bytes holds the whole file (possibly empty)
        Missing,     // nothing at the path
        Unreadable,  // something is there but could not be read; see errorNumber
    };

    struct Contents {
        Outcome outcome = Outcome::Missing;
        QByteArray bytes;
        int errorNumber = 0;   // errno of the failure (EACCES, EISDIR, EIO, …); EFBIG when too large;
                               // 0 for something that is no file (a pipe, a device, a socket)
        QString errorText;     // the path and the system's words for the failure

        bool permissionDenied() const;
    };

    struct Written {
        bool ok = false;
        int errorNumber = 0;   // errno of the failure (ENOSPC, EROFS, EACCES, EFBIG, …)
        QString errorText;     // the path and the system's words for the failure
    };

    static Contents read(const QString &path, qint64 maximumSize = StoredFile::maximumSize);

    // Replaces the file at `path` with `bytes`, atomically (see above). `permissions`, when given,
    // are those of the new file; otherwise an existing file's are kept (a new one is the user's
    // alone). A link is followed: its target is replaced.
    static Written write(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions = {});

    // Moves whatever is at `path` (file or folder) to a new name beside it, "<path>.corrupt-<UTC
    // time>" (with "-2", "-3", … when taken), and answers that name; a null text when it could
    // not be moved.
    static QString keepAside(const QString &path);
    // The name keepAside would give `path` now.
    static QString asideName(const QString &path);
};
