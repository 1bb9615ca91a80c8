#pragma once
// The main window's key commands as a table: virtual-key code + modifiers -> command.
#include "pen.h"
#include <cstdint>

namespace korvel::rules {

// The virtual-key codes the table is written in (Windows' numbering). Letter keys are their
// capital letter ('A' 65 .. 'Z' 90) and main-row digit keys their digit ('0' 48 .. '9' 57).
constexpr int VK_LEFT = 37;
constexpr int VK_UP = 38;
constexpr int VK_RIGHT = 39;
constexpr int VK_DOWN = 40;
constexpr int VK_F1 = 112;
constexpr int VK_F2 = 113;
constexpr int VK_F10 = 121;
constexpr int VK_APPS = 93;        // the Menu key
constexpr int VK_OEM_PLUS = 187;   // the '=' / '+' key
constexpr int VK_OEM_MINUS = 189;  // the '-' / '_' key

struct KeyModifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

enum class KeyCommand {
  None,
  ShowHelp,         // N3Click
  ShowPenSettings,  // N7Click
  PreviousPicture,  // N5Click
  NextPicture,      // N4Click
  ClearDrawing,     // ClearAnnotations
  SetPenWidth,      // value = width
  StepPenWidth,     // value = +1 or -1, limited to 1..20
  SetPenColor,      // value = TColor
  SetShapeKind,     // value = ShapeKind; turns the pen on
};

struct KeyAction {
  KeyCommand command = KeyCommand::None;
  std::int32_t value = 0;
};

KeyAction LookupKeyCommand(int virtualKey, KeyModifiers modifiers);

// The window system's own handling after the key handler: the Menu key and Shift+F10 ask for
// the popup menu, at the window's centre since no pointer position comes with them.
bool OpensPopupMenu(int virtualKey, KeyModifiers modifiers);

// Applies a pen-changing action to the pen (width, colour, kind + pen on). Returns true
// when the caller must then apply the pen to the current shape.
bool ApplyKeyActionToPen(const KeyAction& action, PenState& pen);

}  // namespace korvel::rules
