/*
 * Opens a window on one output, or lists the outputs, each time over a new connection. Both go
 * through Offered, so an output's place in the list is the number OpenWayland takes as monitor, as
 * long as no output comes or goes in between.
 */
#include "display/wayland/wayland_display.h"

#include "display/wayland/buffer_transform.h"
#include "display/wayland/wayland_window.h"

namespace pm::display {

namespace {

// The outputs the compositor offers now, in its order.
std::vector<const wayland::Output*> Offered(const wayland::Connection& connection) {
    // The connection owns the outputs, so these pointers must not outlive it.
    std::vector<const wayland::Output*> outputs;
    for (const auto& o : connection.Outputs())
        if (!o->removed) outputs.push_back(o.get());
    return outputs;
}

}  // namespace

Result<std::unique_ptr<Display>> OpenWayland(int monitor, const std::string& appId,
                                             std::vector<std::string>* warnings) {
    auto connection = wayland::Connection::Open();
    if (!connection) return connection.Error();
    const auto outputs = Offered(**connection);
    // Tested for less than zero before the cast, which would make a negative number huge. With two
    // outputs, 0 and 1 pass.
    if (monitor < 0 || size_t(monitor) >= outputs.size()) {
        const Failure why = NoSuchMonitor(monitor, outputs.size());
        // With no outputs at all, the display is what is missing, not the number that is wrong.
        return outputs.empty() ? NoDisplay(why.message) : why;
    }
    const wayland::Output& output = *outputs[size_t(monitor)];
    const wayland::OutputState& mode = output.state;
    if (mode.modeWidth <= 0 || mode.modeHeight <= 0 || mode.modeWidth > host::kMaxScreenSide ||
        mode.modeHeight > host::kMaxScreenSide)
        return Failure{output.Described() + " has no mode the program can fill"};
    // Moving the unique_ptr leaves the Connection and its outputs where they are, so output stays
    // valid.
    auto window = std::make_unique<wayland::WaylandWindow>(std::move(*connection), output);
    std::vector<std::string> said;
    if (auto opened = window->Open(appId, warnings ? warnings : &said); !opened) return opened.Error();
    return std::unique_ptr<Display>(std::move(window));
}

Result<std::vector<host::Monitor>> ListWaylandOutputs() {
    auto connection = wayland::Connection::Open();
    if (!connection) return connection.Error();
    std::vector<host::Monitor> monitors;
    for (const wayland::Output* o : Offered(**connection)) {
        const wayland::OutputState& s = o->state;
        monitors.push_back(host::Monitor{s.name, s.x, s.y, s.Width(), s.Height(), wayland::ScaleText(s.Facts()),
                                         "wayland", wayland::TransformText(s.transform)});
    }
    return monitors;
}

}  // namespace pm::display
