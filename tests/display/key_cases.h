// Keys that every driver reading Linux key codes (the VT, Wayland) must
// turn into the same virtual key, character and shift flags, whatever the
// layout: the keys the program and its dialogs answer.
#pragma once

#include <linux/input-event-codes.h>

#include <cstdint>
#include <vector>

#include "pmwin.h"

struct KeyCase {
    uint16_t code;
    std::vector<uint16_t> held;
    USHORT vk, ch, kc;
};

inline const std::vector<KeyCase> kKeysOfEveryLayout = {
    {KEY_ESC, {}, VK_ESC, 0x1B, 0},
    {KEY_SPACE, {}, VK_SPACE, ' ', 0},
    {KEY_ENTER, {}, VK_NEWLINE, '\r', 0},
    {KEY_KPENTER, {}, VK_ENTER, '\r', 0},
    {KEY_TAB, {}, VK_TAB, '\t', 0},
    {KEY_TAB, {KEY_LEFTSHIFT}, VK_BACKTAB, 0, KC_SHIFT},
    {KEY_BACKSPACE, {}, VK_BACKSPACE, '\b', 0},
    {KEY_LEFT, {}, VK_LEFT, 0, 0},
    {KEY_DOWN, {KEY_RIGHTCTRL}, VK_DOWN, 0, KC_CTRL},
    {KEY_F12, {KEY_LEFTALT}, VK_F12, 0, KC_ALT},
    {KEY_7, {KEY_LEFTSHIFT}, 0, '&', KC_SHIFT},
    {KEY_KP8, {}, VK_UP, 0, 0},
    {KEY_KPDOT, {}, VK_DELETE, 0, 0},
    {KEY_KPPLUS, {}, 0, '+', 0},
};
