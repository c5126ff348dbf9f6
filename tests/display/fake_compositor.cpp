/*
 * Runs a Wayland server on its own thread and plays the desktop to the one client a test connects.
 * Calls from the test become functions that Do queues and the event loop runs, so once the thread
 * is started the Wayland objects and the state around them are touched there alone. Requests from
 * the client arrive in Dispatch, which records the objects made and passes a surface's commit to
 * Commit; that configures the window, sums and copies the buffer, and releases the one before.
 * Input events reach only objects the client has already made, so a test connects its driver
 * first.
 */
#include "fake_compositor.h"

#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wayland-server.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

// xdg-shell's interfaces, as the driver's generated protocol code defines them.
extern "C" const struct wl_interface xdg_wm_base_interface;

namespace fake_wayland {

namespace {

// Event opcodes of xdg-shell, from its XML.
constexpr uint32_t kXdgSurfaceConfigure = 0, kXdgToplevelConfigure = 0;
// A value for the states array of the toplevel's configure event, not an opcode.
constexpr uint32_t kXdgToplevelStateFullscreen = 2;

// Events that need a time get this constant instead of a clock's, so no run differs from another
// by its timing.
uint32_t Now() { return 0; }

// Valid only for resources from Make, which stores the compositor as their user data. Buffers come
// from libwayland's own wl_shm and must not be passed here.
Compositor* Of(wl_resource* r) { return static_cast<Compositor*>(wl_resource_get_user_data(r)); }

void Forget(wl_resource* r);
int Dispatch(const void*, void* target, uint32_t, const wl_message* m, wl_argument* a);

// A resource whose requests Dispatch handles by name.
wl_resource* Make(wl_client* client, const wl_interface* interface, int version, uint32_t id, Compositor* c) {
    wl_resource* r = wl_resource_create(client, interface, version, id);
    // The compositor goes in twice: as Dispatch's unused first argument and as the user data Of
    // reads. Forget is the destructor, which runs when the resource is destroyed by request or
    // because its client went away.
    wl_resource_set_dispatcher(r, Dispatch, c, c, Forget);
    return r;
}

// Does nothing if r is not in the list, so Forget can try each list without knowing what kind of
// resource it has.
void Erase(std::vector<wl_resource*>& list, wl_resource* r) { list.erase(std::remove(list.begin(), list.end(), r), list.end()); }

// Takes a dying resource out of every place that holds it, so that no later event is sent to a
// freed object.
void Forget(wl_resource* r) {
    Compositor* c = Of(r);
    Erase(c->outputs_, r);
    Erase(c->keyboards_, r);
    Erase(c->pointers_, r);
    Erase(c->frameCallbacks_, r);
    for (wl_resource** held : {&c->surface_, &c->xdgSurface_, &c->toplevel_})
        if (*held == r) *held = nullptr;
}

// Stands in for Forget on buffers, whose destructor belongs to libwayland. The listener must stay
// the first member: BufferGone casts the listener's address back to the whole struct.
struct BufferWatch {
    wl_listener gone;
    Compositor* c;
};

void BufferGone(wl_listener* listener, void* data) {
    auto* watch = reinterpret_cast<BufferWatch*>(listener);
    auto* buffer = static_cast<wl_resource*>(data);
    // A later buffer may be given the same address; an entry left behind would make it look held,
    // with the old one's sum.
    watch->c->buffers_.erase(buffer);
    if (watch->c->shownBuffer_ == buffer) watch->c->shownBuffer_ = nullptr;
    if (watch->c->pendingBuffer_ == buffer) watch->c->pendingBuffer_ = nullptr;
    delete watch;
}

// The requests the driver makes, by interface and name; the rest change nothing here.
int Dispatch(const void*, void* target, uint32_t, const wl_message* m, wl_argument* a) {
    auto* r = static_cast<wl_resource*>(target);
    Compositor* c = Of(r);
    wl_client* client = wl_resource_get_client(r);
    const int version = wl_resource_get_version(r);
    const std::string_view is = wl_resource_get_class(r), name = m->name;
    // Destroying the resource runs Forget, so r must not be used after this.
    if (name == "destroy" || name == "release") {
        wl_resource_destroy(r);
    } else if (is == "wl_compositor" || is == "xdg_wm_base" || is == "xdg_surface" || is == "wl_seat") {
        // every request of these that makes an object has its new id first
        const char* signature = m->signature;
        while (*signature >= '0' && *signature <= '9') ++signature;  // the version it came with
        // Only a request that begins with a new id makes an object: create_surface has the
        // signature "n" and get_xdg_surface "no", while pong has "u" and is ignored.
        if (*signature != 'n') return 0;
        // The message's first type is the interface of the new object, which takes its parent's
        // version.
        wl_resource* made = Make(client, m->types[0], version, a[0].n, c);
        if (name == "create_surface") c->surface_ = made;
        if (name == "get_xdg_surface") c->xdgSurface_ = made;
        if (name == "get_toplevel") c->toplevel_ = made;
        if (name == "get_keyboard") c->keyboards_.push_back(made);
        if (name == "get_pointer") c->pointers_.push_back(made);
    } else if (is == "wl_surface") {
        if (name == "attach") {
            // Only noted here, since an attached buffer takes effect at the commit. It is null
            // when the client detaches its buffer.
            c->pendingBuffer_ = reinterpret_cast<wl_resource*>(a[0].o);
            c->attached_ = true;
        } else if (name == "frame") {
            c->frameCallbacks_.push_back(Make(client, &wl_callback_interface, 1, a[0].n, c));
        } else if (name == "commit") {
            c->Commit(r);
        }
    }
    return 0;
}

// The first mode flagged as current, or the first of all if none is. Commit indexes modes_ with
// the result, so the list must not be empty.
int CurrentMode(const std::vector<Mode>& modes) {
    for (size_t i = 0; i < modes.size(); ++i)
        if (modes[i].flags & WL_OUTPUT_MODE_CURRENT) return int(i);
    return 0;
}

}  // namespace

Compositor::Compositor(std::vector<Mode> modes, int scale) : modes_(std::move(modes)), scale_(scale) {
    display_ = wl_display_create();
    // libwayland serves wl_shm itself, pools and buffers included, so Dispatch sees none of their
    // requests.
    wl_display_init_shm(display_);

    auto global = [this](const wl_interface* interface, int version, wl_global_bind_func_t bind) {
        wl_global_create(display_, interface, version, this, bind);
    };
    global(&wl_compositor_interface, 4, [](wl_client* client, void* data, uint32_t version, uint32_t id) {
        Make(client, &wl_compositor_interface, int(version), id, static_cast<Compositor*>(data));
    });
    global(&xdg_wm_base_interface, 1, [](wl_client* client, void* data, uint32_t version, uint32_t id) {
        Make(client, &xdg_wm_base_interface, int(version), id, static_cast<Compositor*>(data));
    });
    global(&wl_output_interface, 4, [](wl_client* client, void* data, uint32_t version, uint32_t id) {
        auto* c = static_cast<Compositor*>(data);
        wl_resource* o = Make(client, &wl_output_interface, int(version), id, c);
        c->outputs_.push_back(o);
        wl_output_send_geometry(o, 0, 0, 300, 200, WL_OUTPUT_SUBPIXEL_UNKNOWN, "fake", "fake",
                                WL_OUTPUT_TRANSFORM_NORMAL);
        // The rate is in millihertz: 60000 is 60 Hz.
        for (const Mode& mode : c->modes_) wl_output_send_mode(o, mode.flags, mode.width, mode.height, 60000);
        // An event may go only to a client that bound a version which has it: scale and done came
        // with 2, name with 4. Done goes last, as it tells the client the description is complete.
        if (version >= 2) wl_output_send_scale(o, c->scale_);
        if (version >= 4) wl_output_send_name(o, "FAKE-1");
        if (version >= 2) wl_output_send_done(o);
    });
    global(&wl_seat_interface, 5, [](wl_client* client, void* data, uint32_t version, uint32_t id) {
        wl_resource* seat = Make(client, &wl_seat_interface, int(version), id, static_cast<Compositor*>(data));
        wl_seat_send_capabilities(seat, WL_SEAT_CAPABILITY_KEYBOARD | WL_SEAT_CAPABILITY_POINTER);
    });

    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    wakeSource_ = wl_event_loop_add_fd(
        wl_display_get_event_loop(display_), wake_, WL_EVENT_READABLE,
        [](int fd, uint32_t, void* data) {
            uint64_t n;
            // Resets the eventfd, whose count may stand for several calls of Do. It must come
            // before the swap: work queued after the swap then leaves the eventfd readable and is
            // found on the next turn.
            [[maybe_unused]] ssize_t got = read(fd, &n, sizeof n);
            auto* c = static_cast<Compositor*>(data);
            std::vector<std::function<void()>> work;
            {
                std::lock_guard lock(c->mutex_);
                work.swap(c->work_);
            }
            // Run without the mutex, so other threads can queue more meanwhile.
            for (auto& f : work) f();
            std::lock_guard lock(c->mutex_);
            // Counted per batch: if requests 4 and 5 run together, finished_ goes from 3 to 5 and
            // both callers must wake, hence notify_all.
            c->finished_ += work.size();
            c->done_.notify_all();
            return 0;
        },
        this);
    // Started last, when all the loop uses is in place.
    thread_ = std::thread([this] { Run(); });
}

Compositor::~Compositor() {
    // Going through Do wakes the loop from its endless wait and sets stop_ on the thread that
    // reads it. After the join nothing else uses the display, so it can be taken down from here,
    // clients first.
    Do([this] { stop_ = true; });
    thread_.join();
    wl_event_source_remove(wakeSource_);
    wl_display_destroy_clients(display_);
    wl_display_destroy(display_);
    close(wake_);
}

void Compositor::Run() {
    wl_event_loop* loop = wl_display_get_event_loop(display_);
    while (!stop_) {
        // Events sent are only buffered until flushed; without this the loop would sleep while the
        // client waits for them.
        wl_display_flush_clients(display_);
        wl_event_loop_dispatch(loop, -1);
    }
}

// Requests are numbered in queue order, so finished_ reaching this one's number means f has run,
// and what f captured by reference can be used. Never call it on the compositor's thread, which
// would wait for itself.
void Compositor::Do(std::function<void()> f) {
    std::unique_lock lock(mutex_);
    work_.push_back(std::move(f));
    const uint64_t mine = ++asked_;
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wake_, &one, sizeof one);
    done_.wait(lock, [&] { return finished_ >= mine; });
}

