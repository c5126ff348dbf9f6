// Compiled as an application source: a platform internal by its name within
// the platform must not be found (this one needs nothing but pm.h, so only the path can fail).
#include "win/metrics.h"
