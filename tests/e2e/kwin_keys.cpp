// Presses and releases keys through kwin's fake-input protocol, which kwin
// offers to any client when started with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1.
// The keys reach the window that has the keyboard focus.
//   kwin_keys CODE...   (evdev key codes; WAYLAND_DISPLAY names the compositor)
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fake-input-client.h"

namespace {

org_kde_kwin_fake_input* fakeInput = nullptr;

void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fakeInput = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {Global, GlobalRemove};

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kwin_keys CODE...\n");
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "kwin_keys: cannot reach the compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, nullptr);
    wl_display_roundtrip(display);
    if (!fakeInput) {
        std::fprintf(stderr, "kwin_keys: the compositor offers no org_kde_kwin_fake_input (version 4)\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fakeInput, "kwin_keys", "end-to-end test");
    for (int i = 1; i < argc; ++i) {
        const auto code = uint32_t(std::strtoul(argv[i], nullptr, 10));
        org_kde_kwin_fake_input_keyboard_key(fakeInput, code, WL_KEYBOARD_KEY_STATE_PRESSED);
        org_kde_kwin_fake_input_keyboard_key(fakeInput, code, WL_KEYBOARD_KEY_STATE_RELEASED);
    }
    // Past the round trip kwin has handled every request.
    const bool delivered = wl_display_roundtrip(display) >= 0;
    wl_display_disconnect(display);
    return delivered ? 0 : 1;
}
