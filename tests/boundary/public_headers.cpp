// Compiled as an application source: everything the application may see.
#include "core/prgdata.h"
#include "pm.h"
#include "pmhost.h"
#include "render/render.h"
#include "resources/kaldovir.h"
#include "ui/ui.h"
