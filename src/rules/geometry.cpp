/*
 * Works out window, dialog and picture sizes purely from the arguments, with no state kept between
 * calls. ComputeAspectRatio gives height over width, HeightForWidth turns that back into a height,
 * and BoundedClientHeight limits it. ShownControlSize chains these three, or calls FitToScreen
 * instead, to predict the control's size for a given picture.
 */
#include "rules/geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace korvel::rules {

int RoundHalfEven(long double value) {
  // NaN fails both comparisons below and would reach the int cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  // A ratio of 0 can send a quotient to infinity; saturate rather than overflow.
  if (value >= static_cast<long double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<long double>(INT_MIN)) return INT_MIN;
  long double whole = std::floor(value);
  const long double fraction = value - whole;
  // Works below zero too: -2.5 gives whole -3 and fraction 0.5, and the odd -3 moves up to -2.
  if (fraction > 0.5L || (fraction == 0.5L && std::fmod(whole, 2.0L) != 0.0L)) whole += 1.0L;
  return static_cast<int>(whole);
}

float ComputeAspectRatio(int width, int height) {
  const int divisor = width == 0 ? 1 : width;
  return static_cast<float>(static_cast<long double>(height) / static_cast<long double>(divisor));
}

int HeightForWidth(int width, float aspectRatio) {
  return RoundHalfEven(static_cast<long double>(width) * static_cast<long double>(aspectRatio));
}

int BoundedClientHeight(int height, int screenHeight) {
  // Formed in long long because four times a large int could overflow; a screen height below 1
  // counts as 1.
  const long long screensTall = static_cast<long long>(std::max(screenHeight, 1)) * kMaxScreensTall;
  return static_cast<int>(std::min<long long>({height, screensTall, kMaxWindowSide}));
}

int StartupClientWidth(int screenWidth) { return screenWidth > 800 ? 290 : 240; }

int StartupWindowLeft(int screenWidth, int outerWidth) { return screenWidth - outerWidth - 45; }

FitLayout FitToScreen(int screenWidth, int screenHeight, float aspectRatio) {
  const long double ratio = aspectRatio;
  const long double screenRatio = static_cast<long double>(screenHeight - 50) / static_cast<long double>(screenWidth);
  FitLayout layout;
  // On 1920 x 1080 with ratio 0.5, 1030 / 1920 is larger, so the picture is 1900 x 950 and top is
  // 80 / 2 - 8 = 32.
  if (screenRatio > ratio) {
    layout.widthLimited = true;
    layout.height = RoundHalfEven(static_cast<long double>(screenWidth - 20) * ratio);
    layout.width = screenWidth - 20;
    layout.top = (screenHeight - 50 - layout.height) / 2 - 8;
    if (layout.top < 0) layout.top = 1;
    layout.left = 5;
  } else {
    layout.width = RoundHalfEven(static_cast<long double>(screenHeight - 65) / ratio);
    layout.height = screenHeight - 70;
    layout.top = 5;
    layout.left = (screenWidth - layout.width) / 2;
  }
  return layout;
}

WindowPosition DialogPosition(int screenWidth, int screenHeight, int outerWidth, int outerHeight) {
  return {(screenWidth - outerWidth) / 2, (screenHeight - outerHeight) / 2 - 50};
}

ControlSize ShownControlSize(const ControlLayout& layout, int pictureWidth, int pictureHeight) {
  const float ratio = ComputeAspectRatio(pictureWidth, pictureHeight);
  if (!layout.fillsClient) {
    const FitLayout fit = FitToScreen(layout.screenWidth, layout.screenHeight, ratio);
    return {fit.width, fit.height};
  }
  const int clientHeight = layout.heightFollows
                               ? BoundedClientHeight(HeightForWidth(layout.clientWidth, ratio), layout.screenHeight)
                               : layout.clientHeight;
  // Insets come off last: width 290 at ratio 0.75 gives 217.5, rounded to 218, then less
  // insetHeight.
  return {layout.clientWidth - layout.insetWidth, clientHeight - layout.insetHeight};
}

}  // namespace korvel::rules
