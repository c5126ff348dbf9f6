// Compiled as an application source: a platform internal by its path in the
// tree must not be found (this one needs nothing but pm.h, so only the path can fail).
#include "platform/win/metrics.h"