void Compositor::OfferConnection() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) std::abort();
    Do([&] {
        // The client owns fds[0] from here on. The flags are reset so that the new client is
        // configured and entered afresh, while the last picture and the count of buffers drawn
        // into carry over.
        client_ = wl_client_create(display_, fds[0]);
        configured_ = entered_ = pointerIn_ = false;
        holdAll_ = false;
        shownBuffer_ = pendingBuffer_ = nullptr;
    });
    setenv("WAYLAND_SOCKET", std::to_string(fds[1]).c_str(), 1);  // the connection takes it over
}

// Sums the pels in order, as 32-bit words, and copies them without gaps if copy is given. A buffer
// not in shared memory gives 0 and leaves copy as it was.
uint64_t Compositor::SumOf(wl_resource* buffer, std::vector<uint32_t>* copy) {
    wl_shm_buffer* shm = wl_shm_buffer_get(buffer);
    if (!shm) return 0;
    const int w = wl_shm_buffer_get_width(shm), h = wl_shm_buffer_get_height(shm);
    const int32_t stride = wl_shm_buffer_get_stride(shm);
    wl_shm_buffer_begin_access(shm);
    const auto* bytes = static_cast<const uint8_t*>(wl_shm_buffer_get_data(shm));
    uint64_t sum = 1469598103934665603ull;  // FNV-1a over the rows' pels
    if (copy) copy->resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        // Rows lie a stride apart, which may exceed their pels: with 100 pels and a stride of 512,
        // row 2 starts at byte 1024 but goes to pel 200 of the copy, and the 112 bytes of padding
        // are not summed.
        const auto* row = reinterpret_cast<const uint32_t*>(bytes + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x) sum = (sum ^ row[x]) * 1099511628211ull;
        if (copy) std::memcpy(copy->data() + size_t(y) * size_t(w), row, size_t(w) * 4);
    }
    wl_shm_buffer_end_access(shm);
    return sum;
}

