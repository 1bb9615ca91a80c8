#pragma once
// Window and picture geometry: pure arithmetic, no widgets.

namespace korvel::rules {

// Nearest integer, an exact half going to the even integer (217.5 -> 218, 202.5 -> 202).
int RoundHalfEven(long double value);

// Height over width in extended precision, stored in single precision; a width of 0 counts as 1.
float ComputeAspectRatio(int width, int height);

// The client height that follows a client width: width x ratio, formed in extended precision, rounded.
int HeightForWidth(int width, float aspectRatio);

// The tallest client height the window asks the window manager for: the aspect rule's height
// (which saturates at INT_MAX for a ratio of 2e9) is cut to kMaxScreensTall screens and to
// the largest size an X window can take, so that a hair-thin picture gives a tall window, not
// one whose title bar lands thousands of pixels above the screen and whose backing store takes
// gigabytes. Anything below the bound is the rule's height unchanged.
constexpr int kMaxScreensTall = 4;
constexpr int kMaxWindowSide = 32767;  // X11 positions and sizes are 16-bit
int BoundedClientHeight(int height, int screenHeight);

// Client width at start-up: 290 on screens wider than 800 pixels, else 240.
int StartupClientWidth(int screenWidth);

// Left edge of the window frame at start-up: 45 pixels from the screen's right edge.
int StartupWindowLeft(int screenWidth, int outerWidth);
constexpr int kStartupWindowTop = -3;

struct FitLayout {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool widthLimited = false;  // true: FitToScreenActive becomes true; false: it stays as it was
};

// Where Image1 goes when the window is maximised on a screen of sw x sh pixels.
FitLayout FitToScreen(int screenWidth, int screenHeight, float aspectRatio);

// How the picture control sits now, for foreseeing its size under another picture.
struct ControlLayout {
  bool fillsClient = true;    // alClient; false: placed by FitToScreen in a maximised window
  bool heightFollows = true;  // the window takes the height the picture's proportions give
  int clientWidth = 0;
  int clientHeight = 0;
  int insetWidth = 0;  // client size minus the control's size (the panel's borders)
  int insetHeight = 0;
  int screenWidth = 0;
  int screenHeight = 0;
};

struct ControlSize {
  int width = 0;
  int height = 0;
};

// The size the picture control takes once a picture of pictureWidth x pictureHeight is shown,
// by the same rules the window follows (aspect height, its bound, fit to screen).
ControlSize ShownControlSize(const ControlLayout& layout, int pictureWidth, int pictureHeight);

struct WindowPosition {
  int left = 0;
  int top = 0;
};

// Where a dialog's outer frame goes: centred horizontally, 50 pixels above the vertical centre.
WindowPosition DialogPosition(int screenWidth, int screenHeight, int outerWidth, int outerHeight);

}  // namespace korvel::rules
