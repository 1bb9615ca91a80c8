#pragma once
// A bounds-checked little-endian reader over a span of bytes. Every read past the end
// returns zero and marks the reader failed, so callers can read a whole record first and
// check ok() once. No other metafile code touches raw file bytes.
#include <QByteArrayView>
#include <cstdint>

namespace korvel::metafile {

class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(QByteArrayView bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }
  qsizetype position() const { return pos_; }
  qsizetype size() const { return bytes_.size(); }
  qsizetype remaining() const { return bytes_.size() - pos_; }
  bool canRead(qsizetype count) const { return count >= 0 && count <= remaining(); }

  uint8_t u8();
  uint16_t u16();
  int16_t i16() { return static_cast<int16_t>(u16()); }
  uint32_t u32();
  int32_t i32() { return static_cast<int32_t>(u32()); }
  float f32();

  // Moves to an absolute offset inside the span; fails when outside.
  bool seek(qsizetype offset);
  bool skip(qsizetype count);

  // The next count bytes as their own reader (and advances); an empty failed reader when short.
  ByteReader take(qsizetype count);
  // Bytes [offset, offset+count) of the whole span without moving; empty view when outside.
  QByteArrayView slice(qsizetype offset, qsizetype count) const;
  QByteArrayView bytes() const { return bytes_; }

 private:
  const uint8_t* need(qsizetype count);

  QByteArrayView bytes_;
  qsizetype pos_ = 0;
  bool ok_ = true;
};

}  // namespace korvel::metafile