void Compositor::Commit(wl_resource* surface) {
    // Once per client, at the first commit after its toplevel exists, with or without a buffer.
    if (!configured_ && toplevel_ && xdgSurface_) {
        const Mode& mode = modes_[size_t(CurrentMode(modes_))];
        wl_array states;
        wl_array_init(&states);
        *static_cast<uint32_t*>(wl_array_add(&states, sizeof(uint32_t))) = kXdgToplevelStateFullscreen;
        // The size is in surface units: a mode of 3840 by 2160 at scale 2 is sent as 1920 by 1080.
        // The xdg_surface configure must follow, since it closes the group and carries the serial.
        wl_resource_post_event(toplevel_, kXdgToplevelConfigure, mode.width / scale_, mode.height / scale_, &states);
        wl_array_release(&states);
        wl_resource_post_event(xdgSurface_, kXdgSurfaceConfigure, wl_display_next_serial(display_));
        configured_ = true;
    }
    if (attached_ && pendingBuffer_) {
        wl_resource* b = pendingBuffer_;
        // Asked before buffers_[b] creates the entry, so each buffer gets just one watch.
        if (!buffers_.count(b)) {
            auto* watch = new BufferWatch{{}, this};
            watch->gone.notify = BufferGone;
            wl_resource_add_destroy_listener(b, &watch->gone);
        }
        Held& h = buffers_[b];
        // A buffer committed again while still held must have the pels it was committed with; one
        // released in between may have been redrawn freely.
        if (h.held && SumOf(b, nullptr) != h.sum) ++drawnIntoWhileHeld_;
        h.sum = SumOf(b, &shown_);
        h.held = true;
        if (wl_shm_buffer* shm = wl_shm_buffer_get(b)) {
            shownWidth_ = wl_shm_buffer_get_width(shm);
            shownHeight_ = wl_shm_buffer_get_height(shm);
        }
        // The same buffer committed again stays held; only a different one lets the former go.
        if (shownBuffer_ && shownBuffer_ != b && !holdAll_) Release(shownBuffer_);
        shownBuffer_ = b;
        if (!entered_ && !outputs_.empty()) {
            wl_surface_send_enter(surface, outputs_.front());
            entered_ = true;
        }
    }
    // A further commit without an attach then answers the frame callbacks but leaves the picture
    // alone.
    attached_ = false;
    // Walks a copy, because destroying a callback makes Forget erase it from frameCallbacks_.
    for (wl_resource* callback : std::vector<wl_resource*>(frameCallbacks_)) {
        wl_callback_send_done(callback, Now());
        wl_resource_destroy(callback);
    }
}

