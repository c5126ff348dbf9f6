// The device format memory contexts take ("*" in DevOpenDC): the open
// display's, or 32-bit XRGB while no display is open.
#pragma once

#include "base/surface.h"

namespace pm::gpi {

PixelFormat DeviceFormat();

}  // namespace pm::gpi
