#pragma once
// Logical palettes: how their records fill them, and the colour a palette index names.
#include "metafile/common/gdi_objects.h"
#include "metafile/reading/byte_reader.h"

namespace korvel::metafile {

// count entries (red, green, blue, flags) read from r into palette from start on; the
// palette grows to hold them. Nothing changes when r is too short.
void ReadPaletteEntries(Palette& palette, uint32_t start, uint32_t count, ByteReader& r);
// New entries are black; a palette never grows past kMaxPaletteEntries this way.
void ResizePalette(Palette& palette, uint32_t count);
constexpr uint32_t kMaxPaletteEntries = 1024;

// The stock palette every device context starts with: the twenty static colours.
const Palette& DefaultPalette();

// An index past the palette's end takes its first entry, as GDI does; an empty palette black.
QColor PaletteColor(const Palette& palette, uint16_t index);

}  // namespace korvel::metafile
