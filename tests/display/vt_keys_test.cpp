/*
 * Checks how Linux key codes become key events on a text console, and how the keyboard's
 * medium-raw bytes become key codes. TestMap builds a keymap by hand, VtKeys looks characters up
 * in it, and Press plays one keystroke with its modifiers. VtKeys remembers held keys and locks
 * between calls, so a test either makes a new one for each case or depends on the order of its
 * presses. MediumRaw is tested apart from them, on bytes alone, and keeps an incomplete code from
 * one Feed to the next.
 */
#include "display/drm/vt_keys.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <linux/keyboard.h>

#include <vector>

#include "display/key_cases.h"

namespace pm::display::drm {
namespace {

// A terminal's key map as KDGKBENT reads it: US letters and digits, but Y
// and Z swapped (the layout comes from the map, not from the key codes),
// AltGr on the right Alt key with '@' on Q, a Unicode map's 'ü' (which fits
// a byte) and '€' (which does not).
Keymap TestMap() {
    Keymap m;
    // Keys not set below stay holes. F10 is one, yet VK_F10 is expected for it, so such keys must
    // be recognized by code and not through the map.
    for (auto& table : m.tables) table.fill(K_HOLE);
    const char* rows[] = {"qwertzuiop", "asdfghjkl", "yxcvbnm"};
    const int first[] = {KEY_Q, KEY_A, KEY_Z};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; rows[r][i]; ++i) {
            // Codes along a letter row are consecutive: KEY_Q is 16, so 'z' at i = 5 lands on 21,
            // which is KEY_Y.
            const int code = first[r] + i;
            // Table 0 is the plain one, 1 is Shift and 2 is AltGr. KT_LETTER marks keys that Caps
            // Lock affects; the digit below is KT_LATIN and is left alone.
            m.tables[0][size_t(code)] = uint16_t(K(KT_LETTER, rows[r][i]));
            m.tables[1][size_t(code)] = uint16_t(K(KT_LETTER, rows[r][i] - 'a' + 'A'));
        }
    m.tables[0][KEY_7] = K(KT_LATIN, '7');
    m.tables[1][KEY_7] = K(KT_LATIN, '&');
    m.tables[0][KEY_RIGHTALT] = K_ALTGR;
    m.tables[2][KEY_Q] = K(KT_LATIN, '@');
    // A Unicode entry is stored XORed with 0xF000, so 0x00FC becomes 0xF0FC. The euro sign below
    // does not fit a byte, and its case expects character 0.
    m.tables[0][KEY_LEFTBRACE] = 0x00FC ^ 0xF000;
    m.tables[2][KEY_E] = 0x20AC ^ 0xF000;
    m.tables[0][KEY_ESC] = K(KT_LATIN, 0x1B);
    m.tables[0][KEY_BACKSPACE] = K(KT_LATIN, 0x7F);  // the console's Delete: the other hosts give '\b'
    return m;
}

// Modifiers go down before the key and up after it, but the key itself is never released: pressing
// it again on the same VtKeys is a repeat. The code must yield an event, since the result is
// dereferenced unchecked.
Event Press(VtKeys& keys, uint16_t code, const std::vector<uint16_t>& held) {
    for (uint16_t h : held) keys.Key(h, true);
    Event e = *keys.Key(code, true);
    for (uint16_t h : held) keys.Key(h, false);
    return e;
}

TEST(VtKeys, VirtualKeysCharactersFlagsAndScanCodes) {
    std::vector<KeyCase> cases = {
        {KEY_F10, {}, VK_F10, 0, 0},
        {KEY_LEFTSHIFT, {}, VK_SHIFT, 0, KC_SHIFT},
        {KEY_P, {}, 0, 'p', 0},
        {KEY_P, {KEY_RIGHTSHIFT}, 0, 'P', KC_SHIFT},
        {KEY_Y, {}, 0, 'z', 0},
        {KEY_C, {KEY_LEFTCTRL}, 0, 'c', KC_CTRL},
        {KEY_F, {KEY_LEFTALT}, 0, 'f', KC_ALT},
        {KEY_Q, {KEY_RIGHTALT}, 0, '@', 0},
        {KEY_RIGHTALT, {}, VK_ALT, 0, 0},
        {KEY_LEFTBRACE, {}, 0, 0xFC, 0},
        {KEY_E, {KEY_RIGHTALT}, 0, 0, 0},
        {KEY_KP5, {}, 0, '5', 0},
    };
    cases.insert(cases.end(), kKeysOfEveryLayout.begin(), kKeysOfEveryLayout.end());
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.code);
        // A new object for each case, because Press leaves the key down and repeat must be false.
        VtKeys keys(TestMap(), false, false);
        const Event e = Press(keys, c.code, c.held);
        EXPECT_EQ(e.kind, Event::Kind::Key);
        EXPECT_EQ(e.vk, c.vk);
        EXPECT_EQ(e.ch, c.ch);
        EXPECT_EQ(e.kc, c.kc);
        EXPECT_EQ(e.scan, UCHAR(c.code)) << "the PC scan code";
        EXPECT_TRUE(e.down);
        EXPECT_FALSE(e.repeat);
    }
}

