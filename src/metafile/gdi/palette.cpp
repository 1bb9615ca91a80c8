/*
 * Fills, resizes and looks up logical palettes held as a vector of QRgb. Reading and resizing
 * change the vector's length; lookup accepts any length, so a short or empty palette still yields
 * a colour.
 */
#include "metafile/gdi/palette.h"

#include <algorithm>

namespace korvel::metafile {

void ReadPaletteEntries(Palette& palette, uint32_t start, uint32_t count, ByteReader& r) {
  if (start > 0xFFFF || !r.CanRead(qsizetype(count) * 4)) return;
  // A palette index has 16 bits: entries past them are never used.
  const uint32_t end = std::min<uint32_t>(start + std::min<uint32_t>(count, 0x10000), 0x10000);
  // Only grows: a read into the middle keeps the later entries, and a gap before start turns
  // black.
  if (palette.entries.size() < end) palette.entries.resize(end, qRgb(0, 0, 0));
  for (uint32_t i = start; i < end; ++i) {
    const uint8_t red = r.U8(), green = r.U8(), blue = r.U8();
    r.U8();  // flags: how a palette device reserves the entry
    palette.entries[i] = qRgb(red, green, blue);
  }
}

void ResizePalette(Palette& palette, uint32_t count) {
  // Also shrinks, dropping the entries past count.
  palette.entries.resize(std::min(count, kMaxPaletteEntries), qRgb(0, 0, 0));
}

const Palette& DefaultPalette() {
  static const Palette kDefault{{qRgb(0, 0, 0),       qRgb(0x80, 0, 0),    qRgb(0, 0x80, 0),    qRgb(0x80, 0x80, 0),
                                 qRgb(0, 0, 0x80),    qRgb(0x80, 0, 0x80), qRgb(0, 0x80, 0x80), qRgb(0xC0, 0xC0, 0xC0),
                                 qRgb(0xC0, 0xDC, 0xC0), qRgb(0xA6, 0xCA, 0xF0), qRgb(0xFF, 0xFB, 0xF0),
                                 qRgb(0xA0, 0xA0, 0xA4), qRgb(0x80, 0x80, 0x80), qRgb(0xFF, 0, 0),
                                 qRgb(0, 0xFF, 0),    qRgb(0xFF, 0xFF, 0), qRgb(0, 0, 0xFF),    qRgb(0xFF, 0, 0xFF),
                                 qRgb(0, 0xFF, 0xFF), qRgb(0xFF, 0xFF, 0xFF)}};
  return kDefault;
}

QColor PaletteColor(const Palette& palette, uint16_t index) {
  if (palette.entries.empty()) return QColor(Qt::black);
  return QColor(index < palette.entries.size() ? palette.entries[index] : palette.entries.front());
}

}  // namespace korvel::metafile
