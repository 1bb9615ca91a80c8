/*
 * Maps a GDI character set to a codec name, then uses it to decode bytes, or to encode characters
 * again and learn how many bytes each one took.
 */
#include "metafile/reading/text_encoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace korvel::metafile {

namespace {
const char* CodecFor(int charset) {
  switch (charset) {
    case 2: return nullptr;  // symbol: bytes are glyph positions
    case 128: return "Shift_JIS";
    case 129: return "windows-949";
    case 130: return "windows-1361";
    case 134: return "GBK";
    case 136: return "Big5";
    case 161: return "windows-1253";
    case 162: return "windows-1254";
    case 163: return "windows-1258";
    case 177: return "windows-1255";
    case 178: return "windows-1256";
    case 186: return "windows-1257";
    case 204: return "windows-1251";
    case 222: return "windows-874";
    case 238: return "windows-1250";
    default: return "windows-1252";
  }
}
}  // namespace

QString DecodeAnsiText(QByteArrayView bytes, int charset) {
  const char* codec = CodecFor(charset);
  // Latin-1 maps each byte to the code point of the same value, so symbol positions survive
  // unchanged. It also serves when Qt lacks the codec.
  if (!codec) return QString::fromLatin1(bytes.data(), bytes.size());
  QStringDecoder decoder(codec);
  if (!decoder.isValid()) return QString::fromLatin1(bytes.data(), bytes.size());
  QString text = decoder(bytes);
  return text;
}

std::vector<double> FoldAdvancesToCharacters(const QString& text, const std::vector<double>& perByte, int charset) {
  const char* codec = CodecFor(charset);
  const bool multiByte = charset == 128 || charset == 129 || charset == 130 || charset == 134 || charset == 136;
  // Equal counts mean there is already one advance per character, so nothing is folded.
  if (!codec || !multiByte || perByte.size() == size_t(text.size())) return perByte;
  QStringEncoder encoder(codec);
  if (!encoder.isValid()) return perByte;
  std::vector<double> folded;
  size_t at = 0;
  for (QChar ch : text) {
    const QByteArray encoded = encoder(QString(ch));
    double sum = 0;
    // In Shift_JIS, a one-byte letter followed by a two-byte kana turns advances 5, 6, 6 into 5,
    // 12. A character takes at least one advance, and those left when the list runs out get 0.
    for (qsizetype i = 0; i < std::max<qsizetype>(1, encoded.size()) && at < perByte.size(); ++i) sum += perByte[at++];
    folded.push_back(sum);
  }
  return folded;
}

}  // namespace korvel::metafile
