#pragma once
// The colour values metafiles and the pen settings share: COLORREF 0x00BBGGRR, red in the low
// byte, the player's one conversion to a QColor.
#include <QColor>
#include <cstdint>

namespace korvel::metafile {

inline QColor ColorFromRef(uint32_t ref) { return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF); }

}  // namespace korvel::metafile
