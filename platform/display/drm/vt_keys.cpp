/*
 * Turns the medium-raw bytes of a virtual terminal into key events with virtual key, character and
 * modifiers. MediumRaw::Feed yields key codes marked as press or release; VtKeys::Key takes them
 * one at a time and in order, since modifiers, locks and the repeat flag follow from the presses
 * and releases seen so far. A code is tried first as a keypad key, then as a key with a fixed
 * virtual key, and last as a character of the terminal's key map.
 */
#include "display/drm/vt_keys.h"

#include <linux/input-event-codes.h>
#include <linux/keyboard.h>

namespace pm::display::drm {

namespace {

// Types of K(type, value) end with KT_BRL; a value beyond is a code point.
constexpr int kTypes = KT_BRL + 1;

// Keys that are no character, the same on every layout.
USHORT VkFromCode(uint16_t code, bool shift) {
    switch (code) {
        case KEY_ESC: return VK_ESC;
        case KEY_SPACE: return VK_SPACE;
        case KEY_ENTER: return VK_NEWLINE;
        case KEY_TAB: return shift ? VK_BACKTAB : VK_TAB;
        case KEY_BACKSPACE: return VK_BACKSPACE;
        case KEY_INSERT: return VK_INSERT;
        case KEY_DELETE: return VK_DELETE;
        case KEY_HOME: return VK_HOME;
        case KEY_END: return VK_END;
        case KEY_PAGEUP: return VK_PAGEUP;
        case KEY_PAGEDOWN: return VK_PAGEDOWN;
        case KEY_LEFT: return VK_LEFT;
        case KEY_RIGHT: return VK_RIGHT;
        case KEY_UP: return VK_UP;
        case KEY_DOWN: return VK_DOWN;
        case KEY_LEFTSHIFT: case KEY_RIGHTSHIFT: return VK_SHIFT;
        case KEY_LEFTCTRL: case KEY_RIGHTCTRL: return VK_CTRL;
        case KEY_LEFTALT: case KEY_RIGHTALT: return VK_ALT;
        case KEY_CAPSLOCK: return VK_CAPSLOCK;
        case KEY_NUMLOCK: return VK_NUMLOCK;
        case KEY_SCROLLLOCK: return VK_SCRLLOCK;
        case KEY_PAUSE: return VK_PAUSE;
        case KEY_SYSRQ: return VK_PRINTSCRN;
        case KEY_F11: return VK_F11;
        case KEY_F12: return VK_F12;
        default: break;
    }
    // The evdev codes of F1 to F10 run from 59 to 68, so 60 gives VK_F1 + 1; F11 and F12 are 87
    // and 88 and need their own cases.
    if (code >= KEY_F1 && code <= KEY_F10) return USHORT(VK_F1 + (code - KEY_F1));
    return 0;
}

// The characters of those keys that have one.
USHORT ControlChar(uint16_t code, bool shift) {
    switch (code) {
        case KEY_ESC: return 0x1B;
        case KEY_SPACE: return ' ';
        case KEY_ENTER: return '\r';
        case KEY_TAB: return shift ? 0 : '\t';
        case KEY_BACKSPACE: return '\b';
        default: return 0;
    }
}

// The keypad without NumLock is a second set of cursor keys.
USHORT KeypadVk(uint16_t code) {
    switch (code) {
        case KEY_KP8: return VK_UP;
        case KEY_KP2: return VK_DOWN;
        case KEY_KP4: return VK_LEFT;
        case KEY_KP6: return VK_RIGHT;
        case KEY_KP7: return VK_HOME;
        case KEY_KP1: return VK_END;
        case KEY_KP9: return VK_PAGEUP;
        case KEY_KP3: return VK_PAGEDOWN;
        case KEY_KP0: return VK_INSERT;
        case KEY_KPDOT: return VK_DELETE;
        default: return 0;
    }
}

USHORT KeypadChar(uint16_t code) {
    switch (code) {
        case KEY_KP0: return '0';
        case KEY_KP1: return '1';
        case KEY_KP2: return '2';
        case KEY_KP3: return '3';
        case KEY_KP4: return '4';
        case KEY_KP5: return '5';
        case KEY_KP6: return '6';
        case KEY_KP7: return '7';
        case KEY_KP8: return '8';
        case KEY_KP9: return '9';
        case KEY_KPDOT: return '.';
        case KEY_KPPLUS: return '+';
        case KEY_KPMINUS: return '-';
        case KEY_KPASTERISK: return '*';
        case KEY_KPSLASH: return '/';
        case KEY_KPENTER: return '\r';
        default: return 0;
    }
}

// A printable character of the single-byte range, or 0.
USHORT Printable(uint32_t c) { return c >= 0x20 && c <= 0xFF && c != 0x7F ? USHORT(c) : 0; }

}  // namespace

void MediumRaw::Feed(const uint8_t* bytes, size_t count, std::vector<Key>& keys) {
    for (size_t i = 0; i < count; ++i) {
        const uint8_t b = bytes[i];
        // The pending bytes are tested before the marker, as a data byte may have seven zero bits
        // too. Code 373 comes as 0x00 0x82 0xF5: high_ becomes 2 << 7 = 256, and 256 | 0x75 is
        // 373.
        if (pending_ == 2) {
            high_ = uint16_t((b & 0x7F) << 7);
            pending_ = 1;
        } else if (pending_ == 1) {
            keys.push_back({uint16_t(high_ | (b & 0x7F)), !release_});
            pending_ = 0;
        } else if ((b & 0x7F) == 0) {
            release_ = b & 0x80;
            pending_ = 2;
        } else {
            keys.push_back({uint16_t(b & 0x7F), !(b & 0x80)});
        }
    }
}

VtKeys::VtKeys(const Keymap& map, bool capsLock, bool numLock) : map_(map), caps_(capsLock), num_(numLock) {}

// The layout decides whether a key is AltGr, so its entry in the table of no modifier is asked.
bool VtKeys::IsAltGr(uint16_t code) const { return code < kMapKeys && map_.tables[0][code] == K_ALTGR; }

USHORT VtKeys::Held() const {
    USHORT kc = 0;
    if (down_[KEY_LEFTSHIFT] || down_[KEY_RIGHTSHIFT]) kc |= KC_SHIFT;
    if (down_[KEY_LEFTCTRL] || down_[KEY_RIGHTCTRL]) kc |= KC_CTRL;
    // A right Alt that is AltGr selects characters and does not count as KC_ALT.
    if (down_[KEY_LEFTALT] || (down_[KEY_RIGHTALT] && !IsAltGr(KEY_RIGHTALT))) kc |= KC_ALT;
    return kc;
}

// The character from the table the Shift and AltGr keys select; Ctrl and
// Alt keep the letter, as on the other hosts.
USHORT VtKeys::Char(uint16_t code) const {
    if (code >= kMapKeys) return 0;
    const bool shift = Held() & KC_SHIFT;
    const bool altGr = down_[KEY_RIGHTALT] && IsAltGr(KEY_RIGHTALT);
    const int table = (shift ? 1 : 0) | (altGr ? 2 : 0);
    uint16_t value = map_.tables[size_t(table)][code];
    // CapsLock flips the Shift bit of the table index, for letters only: table 0 becomes 1, and
    // with Shift held 1 becomes 0, so Shift undoes the lock.
    if (KTYP(value) == KT_LETTER && caps_) value = map_.tables[size_t(table ^ 1)][code];
    // U+00E9 is stored as 0xF0E9: its type part 0xF0 lies beyond kTypes, and the xor gives back
    // 0xE9. Code points above 0xFF become 0 in Printable.
    if (KTYP(value) >= kTypes) return Printable(value ^ 0xF000u);
    if (KTYP(value) == KT_LATIN || KTYP(value) == KT_LETTER) return Printable(KVAL(value));
    return 0;
}

std::optional<Event> VtKeys::Key(uint16_t code, bool down) {
    const bool known = code < down_.size();
    const bool held = known && down_[code];
    // A code of 1024 or more has no bit in down_: its presses are reported, never as repeats, and
    // its releases end here.
    if (!down && !held) return std::nullopt;
    const bool repeat = down && held;
    // Set before Held() is asked below, so the press of a Shift key already carries KC_SHIFT and
    // its release no longer counts that key.
    if (known) down_[code] = down;
    if (down && !repeat && code == KEY_CAPSLOCK) caps_ = !caps_;
    if (down && !repeat && code == KEY_NUMLOCK) num_ = !num_;
    Event e;
    e.kind = Event::Kind::Key;
    e.down = down;
    e.repeat = repeat;
    e.scan = UCHAR(code & 0xFF);
    e.kc = Held();
    // With NumLock off only keypad keys without a cursor meaning keep their character: the
    // operators, Enter and 5. KP8 is '8' with the lock and VK_UP without.
    if (USHORT ch = KeypadChar(code); ch && (num_ || !KeypadVk(code))) {
        e.ch = ch;
        e.vk = code == KEY_KPENTER ? VK_ENTER : 0;
    } else if (USHORT vk = KeypadVk(code)) {
        e.vk = vk;
    } else if ((e.vk = VkFromCode(code, e.kc & KC_SHIFT))) {
        e.ch = ControlChar(code, e.kc & KC_SHIFT);
    } else {
        e.ch = Char(code);
    }
    return e;
}

}  // namespace pm::display::drm
