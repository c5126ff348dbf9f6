// SDL key events in the system's terms: virtual key, character, KC_* flags.
#pragma once

#include <SDL.h>

#include "display/display.h"

namespace pm::display {

// The modifier keys held, as KC_SHIFT / KC_CTRL / KC_ALT.
USHORT KcFromSdlMod(Uint16 mod);

// A key press, repeat or release. Characters come from the key code and the
// shift state (US punctuation), so that one press is one event with both.
Event KeyEventFromSdl(const SDL_KeyboardEvent& key);

}  // namespace pm::display
