// Until the graphics part defines BlendMask, this keeps the platform library
// linking; text then draws nothing. The graphics part's definition replaces it.
#include "base/last_error.h"
#include "gpi/target.h"

namespace pm::gpi {

__attribute__((weak)) void BlendMask(HPS, LONG, LONG, const uint8_t*, int, int, int) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
}

}  // namespace pm::gpi
