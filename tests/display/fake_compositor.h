// A small Wayland compositor of the tests' own, on a socket pair in the test
// process: one output with the modes a test gives it, shared-memory buffers,
// an xdg-shell full-screen surface, a seat with a keyboard and a pointer.
// It shows the buffer committed last and, like a real compositor, keeps a
// buffer until another is committed in its place (or, told to, keeps them
// all); it notes a buffer whose pels change while it holds it. The driver
// under test connects to it through WAYLAND_SOCKET.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct wl_client;
struct wl_display;
struct wl_event_source;
struct wl_resource;

namespace fake_wayland {

struct Mode {
    int width, height;
    uint32_t flags;  // WL_OUTPUT_MODE_CURRENT, _PREFERRED
};

class Compositor {
public:
    // One output, "FAKE-1", with these modes at this integer scale.
    Compositor(std::vector<Mode> modes, int scale = 1);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // A fresh client: WAYLAND_SOCKET names its end, so the next connection
    // made is to it, and nothing is known of its surface or buffers yet.
    void OfferConnection();

    // Keeps every buffer committed from now on, releasing none; or lets go of
    // every one held (after checking it was left alone).
    void HoldBuffers();
    void ReleaseAll();
    // The pels of the buffer committed last, XRGB top-down, as they were
    // when it was committed; its size.
    std::vector<uint32_t> Shown(int* width = nullptr, int* height = nullptr);
    // How often a buffer's pels changed while the compositor held it.
    int DrawnIntoWhileHeld();

    // The seat: the pointer entering or moving over the surface (surface
    // coordinates, top-down), a button (evdev code) pressed or released;
    // the keyboard's US keymap, its repeat rate and delay, its focus on the
    // surface, then a key (evdev code) pressed or released.
    void Pointer(double x, double y);
    void Button(uint32_t button, bool down);
    void Keyboard(int32_t rate, int32_t delayMs);
    void Key(uint32_t key, bool down);

    // What follows is the compositor's own, on its thread.
    struct Held {
        uint64_t sum = 0;  // of the pels when committed
        bool held = false;
    };
    void Commit(wl_resource* surface);
    void Release(wl_resource* buffer);
    static uint64_t SumOf(wl_resource* buffer, std::vector<uint32_t>* copy);

    wl_display* display_ = nullptr;
    wl_client* client_ = nullptr;
    std::vector<Mode> modes_;
    int scale_;
    std::vector<wl_resource*> outputs_, keyboards_, pointers_;
    wl_resource* surface_ = nullptr;
    wl_resource* xdgSurface_ = nullptr;
    wl_resource* toplevel_ = nullptr;
    wl_resource* pendingBuffer_ = nullptr;
    bool attached_ = false;  // an attach since the last commit
    wl_resource* shownBuffer_ = nullptr;
    std::vector<wl_resource*> frameCallbacks_;
    bool configured_ = false, entered_ = false, pointerIn_ = false;
    bool holdAll_ = false;
    std::map<wl_resource*, Held> buffers_;
    std::vector<uint32_t> shown_;
    int shownWidth_ = 0, shownHeight_ = 0;
    int drawnIntoWhileHeld_ = 0;

private:
    // Runs f on the compositor's thread and waits for it.
    void Do(std::function<void()> f);
    void Run();

    int wake_ = -1;  // eventfd: work for the compositor's thread
    wl_event_source* wakeSource_ = nullptr;
    std::mutex mutex_;
    std::condition_variable done_;
    std::vector<std::function<void()>> work_;
    uint64_t asked_ = 0, finished_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace fake_wayland
