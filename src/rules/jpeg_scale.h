#pragma once
// Which of libjpeg's reduced sizes to decode a JPEG at for the pixels it is shown on.
#include <QSize>

namespace korvel::rules {

// The denominator (8, 4, 2 or 1) of the smallest DCT scale at which a picture of
// pictureSize still has at least as many pixels as cover in each direction, so that
// stretching it over cover never enlarges it. libjpeg rounds a reduced side up
// (ceil(side / denominator)), and so does this rule. An empty cover side asks for nothing in
// that direction; an invalid or empty cover asks for the whole picture.
int JpegScaleDenominator(QSize pictureSize, QSize cover);

// The size libjpeg decodes pictureSize at with that denominator.
QSize JpegScaledSize(QSize pictureSize, int denominator);

}  // namespace korvel::rules
