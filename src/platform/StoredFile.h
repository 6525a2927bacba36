#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <functional>

// Reading and writing a file the app keeps (defaults, stored lists, working databases).
//
// Reading tells a file that is absent from one it may not read (which must be left alone) from
// one whose bytes are bad (which may be kept aside and replaced). Errors are told apart by the
// system's error number, so "permission denied" is known for what it is. Only a regular file of
// at most maximumSize bytes is read: anything else in its place (a folder, a named pipe, a device,
// a link to one, an oversized or endless file) is unreadable, and reading it never blocks.
//
// Writing is atomic: the bytes go to a new file "<name>.tmp-XXXXXX" beside the old one, every
// write and the flush are checked, and only then does the new file take the old one's name; the
// folder is flushed last, so the new name lasts. A failed write (a full or read-only disk) leaves
// the old file byte for byte and no new file behind; a kill while writing leaves the old file or
// the whole new one, and at worst a "<name>.tmp-XXXXXX" that removeLeftovers clears. Writing
// blocks its thread while the disk works: the app writes its files through StoredFileWriter.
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
    // What read would find at the path, without opening or reading it: Read (with no bytes) for a
    // regular file, Missing, or Unreadable for anything else. For a file another reader opens (a
    // database), so that a pipe or a device in its place is never handed to it.
    static Contents probe(const QString &path);

    // Replaces the file at `path` with `bytes`, atomically (see above). `permissions`, when given,
    // are those of the new file; otherwise an existing file's are kept (a new one is the user's
    // alone). A link is followed: its target is replaced. A folder that cannot be flushed after
    // the rename is a failure too (the new file is in place but may not outlast a crash). Bytes
    // past `maximumSize` are refused (EFBIG).
    // A file of one run (a download, a picture to attach, in the temporary folder) need not outlast
    // a crash: it is written whole and every write checked, but not flushed to the disk, so its
    // writer does not wait on the disk.
    enum class Lasting { AcrossACrash, OneRun };
    static Written write(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions = {},
                         qint64 maximumSize = StoredFile::maximumSize, Lasting lasting = Lasting::AcrossACrash);

    // Removes the files interrupted writes left in `folder`: those of the file `name`
    // ("<name>.tmp-XXXXXX"), or with a null name every such file, except those of the files named
    // in `busy` (being written now). Answers how many went.
    static int removeLeftovers(const QString &folder, const QString &name = QString(), const QStringList &busy = {});
    // Whether a file name is one a write gives its new file before the rename.
    static bool isLeftoverName(const QString &fileName);

    // A stand-in for the disk in tests: called on the writing thread at each step of a write with
    // the path (Data before the new file is made, Flush before its bytes are flushed to the disk,
    // Folder before the folder is flushed); a non-zero answer fails that step with it as the
    // system's error number. It may block, as a slow disk does. An empty function removes it.
    enum class WriteStep { Data, Flush, Folder };
    using WriteSeam = std::function<int(const QString &path, WriteStep step)>;
    static void setWriteSeam(WriteSeam seam);

    // Moves whatever is at `path` (file or folder) to a new name beside it, "<path>.corrupt-<UTC
    // time>" (with "-2", "-3", … when taken), and answers that name; a null text when it could
    // not be moved. The files named `path` + a suffix of `companions` (those a database keeps
    // beside its file: "-journal", "-wal", "-shm") go with it, to the new name + the same
    // suffix, so that they never meet another file of the old name.
    static QString keepAside(const QString &path, const QStringList &companions = {});
    // The name keepAside would give `path` now: one that is free for its companions too.
    static QString asideName(const QString &path, const QStringList &companions = {});
    // Whether anything (a file, a folder, a link, even a dangling one) is at the path.
    static bool isTaken(const QString &path);
};
