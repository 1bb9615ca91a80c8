/*
 * Turns a key press into a command by walking one constant table, and applies the commands that
 * concern the pen. LookupKeyCommand gives the command with its value; ApplyKeyActionToPen changes
 * the PenState it is handed and tells by its result whether the command was a pen one, leaving the
 * others to the caller. No state is kept between calls.
 */
#include "rules/keys.h"

#include <algorithm>
#include <array>

namespace korvel::rules {

namespace {

// AltOnly and CtrlOnly refuse a second modifier, so Ctrl+Alt+1 matches no row; Any ignores
// modifiers altogether.
enum class ModifierRule { Any, AltOnly, CtrlOnly };

struct KeyBinding {
  int virtualKey;
  ModifierRule modifiers;
  KeyCommand command;
  // Read according to command: a width, a step, a colour or a shape kind; 0 where the command
  // takes none.
  std::int32_t value;
};

using enum KeyCommand;
using enum ModifierRule;

// Walked top to bottom; no two rows share a key, so at most one acts.
constexpr std::array kKeyBindings{
    KeyBinding{VK_F1, Any, ShowHelp, 0},
    KeyBinding{VK_F2, Any, ShowPenSettings, 0},
    KeyBinding{VK_LEFT, Any, PreviousPicture, 0},
    KeyBinding{VK_UP, Any, PreviousPicture, 0},
    KeyBinding{VK_RIGHT, Any, NextPicture, 0},
    KeyBinding{VK_DOWN, Any, NextPicture, 0},
    KeyBinding{'C', AltOnly, ClearDrawing, 0},
    KeyBinding{'1', AltOnly, SetPenWidth, kPresetWidths[0]},
    KeyBinding{'2', AltOnly, SetPenWidth, kPresetWidths[1]},
    KeyBinding{'3', AltOnly, SetPenWidth, kPresetWidths[2]},
    KeyBinding{'4', AltOnly, SetPenWidth, kPresetWidths[3]},
    KeyBinding{'5', AltOnly, SetPenWidth, kPresetWidths[4]},
    KeyBinding{'6', AltOnly, SetPenWidth, kPresetWidths[5]},
    KeyBinding{'7', AltOnly, SetPenWidth, kPresetWidths[6]},
    KeyBinding{'8', AltOnly, SetPenWidth, kPresetWidths[7]},
    KeyBinding{'9', AltOnly, SetPenWidth, kPresetWidths[8]},
    KeyBinding{VK_OEM_PLUS, CtrlOnly, StepPenWidth, +1},
    KeyBinding{VK_OEM_MINUS, CtrlOnly, StepPenWidth, -1},
    KeyBinding{'Q', AltOnly, SetPenColor, static_cast<std::int32_t>(clRed)},
    KeyBinding{'W', AltOnly, SetPenColor, static_cast<std::int32_t>(clLime)},
    KeyBinding{'E', AltOnly, SetPenColor, static_cast<std::int32_t>(clBlue)},
    KeyBinding{'R', AltOnly, SetPenColor, static_cast<std::int32_t>(clFuchsia)},
    KeyBinding{'T', AltOnly, SetPenColor, static_cast<std::int32_t>(clYellow)},
    KeyBinding{'Y', AltOnly, SetPenColor, static_cast<std::int32_t>(clAqua)},
    KeyBinding{'A', AltOnly, SetShapeKind, skEllipse},
    KeyBinding{'S', AltOnly, SetShapeKind, skRectangle},
    KeyBinding{'D', AltOnly, SetShapeKind, skRoundRect},
    KeyBinding{'F', AltOnly, SetShapeKind, skLine},
    KeyBinding{'G', AltOnly, SetShapeKind, skCircle},
};

bool Holds(ModifierRule rule, KeyModifiers m) {
  switch (rule) {
    case Any: return true;
    case AltOnly: return m.alt && !m.shift && !m.ctrl;
    case CtrlOnly: return m.ctrl && !m.shift && !m.alt;
  }
  // Reached only by a value outside the enum, which then matches nothing.
  return false;
}

}  // namespace

// A known key with the wrong modifiers ends like an unknown key, as KeyCommand::None with value 0:
// Alt+5 gives SetPenWidth with 6, a plain 5 gives None.
KeyAction LookupKeyCommand(int virtualKey, KeyModifiers modifiers) {
  for (const KeyBinding& row : kKeyBindings) {
    if (row.virtualKey == virtualKey && Holds(row.modifiers, modifiers)) return {row.command, row.value};
  }
  return {};
}

bool OpensPopupMenu(int virtualKey, KeyModifiers modifiers) {
  if (virtualKey == VK_APPS) return true;
  return virtualKey == VK_F10 && modifiers.shift && !modifiers.alt && !modifiers.ctrl;
}

bool ApplyKeyActionToPen(const KeyAction& action, PenState& pen) {
  switch (action.command) {
    case SetPenWidth: pen.PenWidth = action.value; return true;
    // The sum is clamped, not the step: 20 and +1 stay at 20, 1 and -1 stay at 1.
    case StepPenWidth: pen.PenWidth = std::clamp(pen.PenWidth + action.value, kMinPenWidth, kMaxPenWidth); return true;
    case SetPenColor: pen.PenColor = static_cast<TColor>(action.value); return true;
    case SetShapeKind:
      pen.ShapeKind = action.value;
      // A slot other than 0 is kept, so changing the kind while the pen is on does not go back to
      // the first slot.
      if (pen.CurrentShapeSlot == 0) pen.CurrentShapeSlot = 1;  // pen on at the first slot
      return true;
    // None, help, settings, picture steps and ClearDrawing leave the pen untouched.
    default: return false;
  }
}

}  // namespace korvel::rules
