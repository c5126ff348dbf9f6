/*
 * Turns one SDL keyboard event into one Event with modifier flags, scan code, virtual key and
 * character. Keypad keys are tried first, because NumLock decides what they mean; the rest goes
 * through the tables for ordinary keys. The lookups keep no state and answer 0 for a key they do
 * not know, and the caller uses that 0 to choose the next table.
 */
#include "display/sdl/sdl_keys.h"

#include <cstring>

namespace pm::display {

namespace {

USHORT VkFromKeycode(SDL_Keycode sym, bool shift) {
    switch (sym) {
        case SDLK_ESCAPE: return VK_ESC;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_RETURN: return VK_NEWLINE;
        case SDLK_KP_ENTER: return VK_ENTER;
        case SDLK_TAB: return shift ? VK_BACKTAB : VK_TAB;
        case SDLK_BACKSPACE: return VK_BACKSPACE;
        case SDLK_INSERT: return VK_INSERT;
        case SDLK_DELETE: return VK_DELETE;
        case SDLK_HOME: return VK_HOME;
        case SDLK_END: return VK_END;
        case SDLK_PAGEUP: return VK_PAGEUP;
        case SDLK_PAGEDOWN: return VK_PAGEDOWN;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_UP: return VK_UP;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
        case SDLK_LCTRL: case SDLK_RCTRL: return VK_CTRL;
        case SDLK_LALT: case SDLK_RALT: return VK_ALT;
        case SDLK_CAPSLOCK: return VK_CAPSLOCK;
        case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
        case SDLK_SCROLLLOCK: return VK_SCRLLOCK;
        case SDLK_PAUSE: return VK_PAUSE;
        case SDLK_PRINTSCREEN: return VK_PRINTSCRN;
        default: break;
    }
    // SDL numbers F1 to F12 without a gap, so F5 gives VK_F1 + 4. F13 and above give 0.
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return USHORT(VK_F1 + (sym - SDLK_F1));
    return 0;
}

// The keypad without NumLock is a second set of cursor keys.
USHORT VkFromKeypad(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_KP_8: return VK_UP;
        case SDLK_KP_2: return VK_DOWN;
        case SDLK_KP_4: return VK_LEFT;
        case SDLK_KP_6: return VK_RIGHT;
        case SDLK_KP_7: return VK_HOME;
        case SDLK_KP_1: return VK_END;
        case SDLK_KP_9: return VK_PAGEUP;
        case SDLK_KP_3: return VK_PAGEDOWN;
        case SDLK_KP_0: return VK_INSERT;
        case SDLK_KP_PERIOD: return VK_DELETE;
        default: return 0;
    }
}

USHORT KeypadChar(SDL_Keycode sym) {
    // SDL numbers the keypad 1 to 9 and then 0, so 0 needs its own case below. Keypad 7 gives '1'
    // + 6.
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return USHORT('1' + (sym - SDLK_KP_1));
    switch (sym) {
        case SDLK_KP_0: return '0';
        case SDLK_KP_PERIOD: return '.';
        case SDLK_KP_PLUS: return '+';
        case SDLK_KP_MINUS: return '-';
        case SDLK_KP_MULTIPLY: return '*';
        case SDLK_KP_DIVIDE: return '/';
        case SDLK_KP_ENTER: return '\r';
        default: return 0;
    }
}

USHORT CharFromKeycode(SDL_Keycode sym, bool shift, bool caps) {
    switch (sym) {
        case SDLK_ESCAPE: return 0x1B;
        case SDLK_RETURN: return '\r';
        case SDLK_TAB: return shift ? 0 : '\t';
        case SDLK_BACKSPACE: return '\b';
        default: break;
    }
    // For letters Shift and Caps Lock cancel out: with both on, 'a' stays 'a'. The punctuation
    // below ignores Caps Lock.
    if (sym >= 'a' && sym <= 'z') return USHORT(shift != caps ? sym - 'a' + 'A' : sym);
    // The two strings pair up by index and must keep the same order and length: '2' is at index 2,
    // where the other has '@'.
    static constexpr char kPlain[] = "`1234567890-=[]\\;',./ ";
    static constexpr char kShifted[] = "~!@#$%^&*()_+{}|:\"<>? ";
    // The upper bound matters because strchr cuts its argument down to a char: SDLK_F2 is
    // 0x4000003B and would be found as ';'.
    if (sym > 0 && sym < 0x80) {
        if (const char* p = std::strchr(kPlain, int(sym)); p && *p)
            return USHORT(shift ? kShifted[p - kPlain] : *p);
    }
    return 0;
}

}  // namespace

USHORT KcFromSdlMod(Uint16 mod) {
    USHORT kc = 0;
    if (mod & KMOD_SHIFT) kc |= KC_SHIFT;
    if (mod & KMOD_CTRL) kc |= KC_CTRL;
    if (mod & KMOD_ALT) kc |= KC_ALT;
    return kc;
}

Event KeyEventFromSdl(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    const Uint16 mod = key.keysym.mod;
    const bool shift = mod & KMOD_SHIFT;
    Event e;
    e.kind = Event::Kind::Key;
    e.down = key.state == SDL_PRESSED;
    e.repeat = e.down && key.repeat != 0;
    e.scan = UCHAR(key.keysym.scancode & 0xFF);
    e.kc = KcFromSdlMod(mod);
    // A keypad key types its character with NumLock on, or when it has no cursor meaning: '+' does
    // so either way, while 8 without NumLock falls through to VK_UP.
    if (USHORT ch = KeypadChar(sym); ch && (mod & KMOD_NUM || !VkFromKeypad(sym))) {
        e.ch = ch;
        e.vk = sym == SDLK_KP_ENTER ? VK_ENTER : 0;
    } else if (USHORT vk = VkFromKeypad(sym)) {
        e.vk = vk;
    } else {
        e.vk = VkFromKeycode(sym, shift);
        e.ch = CharFromKeycode(sym, shift, mod & KMOD_CAPS);
    }
    return e;
}

}  // namespace pm::display
