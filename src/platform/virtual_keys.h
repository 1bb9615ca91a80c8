#pragma once
// Qt key events as the virtual-key codes the key table uses (rules/keys.h).
#include "rules/keys.h"
class QKeyEvent;

namespace korvel::platform {

// Letters 65-90 and main-row digits 48-57 whatever the case, F1 112, F2 113, F10 121,
// the Menu key 93, arrows 37-40 (the keypad's with Num Lock off too), '='/'+' 187,
// '-'/'_' 189; the other keypad keys and everything else 0.
// The digit row is recognised by its native scan code (the xkb keycode), so Shift+1
// still gives 49; letter keys of a non-Latin layout fall back to their keycode's letter.
int VirtualKeyOf(const QKeyEvent& event);
korvel::rules::KeyModifiers ModifiersOf(const QKeyEvent& event);

}  // namespace korvel::platform
