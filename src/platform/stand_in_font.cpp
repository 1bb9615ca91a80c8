/*
 * Builds a fresh QFont by family name for each call.
 */
#include "platform/stand_in_font.h"

namespace korvel::platform {

QFont PixelFont(int pixelSize, bool bold) {
  QFont font(QString::fromLatin1(kStandInFontFamily));
  // Qt ignores a size of zero or less.
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

}  // namespace korvel::platform
