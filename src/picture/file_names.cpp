#include "picture/file_names.h"

#include <QStringDecoder>

#include <dirent.h>
#include <sys/stat.h>

namespace korvel::picture {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // byte b (0x80..0xFF) is kept as U+DC00 + b

// Whether name[i] stands for a byte that was not UTF-8: an escape character that is not the
// second half of a surrogate pair.
bool IsEscapeAt(const QString& name, qsizetype i) {
  const char16_t unit = name[i].unicode();
  return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF && !(i > 0 && name[i - 1].isHighSurrogate());
}

bool HasEscapes(const QString& name) {
  for (qsizetype i = 0; i < name.size(); ++i)
    if (IsEscapeAt(name, i)) return true;
  return false;
}

// The length of the well-formed UTF-8 sequence at bytes[i] and its code point; 0 if none.
int WellFormedSequence(QByteArrayView bytes, qsizetype i, char32_t* codePoint) {
  const auto byteAt = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = byteAt(i);
  int length;
  char32_t value;
  char32_t smallest;
  if (lead < 0x80) {
    *codePoint = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return 0;
  }
  if (i + length > bytes.size()) return 0;
  for (int k = 1; k < length; ++k) {
    const unsigned char next = byteAt(i + k);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3F);
  }
  // Overlong forms, UTF-16 surrogates and values past Unicode are not UTF-8: escaping them
  // keeps the escapes themselves from ever being read out of a file name.
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *codePoint = value;
  return length;
}

}  // namespace

QString DecodeFileName(QByteArrayView bytes) {
  QString name;
  name.reserve(bytes.size());
  for (qsizetype i = 0; i < bytes.size();) {
    char32_t codePoint = 0;
    if (const int length = WellFormedSequence(bytes, i, &codePoint)) {
      name.append(QString::fromUcs4(&codePoint, 1));
      i += length;
    } else {
      name.append(QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[i]))));
      ++i;
    }
  }
  return name;
}

QByteArray EncodeFileName(const QString& name) {
  QByteArray bytes;
  bytes.reserve(name.size());
  qsizetype runStart = 0;  // text between escapes goes through Qt's UTF-8 encoder in one piece
  auto flushRun = [&](qsizetype end) {
    if (end > runStart) bytes += QStringView(name).mid(runStart, end - runStart).toUtf8();
  };
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (!IsEscapeAt(name, i)) continue;
    flushRun(i);
    bytes.append(char(name[i].unicode() - kEscapeBase));
    runStart = i + 1;
  }
  flushRun(name.size());
  return bytes;
}

QStringList DecodedArguments(int argc, const char* const* argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments.append(DecodeFileName(QByteArrayView(argv[i])));
  return arguments;
}

QString ReadableFileName(const QString& name) {
  if (!HasEscapes(name)) return name;
  QStringDecoder gb18030("GB18030");
  if (gb18030.isValid()) {
    QString text = gb18030.decode(EncodeFileName(name));
    if (!gb18030.hasError()) return text;
  }
  QString shown = name;
  for (qsizetype i = 0; i < shown.size(); ++i)
    if (IsEscapeAt(name, i)) shown[i] = QChar::ReplacementCharacter;
  return shown;
}

QStringList NonUtf8FileNamesIn(const QString& folder) {
  QStringList names;
  const QByteArray folderBytes = EncodeFileName(folder);
  if (folderBytes.isEmpty() || folderBytes.contains('\0')) return names;
  DIR* dir = ::opendir(folderBytes.constData());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const QString name = DecodeFileName(QByteArrayView(entry->d_name));
    if (!HasEscapes(name)) continue;
    // stat, not the entry's type: a link to a picture counts as the picture.
    struct stat status {};
    const QByteArray path = folderBytes + '/' + entry->d_name;
    if (::stat(path.constData(), &status) == 0 && S_ISREG(status.st_mode)) names.append(name);
  }
  ::closedir(dir);
  names.sort();
  return names;
}

QString NonUtf8FileShownAs(const QString& folder, const QString& shownName) {
  for (const QString& name : NonUtf8FileNamesIn(folder))
    if (ReadableFileName(name) == shownName) return folder + u'/' + name;
  return {};
}

// The path is taken percent-encoded and decoded to bytes here: QUrl's own decoding reads the
// bytes as UTF-8 and would lose a GBK name.
QString DroppedFile(const QList<QUrl>& urls) {
  if (urls.isEmpty()) return {};
  const QUrl& url = urls.first();
  if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == QLatin1String("localhost"))) return {};
  const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  return path.startsWith('/') ? DecodeFileName(path) : QString();
}

}  // namespace korvel::picture
