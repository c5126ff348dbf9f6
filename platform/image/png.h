// Writing part of a surface as a PNG file (image export, screenshots).
#pragma once

#include <string>

#include "base/result.h"
#include "base/surface.h"
#include "pm.h"

namespace pm::image {

// Writes `area` (inclusive-exclusive, surface coordinates) as an 8-bit RGB
// PNG whose top row is the area's highest row, to `path` as OutputFile takes
// it: a file appears complete or not at all, keeping the mode and owner of the
// one it replaces; a device, FIFO, socket or "-" (standard output) gets the
// bytes as they come. A failure, one line, leaves no file behind; an existing
// file at `path` is kept.
Result<void> WritePng(const Surface& s, RECTL area, const std::string& path);

}  // namespace pm::image
