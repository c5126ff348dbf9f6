// A connection to the Wayland compositor with the globals the driver uses,
// and what it says of its outputs.
#pragma once

#include <wayland-client.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/wayland/surface_scale.h"

struct xdg_wm_base;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct wp_viewporter;
struct wp_fractional_scale_manager_v1;
struct zwp_idle_inhibit_manager_v1;

namespace pm::display::wayland {

using Clock = std::chrono::steady_clock;

// How long the compositor may take to answer (to connect, to tell its
// globals, to configure the window, to read what is sent): a compositor
// that takes longer is taken for one that never will.
inline constexpr auto kAnswerTime = std::chrono::seconds(3);

// What the compositor says of an output, complete as of one wl_output.done.
struct OutputState {
    std::string name;
    int32_t modeWidth = 0, modeHeight = 0;  // the current mode: physical pixels, in the output's own orientation
    int32_t refreshMilliHz = 0;               // of the current mode, 0 where not said
    int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
    int32_t scale = 1;                        // the integer scale wl_output reports
    int32_t x = 0, y = 0;                     // position in the compositor's logical space
    int32_t logicalWidth = 0, logicalHeight = 0;  // xdg-output's size; 0 where the compositor does not say

    // The screen as the user sees it: the mode turned by the transform.
    int32_t Width() const;
    int32_t Height() const;
    // What the output tells of its scale, for judging a window on it.
    ScaleFacts Facts() const;
    bool operator==(const OutputState&) const = default;
};

class Connection;

struct Output {
    Connection* connection = nullptr;  // the one it belongs to
    uint32_t global = 0;  // its name in the registry
    wl_output* output = nullptr;
    zxdg_output_v1* xdg = nullptr;
    OutputState state;    // as of the last done
    OutputState pending;  // what came since
    bool removed = false;  // the compositor took it away

    // "output NAME (WxH, scale S)", for messages.
    std::string Described() const;
};

class Connection {
public:
    // Connects to WAYLAND_DISPLAY and learns the globals and every output,
    // within kAnswerTime (NoDisplay: no compositor to reach; NoAnswer: one
    // that did not answer in time).
    static Result<std::unique_ptr<Connection>> Open();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    wl_display* Wl() const { return display_; }
    const std::string& Name() const { return name_; }
    // Every output the compositor offered, those it took away marked so.
    const std::vector<std::unique_ptr<Output>>& Outputs() const { return outputs_; }

    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    uint32_t seatCapabilities = 0;  // WL_SEAT_CAPABILITY_*, as last said
    xdg_wm_base* wmBase = nullptr;
    zxdg_output_manager_v1* outputManager = nullptr;
    wp_viewporter* viewporter = nullptr;
    wp_fractional_scale_manager_v1* fractionalScale = nullptr;
    zwp_idle_inhibit_manager_v1* idleInhibit = nullptr;

    // Told when the seat's capabilities change (a keyboard comes or goes),
    // and when an output's state is complete anew or the output is gone.
    void (*seatChanged)(void* data) = nullptr;
    void (*outputChanged)(void* data, const Output& output) = nullptr;
    void* listener = nullptr;

    // Why the connection is gone (a broken socket, a protocol error), for the
    // user, once a call on it has failed.
    std::string Broken() const;

    // The registry's listener.
    static void Global(void* self, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    static void GlobalRemove(void* self, wl_registry* registry, uint32_t name);
    // An output's state is complete: it becomes the one shown.
    void Done(Output& output);

private:
    Connection(wl_display* display, std::string name);
    // Until the compositor has answered every request so far, within the
    // deadline; the reason when it has not.
    Result<void> Roundtrip(Clock::time_point deadline);

    wl_display* const display_;
    const std::string name_;
    wl_registry* registry_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
};

}  // namespace pm::display::wayland
