#pragma once

#include <QString>
#include <QStringList>

class QProcess;

// What the stored-file tests compare on the disk.
namespace DiskState {

// What is at the path, without following a link: its kind and mode, size, link target and, for a
// regular file, the digest of its bytes; "nothing" when nothing is there. Equal texts mean the
// thing at the path was left byte for byte.
QString describe(const QString &path);

// Copies a folder's tree (files, hidden ones included, and folders) below another folder.
void copyTree(const QString &from, const QString &to);

// Starts `command` with `folder` on a small file system of its own that is full: in a mount
// namespace of its own, the folder's files are copied onto a tmpfs mounted over it and the rest of
// the tmpfs is filled by "<folder>/filler", which the command may remove to make room; once the
// command has ended, the folder as it then is goes to <out>/after. The child's status is the
// command's (90: the file system could not be made; 91: the folder could not be kept). Needs root.
void startOnAFullFileSystem(QProcess &child, const QString &folder, const QString &out, const QStringList &command);

} // namespace DiskState