void Compositor::Release(wl_resource* buffer) {
    auto it = buffers_.find(buffer);
    // A buffer already let go gets no second release event.
    if (it == buffers_.end() || !it->second.held) return;
    if (SumOf(buffer, nullptr) != it->second.sum) ++drawnIntoWhileHeld_;
    it->second.held = false;
    wl_buffer_send_release(buffer);
}

void Compositor::HoldBuffers() {
    Do([this] { holdAll_ = true; });
}

void Compositor::ReleaseAll() {
    Do([this] {
        holdAll_ = false;
        std::vector<wl_resource*> held;
        for (auto& [buffer, h] : buffers_)
            if (h.held) held.push_back(buffer);
        // This includes the buffer on show; the next commit finds it no longer held and doesn't
        // release it again.
        for (wl_resource* b : held) Release(b);
    });
}

// Copied on the compositor's thread, so no commit can change pels or size halfway. Before the
// first buffer it is empty, 0 by 0.
std::vector<uint32_t> Compositor::Shown(int* width, int* height) {
    std::vector<uint32_t> pels;
    Do([&] {
        pels = shown_;
        if (width) *width = shownWidth_;
        if (height) *height = shownHeight_;
    });
    return pels;
}

int Compositor::DrawnIntoWhileHeld() {
    int n = 0;
    Do([&] { n = drawnIntoWhileHeld_; });
    return n;
}

// The first call enters the surface and later ones move over it. The flag is set even if no
// pointer was there to be told, so the client must have its pointer and surface by then.
void Compositor::Pointer(double x, double y) {
    Do([=, this] {
        for (wl_resource* p : pointers_) {
            if (!pointerIn_ && surface_)
                wl_pointer_send_enter(p, wl_display_next_serial(display_), surface_, wl_fixed_from_double(x),
                                      wl_fixed_from_double(y));
            else
                wl_pointer_send_motion(p, Now(), wl_fixed_from_double(x), wl_fixed_from_double(y));
            if (wl_resource_get_version(p) >= 5) wl_pointer_send_frame(p);
        }
        pointerIn_ = true;
    });
}

void Compositor::Button(uint32_t button, bool down) {
    Do([=, this] {
        for (wl_resource* p : pointers_) {
            wl_pointer_send_button(p, wl_display_next_serial(display_), Now(), button,
                                   down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
            if (wl_resource_get_version(p) >= 5) wl_pointer_send_frame(p);
        }
    });
}

void Compositor::Keyboard(int32_t rate, int32_t delayMs) {
    Do([=, this] {
        xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
        xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
        // The closing null counts, as clients expect the keymap text to be terminated.
        const size_t size = text ? std::strlen(text) + 1 : 0;
        const int fd = memfd_create("keymap", MFD_CLOEXEC);
        if (text && fd >= 0 && write(fd, text, size) == ssize_t(size)) {
            for (wl_resource* k : keyboards_) {
                wl_keyboard_send_keymap(k, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, uint32_t(size));
                if (wl_resource_get_version(k) >= 4) wl_keyboard_send_repeat_info(k, rate, delayMs);
                wl_array keys;
                wl_array_init(&keys);
                // The empty array says no key was down when the focus came.
                if (surface_) wl_keyboard_send_enter(k, wl_display_next_serial(display_), surface_, &keys);
                wl_array_release(&keys);
            }
        }
        // Sending the keymap duplicated the descriptor, so this one can be closed before the
        // events are flushed.
        if (fd >= 0) close(fd);
        std::free(text);
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
    });
}

void Compositor::Key(uint32_t key, bool down) {
    Do([=, this] {
        for (wl_resource* k : keyboards_)
            wl_keyboard_send_key(k, wl_display_next_serial(display_), Now(), key,
                                 down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    });
}

}  // namespace fake_wayland
