// A connection to the Wayland compositor with the globals the driver uses,
// and what it says of its outputs.
#pragma once

#include <wayland-client.h>

#include <memory>
#include <string>
#include <vector>

#include "display/display.h"

struct xdg_wm_base;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct wp_viewporter;
struct wp_fractional_scale_manager_v1;

namespace pm::display::wayland {

struct Output {
    wl_output* output = nullptr;
    zxdg_output_v1* xdg = nullptr;
    std::string name;
    int modeWidth = 0, modeHeight = 0;  // the current mode: physical pixels
    int refreshMilliHz = 0;             // of the current mode, 0 where not said
    int scale = 1;                      // the integer scale wl_output reports
    int x = 0, y = 0;                   // position in the compositor's logical space
    int logicalWidth = 0, logicalHeight = 0;  // 0 where the compositor does not say

    // The logical size, from xdg-output where there, else the integer scale.
    int LogicalWidth() const { return logicalWidth ? logicalWidth : modeWidth / scale; }
    int LogicalHeight() const { return logicalHeight ? logicalHeight : modeHeight / scale; }
    // Whether the logical size is the mode divided by the integer scale: else
    // the compositor scales by a fraction of it.
    bool IntegerScaled() const {
        return LogicalWidth() * scale == modeWidth && LogicalHeight() * scale == modeHeight;
    }
    // "1", "2", "1.5": the scale the user set, as near as the sizes tell.
    std::string ScaleText() const;
};

class Connection {
public:
    // Connects to WAYLAND_DISPLAY and learns the globals and every output
    // (NoDisplay: no compositor to reach).
    static Result<std::unique_ptr<Connection>> Open();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    wl_display* Wl() const { return display_; }
    const std::string& Name() const { return name_; }
    const std::vector<std::unique_ptr<Output>>& Outputs() const { return outputs_; }

    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    uint32_t seatCapabilities = 0;  // WL_SEAT_CAPABILITY_*, as last said
    // Told when the seat's capabilities change (a keyboard comes or goes).
    void (*seatChanged)(void* data) = nullptr;
    void* seatData = nullptr;
    xdg_wm_base* wmBase = nullptr;
    zxdg_output_manager_v1* outputManager = nullptr;
    wp_viewporter* viewporter = nullptr;
    wp_fractional_scale_manager_v1* fractionalScale = nullptr;

    // Why the connection is gone (a broken socket, a protocol error), for the
    // user; empty while it works.
    std::string Broken() const;

    // The registry's listener.
    static void Global(void* self, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    static void GlobalRemove(void* self, wl_registry* registry, uint32_t name);

private:
    explicit Connection(wl_display* display);

    wl_display* const display_;
    wl_registry* registry_ = nullptr;
    std::string name_;
    std::vector<std::unique_ptr<Output>> outputs_;
};

}  // namespace pm::display::wayland
