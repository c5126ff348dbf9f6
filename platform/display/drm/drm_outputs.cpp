/*
 * Finds the monitors the console can show on by walking the cards in /dev/dri. CardPaths puts the
 * cards in order, OpenCard opens them in turn, and FindOutputs records the connected connectors
 * that list a mode. A monitor's number is its position in that list, so the order of cards and
 * connectors matters. An entry keeps the card's path and the connector's id, not a descriptor, so
 * OpenConsole opens the card anew.
 */
#include "display/drm/drm_outputs.h"

#include <dirent.h>
#include <fcntl.h>
#include <xf86drm.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "display/display.h"

namespace pm::display::drm {

namespace {

constexpr const char* kCards = "/dev/dri";

// The cards' paths, card0 first.
std::vector<std::string> CardPaths() {
    // Paired with the number so that card10 sorts after card2; sorted as text it would come first.
    std::vector<std::pair<unsigned long, std::string>> found;
    if (DIR* dir = opendir(kCards)) {
        while (const dirent* e = readdir(dir)) {
            char* end = nullptr;
            if (std::strncmp(e->d_name, "card", 4) != 0 || !e->d_name[4]) continue;
            const unsigned long n = std::strtoul(e->d_name + 4, &end, 10);
            // The digits must run to the end of the name: card1 gives 1, card1x is skipped.
            if (*end == '\0') found.emplace_back(n, std::string(kCards) + "/" + e->d_name);
        }
        closedir(dir);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& f : found) paths.push_back(std::move(f.second));
    return paths;
}

std::string ConnectorName(const drmModeConnector& c) {
    const char* type = drmModeGetConnectorTypeName(c.connector_type);
    return std::string(type ? type : "Unknown") + "-" + std::to_string(c.connector_type_id);
}

// The mode the monitor names as its own, else the first it lists.
const drmModeModeInfo* NativeMode(const drmModeConnector& c, bool* preferred) {
    // Null when the connector lists no mode. The result points into c, so the caller copies the
    // mode before c is freed.
    for (int i = 0; i < c.count_modes; ++i)
        if (c.modes[i].type & DRM_MODE_TYPE_PREFERRED) {
            *preferred = true;
            return &c.modes[i];
        }
    *preferred = false;
    return c.count_modes > 0 ? &c.modes[0] : nullptr;
}

}  // namespace

Result<UniqueFd> OpenCard(const std::string& path) {
    UniqueFd fd(open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd.Valid()) {
        // Saved first, since building the message may change errno.
        const int e = errno;
        std::string why = "cannot open the console display " + path + ": " + std::strerror(e);
        if (e == EACCES || e == EPERM)
            why += " (it needs the group video, or a login on this console, whose seat grants the access)";
        return Failure{why};
    }
    return fd;
}

Result<std::vector<Output>> FindOutputs() {
    const std::vector<std::string> cards = CardPaths();
    if (cards.empty())
        return NoDisplay("no display found (DISPLAY / WAYLAND_DISPLAY unset or unreachable, no console display in " +
                         std::string(kCards) + ")");
    std::vector<Output> outputs;
    Failure why;
    bool anyCard = false;
    for (const std::string& path : cards) {
        auto fd = OpenCard(path);
        if (!fd) {
            // Only the first card's reason is kept; a later card may still have an output.
            if (why.message.empty()) why = fd.Error();
            continue;
        }
        Resources res(drmModeGetResources(fd->Get()));
        uint64_t dumb = 0;
        if (!res || drmGetCap(fd->Get(), DRM_CAP_DUMB_BUFFER, &dumb) != 0 || !dumb) continue;  // no mode setting
        anyCard = true;
        for (int i = 0; i < res->count_connectors; ++i) {
            Connector c(drmModeGetConnector(fd->Get(), res->connectors[i]));
            if (!c || c->connection != DRM_MODE_CONNECTED) continue;
            Output o{.card = path, .name = ConnectorName(*c), .connector = c->connector_id};
            const drmModeModeInfo* mode = NativeMode(*c, &o.preferred);
            if (!mode) continue;
            o.mode = *mode;
            outputs.push_back(std::move(o));
        }
    }
    if (!outputs.empty()) return outputs;
    // With no output found, a card that could not be opened is the reason given, even where
    // another card opened but had no monitor.
    if (!why.message.empty()) return why;
    if (!anyCard) return NoDisplay("no display found (DISPLAY / WAYLAND_DISPLAY unset or unreachable, no console "
                                   "display in " + std::string(kCards) + " can set modes)");
    return Failure{"no monitor is connected to the console display (" + cards.front() +
                   (cards.size() > 1 ? " ..." : "") + ")"};
}

std::vector<host::Monitor> Monitors(const std::vector<Output>& outputs) {
    std::vector<host::Monitor> monitors;
    // Keeps the order, so a monitor's place here is the number OpenConsole takes.
    for (const Output& o : outputs)
        monitors.push_back(host::Monitor{o.name, 0, 0, o.mode.hdisplay, o.mode.vdisplay, "1", "console", {}});
    return monitors;
}

}  // namespace pm::display::drm
