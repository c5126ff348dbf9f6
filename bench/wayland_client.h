// The benchmarks' own Wayland clients: a connection with the globals they
// use, a full-screen window showing frames from two shm buffers, and a
// virtual keyboard (wlroots' protocol) that presses keys as a user would.
#pragma once

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>

#include "virtual-keyboard-unstable-v1-client.h"
#include "xdg-shell-client.h"

namespace kaldovir::bench {

// The proxies go with the connection: the clients live as long as their compositor.
class WaylandClient {
public:
    // socket: a path, or empty for WAYLAND_DISPLAY
    explicit WaylandClient(const std::string& socket = {}) {
        display = wl_display_connect(socket.empty() ? nullptr : socket.c_str());
        if (!display) return;
        // The first round trip returns once the registry's globals have been announced, so Global
        // has run for each and the proxies are set. Binding the output asks for its mode, which
        // arrives only after that request; hence the second round trip.
        wl_registry_add_listener(wl_display_get_registry(display), &kRegistry, this);
        wl_display_roundtrip(display);
        if (output) wl_display_roundtrip(display);  // its mode
    }
    ~WaylandClient() {
        if (display) wl_display_disconnect(display);
    }
    WaylandClient(const WaylandClient&) = delete;
    WaylandClient& operator=(const WaylandClient&) = delete;
    // Neither the virtual keyboard manager nor the output is asked for here: VirtualKeyboard tests
    // for the manager itself, and a window needs the output only when it is given no size.
    bool Ready() const { return display && compositor && shm && wm && seat; }

    // A proxy still null after construction means that the compositor did not announce that
    // global.
    wl_display* display = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wm = nullptr;
    wl_seat* seat = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
    wl_output* output = nullptr;  // the first
    int32_t outputWidth = 0, outputHeight = 0;  // its current mode

private:
    static void Global(void* data, wl_registry* r, uint32_t name, const char* iface, uint32_t) {
        auto* c = static_cast<WaylandClient*>(data);
        auto bind = [&](const wl_interface& i, uint32_t version) { return wl_registry_bind(r, name, &i, version); };
        if (!std::strcmp(iface, wl_compositor_interface.name))
            c->compositor = static_cast<wl_compositor*>(bind(wl_compositor_interface, 4));
        else if (!std::strcmp(iface, wl_shm_interface.name))
            c->shm = static_cast<wl_shm*>(bind(wl_shm_interface, 1));
        else if (!std::strcmp(iface, xdg_wm_base_interface.name)) {
            c->wm = static_cast<xdg_wm_base*>(bind(xdg_wm_base_interface, 1));
            // Pings are answered only while some call dispatches this connection, so a client that
            // stops dispatching may be taken for hung.
            xdg_wm_base_add_listener(c->wm, &kPong, nullptr);
        } else if (!std::strcmp(iface, wl_seat_interface.name) && !c->seat)
            c->seat = static_cast<wl_seat*>(bind(wl_seat_interface, 1));
        else if (!std::strcmp(iface, wl_output_interface.name) && !c->output) {
            // Version 1 sends geometry and mode but no done event, so Mode stores the size as it
            // comes.
            c->output = static_cast<wl_output*>(bind(wl_output_interface, 1));
            wl_output_add_listener(c->output, &kOutput, c);
        } else if (!std::strcmp(iface, zwp_virtual_keyboard_manager_v1_interface.name))
            c->keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(bind(zwp_virtual_keyboard_manager_v1_interface, 1));
    }
    static void GlobalGone(void*, wl_registry*, uint32_t) {}
    static constexpr wl_registry_listener kRegistry = {Global, GlobalGone};
    static void Geometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                         int32_t) {}
    static void Mode(void* data, wl_output*, uint32_t flags, int32_t w, int32_t h, int32_t) {
        auto* c = static_cast<WaylandClient*>(data);
        // An output may announce several modes; those without the current flag are passed over.
        if (flags & WL_OUTPUT_MODE_CURRENT) c->outputWidth = w, c->outputHeight = h;
    }
    static void Done(void*, wl_output*) {}
    static void Scale(void*, wl_output*, int32_t) {}
    static void Text(void*, wl_output*, const char*) {}
    // Text stands in twice, for the name and the description, two events of the same signature.
    static constexpr wl_output_listener kOutput = {Geometry, Mode, Done, Scale, Text, Text};
    static void Ping(void*, xdg_wm_base* wm, uint32_t serial) { xdg_wm_base_pong(wm, serial); }
    static constexpr xdg_wm_base_listener kPong = {Ping};
};

