/*
 * Reads little-endian values by taking bytes through one checked step that advances the position.
 * A failed step leaves the position alone and sets a flag that no later call clears, so reads
 * after it give zero even where bytes remain.
 */
#include "metafile/reading/byte_reader.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace korvel::metafile {

const uint8_t* ByteReader::Need(qsizetype count) {
  if (!ok_ || !CanRead(count)) {
    ok_ = false;
    return nullptr;
  }
  const auto* p = reinterpret_cast<const uint8_t*>(bytes_.data()) + pos_;
  pos_ += count;
  return p;
}

uint8_t ByteReader::U8() {
  const uint8_t* p = Need(1);
  return p ? p[0] : 0;
}

uint16_t ByteReader::U16() {
  const uint8_t* p = Need(2);
  return p ? static_cast<uint16_t>(p[0] | (p[1] << 8)) : 0;
}

uint32_t ByteReader::U32() {
  const uint8_t* p = Need(4);
  // Each byte is widened before its shift; as an int, a high byte moved up by 24 could overflow.
  return p ? (uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24)) : 0;
}

float ByteReader::F32() {
  const uint32_t bits = U32();
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void ByteReader::I16s(std::int16_t* out, qsizetype count) {
  // Comparing with half the remaining bytes keeps count * 2 from overflowing. Need(-1) always
  // fails, which marks the reader.
  const uint8_t* p = count >= 0 && count <= Remaining() / 2 ? Need(count * 2) : Need(-1);
  if (p)
    qFromLittleEndian<std::int16_t>(p, count, out);
  else
    std::fill(out, out + std::max<qsizetype>(count, 0), 0);
}

void ByteReader::I32s(std::int32_t* out, qsizetype count) {
  const uint8_t* p = count >= 0 && count <= Remaining() / 4 ? Need(count * 4) : Need(-1);
  if (p)
    qFromLittleEndian<std::int32_t>(p, count, out);
  else
    std::fill(out, out + std::max<qsizetype>(count, 0), 0);
}

bool ByteReader::Seek(qsizetype offset) {
  if (offset < 0 || offset > bytes_.size()) {
    ok_ = false;
    return false;
  }
  pos_ = offset;
  return true;
}

// A zero count succeeds even when Need returns null, as it does for an empty view without data.
bool ByteReader::Skip(qsizetype count) { return Need(count) != nullptr || count == 0; }

ByteReader ByteReader::Take(qsizetype count) {
  const uint8_t* p = Need(count);
  if (!p) {
    ByteReader failed;
    failed.ok_ = false;
    return failed;
  }
  // The new reader views the same bytes without copying, and its later failures do not reach this
  // one.
  return ByteReader(QByteArrayView(reinterpret_cast<const char*>(p), count));
}

QByteArrayView ByteReader::Slice(qsizetype offset, qsizetype count) const {
  // Subtracting, once offset is known to be within the span, avoids the overflow offset + count
  // could have.
  if (offset < 0 || count < 0 || offset > bytes_.size() || count > bytes_.size() - offset) return {};
  return bytes_.sliced(offset, count);
}

}  // namespace korvel::metafile
