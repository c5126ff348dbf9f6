/*
 * Connects to the compositor, binds the globals the driver uses and collects what is said of each
 * output. Output events write to pending, and Done copies that to state in one piece, so a reader
 * of state does not meet half an update. Open drives this with round trips under one deadline: the
 * globals, the outputs' events, then those of xdg-output. The listeners hold plain pointers to the
 * Connection and its Outputs, so both must keep their addresses for as long as events can be
 * dispatched.
 */
#include "display/wayland/wayland_connection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/fd.h"
#include "display/wayland/buffer_transform.h"
#include "fractional-scale-v1-client.h"
#include "idle-inhibit-unstable-v1-client.h"
#include "viewporter-client.h"
#include "xdg-output-unstable-v1-client.h"
#include "xdg-shell-client.h"

namespace pm::display::wayland {

namespace {

// Each output's listeners get the output; the connection hears when its state is complete.
Output& Of(void* data) { return *static_cast<Output*>(data); }

void OnGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char*,
                int32_t transform) {
    Output& o = Of(data);
    // Geometry can be sent again once the xdg object exists, and would then overwrite the logical
    // position.
    if (!o.xdg) o.pending.x = x, o.pending.y = y;  // xdg-output's logical position is the one to trust
    o.pending.transform = transform;
}
void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t refresh) {
    OutputState& o = Of(data).pending;
    // A compositor may list several modes; those without the current flag are passed over.
    if (flags & WL_OUTPUT_MODE_CURRENT) o.modeWidth = width, o.modeHeight = height, o.refreshMilliHz = refresh;
}
void OnScale(void* data, wl_output*, int32_t factor) { Of(data).pending.scale = factor > 0 ? factor : 1; }
void OnName(void* data, wl_output*, const char* name) { Of(data).pending.name = name; }
void OnDescription(void*, wl_output*, const char*) {}

void OnXdgPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) { Of(data).pending.x = x, Of(data).pending.y = y; }
void OnXdgSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
    Of(data).pending.logicalWidth = width, Of(data).pending.logicalHeight = height;
}
void OnXdgName(void* data, zxdg_output_v1*, const char* name) {
    // wl_output gives a name itself from version 4 on; this one only fills the gap where none has
    // come.
    if (Of(data).pending.name.empty()) Of(data).pending.name = name;
}
void OnXdgDescription(void*, zxdg_output_v1*, const char*) {}

// The pong is only queued here and leaves with the next flush, so a program that stops dispatching
// and flushing looks hung to the compositor.
void OnPing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBaseListener = {OnPing};

// The capabilities come at once after binding: kept, for a window made later.
void OnSeatCapabilities(void* data, wl_seat*, uint32_t caps) {
    auto* c = static_cast<Connection*>(data);
    // Stored before anyone is told, and while Open runs nobody can be: seatChanged is still null
    // then.
    c->seatCapabilities = caps;
    if (c->seatChanged) c->seatChanged(c->listener);
}
void OnSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {OnSeatCapabilities, OnSeatName};
const wl_registry_listener kRegistryListener = {&Connection::Global, &Connection::GlobalRemove};

// Binding a version above the one offered is a protocol error, and one above the wanted could
// bring events the listener has no handler for. Offered 3 and wanted 4 binds 3; offered 6 and
// wanted 4 binds 4.
template <typename T>
T* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered, uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

// Rounded up, so that 0.4 ms left gives 1 and only a deadline that is reached gives 0. Never
// negative, which poll would take as no limit.
int MsLeft(Clock::time_point deadline) {
    return int(std::max<int64_t>(
        0, std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count()));
}

std::string NotAnswered(const std::string& name) {
    return "the Wayland compositor " + name + " did not answer within " +
           std::to_string(std::chrono::seconds(kAnswerTime).count()) + " s";
}

