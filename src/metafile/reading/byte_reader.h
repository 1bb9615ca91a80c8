#pragma once
// A bounds-checked little-endian reader over a span of bytes. Every read past the end
// returns zero and marks the reader failed, so callers can read a whole record first and
// check Ok() once. No other metafile code touches raw file bytes.
#include <QByteArrayView>
#include <cstdint>

namespace korvel::metafile {

class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(QByteArrayView bytes) : bytes_(bytes) {}

  bool Ok() const { return ok_; }
  qsizetype Position() const { return pos_; }
  qsizetype Size() const { return bytes_.size(); }
  qsizetype Remaining() const { return bytes_.size() - pos_; }
  bool CanRead(qsizetype count) const { return count >= 0 && count <= Remaining(); }

  uint8_t U8();
  uint16_t U16();
  int16_t I16() { return static_cast<int16_t>(U16()); }
  uint32_t U32();
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32();
  // count values at once; when fewer remain, none is read, all are zero and the reader fails.
  void I16s(std::int16_t* out, qsizetype count);
  void I32s(std::int32_t* out, qsizetype count);

  // Moves to an absolute offset inside the span; fails when outside.
  bool Seek(qsizetype offset);
  bool Skip(qsizetype count);

  // The next count bytes as their own reader (and advances); an empty failed reader when short.
  ByteReader Take(qsizetype count);
  // Bytes [offset, offset+count) of the whole span without moving; empty view when outside.
  QByteArrayView Slice(qsizetype offset, qsizetype count) const;
  QByteArrayView Bytes() const { return bytes_; }

 private:
  const uint8_t* Need(qsizetype count);

  QByteArrayView bytes_;
  qsizetype pos_ = 0;
  bool ok_ = true;
};

}  // namespace korvel::metafile
