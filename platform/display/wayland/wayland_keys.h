// Keys as xkbcommon reads them, in the system's terms: virtual key,
// character, KC_* flags and the scan code.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>

#include "display/display.h"

namespace pm::display::wayland {

// The modifier keys held, as KC_SHIFT / KC_CTRL / KC_ALT.
USHORT KcFromXkb(xkb_state* state);

// A press, repeat or release of the key with this evdev code (the PC scan
// code for the keys of a PC keyboard), in the state's layout.
Event KeyEventFromXkb(xkb_state* state, uint32_t evdevKey, bool down, bool repeat);

}  // namespace pm::display::wayland
