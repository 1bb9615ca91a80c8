#pragma once
// What the three windows share. main owns one and hands it to the windows it creates; the
// main window is its only writer, the pen settings window reads the pen from it.
#include "rules/pen.h"

#include <QString>

struct ViewerState {
  korvel::rules::PenState PenState;  // the pen; CurrentShapeSlot 0 is the pen off
  QString CurrentPicturePath;        // as opened or stepped to; empty for the start picture
  float AspectRatio = 0;             // height over width of the picture shown
  bool FitToScreenActive = false;    // a maximised layout was limited by the screen's width
};
