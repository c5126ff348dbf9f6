/*
 * Translates one key and the current xkb_state into an Event. KeyEventFromXkb looks up the keysym
 * once and derives both the virtual key and the character from it, adding the modifiers from
 * KcFromXkb. The state is only read here, so the caller must have applied the compositor's
 * modifier changes before.
 */
#include "display/wayland/wayland_keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

namespace pm::display::wayland {

namespace {

// Returns 0 for keys known by their character alone, such as letters. The keypad names stand
// beside the plain ones because the keypad gives them with Num Lock off; with it on it gives
// digits, which have no virtual key here.
USHORT VkFromKeysym(xkb_keysym_t sym) {
    switch (sym) {
        case XKB_KEY_Escape: return VK_ESC;
        case XKB_KEY_space: return VK_SPACE;
        case XKB_KEY_Return: return VK_NEWLINE;
        case XKB_KEY_KP_Enter: return VK_ENTER;
        case XKB_KEY_Tab: return VK_TAB;
        case XKB_KEY_ISO_Left_Tab: return VK_BACKTAB;
        case XKB_KEY_BackSpace: return VK_BACKSPACE;
        case XKB_KEY_Insert: case XKB_KEY_KP_Insert: return VK_INSERT;
        case XKB_KEY_Delete: case XKB_KEY_KP_Delete: return VK_DELETE;
        case XKB_KEY_Home: case XKB_KEY_KP_Home: return VK_HOME;
        case XKB_KEY_End: case XKB_KEY_KP_End: return VK_END;
        case XKB_KEY_Page_Up: case XKB_KEY_KP_Page_Up: return VK_PAGEUP;
        case XKB_KEY_Page_Down: case XKB_KEY_KP_Page_Down: return VK_PAGEDOWN;
        case XKB_KEY_Left: case XKB_KEY_KP_Left: return VK_LEFT;
        case XKB_KEY_Right: case XKB_KEY_KP_Right: return VK_RIGHT;
        case XKB_KEY_Up: case XKB_KEY_KP_Up: return VK_UP;
        case XKB_KEY_Down: case XKB_KEY_KP_Down: return VK_DOWN;
        case XKB_KEY_Shift_L: case XKB_KEY_Shift_R: return VK_SHIFT;
        case XKB_KEY_Control_L: case XKB_KEY_Control_R: return VK_CTRL;
        case XKB_KEY_Alt_L: case XKB_KEY_Alt_R: case XKB_KEY_ISO_Level3_Shift: return VK_ALT;
        case XKB_KEY_Caps_Lock: return VK_CAPSLOCK;
        case XKB_KEY_Num_Lock: return VK_NUMLOCK;
        case XKB_KEY_Scroll_Lock: return VK_SCRLLOCK;
        case XKB_KEY_Pause: return VK_PAUSE;
        case XKB_KEY_Print: return VK_PRINTSCRN;
        default: break;
    }
    // F1 to F12 are consecutive keysyms: F4 becomes VK_F1 + 3.
    if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F12) return USHORT(VK_F1 + (sym - XKB_KEY_F1));
    return 0;
}

}  // namespace

USHORT KcFromXkb(xkb_state* state) {
    USHORT kc = 0;
    // Above 0, not merely non-zero: xkbcommon answers -1 for a modifier the keymap lacks.
    // Effective counts latched and locked modifiers as well as held ones.
    auto held = [&](const char* name) { return xkb_state_mod_name_is_active(state, name, XKB_STATE_MODS_EFFECTIVE) > 0; };
    if (held(XKB_MOD_NAME_SHIFT)) kc |= KC_SHIFT;
    if (held(XKB_MOD_NAME_CTRL)) kc |= KC_CTRL;
    if (held(XKB_MOD_NAME_ALT)) kc |= KC_ALT;
    return kc;
}

Event KeyEventFromXkb(xkb_state* state, uint32_t evdevKey, bool down, bool repeat) {
    const xkb_keycode_t code = evdevKey + 8;  // xkb counts from the X11 offset
    // A key with no keysym, or with several, gives XKB_KEY_NoSymbol, hence vk 0 and no character.
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(state, code);
    Event e;
    e.kind = Event::Kind::Key;
    e.down = down;
    e.repeat = down && repeat;
    e.scan = UCHAR(evdevKey & 0xFF);
    e.kc = KcFromXkb(state);
    e.vk = VkFromKeysym(sym);
    // Characters of the single-byte range, from the keysym so that Ctrl
    // keeps the letter; control keys give theirs too (Esc 0x1B, Enter '\r',
    // Tab '\t', Backspace '\b'), except Backtab.
    const uint32_t ch = xkb_keysym_to_utf32(sym);
    // An e with acute accent (0xE9) passes; the euro sign (0x20AC) leaves ch at its default.
    if (ch && ch <= 0xFF && sym != XKB_KEY_ISO_Left_Tab) e.ch = USHORT(ch);
    return e;
}

}  // namespace pm::display::wayland