// Connects to the socket as libwayland would (WAYLAND_DISPLAY in
// XDG_RUNTIME_DIR, or a path), but without waiting for good on a compositor
// that does not take the connection.
Result<wl_display*> ConnectBy(const std::string& name, Clock::time_point deadline) {
    const auto unreachable = [&name](const std::string& why) {
        return NoDisplay("cannot reach the Wayland compositor " + name + ": " + why);
    };
    std::string path = name;
    // front() needs a name that is not empty, which Open sees to by putting wayland-0 in place of
    // an empty WAYLAND_DISPLAY.
    if (name.front() != '/') {
        const char* dir = std::getenv("XDG_RUNTIME_DIR");
        if (!dir) return unreachable("XDG_RUNTIME_DIR is not set");
        path = std::string(dir) + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating null must fit too, so a path exactly as long as sun_path is refused.
    if (path.size() >= sizeof address.sun_path) return unreachable("the path of its socket is too long");
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.Valid()) return unreachable(std::strerror(errno));
    // A compositor that takes no connections leaves its queue full, which
    // refuses a connection that does not wait: tried again until the deadline.
    while (connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno != EISCONN) {
        // A full queue or a signal is worth another try; other errors, such as a socket file that
        // does not exist, are reported at once.
        if (errno != EAGAIN && errno != EINTR) return unreachable(std::strerror(errno));
        if (Clock::now() >= deadline) return NoAnswer(NotAnswered(name));
        // With no descriptors to watch, poll is just a sleep of 10 ms between tries.
        poll(nullptr, 0, 10);
    }
    // Only the loop above needed O_NONBLOCK; libwayland gets a blocking socket, as its own connect
    // would make.
    fcntl(fd.Get(), F_SETFL, fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
    wl_display* display = wl_display_connect_to_fd(fd.Release());  // which owns the descriptor now
    if (!display) return unreachable(std::strerror(errno));
    return display;
}

}  // namespace

// The mode is in the output's own orientation: where the transform swaps sides, a mode of 1920 x
// 1080 gives a Width of 1080 and a Height of 1920.
int32_t OutputState::Width() const { return SwapsSides(transform) ? modeHeight : modeWidth; }
int32_t OutputState::Height() const { return SwapsSides(transform) ? modeWidth : modeHeight; }

// The surface's size, its preferred scale and the viewporter keep their defaults, as they belong
// to a window and not to an output. A caller that judges a window must fill them in.
ScaleFacts OutputState::Facts() const {
    ScaleFacts f;
    f.screenWidth = Width();
    f.screenHeight = Height();
    f.outputScale = scale;
    f.logicalWidth = logicalWidth;
    f.logicalHeight = logicalHeight;
    f.output = "output " + (name.empty() ? std::string("?") : name);
    return f;
}

// With no preferred scale in the facts, the text comes from the sizes: 2560x1440 at integer scale
// 2 with a logical size of 1707x960 counts as fractional, and 2560 / 1707 prints as 1.5.
std::string Output::Described() const {
    const ScaleFacts f = state.Facts();
    return f.output + " (" + std::to_string(f.screenWidth) + "x" + std::to_string(f.screenHeight) + ", scale " +
           ScaleText(f) + ")";
}

Result<std::unique_ptr<Connection>> Connection::Open() {
    // One deadline covers the connecting and the round trips together, so slow steps use up each
    // other's time.
    const auto deadline = Clock::now() + kAnswerTime;
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    const std::string name = socket && *socket ? socket : "wayland-0";
    wl_display* display = nullptr;
    if (std::getenv("WAYLAND_SOCKET")) {  // a descriptor handed down, connected already
        // Given no name, libwayland looks at WAYLAND_SOCKET first and takes that descriptor; name
        // then serves only the messages.
        display = wl_display_connect(nullptr);
        if (!display) return NoDisplay("cannot reach the Wayland compositor through WAYLAND_SOCKET");
    } else {
        auto connected = ConnectBy(name, deadline);
        if (!connected) return connected.Error();
        display = *connected;
    }
    // From here the Connection owns the display, so each early return below also destroys what was
    // bound and disconnects.
    std::unique_ptr<Connection> c(new Connection(display, name));
    c->registry_ = wl_display_get_registry(display);
    // Global runs during the first round trip and queues the binds. What the bound objects say in
    // reply is only sure to have arrived after the second.
    wl_registry_add_listener(c->registry_, &kRegistryListener, c.get());
    // The globals, then what each output says, then its xdg-output.
    for (int round = 0; round < 2; ++round)
        if (auto answered = c->Roundtrip(deadline); !answered) return answered.Error();
    if (c->outputManager) {
        static const zxdg_output_v1_listener kXdgOutputListener = {
            OnXdgPosition, OnXdgSize,
            [](void* data, zxdg_output_v1*) { Of(data).connection->Done(Of(data)); },  // before version 3 only
            OnXdgName, OnXdgDescription};
        // The registry may announce an output before the manager, so the xdg objects are made once
        // both are known. From version 3 on their changes are closed by wl_output.done, and one
        // Done then publishes both kinds of event.
        for (auto& o : c->outputs_) {
            o->xdg = zxdg_output_manager_v1_get_xdg_output(c->outputManager, o->output);
            zxdg_output_v1_add_listener(o->xdg, &kXdgOutputListener, o.get());
        }
        if (auto answered = c->Roundtrip(deadline); !answered) return answered.Error();
    }
    // An output of the first version has no done: what it said is all.
    for (auto& o : c->outputs_)
        if (wl_output_get_version(o->output) < WL_OUTPUT_DONE_SINCE_VERSION) c->Done(*o);
    // No window can do without these three, and the first one missing is named. The other globals
    // stay null when not offered, so their users must test for that.
    if (!c->compositor || !c->shm || !c->wmBase)
        return Failure{"the Wayland compositor " + c->name_ + " offers no " +
                       (!c->compositor ? "wl_compositor" : !c->shm ? "wl_shm" : "xdg_wm_base")};
    return c;
}

