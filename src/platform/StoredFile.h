#pragma once

#include <QByteArray>
#include <QString>

// Reading a file the app keeps (defaults, stored lists, working databases) so that a caller can
// tell a file that is absent from one it may not read (which must be left alone) from one whose
// bytes are bad (which may be kept aside and replaced). Errors are told apart by the system's
// error number, so "permission denied" is known for what it is.
class StoredFile {
public:
    enum class Outcome {
        Read,        // bytes holds the whole file (possibly empty)
        Missing,     // nothing at the path
        Unreadable,  // something is there but could not be read; see errorNumber
    };

    struct Contents {
        Outcome outcome = Outcome::Missing;
        QByteArray bytes;
        int errorNumber = 0;   // errno of the failure (EACCES, EISDIR, EIO, …)
        QString errorText;     // the path and the system's words for the failure

        bool permissionDenied() const;
    };

    static Contents read(const QString &path);

    // Moves whatever is at `path` (file or folder) to a new name beside it, "<path>.corrupt-<UTC
    // time>" (with "-2", "-3", … when taken), and answers that name; a null text when it could
    // not be moved.
    static QString keepAside(const QString &path);
    // The name keepAside would give `path` now.
    static QString asideName(const QString &path);
};
