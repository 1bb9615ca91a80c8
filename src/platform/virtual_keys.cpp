#include "platform/virtual_keys.h"

#include <QKeyEvent>
#include <array>

namespace korvel::platform {

namespace {

using namespace korvel::rules;  // the virtual-key codes

// Native scan codes on Linux are xkb keycodes (evdev code + 8), the same under X11 and Wayland.
// The digit row is keycodes 10 ("1") to 19 ("0") whatever the layout and the shift state.
constexpr quint32 kKeycodeDigit1 = 10;
constexpr quint32 kKeycodeDigit0 = 19;

// Letter keys by keycode in their usual positions, for layouts whose letters are not Latin
// (the letter keys keep their Latin codes there, as the key table expects).
struct LetterRow {
  quint32 firstKeycode;
  const char* letters;
};
constexpr std::array<LetterRow, 3> kLetterRows{{
    {24, "QWERTYUIOP"},
    {38, "ASDFGHJKL"},
    {52, "ZXCVBNM"},
}};

int DigitRowKeyOfScanCode(quint32 scanCode) {
  if (scanCode < kKeycodeDigit1 || scanCode > kKeycodeDigit0) return 0;
  return scanCode == kKeycodeDigit0 ? '0' : int('1' + (scanCode - kKeycodeDigit1));
}

int LetterKeyOfScanCode(quint32 scanCode) {
  for (const LetterRow& row : kLetterRows) {
    const quint32 length = static_cast<quint32>(std::char_traits<char>::length(row.letters));
    if (scanCode >= row.firstKeycode && scanCode < row.firstKeycode + length)
      return row.letters[scanCode - row.firstKeycode];
  }
  return 0;
}

int VirtualKeyOfQtKey(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;  // Qt reports letters in capitals
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return key;
  switch (key) {
    case Qt::Key_F1: return VK_F1;
    case Qt::Key_F2: return VK_F2;
    case Qt::Key_F10: return VK_F10;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return VK_OEM_PLUS;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    default: return 0;
  }
}

}  // namespace

int VirtualKeyOf(const QKeyEvent& event) {
  // With Num Lock off the keypad's 4, 8, 6 and 2 are arrow keys, as the window system
  // gives them the arrows' codes; every other keypad key is none of the table's.
  if (event.modifiers().testFlag(Qt::KeypadModifier)) {
    const int key = event.key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
    return arrow ? VirtualKeyOfQtKey(key) : 0;
  }

  // A digit-row key is its digit even when Shift turned it into "!" or the layout puts
  // punctuation there unshifted.
  if (const int digit = DigitRowKeyOfScanCode(event.nativeScanCode())) return digit;

  const int key = event.key();
  if (const int virtualKey = VirtualKeyOfQtKey(key)) return virtualKey;
  const bool nonLatinCharacter = key > 0xFF && key < Qt::Key_Escape;
  return nonLatinCharacter ? LetterKeyOfScanCode(event.nativeScanCode()) : 0;
}

korvel::rules::KeyModifiers ModifiersOf(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  return {modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::AltModifier),
          modifiers.testFlag(Qt::ControlModifier)};
}

}  // namespace korvel::platform
