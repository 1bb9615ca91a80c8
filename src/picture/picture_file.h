#pragma once
// Opening a picture file for one load, with the loader's own failure messages.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

namespace korvel::picture {

// Opens file (already named) for reading; throws "Cannot open file <name>" when the name is
// missing, too long, not readable, or names anything but a regular file (a folder, a FIFO, a
// device such as /dev/zero): those never hold a picture, and reading one may block or never
// end. The name is opened by its bytes (see file_names.h), so a name that is not UTF-8 opens.
// Never waits: the open itself does not block on a FIFO. Works for Qt resource paths too.
void OpenPictureFile(QFile& file);

// Whether name is an existing regular file, tested by its bytes as OpenPictureFile opens it.
bool IsExistingFile(const QString& name);

// What tells one version of a file from the next: a picture read ahead of its showing is
// shown only if its file still has the stamp it had when reading began.
struct FileStamp {
  qint64 size = 0;
  qint64 modifiedNs = 0;
  quint64 inode = 0;
  bool operator==(const FileStamp& other) const {
    return size == other.size && modifiedNs == other.modifiedNs && inode == other.inode;
  }
};

// The stamp of name if it is an existing regular file (tested by its bytes, as
// OpenPictureFile opens it), else nullopt.
std::optional<FileStamp> StampOf(const QString& name);

// Throws "Stream read error" when the file ends before a format's fixed header is complete.
void RequireHeaderBytes(qint64 available, qint64 headerBytes);

// The whole remaining content of an opened file, if it is at most maxBytes long; throws
// tooLargeMessage when it is longer (checked before reading, and again while reading, for a
// file that grows), "Stream read error" when reading fails.
QByteArray ReadWholePictureFile(QFile& file, qint64 maxBytes, const char* tooLargeMessage);

}  // namespace korvel::picture