Connection::Connection(wl_display* display, std::string name) : display_(display), name_(std::move(name)) {}

// Each destroy call works through the display, so that goes last, and an xdg-output goes before
// its wl_output. Surfaces, buffers and whatever else was made over this connection must be
// destroyed before this runs.
Connection::~Connection() {
    for (auto& o : outputs_) {
        if (o->xdg) zxdg_output_v1_destroy(o->xdg);
        wl_output_destroy(o->output);
    }
    if (idleInhibit) zwp_idle_inhibit_manager_v1_destroy(idleInhibit);
    if (fractionalScale) wp_fractional_scale_manager_v1_destroy(fractionalScale);
    if (viewporter) wp_viewporter_destroy(viewporter);
    if (outputManager) zxdg_output_manager_v1_destroy(outputManager);
    if (wmBase) xdg_wm_base_destroy(wmBase);
    if (seat) wl_seat_destroy(seat);
    if (shm) wl_shm_destroy(shm);
    if (compositor) wl_compositor_destroy(compositor);
    if (registry_) wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
}

// Works like wl_display_roundtrip, but with a deadline. The compositor answers a sync after the
// requests sent before it, so the loop dispatches, flushes, polls for the time left and reads
// until that answer is in. Other listeners run in here too: Global may add to outputs_, so no
// caller may be iterating over it meanwhile.
Result<void> Connection::Roundtrip(Clock::time_point deadline) {
    static const wl_callback_listener kAnswered = {
        [](void* done, wl_callback*, uint32_t) { *static_cast<bool*>(done) = true; }};
    bool answered = false;
    wl_callback* sync = wl_display_sync(display_);
    wl_callback_add_listener(sync, &kAnswered, &answered);
    Result<void> result;
    while (!answered) {
        // wl_display_prepare_read refuses while events are queued, so they are dispatched until it
        // succeeds. After that, each path must make one call to wl_display_read_events or
        // wl_display_cancel_read, or another thread that reads would wait for this one.
        bool broken = false;
        while (!broken && wl_display_prepare_read(display_) != 0) broken = wl_display_dispatch_pending(display_) < 0;
        if (broken) {
            result = Failure{Broken()};
            break;
        }
        // The dispatching just above may have brought the answer; a poll now could wait for events
        // that never come.
        if (answered) {
            wl_display_cancel_read(display_);
            break;
        }
        // A full socket fails with EAGAIN, which is no end: the poll below then waits for room to
        // write as well.
        const bool sent = wl_display_flush(display_) >= 0;
        const int left = MsLeft(deadline);
        if ((!sent && errno != EAGAIN) || left == 0) {
            wl_display_cancel_read(display_);
            // When the time is up, that is the reason given, even if the flush failed too.
            result = left == 0 ? NoAnswer(NotAnswered(name_)) : Failure{Broken()};
            break;
        }
        pollfd fd{wl_display_get_fd(display_), short(POLLIN | (sent ? 0 : POLLOUT)), 0};
        // A hangup or an error also goes to the read, which reports it. After a timeout, a signal
        // or mere room to write there is nothing to read, and the next turn flushes again with the
        // time left counted anew.
        if (poll(&fd, 1, left) > 0 && (fd.revents & (POLLIN | POLLHUP | POLLERR))) {
            if (wl_display_read_events(display_) < 0) {
                result = Failure{Broken()};
                break;
            }
        } else {
            wl_display_cancel_read(display_);
        }
        // Reading only queues the events; this call runs the listeners, the one that sets answered
        // among them.
        if (wl_display_dispatch_pending(display_) < 0) {
            result = Failure{Broken()};
            break;
        }
    }
    // Reached on failure as well: the listener writes to answered, a local that ends with this
    // call.
    wl_callback_destroy(sync);
    return result;
}