TEST(VtKeys, LocksStartAsTheTerminalHadThemAndToggleOnPress) {
    VtKeys keys(TestMap(), true, true);
    EXPECT_EQ(Press(keys, KEY_A, {}).ch, 'A');
    EXPECT_EQ(Press(keys, KEY_A, {KEY_LEFTSHIFT}).ch, 'a') << "Shift undoes Caps Lock for letters";
    EXPECT_EQ(Press(keys, KEY_7, {}).ch, '7') << "Caps Lock leaves the digits";
    EXPECT_EQ(Press(keys, KEY_KP8, {}).ch, '8');
    Press(keys, KEY_CAPSLOCK, {});
    Press(keys, KEY_NUMLOCK, {});
    // Press above already left Caps Lock down, so both of these are repeats.
    keys.Key(KEY_CAPSLOCK, true);  // held down: repeats do not toggle
    keys.Key(KEY_CAPSLOCK, true);
    keys.Key(KEY_CAPSLOCK, false);
    EXPECT_EQ(Press(keys, KEY_A, {}).ch, 'a');
    EXPECT_EQ(Press(keys, KEY_KP8, {}).vk, VK_UP);
}

TEST(VtKeys, AHeldKeyRepeatsUntilReleasedAndOnlyKeysPressedHereAreReleased) {
    VtKeys keys(TestMap(), false, false);
    EXPECT_FALSE(keys.Key(KEY_ENTER, false)) << "pressed before the program took the keyboard";
    // The two initializers run in order, so the second call sees the key already held.
    const Event first = *keys.Key(KEY_RIGHT, true), again = *keys.Key(KEY_RIGHT, true);
    const Event up = *keys.Key(KEY_RIGHT, false);
    EXPECT_FALSE(first.repeat);
    EXPECT_TRUE(again.repeat);
    EXPECT_TRUE(again.down);
    EXPECT_FALSE(up.down);
    EXPECT_FALSE(up.repeat);
    EXPECT_EQ(up.vk, VK_RIGHT) << "a release names the same key";
    EXPECT_FALSE(keys.Key(KEY_RIGHT, true)->repeat);
    // KEY_RIGHT is down again at this point, so an ordinary key does not show in Held().
    EXPECT_EQ(keys.Held(), 0);
}

TEST(MediumRaw, ShortAndLongCodesPressAndReleaseAlsoSplitAcrossReads) {
    MediumRaw raw;
    std::vector<MediumRaw::Key> keys;
    // Bit 7 means release and the low seven bits are the code: 0x1E presses 30 and 0x9E releases
    // it. When those seven bits are zero, two more bytes carry the code, seven bits each: 0x81,
    // 0xA0 is 1 * 128 + 32 = 160. 0x7F is the largest short code, 127.
    const uint8_t bytes[] = {0x1E, 0x9E, 0x00, 0x81, 0xA0, 0x80, 0x81, 0xA0, 0x7F};
    raw.Feed(bytes, 4, keys);  // the long press split after its second byte
    raw.Feed(bytes + 4, sizeof bytes - 4, keys);
    ASSERT_EQ(keys.size(), 5u);
    const MediumRaw::Key want[] = {{30, true}, {30, false}, {160, true}, {160, false}, {127, true}};
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].code, want[i].code) << i;
        EXPECT_EQ(keys[i].down, want[i].down) << i;
    }
}

}  // namespace
}  // namespace pm::display::drm
