#include "display/wayland/wayland_display.h"

#include "display/wayland/wayland_window.h"

namespace pm::display {

std::unique_ptr<Display> OpenWayland(int monitor, host::DisplayError* error, std::vector<std::string>* warnings) {
    auto connection = wayland::Connection::Open(error);
    if (!connection) return nullptr;
    const auto& outputs = connection->Outputs();
    if (monitor < 0 || size_t(monitor) >= outputs.size()) {
        *error = {NoSuchMonitor(monitor, outputs.size()), outputs.empty()};
        return nullptr;
    }
    const wayland::Output& output = *outputs[size_t(monitor)];
    if (output.modeWidth <= 0 || output.modeHeight <= 0 || output.modeWidth > host::kMaxScreenSide ||
        output.modeHeight > host::kMaxScreenSide) {
        *error = {wayland::Describe(output) + " has no mode the program can fill"};
        return nullptr;
    }
    auto window = std::make_unique<wayland::WaylandWindow>(std::move(connection), output);
    std::vector<std::string> said;
    if (!window->Open(error, warnings ? warnings : &said)) return nullptr;
    return window;
}

bool ListWaylandOutputs(std::vector<host::Monitor>* monitors, host::DisplayError* error) {
    auto connection = wayland::Connection::Open(error);
    if (!connection) return false;
    monitors->clear();
    for (const auto& o : connection->Outputs())
        monitors->push_back(host::Monitor{o->name, o->x, o->y, o->modeWidth, o->modeHeight, o->ScaleText(), "wayland"});
    return true;
}

}  // namespace pm::display
