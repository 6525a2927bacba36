#pragma once

#include <QString>

// What the stored-file tests compare on the disk.
namespace DiskState {

// What is at the path, without following a link: its kind and mode, size, link target and, for a
// regular file, the digest of its bytes; "nothing" when nothing is there. Equal texts mean the
// thing at the path was left byte for byte.
QString describe(const QString &path);

// Copies a folder's tree (files, hidden ones included, and folders) below another folder.
void copyTree(const QString &from, const QString &to);

} // namespace DiskState
