// The monitors of the console: the connected connectors of the kernel's
// mode-setting devices (/dev/dri/card*), each with its native mode.
#pragma once

#include <xf86drmMode.h>

#include <memory>
#include <string>
#include <vector>

#include "base/fd.h"
#include "base/result.h"
#include "pmhost.h"

namespace pm::display::drm {

// libdrm's objects, each freed by its own call.
struct FreeResources { void operator()(drmModeRes* p) const { drmModeFreeResources(p); } };
struct FreeConnector { void operator()(drmModeConnector* p) const { drmModeFreeConnector(p); } };
struct FreeEncoder { void operator()(drmModeEncoder* p) const { drmModeFreeEncoder(p); } };
struct FreeCrtc { void operator()(drmModeCrtc* p) const { drmModeFreeCrtc(p); } };
using Resources = std::unique_ptr<drmModeRes, FreeResources>;
using Connector = std::unique_ptr<drmModeConnector, FreeConnector>;
using Encoder = std::unique_ptr<drmModeEncoder, FreeEncoder>;
using Crtc = std::unique_ptr<drmModeCrtc, FreeCrtc>;

struct Output {
    std::string card;          // "/dev/dri/card0"
    std::string name;          // "Virtual-1", "HDMI-A-1"
    uint32_t connector = 0;
    drmModeModeInfo mode{};    // the native mode
    bool preferred = true;     // false: the monitor names none, mode is the first it lists
};

// Opens a card for mode setting; the reason when it cannot, in the user's terms.
Result<UniqueFd> OpenCard(const std::string& path);

// Every connected output, card by card in their number's order: what
// --display counts. Fails without a card (NoDisplay), when none can be
// opened, or when no monitor is connected.
Result<std::vector<Output>> FindOutputs();

// How --list-displays shows them.
std::vector<host::Monitor> Monitors(const std::vector<Output>& outputs);

}  // namespace pm::display::drm
