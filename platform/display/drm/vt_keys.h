// Keys of the console keyboard in the system's terms. The virtual terminal
// in medium-raw mode sends key codes (the evdev codes: the PC scan codes of
// a PC keyboard) for each press, repeat and release; the characters come
// from the terminal's own key map, so the console's layout holds.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

#include "display/display.h"

namespace pm::display::drm {

// The key codes the key map covers.
inline constexpr int kMapKeys = 256;

// The terminal's key map as KDGKBENT reads it, for the tables of no
// modifier, Shift, AltGr and Shift+AltGr. A value is K(type, value), or a
// Unicode code point xor 0xF000 in a Unicode map.
struct Keymap {
    std::array<std::array<uint16_t, kMapKeys>, 4> tables{};
};

// Splits medium-raw bytes into key codes: a byte is the code (bit 7 set on
// release), or 0 / 0x80 followed by two bytes of seven bits each for a code
// of 128 and above.
class MediumRaw {
public:
    struct Key {
        uint16_t code;
        bool down;
    };
    // The keys complete after these bytes; a code split across reads is kept.
    void Feed(const uint8_t* bytes, size_t count, std::vector<Key>& keys);

private:
    int pending_ = 0;  // bytes of a long code still due
    bool release_ = false;
    uint16_t high_ = 0;
};

// Press, repeat and release of key codes, with the modifiers and locks they
// leave held.
class VtKeys {
public:
    VtKeys(const Keymap& map, bool capsLock, bool numLock);

    // None for the release of a key pressed before the program took the
    // keyboard (the Enter that started it): that key was the terminal's.
    std::optional<Event> Key(uint16_t code, bool down);
    USHORT Held() const;  // KC_SHIFT / KC_CTRL / KC_ALT now

private:
    USHORT Char(uint16_t code) const;
    bool IsAltGr(uint16_t code) const;

    Keymap map_;
    bool caps_, num_;
    std::bitset<1024> down_;
};

}  // namespace pm::display::drm
