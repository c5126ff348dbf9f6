/*
 * Checks how key codes become key events through an xkb state. A Keyboard compiles a US keymap and
 * owns the state made from it; a test first puts modifiers or locks into that state and then asks
 * KeyEventFromXkb for the event, passing press and repeat itself. Since held keys stay in the
 * state, each table case has a Keyboard of its own.
 */
#include "display/wayland/wayland_keys.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <memory>
#include <vector>

#include "display/key_cases.h"

namespace pm::display::wayland {
namespace {

// A US keyboard as a compositor would describe it, with some keys held.
struct Keyboard {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    Keyboard() {
        const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
        keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        // Without a keymap the state stays null, which the tests assert on before using it.
        if (keymap) state = xkb_state_new(keymap);
    }
    // The xkb unref functions accept null, so a half-built keyboard is released the same way.
    ~Keyboard() {
        xkb_state_unref(state);
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
    }
    void Hold(const std::vector<uint32_t>& keys) {
        // An xkb key code is the Linux code plus 8: KEY_LEFTSHIFT, 42, is passed as 50.
        for (uint32_t k : keys) xkb_state_update_key(state, k + 8, XKB_KEY_DOWN);
    }
};

TEST(WaylandKeys, VirtualKeysCharactersFlagsAndScanCodes) {
    std::vector<KeyCase> cases = {
        {KEY_PAGEUP, {}, VK_PAGEUP, 0, 0},
        {KEY_F1, {}, VK_F1, 0, 0},
        {KEY_A, {}, 0, 'a', 0},
        {KEY_A, {KEY_LEFTSHIFT}, 0, 'A', KC_SHIFT},
        {KEY_Q, {KEY_LEFTCTRL, KEY_LEFTALT}, 0, 'q', KC_CTRL | KC_ALT},
        {KEY_SLASH, {KEY_LEFTSHIFT}, 0, '?', KC_SHIFT},
    };
    cases.insert(cases.end(), kKeysOfEveryLayout.begin(), kKeysOfEveryLayout.end());
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.code);
        Keyboard k;
        ASSERT_NE(k.state, nullptr) << "no US keymap (xkb-data)";
        k.Hold({c.held.begin(), c.held.end()});
        // The plain Linux code goes in here, without the 8, and the key itself was not pressed in
        // the state.
        Event e = KeyEventFromXkb(k.state, c.code, true, false);
        EXPECT_EQ(e.kind, Event::Kind::Key);
        EXPECT_EQ(e.vk, c.vk);
        EXPECT_EQ(e.ch, c.ch);
        EXPECT_EQ(e.kc, c.kc);
        EXPECT_EQ(e.scan, UCHAR(c.code)) << "the PC scan code";
        EXPECT_TRUE(e.down);
    }
}

TEST(WaylandKeys, NumLockMakesTheKeypadDigitsAndRepeatsAreMarked) {
    Keyboard k;
    ASSERT_NE(k.state, nullptr);
    xkb_state_update_key(k.state, KEY_NUMLOCK + 8, XKB_KEY_DOWN);  // pressed and released: locked
    xkb_state_update_key(k.state, KEY_NUMLOCK + 8, XKB_KEY_UP);
    Event digit = KeyEventFromXkb(k.state, KEY_KP8, true, true);
    EXPECT_EQ(digit.vk, 0);
    EXPECT_EQ(digit.ch, '8');
    EXPECT_TRUE(digit.repeat);
    // Repeat is passed as true on purpose: the release must clear it.
    Event up = KeyEventFromXkb(k.state, KEY_KP8, false, true);
    EXPECT_FALSE(up.down);
    EXPECT_FALSE(up.repeat) << "a release is never a repeat";
}

}  // namespace
}  // namespace pm::display::wayland