void Connection::Done(Output& output) {
    // Copied and not moved: a later update may bring only what changed, and builds on the values
    // pending still holds.
    output.state = output.pending;
    if (outputChanged) outputChanged(listener, output);
}

void Connection::Global(void* self, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    static const wl_output_listener kOutputListener = {
        OnGeometry, OnMode, [](void* data, wl_output*) { Of(data).connection->Done(Of(data)); }, OnScale, OnName,
        OnDescription};
    auto* c = static_cast<Connection*>(self);
    // As a string_view, so that == compares the text and not the pointers.
    const std::string_view is = interface;
    if (is == wl_compositor_interface.name) {
        c->compositor = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    } else if (is == wl_shm_interface.name) {
        c->shm = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    } else if (is == wl_seat_interface.name && !c->seat) {
        // The first seat is kept; a second one fails the test on c->seat, matches no other branch
        // and is passed over.
        c->seat = Bind<wl_seat>(registry, name, &wl_seat_interface, version, 5);
        wl_seat_add_listener(c->seat, &kSeatListener, c);
    } else if (is == xdg_wm_base_interface.name) {
        c->wmBase = Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 1);
        xdg_wm_base_add_listener(c->wmBase, &kWmBaseListener, nullptr);
    } else if (is == zxdg_output_manager_v1_interface.name) {
        c->outputManager = Bind<zxdg_output_manager_v1>(registry, name, &zxdg_output_manager_v1_interface, version, 3);
    } else if (is == wp_viewporter_interface.name) {
        c->viewporter = Bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
    } else if (is == wp_fractional_scale_manager_v1_interface.name) {
        c->fractionalScale = Bind<wp_fractional_scale_manager_v1>(registry, name,
                                                                  &wp_fractional_scale_manager_v1_interface, version, 1);
    } else if (is == zwp_idle_inhibit_manager_v1_interface.name) {
        c->idleInhibit = Bind<zwp_idle_inhibit_manager_v1>(registry, name, &zwp_idle_inhibit_manager_v1_interface,
                                                           version, 1);
    } else if (is == wl_output_interface.name) {
        // On the heap, so that the pointer given to the listener stays good when outputs_ grows.
        auto o = std::make_unique<Output>();
        o->connection = c;
        o->global = name;
        o->output = Bind<wl_output>(registry, name, &wl_output_interface, version, 4);
        wl_output_add_listener(o->output, &kOutputListener, o.get());
        c->outputs_.push_back(std::move(o));
    }
}

// An output taken away stays in the list, marked, for a window that was on it.
void Connection::GlobalRemove(void* self, wl_registry*, uint32_t name) {
    // The name may be that of any kind of global; one that is no output's matches nothing here.
    // Outputs already marked are skipped, so each is reported gone once.
    auto* c = static_cast<Connection*>(self);
    for (auto& o : c->outputs_)
        if (o->global == name && !o->removed) {
            o->removed = true;
            if (c->outputChanged) c->outputChanged(c->listener, *o);
        }
}

std::string Connection::Broken() const {
    // libwayland keeps the error that ended the connection: EPROTO for a protocol error, another
    // code for a socket that failed.
    const int code = wl_display_get_error(display_);
    if (code == EPROTO) return "the Wayland compositor " + name_ + " ended the connection with a protocol error";
    return "the connection to the Wayland compositor " + name_ + " was lost";
}

}  // namespace pm::display::wayland
