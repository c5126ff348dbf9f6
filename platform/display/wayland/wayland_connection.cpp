#include "display/wayland/wayland_connection.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fractional-scale-v1-client.h"
#include "viewporter-client.h"
#include "xdg-output-unstable-v1-client.h"
#include "xdg-shell-client.h"

namespace pm::display::wayland {

namespace {

void OnGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char*,
                int32_t) {
    auto* o = static_cast<Output*>(data);
    if (!o->xdg) o->x = x, o->y = y;  // xdg-output's logical position is the one to trust
}
void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t refresh) {
    auto* o = static_cast<Output*>(data);
    if (flags & WL_OUTPUT_MODE_CURRENT) o->modeWidth = width, o->modeHeight = height, o->refreshMilliHz = refresh;
}
void OnDone(void*, wl_output*) {}
void OnScale(void* data, wl_output*, int32_t factor) { static_cast<Output*>(data)->scale = factor > 0 ? factor : 1; }
void OnName(void* data, wl_output*, const char* name) { static_cast<Output*>(data)->name = name; }
void OnDescription(void*, wl_output*, const char*) {}
const wl_output_listener kOutputListener = {OnGeometry, OnMode, OnDone, OnScale, OnName, OnDescription};

void OnXdgPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
    auto* o = static_cast<Output*>(data);
    o->x = x, o->y = y;
}
void OnXdgSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
    auto* o = static_cast<Output*>(data);
    o->logicalWidth = width, o->logicalHeight = height;
}
void OnXdgDone(void*, zxdg_output_v1*) {}
void OnXdgName(void* data, zxdg_output_v1*, const char* name) {
    auto* o = static_cast<Output*>(data);
    if (o->name.empty()) o->name = name;
}
void OnXdgDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgOutputListener = {OnXdgPosition, OnXdgSize, OnXdgDone, OnXdgName,
                                                    OnXdgDescription};

void OnPing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBaseListener = {OnPing};

// The capabilities come at once after binding: kept, for a window made later.
void OnSeatCapabilities(void* data, wl_seat*, uint32_t caps) {
    auto* c = static_cast<Connection*>(data);
    c->seatCapabilities = caps;
    if (c->seatChanged) c->seatChanged(c->seatData);
}
void OnSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {OnSeatCapabilities, OnSeatName};
const wl_registry_listener kRegistryListener = {&Connection::Global, &Connection::GlobalRemove};

template <typename T>
T* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered, uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

}  // namespace

std::string Output::ScaleText() const {
    if (IntegerScaled()) return std::to_string(scale);
    char text[16];
    std::snprintf(text, sizeof text, "%.3g", double(modeWidth) / double(LogicalWidth()));
    return text;
}

Result<std::unique_ptr<Connection>> Connection::Open() {
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return NoDisplay("cannot reach the Wayland compositor " + std::string(socket ? socket : "wayland-0") + ": " +
                         std::strerror(errno));
    std::unique_ptr<Connection> c(new Connection(display));
    c->name_ = socket ? socket : "wayland-0";
    c->registry_ = wl_display_get_registry(display);
    wl_registry_add_listener(c->registry_, &kRegistryListener, c.get());
    // The globals, then what each output and its xdg-output say.
    for (int round = 0; round < 2; ++round)
        if (wl_display_roundtrip(display) < 0) return Failure{c->Broken()};
    if (c->outputManager)
        for (auto& o : c->outputs_) {
            o->xdg = zxdg_output_manager_v1_get_xdg_output(c->outputManager, o->output);
            zxdg_output_v1_add_listener(o->xdg, &kXdgOutputListener, o.get());
        }
    if (wl_display_roundtrip(display) < 0) return Failure{c->Broken()};
    if (!c->compositor || !c->shm || !c->wmBase)
        return Failure{"the Wayland compositor " + c->name_ + " offers no " +
                       (!c->compositor ? "wl_compositor" : !c->shm ? "wl_shm" : "xdg_wm_base")};
    return c;
}

Connection::Connection(wl_display* display) : display_(display) {}

Connection::~Connection() {
    for (auto& o : outputs_) {
        if (o->xdg) zxdg_output_v1_destroy(o->xdg);
        wl_output_destroy(o->output);
    }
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

void Connection::Global(void* self, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* c = static_cast<Connection*>(self);
    const std::string_view is = interface;
    if (is == wl_compositor_interface.name) {
        c->compositor = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    } else if (is == wl_shm_interface.name) {
        c->shm = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    } else if (is == wl_seat_interface.name && !c->seat) {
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
    } else if (is == wl_output_interface.name) {
        auto o = std::make_unique<Output>();
        o->output = Bind<wl_output>(registry, name, &wl_output_interface, version, 4);
        wl_output_add_listener(o->output, &kOutputListener, o.get());
        c->outputs_.push_back(std::move(o));
    }
}

// Outputs that go away while the program runs are not followed: the window
// stays on the one it was opened on, or its connection ends.
void Connection::GlobalRemove(void*, wl_registry*, uint32_t) {}

std::string Connection::Broken() const {
    const int code = wl_display_get_error(display_);
    if (!code) return {};
    if (code == EPROTO) return "the Wayland compositor " + name_ + " ended the connection with a protocol error";
    return "the connection to the Wayland compositor " + name_ + " was lost";
}

}  // namespace pm::display::wayland
