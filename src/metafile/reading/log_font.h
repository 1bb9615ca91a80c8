#pragma once
// LOGFONT, the font both GDI formats create: the same fields, 16 bits wide in a Windows
// metafile and 32 in an enhanced one, and a face name of 32 characters, ANSI bytes in the
// font's character set or UTF-16.
#include "metafile/common/gdi_objects.h"
#include "metafile/reading/byte_reader.h"

namespace korvel::metafile {

enum class LogFontForm {
  Wmf,  // 16-bit fields, an ANSI face name
  Emf,  // 32-bit fields, a UTF-16 face name
};

// Reads the LOGFONT at r, which is left after what the font's fields take.
Font ReadLogFont(ByteReader& r, LogFontForm form);

}  // namespace korvel::metafile
