/*
 * Opens, tests and reads picture files by the bytes of their names, turning failures to open or
 * read into PictureError. Names starting with ':' go to Qt's resource system instead and skip the
 * system calls. A load opens the file first, then checks its length or reads it whole through the
 * same QFile.
 */
#include "picture/picture_file.h"

#include "picture/file_names.h"
#include "picture/picture.h"
#include "picture/picture_errors.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel::picture {
namespace {

bool IsResourcePath(const QString& name) { return name.startsWith(u':'); }

}  // namespace

void OpenPictureFile(QFile& file) {
  const QString name = file.fileName();
  const auto cannotOpen = [&] { return PictureError(CannotOpenFileMessage(name)); };
  if (IsResourcePath(name)) {
    if (!file.open(QIODevice::ReadOnly)) throw cannotOpen();
    return;
  }
  const QByteArray bytes = EncodeFileName(name);
  // The system call ends a name at its first zero byte, so a name holding one would open a
  // different file.
  if (bytes.isEmpty() || bytes.contains('\0')) throw cannotOpen();
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
  const int fd = ::open(bytes.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw cannotOpen();
  struct stat status {};
  // Tests the open descriptor rather than the name, so the file checked is the one read even if
  // the name is pointed elsewhere in between.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    throw cannotOpen();
  }
  // A regular file never blocks; reading it in blocking mode keeps short reads out of Qt.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // From a successful open on, the QFile owns the descriptor and closes it; until then each
  // failure path has to.
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    throw cannotOpen();
  }
}

bool IsExistingFile(const QString& name) {
  if (IsResourcePath(name)) return QFile::exists(name);
  const QByteArray bytes = EncodeFileName(name);
  struct stat status {};
  return !bytes.isEmpty() && !bytes.contains('\0') && ::stat(bytes.constData(), &status) == 0 &&
         S_ISREG(status.st_mode);
}

std::optional<FileStamp> StampOf(const QString& name) {
  // Resources get nullopt just as missing files do, even where IsExistingFile says true.
  if (IsResourcePath(name)) return std::nullopt;
  const QByteArray bytes = EncodeFileName(name);
  struct stat status {};
  if (bytes.isEmpty() || bytes.contains('\0') || ::stat(bytes.constData(), &status) != 0 || !S_ISREG(status.st_mode))
    return std::nullopt;
  // Seconds and nanoseconds become one number: 5 s and 7 ns give 5000000007. The inode tells apart
  // a file replaced by another of equal size and time.
  return FileStamp{qint64(status.st_size), qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
                   quint64(status.st_ino)};
}

void RequireHeaderBytes(qint64 available, qint64 headerBytes) {
  if (available < headerBytes) throw PictureError(kStreamReadError);
}

QByteArray ReadWholePictureFile(QFile& file, qint64 maxBytes, const char* tooLargeMessage) {
  const qint64 size = file.size() - file.pos();
  if (size > maxBytes) throw PictureError(tooLargeMessage);
  QByteArray bytes = file.read(std::max<qint64>(size, 0));
  char more = 0;  // a file that grew since its size was read must not slip past the bound
  // If 100 bytes were expected and all arrived, a 101st means the file grew, and it is refused
  // whatever its new length. A shorter read skips the probe.
  const bool grew = bytes.size() == size && file.read(&more, 1) == 1;
  // Tested before grew, so a failed read is reported as such and not as a file too large.
  if (file.error() != QFileDevice::NoError) throw PictureError(kStreamReadError);
  if (grew) throw PictureError(tooLargeMessage);
  return bytes;
}

}  // namespace korvel::picture