// A full-screen toplevel of the size the compositor gives it (the output's
// where it leaves the size to the client), with two XRGB8888 buffers to
// show in turn.
class FullScreenWindow {
public:
    explicit FullScreenWindow(WaylandClient& c) : c_(c) {
        if (!c.Ready()) return;
        surface_ = wl_compositor_create_surface(c.compositor);
        xdg_surface* xs = xdg_wm_base_get_xdg_surface(c.wm, surface_);
        xdg_surface_add_listener(xs, &kSurface, this);
        xdg_toplevel* top = xdg_surface_get_toplevel(xs);
        xdg_toplevel_add_listener(top, &kToplevel, this);
        xdg_toplevel_set_fullscreen(top, nullptr);
        // xdg-shell wants a first commit without a buffer. The compositor answers it with a
        // configure, and attaching a buffer before that is a protocol error.
        wl_surface_commit(surface_);
        // Dispatching runs Size and then Configure, as the toplevel's size comes before the
        // surface's configure that completes it. A broken connection ends the loop with
        // configured_ still false.
        while (!configured_ && wl_display_dispatch(c.display) >= 0) {
        }
        if (width_ <= 0 || height_ <= 0) width_ = c.outputWidth, height_ = c.outputHeight;
        if (!configured_ || width_ <= 0 || height_ <= 0) return;
        // Bytes of one frame: 1920x1080 gives 8,294,400, so the memory for both takes 16,588,800.
        const size_t frame = size_t(width_) * size_t(height_) * 4;
        const int fd = memfd_create("frames", MFD_CLOEXEC);
        if (fd < 0 || ftruncate(fd, off_t(2 * frame)) != 0) return;
        void* p = mmap(nullptr, 2 * frame, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p == MAP_FAILED) return;
        // Ready tests this pointer, so each earlier return leaves the window not ready.
        pels_ = static_cast<uint8_t*>(p);
        wl_shm_pool* pool = wl_shm_create_pool(c.shm, fd, int32_t(2 * frame));
        for (int i = 0; i < 2; ++i) {
            // With 1920x1080, buffer 0 starts at byte 0 and buffer 1 at 8,294,400, with rows of
            // 7,680 bytes.
            buffers_[i] = wl_shm_pool_create_buffer(pool, int32_t(i * frame), width_, height_, width_ * 4,
                                                    WL_SHM_FORMAT_XRGB8888);
            // libwayland keeps the address of the flag, as it keeps this for the other listeners,
            // so the window must stay where it was built.
            wl_buffer_add_listener(buffers_[i], &kBuffer, &busy_[i]);
        }
        // The mapping and the pool keep the memory alive without this descriptor.
        close(fd);
    }
    bool Ready() const { return pels_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // A buffer the compositor does not hold, waited for; -1 when the connection broke.
    int Free() {
        // The flags change only in Released, which runs inside a dispatch. Other listeners of the
        // connection may run here too, so a key event can arrive during the wait.
        while (busy_[0] && busy_[1])
            if (wl_display_dispatch(c_.display) < 0) return -1;
        // If buffer 0 is busy, the loop can only have ended because buffer 1 is free.
        return busy_[0] ? 1 : 0;
    }
    // Buffer i's pels, top row first.
    uint32_t* Pels(int i) { return reinterpret_cast<uint32_t*>(pels_ + size_t(i) * size_t(width_) * size_t(height_) * 4); }
    // Commits buffer i, all of it new.
    void Show(int i) {
        // Set before the commit and cleared by Released. The flags are plain bools, so Free, Show
        // and the dispatching belong on one thread at a time.
        busy_[i] = true;
        wl_surface_attach(surface_, buffers_[i], 0, 0);
        wl_surface_damage_buffer(surface_, 0, 0, width_, height_);
        // The commit is only queued; the caller's next round trip or dispatch sends it.
        wl_surface_commit(surface_);
    }
    wl_surface* Surface() const { return surface_; }

private:
    static void Configure(void* data, xdg_surface* xs, uint32_t serial) {
        // The configure has to be acknowledged before the commit that answers it, here the first
        // one with a buffer.
        xdg_surface_ack_configure(xs, serial);
        static_cast<FullScreenWindow*>(data)->configured_ = true;
    }
    static constexpr xdg_surface_listener kSurface = {Configure};
    static void Size(void* data, xdg_toplevel*, int32_t w, int32_t h, wl_array*) {
        auto* self = static_cast<FullScreenWindow*>(data);
        // A size of 0 by 0 leaves the choice to the client: the fields keep their zeros and the
        // constructor takes the output's mode.
        if (w > 0 && h > 0) self->width_ = w, self->height_ = h;
    }
    static void Closed(void*, xdg_toplevel*) {}
    static void Bounds(void*, xdg_toplevel*, int32_t, int32_t) {}
    static void Capabilities(void*, xdg_toplevel*, wl_array*) {}
    static constexpr xdg_toplevel_listener kToplevel = {Size, Closed, Bounds, Capabilities};
    static void Released(void* data, wl_buffer*) { *static_cast<bool*>(data) = false; }
    static constexpr wl_buffer_listener kBuffer = {Released};

    // Held by reference: the client must be built before the window and outlive it.
    WaylandClient& c_;
    wl_surface* surface_ = nullptr;
    bool configured_ = false;
    int32_t width_ = 0, height_ = 0;
    uint8_t* pels_ = nullptr;
    wl_buffer* buffers_[2] = {};
    bool busy_[2] = {};
};

// A keyboard of the compositor's seat with the US layout, on a connection of its own.
class VirtualKeyboard {
public:
    explicit VirtualKeyboard(const std::string& socket) : c_(socket) {
        if (!c_.display || !c_.seat || !c_.keyboards) return;
        xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        const xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
        xkb_keymap* keymap = context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
        char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
        const int fd = memfd_create("keymap", MFD_CLOEXEC);
        // The size counts the terminating null, which is written along with the text.
        const size_t size = text ? std::strlen(text) + 1 : 0;
        if (text && fd >= 0 && write(fd, text, size) == ssize_t(size)) {
            keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(c_.keyboards, c_.seat);
            // The keymap must precede the first key, or the compositor raises a protocol error.
            zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, uint32_t(size));
            // Once this returns the compositor has handled both requests, so a client that
            // connects afterwards finds a keyboard on the seat.
            wl_display_roundtrip(c_.display);
        }
        if (fd >= 0) close(fd);
        std::free(text);
        if (keymap) xkb_keymap_unref(keymap);
        if (context) xkb_context_unref(context);
    }
    bool Ready() const { return keyboard_ != nullptr; }
    // A press and release of an evdev key (KEY_RIGHT ...), sent at once.
    void Press(uint32_t key) {
        // Milliseconds cut to 32 bits, which wrap after about 49.7 days.
        const auto ms = uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
        zwp_virtual_keyboard_v1_key(keyboard_, ms, key, WL_KEYBOARD_KEY_STATE_PRESSED);
        // Without the release the key would stay down, and the next press of it would not count as
        // a new one.
        zwp_virtual_keyboard_v1_key(keyboard_, ms, key, WL_KEYBOARD_KEY_STATE_RELEASED);
        // Flushing sends the requests without waiting for an answer, so a caller timing the key
        // does not pay for a round trip here.
        wl_display_flush(c_.display);
    }

private:
    WaylandClient c_;
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
};

}  // namespace kaldovir::bench
