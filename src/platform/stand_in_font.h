#pragma once
// The installed CJK font stands in for the Windows fonts the windows were designed with
// ("宋体", "MS Sans Serif"); the font package is in scripts/packages/run.txt.
#include <QFont>

namespace korvel::platform {

constexpr const char* kStandInFontFamily = "WenQuanYi Micro Hei";

// The stand-in font at a size in pixels, the unit the designs give.
QFont PixelFont(int pixelSize, bool bold = false);

}  // namespace korvel::platform
