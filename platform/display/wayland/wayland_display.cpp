#include "display/wayland/wayland_display.h"

#include "display/wayland/wayland_window.h"

namespace pm::display {

Result<std::unique_ptr<Display>> OpenWayland(int monitor, std::vector<std::string>* warnings) {
    auto connection = wayland::Connection::Open();
    if (!connection) return connection.Error();
    const auto& outputs = (*connection)->Outputs();
    if (monitor < 0 || size_t(monitor) >= outputs.size()) {
        const Failure why = NoSuchMonitor(monitor, outputs.size());
        return outputs.empty() ? NoDisplay(why.message) : why;
    }
    const wayland::Output& output = *outputs[size_t(monitor)];
    if (output.modeWidth <= 0 || output.modeHeight <= 0 || output.modeWidth > host::kMaxScreenSide ||
        output.modeHeight > host::kMaxScreenSide)
        return Failure{wayland::Describe(output) + " has no mode the program can fill"};
    auto window = std::make_unique<wayland::WaylandWindow>(std::move(*connection), output);
    std::vector<std::string> said;
    if (auto opened = window->Open(warnings ? warnings : &said); !opened) return opened.Error();
    return std::unique_ptr<Display>(std::move(window));
}

Result<std::vector<host::Monitor>> ListWaylandOutputs() {
    auto connection = wayland::Connection::Open();
    if (!connection) return connection.Error();
    std::vector<host::Monitor> monitors;
    for (const auto& o : (*connection)->Outputs())
        monitors.push_back(host::Monitor{o->name, o->x, o->y, o->modeWidth, o->modeHeight, o->ScaleText(), "wayland"});
    return monitors;
}

}  // namespace pm::display
