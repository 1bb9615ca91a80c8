/*
 * Picks a JPEG reduction by testing each denominator against the rounded-up size it gives.
 */
#include "rules/jpeg_scale.h"

namespace korvel::rules {
namespace {
int CeilDiv(int value, int denominator) { return int((qint64(value) + denominator - 1) / denominator); }
}  // namespace

QSize JpegScaledSize(QSize pictureSize, int denominator) {
  return {CeilDiv(pictureSize.width(), denominator), CeilDiv(pictureSize.height(), denominator)};
}

int JpegScaleDenominator(QSize pictureSize, QSize cover) {
  if (cover.width() <= 0 && cover.height() <= 0) return 1;
  // Strongest reduction first: 1000 x 800 over 240 x 180 fails at 125 x 100 and returns 4 at 250 x
  // 200.
  for (int denominator : {8, 4, 2}) {
    const QSize scaled = JpegScaledSize(pictureSize, denominator);
    if (scaled.width() >= cover.width() && scaled.height() >= cover.height()) return denominator;
  }
  return 1;
}

}  // namespace korvel::rules
